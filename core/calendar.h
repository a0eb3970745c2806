#pragma once

#include "core/datetime.h"

namespace nv {

// Moves `date` by `n` months (n may be negative or zero) to day `wantedDay`
// at 00:00, taking the last day of the target month when it is shorter.
// Fails, leaving `date` unchanged, when wantedDay <= 0 or the target year is
// out of range.
bool AddMonthsClamped(DateTime& date, int wantedDay, int n);

// The calendar settings the schedule reads. They are loaded at start-up from
// the calendar options and replaced when those are saved.
struct CalendarSettings {
  // Bit 0 = Sunday ... bit 6 = Saturday; a set bit is a work day.
  int workWeekMask = 127;
  // 0 = Monday ... 6 = Sunday.
  int firstDayOfWeek = 0;
  // 0 "Starts on Jan 1", 1 "First 4-day week", 2 "First full week".
  int firstWeekRule = 0;
};

[[nodiscard]] const CalendarSettings& GetCalendarSettings();
void SetCalendarSettings(const CalendarSettings& settings);

// Defaults taken from the platform locale: its first day of week (capped at
// 6) and its first-week-of-year value mapped onto our rule numbers.
[[nodiscard]] CalendarSettings CalendarSettingsFromLocale(int localeFirstDay, int localeFirstWeek);

// dayOfWeek: 1 = Sunday ... 7 = Saturday.
[[nodiscard]] bool IsRestDay(int dayOfWeek);
[[nodiscard]] bool IsLastWorkDay(int dayOfWeek);

[[nodiscard]] int WeekNumber(const DateTime& date);

}  // namespace nv
