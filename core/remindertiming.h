#pragma once

#include <cstdint>
#include <string>

#include "core/datetime.h"
#include "core/timesetting.h"

namespace nv {

class CEvent;

// When an event's reminder falls due and how the user's answers move the
// event on. An event's schedule state is its flags (snoozed, recurring, last
// shown set, accepted, disabled), its snooze time and its last shown time:
// the reminder time of the latest occurrence that was shown, accepted or
// skipped. An occurrence counts as shown when its reminder time (occurrence
// minus advance) is not after last shown.
//
// Functions that act "now" read the platform clock (DateTime::Now); the
// horizon is the end of the day (23:59:59) up to which the event list keeps
// its set of due reminders.

// ---- When is a reminder due --------------------------------------------

struct DueDecision {
  bool due = false;
  // The reminder time the decision belongs to; set only when due.
  DateTime reminderTime;
  // The reminder was moved to the last work day before a rest-day occurrence.
  bool shifted = false;
};

// Whether the event's reminder is due at t, and for which reminder time.
[[nodiscard]] DueDecision DueReminder(const CEvent& event, const DateTime& t);

// Whether an occurrence falls after the event's last day ("Ends on:").
// The end date is a day: every occurrence on it still counts, whatever its
// time of day and whenever its reminder comes.
[[nodiscard]] bool OccurrencePastEndDate(const CEvent& event, const DateTime& occurrence);

struct WeekendShiftResult {
  bool applies = false;
  DateTime shiftedTime;  // midnight of t's day when it applies
};

// With "Check week-end events": the reminder r of an occurrence on a fixed day
// of the month or year that falls on rest days comes on the last work day t
// before them, unless r was already shown.
[[nodiscard]] WeekendShiftResult WeekendShift(const CEvent& event, const DateTime& t,
                                              const DateTime& r);

// The occurrence the reminder decisions at t are about: the first occurrence
// on or after t's date or, once the following occurrence's reminder has come
// by t, that one (an event at 00:30 reminded an hour ahead is reminded at
// 23:30 the evening before).
[[nodiscard]] DateTime ReminderOccurrence(const CEvent& event, const DateTime& t);

// The occurrence a reminder window opened now shows (title, time limit and
// the base of a "before start" snooze), for the due set built up to horizon.
[[nodiscard]] DateTime OccurrenceShown(const CEvent& event, const DateTime& horizon);

// Whether an occurrence lasting `duration` has ended before `now`.
[[nodiscard]] bool IsOverdue(const DateTime& occurrence, TimeSetting duration,
                             const DateTime& now);

// Whether the occurrence the reminder at t belongs to has already ended
// (events that skip reminders whose time is over are accepted instead).
[[nodiscard]] bool IsTimeOver(const CEvent& event, const DateTime& t);

// ---- The user's answers ------------------------------------------------

// Accepts the reminder now: a one-time event is done, a recurring one is
// next due at its next occurrence.
void Accept(CEvent& event);

enum class SnoozeOutcome {
  kOk,
  kTooLong,              // the amount does not parse: number too large
  kNotValid,             // the amount does not parse
  kBeforeStart,          // a "before start" snooze that would end within a minute
  kAfterNextOccurrence,  // the snooze would outlast the next occurrence's reminder
};

struct SnoozeResult {
  SnoozeOutcome outcome = SnoozeOutcome::kOk;
  std::string message;  // the warning to show; empty when ok

  [[nodiscard]] bool Ok() const { return outcome == SnoozeOutcome::kOk; }
};

// What the reminder window's snooze field and "before start" box ask for.
struct SnoozeChoice {
  SnoozeResult result;
  DateTimeSpan span;  // negative for "before start"
  std::uint32_t unit = kUnitMinutes;
  std::uint32_t count = 0;  // with kBeforeStartBit for "before start"
};

// Reads the snooze field; a "before start" snooze must end more than a
// minute from now. Touches no event, so the window can answer before it
// reads the stored event.
[[nodiscard]] SnoozeChoice ReadSnoozeChoice(const std::string& fieldText, bool beforeStart,
                                            const DateTime& occurrenceShown);

// The window size word when the window's placement could not be read: the
// event's stored size is then left alone.
inline constexpr std::uint32_t kWindowSizeUnread = 0xFFFFFFFF;

// Snoozes the reminder of `occurrenceShown` for `span` (negative: counted
// back from the occurrence), remembering the choice and the window size
// word (height << 16 | width, 0 for the default size). A recurring event is
// refused, unchanged, when the snooze would end after its next reminder.
[[nodiscard]] SnoozeResult Snooze(CEvent& event, const DateTime& occurrenceShown,
                                  const DateTimeSpan& span, std::uint32_t unit,
                                  std::uint32_t count, std::uint32_t windowSizeWord);

// The reminder window's whole snooze answer: ReadSnoozeChoice, then Snooze.
[[nodiscard]] SnoozeResult SnoozeFromWindow(CEvent& event, const DateTime& occurrenceShown,
                                            const std::string& fieldText, bool beforeStart,
                                            std::uint32_t windowSizeWord);

// "Wake up": the latest reminder comes again.
void WakeUp(CEvent& event, const DateTime& horizon);

// After the timing was edited: today's occurrence and the later ones are
// reminded, missed earlier ones are forgotten.
void ResetSchedule(CEvent& event, const DateTime& horizon);

// ---- Events shown at a future date -------------------------------------

// The event was shown at a later date than t (the clock was set back),
// except for a reminder accepted ahead on the work day before a rest-day
// occurrence.
[[nodiscard]] bool ShownInFuture(const CEvent& event, const DateTime& t);
// Marks a flagged event shown at t; true when it changed the event.
bool CorrectShownInFuture(CEvent& event, const DateTime& t);

// ---- Checks of the editor ----------------------------------------------

enum class EditorField { kNone, kAdvance, kDuration };

struct CheckResult {
  bool ok = true;
  // The warning the caller shows; empty when there is none (left) to show.
  std::string message;
  // The field that gets the keyboard focus after a refusal.
  EditorField focus = EditorField::kNone;
};

// The advance must not reach back to the previous occurrence; a one-time
// reminder whose time has passed is only stored accepted (the user is asked
// through the platform's message boxes, and Yes accepts the event).
[[nodiscard]] CheckResult CheckAdvance(CEvent& event);

// A recurring event must end before its next occurrence begins.
[[nodiscard]] CheckResult CheckDuration(const CEvent& event, TimeSetting duration);
// The editor's duration field: parses the text and, when it passes, stores
// the duration in the event.
[[nodiscard]] CheckResult CheckDuration(CEvent& event, const std::string& durationText);

// Leaves an event created outside the editor (command line, quick
// reminders, transfers, imports) as the editor leaves a new one, so a
// recurring event is never reminded of an occurrence before its start and
// an event never arrives snoozed. Call it before the event is stored. The
// schedule is always reset; the result is the first editor check (duration,
// then advance, neither of which asks anything) that the event fails, for
// callers that refuse what the editor would refuse.
[[nodiscard]] CheckResult PrepareNewEvent(CEvent& event, const DateTime& horizon);

}  // namespace nv
