#pragma once

#include <cstdint>

namespace nv {

// The application settings that the schedule logic reads. Start-up loads them
// from the settings store and the options sheet replaces them; tests set them
// directly. The work week lives with the calendar settings (calendar.h).
struct ScheduleSettings {
  // "Check week-end events": remind on the last work day before an
  // occurrence that falls on a rest day.
  bool checkWeekendEvents = false;
  // "CurrentAge": ages of yearly events count one year less while this
  // year's occurrence is still ahead.
  bool currentAge = false;
  // "Snooze": the default snooze amount, in minutes as stored.
  std::uint32_t defaultSnoozeMinutes = 5;
};

[[nodiscard]] const ScheduleSettings& GetScheduleSettings();
void SetScheduleSettings(const ScheduleSettings& settings);

}  // namespace nv
