/*
 * Checks SoundDescription, which turns a packed sound word, a packed pause and a sound file path
 * into the text shown under Sound. The cases cover no sound, the default beep, a file named with
 * either folder separator, and the repeat suffix with its delay.
 */
#include "core/sounddescription.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace nv {
namespace {

// Bit 16 of the sound word asks for repetition. The low bits hold the kind: 0 is no sound, 1 is
// the beep, 2 is a file, and any other kind is shown as no sound.
constexpr std::uint32_t kRepeat = 1u << 16;

// Minutes go in the high 16 bits and seconds in the low 16 bits, so Pause(1, 5) is 0x10005 and is
// shown as 1:05.
std::uint32_t Pause(std::uint32_t minutes, std::uint32_t seconds) { return minutes << 16 | seconds; }

// The text under "Sound" in the types catalogue and the editors.
TEST(SoundDescriptionTest, Table) {
  const struct {
    std::uint32_t soundWord;
    std::uint32_t pause;
    const char* file;
    const char* expected;
  } cases[] = {
      {0, 0, "", "No sound"},
      {kRepeat | 0, Pause(1, 5), "/snd/Alarm.wav", "No sound"},  // nothing plays, so nothing repeats
      {1, Pause(1, 5), "", "Default Beep"},
      {kRepeat | 1, Pause(0, 30), "", "Default Beep ( Repeat sound with delay of 0:30 )"},
      {2, Pause(1, 5), "/home/u/Sounds/Alarm.wav", "Alarm.wav"},
      {kRepeat | 2, Pause(1, 5), "/home/u/Sounds/Alarm.wav", "Alarm.wav ( Repeat sound with delay of 1:05 )"},
      {kRepeat | 2, Pause(1, 5), "C:\\Sounds\\Alarm.wav", "Alarm.wav ( Repeat sound with delay of 1:05 )"},
      {kRepeat | 2, Pause(99, 59), "Phone.wav", "Phone.wav ( Repeat sound with delay of 99:59 )"},
      {kRepeat | 1, Pause(0, 1), "", "Default Beep ( Repeat sound with delay of 0:01 )"},
      {3, 0, "x.wav", "No sound"},  // an unknown kind from a damaged record
  };
  for (const auto& c : cases) {
    // The streamed values name the failing row, since a table test otherwise reports only the
    // mismatching strings.
    EXPECT_EQ(SoundDescription(c.soundWord, c.pause, c.file), c.expected)
        << std::hex << c.soundWord << " " << c.pause << " " << c.file;
  }
}

}  // namespace
}  // namespace nv
