// The commands that change the library: add, accept, snooze, wake, delete,
// purge, import-library. Each opens the library for writing, which refuses
// while the desktop program holds it, and goes through CEventList, which
// commits every change to the file before it reports success.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "cli/libraryaccess.h"
#include "cli/output.h"
#include "cli/patternoptions.h"
#include "core/amounttext.h"
#include "core/recurrencevalidation.h"
#include "core/remindertiming.h"
#include "storage/eventlistlisteners.h"
#include "storage/eventtypes.h"
#include "storage/liberror.h"
#include "storage/libraryimport.h"
#include "storage/neweventdefaults.h"

namespace nv::cli {
namespace {

// The event editor's limits on its name and notes fields, in characters.
constexpr std::size_t kMaxNameLength = 127;
// Both limits count characters with CharacterCount, not bytes, and are checked before the library
// is opened.
constexpr std::size_t kMaxNotesLength = 2047;

// What the list reports after a change: the key an event ends up with and
// the keys that went. Record keys change on every rewrite, so the tool
// prints the new one for the next command of a script.
class ChangeRecorder : public MainWindowListener {
 public:
  // Additions and changes both record the event as the list reports it, so after several
  // notifications Key and Uid hold the last one.
  void EventAdded(const CEvent& event) override { Note(event); }
  void EventChanged(std::uint16_t, const CEvent& event) override { Note(event); }
  // Only counts; purge prints this as the number of accepted events deleted.
  void EventRemoved(std::uint16_t) override { ++removed_; }

  [[nodiscard]] std::uint16_t Key() const { return key_; }
  [[nodiscard]] std::uint32_t Uid() const { return uid_; }
  [[nodiscard]] int Removed() const { return removed_; }

 private:
  void Note(const CEvent& event) {
    key_ = event.recordKey;
    uid_ = event.uid;
  }

  // Zero until the list reports an event, and that zero is what gets printed if it reports none.
  std::uint16_t key_ = 0;
  std::uint32_t uid_ = 0;
  int removed_ = 0;
};

// Reads the event a changing command names, from the library opened for
// writing.
int OpenAndRead(const CliContext& context, const char* command, CEventList& list,
                const ParsedArguments& args, CEvent* event) {
  // Takes the KEY from positionals[0], as the reading helper does, but opens with Access::kWrite.
  return OpenAndReadEvent(context, command, list, args.positionals[0], Access::kWrite, event);
}

// Stores a changed event and says what became of it.
int StoreChanged(const CliContext& context, CEventList& list, const CEvent& event,
                 const std::string& done) {
  ChangeRecorder recorder;
  // The recorder lives on this stack frame, so it is detached right after Modify and before any
  // return.
  list.SetMainWindow(&recorder);
  // Modify takes ownership of a copy; the caller's event keeps its old record key for the messages
  // below.
  auto changed = std::make_unique<CEvent>(event);
  const int result = list.Modify(changed);
  list.SetMainWindow(nullptr);
  // A failure names the event by the key it had before the change.
  if (result != kLibOk) return FailStorage(context, result, Printf("event %d", event.recordKey));
  std::fprintf(context.out, "event %d %s; its key is now %d (uid %s)\n", event.recordKey,
               done.c_str(), recorder.Key(), UidText(recorder.Uid()).c_str());
  return kExitOk;
}

// ---- add ----------------------------------------------------------------------

struct AddRequest {
  // Today, date only, unless --start gives a day.
  DateTime startDay;
  bool startHasTime = false;
  // Filled only when --start carries a time of day; with a date alone the type's default time is
  // kept.
  DateTime startTime;  // when startHasTime
  // Each has-flag tells an absent option from one given as zero, so only given amounts replace the
  // type's defaults.
  bool hasAdvance = false;
  TimeSetting advance = 0;
  bool hasDuration = false;
  TimeSetting duration = 0;
};

}  // namespace

int ReadAmount(const CliContext& context, const CommandSpec* command, const ParsedArguments& args,
               const char* option, bool* given, TimeSetting* setting) {
  // An absent option leaves *given and *setting untouched, so the caller's defaults stand.
  if (!args.Has(option)) return kExitOk;
  const ParsedTimeSetting parsed = ParseTimeSetting(args.Value(option), false);
  if (!parsed.Ok()) {
    // The message names the option, the text as given and the reason from ParseFailureText.
    return UsageError(context, command,
                      std::string(option) + " '" + args.Value(option) + "': " + ParseFailureText(parsed.code));
  }
  *given = true;
  *setting = parsed.Setting();
  return kExitOk;
}

namespace {

// Everything add can judge before it touches the library.
int ReadAddRequest(const CliContext& context, const CommandSpec* command,
                   const ParsedArguments& args, AddRequest* request) {
  // The length checks need no library, so an overlong name or notes field fails before any file is
  // opened.
  if (CharacterCount(args.Value("--name")) > kMaxNameLength) {
    return UsageError(context, command, Printf("--name is longer than %zu characters", kMaxNameLength));
  }
  if (CharacterCount(args.Value("--notes")) > kMaxNotesLength) {
    return UsageError(context, command, Printf("--notes is longer than %zu characters", kMaxNotesLength));
  }
  request->startDay = DateTime::DateOnly(DateTime::Now());
  if (args.Has("--start")) {
    DateTime start;
    // ParseDateTimeText reports through startHasTime whether the text carried a time of day.
    if (!ParseDateTimeText(args.Value("--start"), false, &start, &request->startHasTime)) {
      return UsageError(context, command, "bad --start '" + args.Value("--start") + "'");
    }
    request->startDay = DateTime::DateOnly(start);
    request->startTime = start;
  }
  // --advance is read before --duration, and the first bad one ends the command.
  if (const int status = ReadAmount(context, command, args, "--advance", &request->hasAdvance,
                                    &request->advance)) {
    return status;
  }
  return ReadAmount(context, command, args, "--duration", &request->hasDuration, &request->duration);
}

// Invalid when the hour or minute is out of range.
DateTime AtTimeOfDay(const DateTime& day, int hour, int minute) {
  // Built from the day's year, month and day with the given hour and minute.
  return DateTime(day.Year(), day.Month(), day.Day(), hour, minute);
}

// A new event of the chosen type as the program's "new event of a type"
// makes it (a minute from now or the type's default time, the type's
// defaults); a time of day given on the command line takes precedence.
CEvent NewEventOf(const AddRequest& request, const CEventTypeList& types, int typeIndex) {
  // The type's defaults come first; a time from --start such as 14:30 then replaces only the
  // start, keeping startDay.
  CEvent event = BuildNewEventOfType(types, typeIndex, request.startDay, DateTime::Now());
  if (request.startHasTime) {
    event.start = AtTimeOfDay(request.startDay, request.startTime.Hour(), request.startTime.Minute());
  }
  return event;
}

std::string TypeNames(const CEventTypeList& types) {
  std::string names;
  // Joins the names with commas, so types A and B give "A, B"; an empty catalogue gives "none".
  for (int i = 0; i < types.Count(); ++i) names += (i == 0 ? "" : ", ") + types.Get(i).name;
  return names.empty() ? "none" : names;
}

int FindType(const CliContext& context, const CommandSpec* command, const CEventTypeList& types,
             const ParsedArguments& args, int* index) {
  if (!args.Has("--type")) {
    *index = types.DefaultIndex();
    return kExitOk;
  }
  *index = types.FindByName(args.Value("--type"));
  if (*index >= 0) return kExitOk;
  return UsageError(context, command,
                    "unknown type '" + args.Value("--type") + "'; the types are: " + TypeNames(types));
}

// The recurrence dialog's rules, then the editor's checks on OK.
int PrepareAsEditor(const CliContext& context, const CommandSpec* command,
                    const ParsedArguments& args, CEvent& event) {
  PatternRequest pattern;
  std::string error;
  // Recurrence option errors become usage errors before any pattern check runs.
  if (!PatternFromOptions(args, event, &pattern, &error)) return UsageError(context, command, error);
  // Pattern rules apply only when recurrence options were given; the duration and advance checks
  // below run for every event.
  if (pattern.given) {
    const RecurrenceValidation validation = ValidateRecurrenceDialog(pattern.fields, event);
    // A failed validation with no message means its question was answered no; that exits through
    // Fail, not as a usage error.
    if (!validation.ok && validation.message.empty()) {
      return Fail(context, "not added: the answer to the question above was no");
    }
    if (!validation.ok) {
      // The message is flattened to one line and followed by the option that maps to the field in
      // focus.
      return UsageError(context, command,
                        OneLine(validation.message) + " (" + OptionOfField(validation.focus) + ")");
    }
    ApplyRecurrence(event, validation.pattern);
  }
  const CheckResult duration = CheckDuration(event, event.duration);
  if (!duration.ok) return UsageError(context, command, OneLine(duration.message) + " (--duration)");
  const CheckResult advance = CheckAdvance(event);
  // An empty message here means the reminder time has already passed, which is refused rather than
  // reported as bad input.
  if (!advance.ok && advance.message.empty()) {
    return Fail(context, "not added: its reminder time has passed (--yes stores it as accepted)");
  }
  if (!advance.ok) return UsageError(context, command, OneLine(advance.message) + " (--advance)");
  // Scheduling is reset against the current horizon only after every check has passed.
  ResetSchedule(event, HorizonOf(DateTime::Now()));
  return kExitOk;
}

// ---- import-library -------------------------------------------------------------

bool ParseDuplicateMode(const std::string& text, DuplicateMode* mode) {
  struct Named {
    const char* name;
    const char* number;
    DuplicateMode mode;
  };
  // Each mode is accepted by name or by digit: "replace" and "1" both give kReplaceDuplicates; any
  // other text returns false and leaves *mode alone.
  constexpr Named kModes[] = {{"skip", "0", kSkipDuplicates},
                              {"replace", "1", kReplaceDuplicates},
                              {"allow", "2", kAllowDuplicates}};
  for (const Named& named : kModes) {
    if (text == named.name || text == named.number) {
      *mode = named.mode;
      return true;
    }
  }
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // The error_code overload does not throw; a path that does not exist or cannot be compared
  // counts as a different file.
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

// Everything that needs no library is checked first; the library is then opened, and created if
// missing, before the types are loaded.
int RunAdd(CliContext& context, const ParsedArguments& args) {
  const CommandSpec* command = FindCommand("add");
  AddRequest request;
  if (const int status = ReadAddRequest(context, command, args, &request)) return status;

  CEventList list;
  if (const int status = OpenLibraryForWriting(context, list, IfMissing::kCreate)) return status;
  CEventTypeList types;
  if (!types.Load()) {
    return Fail(context, std::string("the event types catalogue ") + kTypesFileName +
                             " cannot be read or written in " + context.programFolder);
  }
  // The list keeps a pointer to `types`, which is local like the list and so outlives every use
  // here.
  list.SetTypes(&types);
  int typeIndex = -1;
  if (const int status = FindType(context, command, types, args, &typeIndex)) return status;

  auto event = std::make_unique<CEvent>(NewEventOf(request, types, typeIndex));
  event->name = args.Value("--name");
  event->notes = args.Value("--notes");
  // Flags are only set here, never cleared, on top of whatever the type's defaults set.
  if (args.Has("--disabled")) event->SetFlag(kFlagDisabled, true);
  if (args.Has("--skip-when-over")) event->SetFlag(kFlagSkipWhenOver, true);
  if (request.hasDuration) event->duration = request.duration;
  if (request.hasAdvance) event->advance = request.advance;
  // Validation runs after every field is filled, since the duration and advance checks look at the
  // final event.
  if (const int status = PrepareAsEditor(context, command, args, *event)) return status;

  ChangeRecorder recorder;
  // The new key and uid reach the recorder through the listener that Add notifies.
  list.SetMainWindow(&recorder);
  const int result = list.Add(event);
  list.SetMainWindow(nullptr);
  if (result != kLibOk) return FailStorage(context, result);
  std::fprintf(context.out, "added event %d (uid %s)\n", recorder.Key(), UidText(recorder.Uid()).c_str());
  return kExitOk;
}

int RunAccept(CliContext& context, const ParsedArguments& args) {
  CEventList list;
  CEvent event;
  if (const int status = OpenAndRead(context, "accept", list, args, &event)) return status;
  // Accept changes only the in-memory copy; StoreChanged writes it back.
  Accept(event);
  return StoreChanged(context, list, event, "accepted");
}

int RunSnooze(CliContext& context, const ParsedArguments& args) {
  CEventList list;
  CEvent event;
  if (const int status = OpenAndRead(context, "snooze", list, args, &event)) return status;
  const DateTime now = DateTime::Now();
  // Snoozing answers a reminder that is showing; there is none to answer
  // before it is due.
  if (!DueReminder(event, now).due) {
    return Fail(context, Printf("event %d has no reminder due at %s; only a due reminder can be snoozed",
                                event.recordKey, FormatDateTime(now).c_str()));
  }
  // The occurrence whose reminder is showing is taken at the horizon of now.
  const DateTime shown = OccurrenceShown(event, HorizonOf(now));
  // positionals[1] is the AMOUNT text as typed; the snoozeUntil printed afterwards is read from
  // the event this call changed.
  const SnoozeResult snoozed =
      SnoozeFromWindow(event, shown, args.positionals[1], args.Has("--before-start"), kWindowSizeUnread);
  // A bad or too long amount is the user's input, so it is a usage error; any other refusal exits
  // through Fail.
  if (snoozed.outcome == SnoozeOutcome::kTooLong || snoozed.outcome == SnoozeOutcome::kNotValid) {
    return UsageError(context, FindCommand("snooze"),
                      "AMOUNT '" + args.positionals[1] + "': " + OneLine(snoozed.message));
  }
  if (!snoozed.Ok()) return Fail(context, OneLine(snoozed.message));
  return StoreChanged(context, list, event, "snoozed until " + FormatDateTime(event.snoozeUntil));
}

int RunWake(CliContext& context, const ParsedArguments& args) {
  CEventList list;
  CEvent event;
  if (const int status = OpenAndRead(context, "wake", list, args, &event)) return status;
  // WakeUp is judged against the horizon of the current moment.
  WakeUp(event, HorizonOf(DateTime::Now()));
  return StoreChanged(context, list, event, "woken up");
}

int RunDelete(CliContext& context, const ParsedArguments& args) {
  CEventList list;
  CEvent event;
  if (const int status = OpenAndRead(context, "delete", list, args, &event)) return status;
  // Reading the event first means an unknown key is reported by OpenAndReadEvent before anything
  // is deleted.
  const int result = list.Delete(event.recordKey);
  if (result != kLibOk) return FailStorage(context, result, Printf("event %d", event.recordKey));
  // No listener is installed, so the message uses the key and uid the event had before deletion.
  std::fprintf(context.out, "deleted event %d (uid %s)\n", event.recordKey, UidText(event.uid).c_str());
  return kExitOk;
}

int RunPurge(CliContext& context, const ParsedArguments&) {
  CEventList list;
  // With kRefuse a missing library is not created, and its status ends the command.
  if (const int status = OpenLibraryForWriting(context, list, IfMissing::kRefuse)) return status;
  ChangeRecorder recorder;
  list.SetMainWindow(&recorder);
  const int result = list.DeleteAccepted();
  list.SetMainWindow(nullptr);
  // Deletions before a failure stay done; say how many either way.
  std::fprintf(context.out, "deleted %d accepted event(s)\n", recorder.Removed());
  return result == kLibOk ? kExitOk : FailStorage(context, result);
}

int RunImportLibrary(CliContext& context, const ParsedArguments& args) {
  const CommandSpec* command = FindCommand("import-library");
  const std::string& source = args.positionals[0];
  DuplicateMode mode = kSkipDuplicates;
  if (args.Has("--duplicates") && !ParseDuplicateMode(args.Value("--duplicates"), &mode)) {
    return UsageError(context, command, "bad --duplicates '" + args.Value("--duplicates") +
                                            "' (skip, replace, allow or 0, 1, 2)");
  }
  // Both checks run before the library is opened or created.
  if (!std::filesystem::exists(source)) return Fail(context, "no file at " + source);
  // If the library does not exist yet, equivalent fails and the import goes ahead.
  if (SameFile(source, context.libraryPath)) {
    return Fail(context, "cannot import the library into itself");
  }
  CEventList list;
  if (const int status = OpenLibraryForWriting(context, list, IfMissing::kCreate)) return status;
  // Records are counted on both sides of the import, and the difference is printed whether or not
  // the import succeeded.
  const int before = list.File().CountRecords();
  const int result = ImportFile(list, source, true, mode);
  const int after = list.File().CountRecords();
  std::fprintf(context.out, "the library holds %d event(s), %d more than before\n", after, after - before);
  return result == kLibOk ? kExitOk : FailStorage(context, result, source);
}

}  // namespace nv::cli
