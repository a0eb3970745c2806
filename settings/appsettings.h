#pragma once

// The application-level settings: read with their defaults at start-up,
// written at exit and when the options sheet is accepted. The schedule and
// calendar rules of the logic layers read their share through
// SetScheduleSettings/SetCalendarSettings, which ApplyToLogic() fills.

#include <array>
#include <cstdint>

#include "core/timesetting.h"

namespace nv {

// The section that holds the application's values in the settings store.
inline constexpr const char* kMainSettingsSection = "Settings";

struct AppSettings {
  // Packed time window of the "play sounds only between" option: byte 1 hour
  // and byte 0 minute of the start, byte 3 hour and byte 2 minute of the end.
  static constexpr std::uint32_t kDefaultSoundWindow = 0x11000800;  // 08:00 .. 17:00
  // List view mode: 0 Day, 1 Week, 2 Month, 3 All.
  static constexpr int kDefaultListViewMode = 3;
  static constexpr int kAllWorkDays = 127;
  // Right-to-left: -1 decides from the system, 1 on, anything else off.
  static constexpr int kRightToLeftFromSystem = -1;

  bool showListAtStartup = true;
  bool traySingleClickCalendar = true;
  bool soundEnabled = true;
  bool hideWhenTimeIsOver = false;
  bool reminderAlwaysOnTop = false;
  bool centerTitleText = false;
  bool rememberSnoozePeriod = false;
  bool hideDeleteForRecurring = false;
  bool centerReminderWindows = false;
  // Read and written with the others; their users come with later windows.
  bool showGridlines = true;
  bool newTimePickerStyle = true;
  bool showWeekNumbers = true;

  // Hot-key words (key code low byte, modifier flags high byte), 0 = none,
  // in the order of the hot-key identifiers 125..130.
  std::array<std::uint16_t, 6> hotKeys{};

  int listViewMode = kDefaultListViewMode;
  bool checkWeekendEvents = false;
  int workWeekMask = kAllWorkDays;
  int firstWeekOfYear = 0;  // 0..2
  int firstDayOfWeek = 0;   // 0 = Monday .. 6
  bool foreignTimeZones = false;  // "FTZ"
  bool currentAge = false;        // "CurrentAge"
  std::uint32_t snoozeMinutes = 5;  // "Snooze", as stored
  bool grabFocus = true;          // "GTF"
  bool bringToTop = false;        // "BTT", only meaningful without "GTF"
  bool soundOnlyInWindow = false;  // "PS"
  bool lockClockPosition = false;  // "LW"
  std::uint32_t soundWindow = kDefaultSoundWindow;  // "PST", clamped on load
  int rightToLeft = kRightToLeftFromSystem;
  // Minutes before the first reminder check after start-up (1..10 in use).
  int startupDelayMinutes = 0;

  // The default snooze amount as a TimeSetting ("Snooze" rounded to a unit).
  [[nodiscard]] TimeSetting DefaultSnooze() const { return DefaultSnoozeSetting(snoozeMinutes); }

  // Reads every value from the settings store; a missing value gives its
  // default, where the locale decides the calendar defaults.
  [[nodiscard]] static AppSettings Load(int localeFirstDayOfWeek, int localeFirstWeekOfYear);
  void Save() const;
  // Hands the schedule and calendar values to the logic layers.
  void ApplyToLogic() const;
};

// Brings a packed "PST" word into range: hours above 23 become 23, minutes
// above 59 become 59.
[[nodiscard]] std::uint32_t ClampSoundWindow(std::uint32_t packed);

}  // namespace nv
