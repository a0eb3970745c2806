#include "core/remindertiming.h"

#include <utility>

#include "core/applicationtitle.h"
#include "core/amounttext.h"
#include "core/calendar.h"
#include "core/event.h"
#include "core/recurrence.h"
#include "core/recurrencevalidation.h"
#include "core/schedulesettings.h"
#include "platform/api/services.h"

namespace nv {
namespace {

// A woken event is marked shown just before its latest reminder, so that
// reminder counts as not shown yet.
const DateTimeSpan kWakeUpMargin(0, 0, 1, 0);
// A "before start" snooze must end at least this long after now, or the
// reminder would come back before the user could see it go.
const DateTimeSpan kBeforeStartLead(0, 0, 1, 0);

constexpr const char* kSnoozeBeforeStartText =
    "The snooze period for an occurrence cannot be set to appear before start.\n"
    "Shorten the snooze time or remove \"before start\".";
constexpr const char* kSnoozeAfterNextText =
    "The snooze period for an occurrence cannot be set to appear after the next occurrence.\n"
    "Shorten the snooze time.";
constexpr const char* kAdvanceTooLongText =
    "The reminder for an occurrence cannot be set to appear before the previous occurrence.\n"
    "Shorten the reminder time or lengthen the recurrence period.";
constexpr const char* kReminderPassedQuestion =
    "Impossible create the reminder because its time has passed.\n"
    "Mark the event as accepted?";

DateTimeSpan AdvanceOf(const CEvent& event) { return SpanOfSetting(event.advance); }

bool IsRecurring(const CEvent& event) { return event.Has(kFlagRecurring); }

bool CheckWeekendEvents() { return GetScheduleSettings().checkWeekendEvents; }

// Last shown means nothing while its flag is clear (a new event, a new
// pattern): then no reminder counts as shown.
bool IsShown(const CEvent& event, const DateTime& reminderTime) {
  return event.Has(kFlagLastShownSet) && reminderTime <= event.lastShown;
}

// Occurrences pinned to a day of the month or of the year land on whatever
// weekday the calendar gives; the other patterns fall on the days chosen.
bool IsFixedDayPattern(const CEvent& event) {
  const std::uint32_t kind = event.recurrenceWord & kKindMask;
  return (kind == kKindMonthly || kind == kKindYearly) &&
         (event.recurrenceWord & kVariantFixed) != 0;
}

int WeekdayAfter(int dayOfWeek, long days) {
  return static_cast<int>((dayOfWeek - 1 + days) % kDaysPerWeek) + 1;
}

DueDecision Due(const DateTime& reminderTime, bool shifted = false) {
  return DueDecision{true, reminderTime, shifted};
}

// A recurring reminder is due unless its occurrence lies after the end day.
DueDecision DueUnlessEnded(const CEvent& event, const DateTime& occurrence,
                           const DateTime& reminderTime, bool shifted = false) {
  if (OccurrencePastEndDate(event, occurrence)) return {};
  return Due(reminderTime, shifted);
}

DueDecision DueOnce(const CEvent& event, const DateTime& t) {
  if (event.Has(kFlagAccepted)) return {};
  const DateTime r =
      event.Has(kFlagSnoozed) ? event.snoozeUntil : event.start - AdvanceOf(event);
  return r <= t ? Due(r) : DueDecision{};
}

DueDecision DueRecurring(const CEvent& event, const DateTime& t) {
  const DateTimeSpan advance = AdvanceOf(event);
  const DateTime o = ReminderOccurrence(event, t);
  const DateTime r1 = o - advance;
  if (r1 <= t) return IsShown(event, r1) ? DueDecision{} : DueUnlessEnded(event, o, r1);

  // A reminder later today supersedes a missed earlier one, unless it will
  // not come because its occurrence lies after the end day.
  if (DateTime::DateOnly(r1) == DateTime::DateOnly(t) && !OccurrencePastEndDate(event, o)) return {};
  const DateTime previous = PreviousOccurrence(event, o);
  const DateTime r0 = previous - advance;
  if (r0 > t) return {};
  if (!IsShown(event, r0)) return DueUnlessEnded(event, previous, r0);  // missed, due now
  if (CheckWeekendEvents()) {
    const WeekendShiftResult shift = WeekendShift(event, t, r1);
    if (shift.applies) return DueUnlessEnded(event, o, shift.shiftedTime, true);
  }
  return {};
}

// The reminder time after which a snooze may not end: the next reminder
// that has not come yet, or the one after a reminder moved ahead to today.
DateTime NextReminderAfter(const CEvent& event, const DateTime& now) {
  const DateTimeSpan advance = AdvanceOf(event);
  const DateTime o = ReminderOccurrence(event, now);
  const DateTime n = o - advance;
  if (n < now || (CheckWeekendEvents() && WeekendShift(event, now, n).applies)) {
    return NextOccurrence(event, o) - advance;
  }
  return n;
}

// The reminder time of the occurrence before the one on or after the
// horizon's day: marking it shown re-arms every reminder from that day on.
DateTime LastReminderBeforeHorizonDay(const CEvent& event, const DateTime& horizon) {
  return PreviousOccurrence(event, OccurrenceOnOrAfter(event, horizon)) - AdvanceOf(event);
}

// Clears the snooze and marks the event shown `margin` before the last
// reminder of the days before the horizon's.
void Rearm(CEvent& event, const DateTime& horizon, const DateTimeSpan& margin) {
  event.SetFlag(kFlagSnoozed, false);
  if (IsRecurring(event)) {
    event.MarkShown(LastReminderBeforeHorizonDay(event, horizon) - margin);
  } else {
    event.SetFlag(kFlagLastShownSet, false);
  }
}

CheckResult Refused(std::string message, EditorField focus) {
  return CheckResult{false, std::move(message), focus};
}

CheckResult CheckRecurringAdvance(const CEvent& event) {
  if (AdvanceOf(event) >= MinimumPeriod(event)) {
    return Refused(kAdvanceTooLongText, EditorField::kAdvance);
  }
  return {};
}

bool AskToAcceptPassedReminder() {
  platform::MessageRequest request;
  request.text = kReminderPassedQuestion;
  request.caption = kApplicationTitle;
  request.icon = platform::MessageIcon::kWarning;
  request.buttons = platform::MessageButtons::kYesNo;
  request.suspendReminders = true;
  return platform::Current().messageBoxes->Show(request) == platform::MessageAnswer::kYes;
}

SnoozeResult SnoozeRefused(SnoozeOutcome outcome, std::string message) {
  return SnoozeResult{outcome, std::move(message)};
}

}  // namespace

DueDecision DueReminder(const CEvent& event, const DateTime& t) {
  if (event.Has(kFlagDisabled)) return {};
  if (!IsRecurring(event)) return DueOnce(event, t);
  // A snooze ends when it ends, whatever the end date says.
  if (event.Has(kFlagSnoozed)) return event.snoozeUntil <= t ? Due(event.snoozeUntil) : DueDecision{};
  return DueRecurring(event, t);
}

bool OccurrencePastEndDate(const CEvent& event, const DateTime& occurrence) {
  return event.Has(kFlagHasEndDate) &&
         DateTime::DateOnly(occurrence) > DateTime::DateOnly(event.endDate);
}

WeekendShiftResult WeekendShift(const CEvent& event, const DateTime& t, const DateTime& r) {
  if (!IsFixedDayPattern(event)) return {};
  if (!IsLastWorkDay(t.DayOfWeek()) || !IsRestDay(r.DayOfWeek())) return {};
  const DateTime day = DateTime::DateOnly(t);
  const long days = (DateTime::DateOnly(r) - day).WholeDays();
  if (days <= 0 || days >= kDaysPerWeek) return {};
  for (long i = 1; i <= days; ++i) {
    if (!IsRestDay(WeekdayAfter(t.DayOfWeek(), i))) return {};
  }
  if (IsShown(event, r)) return {};
  return WeekendShiftResult{true, day};
}

DateTime ReminderOccurrence(const CEvent& event, const DateTime& t) {
  const DateTime o = OccurrenceOnOrAfter(event, t);
  if (!IsRecurring(event)) return o;
  // The lookup by date finds today's occurrence even when the advance has
  // already brought tomorrow's reminder, before midnight. One step is
  // enough: the editor keeps the advance below the shortest period.
  const DateTime next = NextOccurrence(event, o);
  if (next > o && next - AdvanceOf(event) <= t && !OccurrencePastEndDate(event, next)) return next;
  return o;
}

DateTime OccurrenceShown(const CEvent& event, const DateTime& horizon) {
  const DateTime now = DateTime::Now();
  const DateTimeSpan advance = AdvanceOf(event);
  const DateTime o = ReminderOccurrence(event, horizon);
  const DateTime r = o - advance;
  const DateTime previous = PreviousOccurrence(event, o);
  if (r > horizon) {
    // A reminder moved ahead from a rest day belongs to the coming occurrence.
    const bool movedAhead = IsShown(event, previous - advance) && CheckWeekendEvents() &&
                            WeekendShift(event, now, r).applies;
    return movedAhead ? o : previous;
  }
  return r > now ? previous : o;
}

bool IsOverdue(const DateTime& occurrence, TimeSetting duration, const DateTime& now) {
  return occurrence + SpanOfSetting(duration) < now;
}

bool IsTimeOver(const CEvent& event, const DateTime& t) {
  const DateTimeSpan duration = SpanOfSetting(event.duration);
  if (!IsRecurring(event)) return t > event.start + duration;
  const DateTimeSpan advance = AdvanceOf(event);
  DateTime o = ReminderOccurrence(event, t);
  if (o - advance > t) {
    o = PreviousOccurrence(event, o);
    if (o - advance > t) return false;
  }
  if (IsShown(event, o - advance)) return false;
  return t > o + duration;
}

void Accept(CEvent& event) {
  event.SetFlag(kFlagSnoozed, false);
  DateTime a = DateTime::Now();
  if (!IsRecurring(event)) {
    event.SetFlag(kFlagAccepted, true);
  } else if (CheckWeekendEvents()) {
    // Accepting a reminder moved ahead from a rest day accepts that
    // occurrence, so it does not come again on the rest day.
    const DateTime r = OccurrenceOnOrAfter(event, a) - AdvanceOf(event);
    if (r >= a && WeekendShift(event, a, r).applies) a = r;
  }
  event.MarkShown(a);
}

SnoozeChoice ReadSnoozeChoice(const std::string& fieldText, bool beforeStart,
                              const DateTime& occurrenceShown) {
  SnoozeChoice choice;
  const ParsedTimeSetting parsed = ParseTimeSetting(fieldText, false);
  if (!parsed.Ok()) {
    const auto outcome =
        parsed.code == ParseCode::kTooLarge ? SnoozeOutcome::kTooLong : SnoozeOutcome::kNotValid;
    choice.result = SnoozeRefused(outcome, ParseFailureText(parsed.code));
    return choice;
  }
  choice.unit = parsed.unit;
  choice.count = parsed.count;
  choice.span = SpanOfSetting(parsed.Setting());
  if (beforeStart) {
    choice.span = -choice.span;
    if (occurrenceShown + choice.span <= DateTime::Now() + kBeforeStartLead) {
      choice.result = SnoozeRefused(SnoozeOutcome::kBeforeStart, kSnoozeBeforeStartText);
      return choice;
    }
    choice.count |= kBeforeStartBit;
  }
  return choice;
}

SnoozeResult Snooze(CEvent& event, const DateTime& occurrenceShown, const DateTimeSpan& span,
                    std::uint32_t unit, std::uint32_t count, std::uint32_t windowSizeWord) {
  const DateTime now = DateTime::Now();
  const DateTime until = span.TotalDays() >= 0 ? now + span : occurrenceShown + span;
  if (IsRecurring(event) && NextReminderAfter(event, now) < until) {
    return SnoozeRefused(SnoozeOutcome::kAfterNextOccurrence, kSnoozeAfterNextText);
  }
  if (windowSizeWord != kWindowSizeUnread) {
    event.reminderWindowSize = windowSizeWord;
    event.SetFlag(kFlagWindowSizeSet, windowSizeWord != 0);
  }
  event.MarkShown(now);
  event.Snooze(until, unit, count);
  return {};
}

SnoozeResult SnoozeFromWindow(CEvent& event, const DateTime& occurrenceShown,
                              const std::string& fieldText, bool beforeStart,
                              std::uint32_t windowSizeWord) {
  const SnoozeChoice choice = ReadSnoozeChoice(fieldText, beforeStart, occurrenceShown);
  if (!choice.result.Ok()) return choice.result;
  return Snooze(event, occurrenceShown, choice.span, choice.unit, choice.count, windowSizeWord);
}

void WakeUp(CEvent& event, const DateTime& horizon) { Rearm(event, horizon, kWakeUpMargin); }

void ResetSchedule(CEvent& event, const DateTime& horizon) {
  Rearm(event, horizon, DateTimeSpan());
}

bool ShownInFuture(const CEvent& event, const DateTime& t) {
  if (!IsRecurring(event) || !event.Has(kFlagLastShownSet) || event.start > t) return false;
  const long days = (event.lastShown - t).WholeDays();
  if (days <= 0) return false;
  const bool acceptedAheadOfRestDay = days <= kDaysPerWeek && IsFixedDayPattern(event) &&
                                      IsRestDay(event.lastShown.DayOfWeek());
  return !acceptedAheadOfRestDay;
}

bool CorrectShownInFuture(CEvent& event, const DateTime& t) {
  if (!ShownInFuture(event, t)) return false;
  event.MarkShown(t);
  return true;
}

CheckResult CheckAdvance(CEvent& event) {
  if (IsRecurring(event)) return CheckRecurringAdvance(event);
  if (event.start - AdvanceOf(event) > DateTime::Now()) return {};
  const bool storedAndAccepted = event.recordKey != 0 && event.Has(kFlagAccepted);
  if (storedAndAccepted) return {};
  if (!AskToAcceptPassedReminder()) return Refused("", EditorField::kAdvance);
  Accept(event);
  return {};
}

CheckResult CheckDuration(const CEvent& event, TimeSetting duration) {
  if (IsRecurring(event) && SpanOfSetting(duration) >= MinimumPeriod(event)) {
    return Refused(kDurationLongerThanPatternText, EditorField::kDuration);
  }
  return {};
}

CheckResult CheckDuration(CEvent& event, const std::string& durationText) {
  const ParsedTimeSetting parsed = ParseTimeSetting(durationText, false);
  if (!parsed.Ok()) return Refused(ParseFailureText(parsed.code), EditorField::kDuration);
  CheckResult result = CheckDuration(event, parsed.Setting());
  if (result.ok) event.duration = parsed.Setting();
  return result;
}

CheckResult PrepareNewEvent(CEvent& event, const DateTime& horizon) {
  CheckResult result = CheckDuration(event, event.duration);
  if (result.ok && IsRecurring(event)) result = CheckRecurringAdvance(event);
  ResetSchedule(event, horizon);
  return result;
}

}  // namespace nv
