#pragma once

#include <cstdint>
#include <string>

namespace nv {

// The text that describes a sound setting in the types catalogue and the
// editors: "Default Beep", the sound file's name, or "No sound", and for a
// repeating sound the pause, as in
//   "Alarm.wav ( Repeat sound with delay of 1:05 )".
// `soundWord`: kind in the low 16 bits (0 none, 1 beep, 2 file), repeat flag
// in the high 16 bits; `repeatPause`: minutes << 16 | seconds.
[[nodiscard]] std::string SoundDescription(std::uint32_t soundWord, std::uint32_t repeatPause,
                                           const std::string& file);

}  // namespace nv
