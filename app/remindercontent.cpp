#include "app/remindercontent.h"

#include <cmath>
#include <cstdio>

#include "app/dateformats.h"
#include "core/event.h"
#include "core/recurrence.h"
#include "core/remindertiming.h"

namespace nv {
namespace {

constexpr const char* kTitleSeparator = " - ";
constexpr const char* kOverdueNote = " [ overdue ]";
constexpr const char* kOneDayMoreNote = " [ %d day more ]";
constexpr const char* kDaysMoreNote = " [ %d days more ]";
constexpr const char* kAgeNote = " ( %s years )";

// A window may open up to a tick after its reminder time and a reminder
// without advance is due at its occurrence, so the time left is counted
// from this much before now: such an occurrence still counts as "now" and
// gets no "days more" note.
constexpr double kLateOpeningSeconds = 80;
// "before start" needs time to snooze into: the shortest amount (5 minutes)
// plus the minute a "before start" snooze must keep from now.
constexpr long kBeforeStartMinMinutes = 7;
// A stored snooze choice the list cannot offer (an unknown unit, or the
// "before start" bit that only the check box sets) gives this amount.
constexpr TimeSetting kFallbackSnooze = MakeTimeSetting(kUnitMinutes, 5);
// The events and types keep a repeat pause of 1:00 when none was chosen.
constexpr std::uint32_t kDefaultRepeatPause = 0x00010000;

constexpr double kSecondsPerDay = 86400;
constexpr double kMinutesPerDay = 1440;

std::string Format(const char* format, long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<int>(value));
  return text;
}

int MinuteOfDay(std::uint32_t packedTime) {
  const int hour = static_cast<int>((packedTime >> 8) & 0xFF);
  const int minute = static_cast<int>(packedTime & 0xFF);
  return hour * 60 + minute;
}

}  // namespace

int SoundSetting::RepeatDelayMs() const {
  if (!Repeats()) return 0;
  const int minutes = static_cast<int>(repeatPause >> 16);
  const int seconds = static_cast<int>(repeatPause & 0xFFFF);
  return (minutes * 60 + seconds) * 1000;
}

long MinutesAhead(const DateTime& occurrence, const DateTime& now) {
  const DateTime from = now - DateTimeSpan(kLateOpeningSeconds / kSecondsPerDay);
  return static_cast<long>(std::trunc((occurrence - from).TotalDays() * kMinutesPerDay));
}

long CalendarDaysAhead(const DateTime& occurrence, const DateTime& now) {
  long days = (occurrence - now).WholeDays();
  const DateTime sameTimeThen = now + DateTimeSpan(static_cast<double>(days));
  if (DateTime::DateOnly(occurrence) > DateTime::DateOnly(sameTimeThen)) ++days;
  return days;
}

std::string OccurrenceNote(const DateTime& occurrence, TimeSetting duration, const DateTime& now) {
  if (IsOverdue(occurrence, duration, now)) return kOverdueNote;
  if (MinutesAhead(occurrence, now) <= 0) return {};
  const long days = CalendarDaysAhead(occurrence, now);
  if (days <= 0) return {};
  return Format(days == 1 ? kOneDayMoreNote : kDaysMoreNote, days);
}

TimeSetting OfferedSnooze(const CEvent& event, bool rememberSnoozePeriod, TimeSetting defaultSnooze) {
  const bool useLastChoice = event.Has(kFlagSnoozed) || rememberSnoozePeriod;
  const TimeSetting choice = useLastChoice ? event.lastSnoozeChoice : defaultSnooze;
  const bool offerable =
      SettingUnit(choice) <= kUnitWeeks && (SettingCount(choice) & kBeforeStartBit) == 0;
  return offerable ? choice : kFallbackSnooze;
}

const std::vector<TimeSetting>& StandardSnoozeAmounts() {
  static const std::vector<TimeSetting> amounts = {
      MakeTimeSetting(kUnitMinutes, 5),  MakeTimeSetting(kUnitMinutes, 10),
      MakeTimeSetting(kUnitMinutes, 15), MakeTimeSetting(kUnitMinutes, 30),
      MakeTimeSetting(kUnitHours, 1),    MakeTimeSetting(kUnitHours, 2),
      MakeTimeSetting(kUnitHours, 4),    MakeTimeSetting(kUnitHours, 8),
      MakeTimeSetting(kUnitHours, 12),   MakeTimeSetting(kUnitDays, 1),
      MakeTimeSetting(kUnitDays, 2),     MakeTimeSetting(kUnitDays, 3),
      MakeTimeSetting(kUnitWeeks, 1),
  };
  return amounts;
}

SoundSetting ReminderSound(const CEvent& event, const SoundSetting& typeSound) {
  if (!event.Has(kFlagCustomSound)) return typeSound;
  SoundSetting own;
  own.soundWord = event.soundWord;
  own.soundFile = event.soundFile;
  own.repeatPause = event.Has(kFlagRepeatPauseSet) ? event.repeatPause : kDefaultRepeatPause;
  return own;
}

bool SoundMayPlay(bool soundEnabled, bool onlyInWindow, std::uint32_t window, const DateTime& now) {
  if (!soundEnabled) return false;
  if (!onlyInWindow) return true;
  const int first = MinuteOfDay(window & 0xFFFF);
  const int second = MinuteOfDay(window >> 16);
  const int current = now.Hour() * 60 + now.Minute();
  if (first <= second) return current >= first && current <= second;
  return current >= first || current <= second;  // over midnight
}

std::uint32_t WindowSizeWord(int width, int height, int designWidth, int designHeight) {
  if (width == designWidth && height == designHeight) return 0;
  return (static_cast<std::uint32_t>(height) & 0xFFFF) << 16 |
         (static_cast<std::uint32_t>(width) & 0xFFFF);
}

std::string ReminderTitleAt(const CEvent& event, const DateTime& when) {
  return event.typeName + kTitleSeparator + FormatDateTimeShort(when, true);
}

ReminderContent FillReminder(const CEvent& event, const ReminderContext& context) {
  ReminderContent content;
  content.recurring = event.Has(kFlagRecurring);
  content.occurrence = OccurrenceShown(event, context.horizon);
  content.title = ReminderTitleAt(event, content.occurrence) +
                  OccurrenceNote(content.occurrence, event.duration, context.now);
  content.nameLine = event.name;
  const std::string age = AgeText(event, content.occurrence);
  if (!age.empty()) {
    char text[96];
    std::snprintf(text, sizeof text, kAgeNote, age.c_str());
    content.nameLine += text;
  }
  content.beforeStartAllowed = MinutesAhead(content.occurrence, context.now) > kBeforeStartMinMinutes;
  if (event.Has(kFlagSkipWhenOver) && !event.Has(kFlagSnoozed)) {
    content.timeLimit = content.occurrence + SpanOfSetting(event.duration);
  }
  content.offeredSnooze = OfferedSnooze(event, context.rememberSnoozePeriod, context.defaultSnooze);
  content.sound = ReminderSound(event, context.typeSound);
  return content;
}

}  // namespace nv
