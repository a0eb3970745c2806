/*
 * Loads the application settings from the platform settings store, saves them back, and hands the
 * schedule and calendar values to the logic layers. Reader and Writer keep every value as an int
 * in kMainSettingsSection: flags as 0 or 1, and unsigned words cast through int. Load starts from
 * the struct defaults, with the locale deciding the calendar fields. It then reads each stored
 * value with the current field as fallback and pulls ranged values into range. Save writes the
 * same names and then syncs the store, and ApplyToLogic copies a subset into ScheduleSettings and
 * CalendarSettings.
 */
#include "settings/appsettings.h"

#include <algorithm>

#include "core/calendar.h"
#include "core/schedulesettings.h"
#include "platform/api/services.h"

namespace nv {

namespace {

// Value names in the main section. The short upper-case names are shared with
// other programs' tools and installers and keep their spelling.
constexpr const char* kShowListAtStartup = "ShowListAtStartup";
constexpr const char* kTraySingleClick = "TraySingleClickCalendar";
constexpr const char* kSoundEnabled = "SoundEnabled";
constexpr const char* kHideWhenTimeIsOver = "HideWhenTimeIsOver";
constexpr const char* kReminderAlwaysOnTop = "ReminderAlwaysOnTop";
constexpr const char* kCenterTitleText = "CenterTitleText";
constexpr const char* kRememberSnoozePeriod = "RememberSnoozePeriod";
constexpr const char* kHideDeleteForRecurring = "HideDeleteForRecurring";
constexpr const char* kCenterReminderWindows = "CenterReminderWindows";
constexpr const char* kShowGridlines = "ShowGridlines";
constexpr const char* kNewTimePickerStyle = "NewTimePickerStyle";
constexpr const char* kShowWeekNumbers = "ShowWeekNumbers";
// Load and Save both pair these names with hotKeys by position, so reordering the array moves each
// stored word to another hot-key slot.
constexpr std::array<const char*, 6> kHotKeyNames = {
    "HotKeyShowList", "HotKeyCalendar", "HotKeyNewEvent", "HKMA", "HKSW", "HKCD"};
constexpr const char* kListViewMode = "ListViewMode";
constexpr const char* kCheckWeekendEvents = "CheckWeekendEvents";
constexpr const char* kWorkWeek = "WorkWeek";
constexpr const char* kFirstWeekOfYear = "FirstWeekOfYear";
constexpr const char* kFirstDayOfWeek = "FirstDayOfWeek";
constexpr const char* kForeignTimeZones = "FTZ";
constexpr const char* kCurrentAge = "CurrentAge";
constexpr const char* kSnooze = "Snooze";
constexpr const char* kGrabFocus = "GTF";
constexpr const char* kBringToTop = "BTT";
constexpr const char* kSoundOnlyInWindow = "PS";
constexpr const char* kSoundWindow = "PST";
constexpr const char* kLockClockPosition = "LW";
constexpr const char* kRightToLeft = "RightToLeft";
constexpr const char* kStartupDelay = "StartupDelay";

// Highest values Load accepts; anything stored outside 0 up to these is clamped to the nearer end
// rather than rejected.
constexpr int kLastFirstWeekRule = 2;
constexpr int kLastFirstDayOfWeek = 6;
constexpr int kLastListViewMode = 3;
constexpr std::uint32_t kLastHour = 23;
constexpr std::uint32_t kLastMinute = 59;

// Read-only view of the main section; any nonzero int counts as a true flag, not just 1.
class Reader {
 public:
  explicit Reader(const platform::SettingsStore& store) : store_(store) {}
  [[nodiscard]] int Int(const char* name, int fallback) const {
    return store_.Int(kMainSettingsSection, name, fallback);
  }
  [[nodiscard]] bool Flag(const char* name, bool fallback) const {
    return Int(name, fallback ? 1 : 0) != 0;
  }
  // The fallback goes through int and the result back to unsigned, so a word keeps its bit
  // pattern; a stored -1 reads as 0xFFFFFFFF.
  [[nodiscard]] std::uint32_t Word(const char* name, std::uint32_t fallback) const {
    return static_cast<std::uint32_t>(Int(name, static_cast<int>(fallback)));
  }

 private:
  const platform::SettingsStore& store_;
};

// Mirror of Reader, so every value Save writes has the same name and int encoding that Load reads.
class Writer {
 public:
  explicit Writer(platform::SettingsStore& store) : store_(store) {}
  void Int(const char* name, int value) { store_.SetInt(kMainSettingsSection, name, value); }
  void Flag(const char* name, bool value) { Int(name, value ? 1 : 0); }
  void Word(const char* name, std::uint32_t value) { Int(name, static_cast<int>(value)); }

 private:
  platform::SettingsStore& store_;
};

}  // namespace

// Clamps each of the four bytes on its own and never compares start with end. For example,
// 0x183C0800 has end hour 24 and end minute 60, which become 23 and 59, giving 0x173B0800.
std::uint32_t ClampSoundWindow(std::uint32_t packed) {
  auto byteAt = [packed](int index) { return (packed >> (8 * index)) & 0xFFu; };
  const std::uint32_t startMinute = std::min(byteAt(0), kLastMinute);
  const std::uint32_t startHour = std::min(byteAt(1), kLastHour);
  const std::uint32_t endMinute = std::min(byteAt(2), kLastMinute);
  const std::uint32_t endHour = std::min(byteAt(3), kLastHour);
  return endHour << 24 | endMinute << 16 | startHour << 8 | startMinute;
}

AppSettings AppSettings::Load(int localeFirstDayOfWeek, int localeFirstWeekOfYear) {
  AppSettings s;
  const platform::SettingsStore* store = platform::Current().settings;
  // The locale defaults are set before the store check, so they apply even when no store exists.
  const CalendarSettings localeCalendar =
      CalendarSettingsFromLocale(localeFirstDayOfWeek, localeFirstWeekOfYear);
  s.firstDayOfWeek = localeCalendar.firstDayOfWeek;
  s.firstWeekOfYear = localeCalendar.firstWeekRule;
  // Without a store the result is the struct defaults plus the locale calendar.
  if (store == nullptr) return s;

  const Reader r(*store);
  s.showListAtStartup = r.Flag(kShowListAtStartup, s.showListAtStartup);
  s.traySingleClickCalendar = r.Flag(kTraySingleClick, s.traySingleClickCalendar);
  s.soundEnabled = r.Flag(kSoundEnabled, s.soundEnabled);
  s.hideWhenTimeIsOver = r.Flag(kHideWhenTimeIsOver, s.hideWhenTimeIsOver);
  s.reminderAlwaysOnTop = r.Flag(kReminderAlwaysOnTop, s.reminderAlwaysOnTop);
  s.centerTitleText = r.Flag(kCenterTitleText, s.centerTitleText);
  s.rememberSnoozePeriod = r.Flag(kRememberSnoozePeriod, s.rememberSnoozePeriod);
  s.hideDeleteForRecurring = r.Flag(kHideDeleteForRecurring, s.hideDeleteForRecurring);
  s.centerReminderWindows = r.Flag(kCenterReminderWindows, s.centerReminderWindows);
  s.showGridlines = r.Flag(kShowGridlines, s.showGridlines);
  s.newTimePickerStyle = r.Flag(kNewTimePickerStyle, s.newTimePickerStyle);
  s.showWeekNumbers = r.Flag(kShowWeekNumbers, s.showWeekNumbers);
  for (std::size_t i = 0; i < kHotKeyNames.size(); ++i) {
    // The fallback is 0 (no hot key) rather than the field, and the cast keeps only the low 16
    // bits of the stored word.
    s.hotKeys[i] = static_cast<std::uint16_t>(r.Word(kHotKeyNames[i], 0));
  }
  // A stored 7 becomes 3 (All) and a stored -1 becomes 0 (Day).
  s.listViewMode = std::clamp(r.Int(kListViewMode, s.listViewMode), 0, kLastListViewMode);
  s.checkWeekendEvents = r.Flag(kCheckWeekendEvents, s.checkWeekendEvents);
  // Keeps only the seven day bits, so a stored 0x1FF becomes 0x7F.
  s.workWeekMask = r.Int(kWorkWeek, s.workWeekMask) & kAllWorkDays;
  s.firstWeekOfYear = std::clamp(r.Int(kFirstWeekOfYear, s.firstWeekOfYear), 0, kLastFirstWeekRule);
  s.firstDayOfWeek = std::clamp(r.Int(kFirstDayOfWeek, s.firstDayOfWeek), 0, kLastFirstDayOfWeek);
  s.foreignTimeZones = r.Flag(kForeignTimeZones, s.foreignTimeZones);
  s.currentAge = r.Flag(kCurrentAge, s.currentAge);
  s.snoozeMinutes = r.Word(kSnooze, s.snoozeMinutes);
  s.grabFocus = r.Flag(kGrabFocus, s.grabFocus);
  // "Bring to top" is an alternative to grabbing the focus, never an addition.
  s.bringToTop = s.grabFocus ? false : r.Flag(kBringToTop, s.bringToTop);
  s.soundOnlyInWindow = r.Flag(kSoundOnlyInWindow, s.soundOnlyInWindow);
  // The stored word, or the default when it is missing, passes through ClampSoundWindow, so every
  // hour and minute is within range after loading.
  s.soundWindow = ClampSoundWindow(r.Word(kSoundWindow, s.soundWindow));
  s.lockClockPosition = r.Flag(kLockClockPosition, s.lockClockPosition);
  // Taken without a range check: -1 decides from the system, 1 is on, and any other value counts
  // as off.
  s.rightToLeft = r.Int(kRightToLeft, s.rightToLeft);
  // Not clamped here; any stored int is kept.
  s.startupDelayMinutes = r.Int(kStartupDelay, s.startupDelayMinutes);
  return s;
}

// Writes every field, changed or not, with no clamping. Without a store it silently does nothing.
void AppSettings::Save() const {
  platform::SettingsStore* store = platform::Current().settings;
  if (store == nullptr) return;
  Writer w(*store);
  w.Flag(kShowListAtStartup, showListAtStartup);
  w.Flag(kTraySingleClick, traySingleClickCalendar);
  w.Flag(kSoundEnabled, soundEnabled);
  w.Flag(kHideWhenTimeIsOver, hideWhenTimeIsOver);
  w.Flag(kReminderAlwaysOnTop, reminderAlwaysOnTop);
  w.Flag(kCenterTitleText, centerTitleText);
  w.Flag(kRememberSnoozePeriod, rememberSnoozePeriod);
  w.Flag(kHideDeleteForRecurring, hideDeleteForRecurring);
  w.Flag(kCenterReminderWindows, centerReminderWindows);
  w.Flag(kShowGridlines, showGridlines);
  w.Flag(kNewTimePickerStyle, newTimePickerStyle);
  w.Flag(kShowWeekNumbers, showWeekNumbers);
  for (std::size_t i = 0; i < kHotKeyNames.size(); ++i) w.Word(kHotKeyNames[i], hotKeys[i]);
  w.Int(kListViewMode, listViewMode);
  w.Flag(kCheckWeekendEvents, checkWeekendEvents);
  w.Int(kWorkWeek, workWeekMask);
  w.Int(kFirstWeekOfYear, firstWeekOfYear);
  w.Int(kFirstDayOfWeek, firstDayOfWeek);
  w.Flag(kForeignTimeZones, foreignTimeZones);
  w.Flag(kCurrentAge, currentAge);
  w.Word(kSnooze, snoozeMinutes);
  w.Flag(kGrabFocus, grabFocus);
  // Written as held even when grabFocus is set; Load then ignores it.
  w.Flag(kBringToTop, bringToTop);
  w.Flag(kSoundOnlyInWindow, soundOnlyInWindow);
  w.Word(kSoundWindow, soundWindow);
  w.Flag(kLockClockPosition, lockClockPosition);
  w.Int(kRightToLeft, rightToLeft);
  w.Int(kStartupDelay, startupDelayMinutes);
  // Called once, after every value has been set.
  store->Sync();
}

// The ScheduleSettings and CalendarSettings members not assigned here keep their
// default-constructed values.
void AppSettings::ApplyToLogic() const {
  ScheduleSettings schedule;
  schedule.checkWeekendEvents = checkWeekendEvents;
  schedule.currentAge = currentAge;
  schedule.defaultSnoozeMinutes = snoozeMinutes;
  SetScheduleSettings(schedule);

  CalendarSettings calendar;
  calendar.workWeekMask = workWeekMask;
  calendar.firstDayOfWeek = firstDayOfWeek;
  calendar.firstWeekRule = firstWeekOfYear;
  SetCalendarSettings(calendar);
}

}  // namespace nv
