#pragma once

#include <cstdint>

#include "core/datetime.h"

namespace nv {

// A packed amount of time: unit in the high 16 bits, count in the low 16.
// Used for advances, durations and snooze choices.
using TimeSetting = std::uint32_t;

enum TimeUnit : std::uint32_t {
  kUnitMinutes = 0,
  kUnitHours = 1,
  kUnitDays = 2,
  kUnitWeeks = 3,
};

// In snooze choices only: the count counts back from the occurrence's start.
inline constexpr std::uint32_t kBeforeStartBit = 0x8000;

[[nodiscard]] constexpr TimeSetting MakeTimeSetting(std::uint32_t unit, std::uint32_t count) {
  return (unit << 16) | (count & 0xFFFF);
}
[[nodiscard]] constexpr std::uint32_t SettingUnit(TimeSetting s) { return s >> 16; }
[[nodiscard]] constexpr std::uint32_t SettingCount(TimeSetting s) { return s & 0xFFFF; }

// count minutes, hours, days or weeks; an unknown unit gives a zero span.
// The "before start" bit is not removed here: callers strip it and negate.
[[nodiscard]] DateTimeSpan SpanOfSetting(TimeSetting setting);

// The default snooze amount (minutes, as stored in the settings) as a
// TimeSetting: up to 5 gives 5 minutes, a day or more gives 1 day, whole
// hours give hours, anything else minutes.
[[nodiscard]] TimeSetting DefaultSnoozeSetting(std::uint32_t minutes);

}  // namespace nv
