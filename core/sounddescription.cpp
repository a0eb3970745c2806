#include "core/sounddescription.h"

#include <cstdio>

#include "core/event.h"
#include "core/wavefile.h"

namespace nv {

namespace {

// The pause shows as minutes and two-digit seconds ("1:05"). The text's own
// form "%d:%#02d" gives the same with glibc, but "#" is undefined for
// integer conversions (and draws a format warning), so it is left out.
constexpr const char* kRepeatSuffixFormat = " ( Repeat sound with delay of %u:%02u )";

std::string SoundWordText(std::uint32_t kind, const std::string& file) {
  switch (kind) {
    case kSoundBeep: return "Default Beep";
    case kSoundFile: return FileNameWithoutFolder(file);
    default: return "No sound";
  }
}

}  // namespace

std::string SoundDescription(std::uint32_t soundWord, std::uint32_t repeatPause,
                             const std::string& file) {
  const std::uint32_t kind = soundWord & 0xFFFF;
  const bool repeats = (soundWord >> 16) != 0;
  std::string text = SoundWordText(kind, file);
  if (kind != kSoundNone && repeats) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, kRepeatSuffixFormat, repeatPause >> 16,
                  repeatPause & 0xFFFF);
    text += suffix;
  }
  return text;
}

}  // namespace nv
