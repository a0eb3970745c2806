/*
 * Turns one event into what the read commands show: a next-reminder state and time, a labelled
 * detail listing and a JSON object. NextReminderOf picks the state by a fixed precedence, and
 * PrintEventDetails and WriteEventJson both call it with the moment they are handed. A reminder
 * time is always an occurrence less the event's advance. For a recurring event, occurrences are
 * stepped forward past reminders at or before lastShown, within a bound of kMaxOccurrencesAhead
 * steps.
 */
#include "cli/eventview.h"

#include <string>
#include <vector>

#include "core/amounttext.h"
#include "core/recurrence.h"
#include "core/remindertiming.h"
#include "core/timesetting.h"

namespace nv::cli {
namespace {

// Occurrences looked at for the next reminder of a recurring event. Only
// occurrences already shown are stepped over, and Wake up or an edit never
// leaves more than one or two of those ahead of now; the bound keeps an odd
// imported pattern from holding the tool up.
constexpr int kMaxOccurrencesAhead = 1000;

// For example, an occurrence at 10:00 with a one-hour advance gives a reminder at 09:00.
DateTime ReminderTimeOf(const CEvent& event, const DateTime& occurrence) {
  return occurrence - SpanOfSetting(event.advance);
}

bool AlreadyShown(const CEvent& event, const DateTime& reminderTime) {
  // Counts only when the last-shown flag is set; a reminder at exactly lastShown counts as shown.
  return event.Has(kFlagLastShownSet) && reminderTime <= event.lastShown;
}

NextReminder NextRecurringReminder(const CEvent& event, const DateTime& now) {
  // Walks forward from ReminderOccurrence to the first occurrence whose reminder is after now and
  // not yet shown; passing the end date gives kEnded, while hitting the bound or a pattern that
  // does not advance gives kNone.
  DateTime occurrence = ReminderOccurrence(event, now);
  for (int step = 0; step < kMaxOccurrencesAhead; ++step) {
    if (OccurrencePastEndDate(event, occurrence)) return {ReminderState::kEnded, {}};
    const DateTime reminder = ReminderTimeOf(event, occurrence);
    if (reminder > now && !AlreadyShown(event, reminder)) return {ReminderState::kPending, reminder};
    const DateTime next = NextOccurrence(event, occurrence);
    if (!next.IsValid() || next <= occurrence) break;  // the pattern stands still
    occurrence = next;
  }
  return {ReminderState::kNone, {}};
}

std::string FlagNames(const CEvent& event) {
  struct Named {
    std::uint32_t flag;
    const char* name;
  };
  // Names appear in this order, comma-joined, and "-" stands for none of these flags set.
  constexpr Named kNames[] = {
      {kFlagSnoozed, "snoozed"},         {kFlagRecurring, "recurring"},
      {kFlagAccepted, "accepted"},       {kFlagCustomSound, "custom-sound"},
      {kFlagSkipWhenOver, "skip-when-over"}, {kFlagHasEndDate, "end-date"},
      {kFlagDisabled, "disabled"},       {kFlagAgeFromStart, "age"},
  };
  std::string text;
  for (const Named& named : kNames) {
    if (!event.Has(named.flag)) continue;
    if (!text.empty()) text += ", ";
    text += named.name;
  }
  return text.empty() ? "-" : text;
}

}  // namespace

NextReminder NextReminderOf(const CEvent& event, const DateTime& now) {
  // The order decides: disabled wins even over a due reminder, and a due reminder wins over a
  // snooze.
  if (event.Has(kFlagDisabled)) return {ReminderState::kDisabled, {}};
  const DueDecision due = DueReminder(event, now);
  if (due.due) return {ReminderState::kDue, due.reminderTime};
  // A snooze counts for a recurring event, or for a one-time event not yet accepted; an accepted
  // one-time event falls through to kAccepted.
  if (event.Has(kFlagSnoozed) && (event.Has(kFlagRecurring) || !event.Has(kFlagAccepted))) {
    return {ReminderState::kPending, event.snoozeUntil};
  }
  if (!event.Has(kFlagRecurring)) {
    if (event.Has(kFlagAccepted)) return {ReminderState::kAccepted, {}};
    // A one-time event's pending reminder is its start less its advance.
    return {ReminderState::kPending, ReminderTimeOf(event, event.start)};
  }
  return NextRecurringReminder(event, now);
}

const char* ReminderStateName(ReminderState state) {
  switch (state) {
    case ReminderState::kDue:
      return "due";
    case ReminderState::kPending:
      return "pending";
    case ReminderState::kAccepted:
      return "accepted";
    case ReminderState::kDisabled:
      return "disabled";
    case ReminderState::kEnded:
      return "ended";
    case ReminderState::kNone:
      // kNone and any value outside the enum both fall through to "none".
      break;
  }
  return "none";
}

std::string NextReminderText(const NextReminder& next) {
  // Only the due and pending states carry a time; the rest print their state name.
  switch (next.state) {
    case ReminderState::kDue:
      return "due since " + FormatDateTime(next.time);
    case ReminderState::kPending:
      return FormatDateTime(next.time);
    default:
      return ReminderStateName(next.state);
  }
}

void PrintEventDetails(std::FILE* out, const CEvent& event, const DateTime& now) {
  const std::string recurrence = DescribeRecurrence(event);
  std::vector<std::pair<const char*, std::string>> lines = {
      {"key", Printf("%d", event.recordKey)},
      {"uid", UidText(event.uid)},
      {"name", event.name},
      {"type", event.typeName},
      {"start", FormatDateTime(event.start)},
      {"duration", DescribeTimeSetting(event.duration)},
      {"advance", DescribeTimeSetting(event.advance)},
      {"recurrence", recurrence.empty() ? "none" : recurrence},
  };
  // Optional lines appear only when their flag is set, and every label is padded with its colon to
  // 14 columns.
  if (event.Has(kFlagHasEndDate)) lines.emplace_back("ends on", FormatDateTime(event.endDate));
  if (event.Has(kFlagLastShownSet)) lines.emplace_back("last shown", FormatDateTime(event.lastShown));
  if (event.Has(kFlagSnoozed)) lines.emplace_back("snoozed until", FormatDateTime(event.snoozeUntil));
  lines.emplace_back("flags", FlagNames(event));
  lines.emplace_back("next reminder", NextReminderText(NextReminderOf(event, now)));
  lines.emplace_back("notes", event.notes);
  for (const auto& [name, value] : lines) {
    std::fprintf(out, "%-14s %s\n", (std::string(name) + ":").c_str(), value.c_str());
  }
}

void WriteEventJson(JsonWriter& json, const CEvent& event, const DateTime& now) {
  const NextReminder next = NextReminderOf(event, now);
  json.BeginObject();
  json.Key("key");
  json.Number(event.recordKey);
  json.Key("uid");
  json.String(UidText(event.uid));
  json.Key("type");
  json.String(event.typeName);
  json.Key("name");
  json.String(event.name);
  json.Key("notes");
  json.String(event.notes);
  json.Key("start");
  json.String(IsoDateTime(event.start));
  json.Key("duration");
  json.String(DescribeTimeSetting(event.duration));
  json.Key("advance");
  json.String(DescribeTimeSetting(event.advance));
  json.Key("recurrence");
  json.String(DescribeRecurrence(event));
  json.Key("recurrenceWord");
  json.Number(event.recurrenceWord);
  json.Key("intervalWord");
  json.Number(event.intervalWord);
  json.Key("flags");
  // The raw flags number is written alongside the decoded booleans.
  json.Number(event.flags);
  json.Key("recurring");
  json.Bool(event.Has(kFlagRecurring));
  json.Key("accepted");
  json.Bool(event.Has(kFlagAccepted));
  json.Key("disabled");
  json.Bool(event.Has(kFlagDisabled));
  json.Key("snoozeUntil");
  // Each optional time is null when its flag is unset.
  json.DateTimeOrNull(event.snoozeUntil, event.Has(kFlagSnoozed));
  json.Key("lastShown");
  json.DateTimeOrNull(event.lastShown, event.Has(kFlagLastShownSet));
  json.Key("endDate");
  json.DateTimeOrNull(event.endDate, event.Has(kFlagHasEndDate));
  json.Key("reminderState");
  json.String(ReminderStateName(next.state));
  json.Key("nextReminder");
  // A time is written only for the due and pending states, matching NextReminderText.
  json.DateTimeOrNull(next.time, next.state == ReminderState::kDue ||
                                     next.state == ReminderState::kPending);
  json.EndObject();
}

}  // namespace nv::cli
