/*
 * Turns packed time settings into spans, and the stored default snooze minutes into a setting.
 */
#include "core/timesetting.h"

namespace nv {

DateTimeSpan SpanOfSetting(TimeSetting setting) {
  const double count = SettingCount(setting);
  switch (SettingUnit(setting)) {
    case kUnitMinutes: return DateTimeSpan(0, 0, count, 0);
    case kUnitHours: return DateTimeSpan(0, count, 0, 0);
    case kUnitDays: return DateTimeSpan(count, 0, 0, 0);
    case kUnitWeeks: return DateTimeSpan(7 * count, 0, 0, 0);
    default: return DateTimeSpan();
  }
}

TimeSetting DefaultSnoozeSetting(std::uint32_t minutes) {
  constexpr std::uint32_t kMinutesPerDay = 1440;
  // For example 0 gives 5 minutes, 90 gives 90 minutes, 120 gives 2 hours, 2000 gives 1 day.
  if (minutes <= 5) return MakeTimeSetting(kUnitMinutes, 5);
  if (minutes >= kMinutesPerDay) return MakeTimeSetting(kUnitDays, 1);
  if (minutes % 60 == 0) return MakeTimeSetting(kUnitHours, minutes / 60);
  return MakeTimeSetting(kUnitMinutes, minutes);
}

}  // namespace nv
