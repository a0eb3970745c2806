// The commands that only read: list, show, due, occurrences. They open the
// library read-only, so they work while the desktop program holds it.

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/eventview.h"
#include "cli/libraryaccess.h"
#include "cli/output.h"
#include "core/recurrence.h"
#include "core/remindertiming.h"
#include "core/timesetting.h"
#include "storage/liberror.h"

namespace nv::cli {
namespace {

// occurrences lists at most this many; beyond it nobody reads a terminal.
constexpr long kMaxOccurrences = 1000;
// Used when --count is absent; a given --count must lie from 1 to kMaxOccurrences.
constexpr long kDefaultOccurrences = 10;

// Moves each event the callback is handed into *events and returns true so the walk goes on; the
// result is ForEachEvent's status, which callers return as their exit code when it is not zero.
int ReadAllEvents(const CliContext& context, CEventList& list, std::vector<CEvent>* events) {
  return ForEachEvent(context, list, [&](CEvent& event) {
    events->push_back(std::move(event));
    return true;
  });
}

// Reads the event a reading command names, from the library opened
// read-only.
int OpenAndRead(const CliContext& context, const char* command, CEventList& list,
                const ParsedArguments& args, CEvent* event) {
  // Takes the KEY from positionals[0] without a check, so every command that calls it must declare
  // at least one positional argument.
  return OpenAndReadEvent(context, command, list, args.positionals[0], Access::kRead, event);
}

// Writes the JSON text exactly as the writer holds it, adding nothing after it.
void PrintJson(const CliContext& context, const JsonWriter& json) {
  std::fputs(json.Text().c_str(), context.out);
}

// ---- occurrences --------------------------------------------------------------

struct Occurrence {
  DateTime when;
  // The occurrence less the event's advance: an occurrence at 10:00 with a 15-minute advance gives
  // 09:45.
  DateTime reminder;
  // Empty for a one-time event, which prints as "-" in the table and as null in JSON.
  std::string age;
};

// From the day of `from` on. A one-time event has its start as its only
// occurrence; a pattern ends at its end date or when it stops moving on.
std::vector<Occurrence> OccurrencesFrom(const CEvent& event, const DateTime& from, long count) {
  std::vector<Occurrence> found;
  // The advance is turned into a span once and subtracted from every occurrence found.
  const DateTimeSpan advance = SpanOfSetting(event.advance);
  DateTime o = OccurrenceOnOrAfter(event, from);
  if (!event.Has(kFlagRecurring)) {
    // Only dates are compared, so a one-time event earlier on the same day as `from` is still
    // listed; count does not apply, since there is at most one.
    if (DateTime::DateOnly(o) >= DateTime::DateOnly(from)) found.push_back({o, o - advance, ""});
    return found;
  }
  // Stops at `count` entries, at an invalid occurrence, or once the occurrence lies past the
  // event's end date.
  while (static_cast<long>(found.size()) < count && o.IsValid() && !OccurrencePastEndDate(event, o)) {
    found.push_back({o, o - advance, AgeText(event, o)});
    const DateTime next = NextOccurrence(event, o);
    // Without this, a pattern whose next occurrence is not later would repeat the same occurrence
    // until count is reached.
    if (!(next > o)) break;
    o = next;
  }
  return found;
}

}  // namespace

// Reads every event into memory first, then takes one `now`, so the next-reminder column of every
// row is judged at the same moment.
int RunList(CliContext& context, const ParsedArguments& args) {
  CEventList list;
  if (const int status = OpenLibraryForReading(context, list)) return status;
  std::vector<CEvent> events;
  if (const int status = ReadAllEvents(context, list, &events)) return status;
  const DateTime now = DateTime::Now();
  if (args.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    json.Key("now");
    json.String(IsoDateTime(now));
    json.Key("events");
    json.BeginArray();
    for (const CEvent& event : events) WriteEventJson(json, event, now);
    json.EndArray();
    json.EndObject();
    PrintJson(context, json);
    return kExitOk;
  }
  TextTable table({"KEY", "UID", "TYPE", "NAME", "START", "RECURRENCE", "NEXT REMINDER"});
  for (const CEvent& event : events) {
    const std::string recurrence = DescribeRecurrence(event);
    // An empty recurrence description prints as "-"; KEY is the record key, which a writing
    // command can change.
    table.AddRow({Printf("%d", event.recordKey), UidText(event.uid), event.typeName, event.name,
                  FormatDateTime(event.start), recurrence.empty() ? "-" : recurrence,
                  NextReminderText(NextReminderOf(event, now))});
  }
  table.Print(context.out);
  return kExitOk;
}

int RunShow(CliContext& context, const ParsedArguments& args) {
  CEventList list;
  CEvent event;
  if (const int status = OpenAndRead(context, "show", list, args, &event)) return status;
  const DateTime now = DateTime::Now();
  if (args.Has("--json")) {
    JsonWriter json;
    WriteEventJson(json, event, now);
    PrintJson(context, json);
  } else {
    PrintEventDetails(context.out, event, now);
  }
  return kExitOk;
}

int RunDue(CliContext& context, const ParsedArguments& args) {
  DateTime at = DateTime::Now();
  bool hasTime = false;
  // The option is checked before the library is opened, so a bad --at fails with a usage error and
  // leaves the file untouched.
  if (args.Has("--at") && !ParseDateTimeText(args.Value("--at"), true, &at, &hasTime)) {
    return UsageError(context, FindCommand("due"), "bad --at '" + args.Value("--at") + "'");
  }
  CEventList list;
  if (const int status = OpenLibraryForReading(context, list)) return status;
  // RefreshDay builds the due list and the horizon that the rest of the command reads; any status
  // but kLibOk ends the command with a storage error.
  const int built = list.RefreshDay(false);
  if (built != kLibOk) return FailStorage(context, built);

  // Each event is judged twice: at the horizon for its reminder column, and at --at (now by
  // default) for whether it is due then.
  const DateTime& horizon = list.Horizon();
  if (args.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    json.Key("now");
    // This is the clock's current moment, which differs from "at" when --at is given.
    json.String(IsoDateTime(DateTime::Now()));
    json.Key("horizon");
    json.String(IsoDateTime(horizon));
    json.Key("at");
    json.String(IsoDateTime(at));
    json.Key("events");
    json.BeginArray();
    for (const auto& event : list.DueEvents()) {
      const DueDecision atHorizon = DueReminder(*event, horizon);
      const DueDecision atTime = DueReminder(*event, at);
      json.BeginObject();
      json.Key("key");
      json.Number(event->recordKey);
      json.Key("uid");
      json.String(UidText(event->uid));
      json.Key("name");
      json.String(event->name);
      json.Key("reminder");
      json.String(IsoDateTime(atHorizon.reminderTime));
      json.Key("dueAt");
      json.Bool(atTime.due);
      json.Key("reminderAt");
      // Null unless the event is due at `at`; likewise "shifted" is only true when the event is
      // due then.
      json.DateTimeOrNull(atTime.reminderTime, atTime.due);
      json.Key("shifted");
      json.Bool(atTime.due && atTime.shifted);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    PrintJson(context, json);
    return kExitOk;
  }
  // The count covers every event in the due list, whether or not it is due at `at`.
  std::fprintf(context.out, "Due by %s: %zu event(s)\n", FormatDateTime(horizon).c_str(),
               list.DueEvents().size());
  TextTable table({"KEY", "UID", "NAME", "REMINDER", "DUE AT " + FormatDateTime(at)});
  for (const auto& event : list.DueEvents()) {
    const DueDecision atHorizon = DueReminder(*event, horizon);
    const DueDecision atTime = DueReminder(*event, at);
    std::string dueText = "no";
    if (atTime.due) {
      dueText = "yes, reminder " + FormatDateTime(atTime.reminderTime);
      if (atTime.shifted) dueText += " (moved ahead of a rest day)";
    }
    table.AddRow({Printf("%d", event->recordKey), UidText(event->uid), event->name,
                  FormatDateTime(atHorizon.reminderTime), dueText});
  }
  table.Print(context.out);
  return kExitOk;
}

// Both options are parsed before the library is opened, so a bad value never opens the file.
int RunOccurrences(CliContext& context, const ParsedArguments& args) {
  const CommandSpec* command = FindCommand("occurrences");
  DateTime from = DateTime::Now();
  bool hasTime = false;
  if (args.Has("--from") && !ParseDateTimeText(args.Value("--from"), false, &from, &hasTime)) {
    return UsageError(context, command, "bad --from '" + args.Value("--from") + "'");
  }
  long count = kDefaultOccurrences;
  if (args.Has("--count") && !ParseNumber(args.Value("--count"), 1, kMaxOccurrences, &count)) {
    return UsageError(context, command, "bad --count '" + args.Value("--count") + "'");
  }
  CEventList list;
  CEvent event;
  if (const int status = OpenAndRead(context, "occurrences", list, args, &event)) return status;

  // Computed once; the same list feeds both the JSON and the table.
  const std::vector<Occurrence> occurrences = OccurrencesFrom(event, from, count);
  if (args.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    json.Key("key");
    json.Number(event.recordKey);
    json.Key("uid");
    json.String(UidText(event.uid));
    json.Key("occurrences");
    json.BeginArray();
    for (const Occurrence& occurrence : occurrences) {
      json.BeginObject();
      json.Key("occurrence");
      json.String(IsoDateTime(occurrence.when));
      json.Key("reminder");
      json.String(IsoDateTime(occurrence.reminder));
      json.Key("age");
      // A one-time event's age is empty and is written as null rather than as an empty string.
      if (occurrence.age.empty()) {
        json.Null();
      } else {
        json.String(occurrence.age);
      }
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    PrintJson(context, json);
    return kExitOk;
  }
  TextTable table({"OCCURRENCE", "REMINDER", "AGE"});
  for (const Occurrence& occurrence : occurrences) {
    table.AddRow({FormatDateTime(occurrence.when), FormatDateTime(occurrence.reminder),
                  occurrence.age.empty() ? "-" : occurrence.age});
  }
  table.Print(context.out);
  return kExitOk;
}

}  // namespace nv::cli
