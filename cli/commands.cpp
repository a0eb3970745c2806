/*
 * Holds the tool's command table and prints its help and usage messages. Commands() builds the
 * table once, and FindCommand looks names up in it. PrintToolHelp and PrintCommandHelp lay out a
 * usage line, descriptions and option columns through UsageLine, PrintOptions and Wrap, which
 * share the same 80-column layout. UsageError sends a message, the usage line and a pointer to the
 * right help to the error stream, and returns the usage exit status.
 */
#include "cli/commands.h"

#include <algorithm>

#include "cli/output.h"

namespace nv::cli {
namespace {

// Help is laid out for a terminal of this width; option help starts in
// the column after the option names.
constexpr std::size_t kLineWidth = 80;
// Option help starts after a two-space indent and this column, so it wraps at 80 - 22 - 2 = 56
// characters and each full line ends exactly at column 80.
constexpr std::size_t kHelpColumn = 22;

// Shared by list, show, due and occurrences, the commands whose output can be JSON.
const OptionSpec kJson = {"--json", nullptr, "machine-readable output (JSON)"};

const char* const kToolDescription =
    "Reads and changes the event library of Norvantis Pro (Norvant.VR0) from the\n"
    "command line, for scripts and for checking a library without the desktop.\n";

// Printed as written at the end of the tool help. Unlike option help it never passes through Wrap,
// so each line must be kept within 80 columns by hand.
const char* const kToolNotes =
    "KEY names an event: its record key, the number list shows, which changes\n"
    "every time the event is changed; or \"uid:\" and the event's uid in\n"
    "hexadecimal, which never changes.\n"
    "Dates: \"YYYY-MM-DD\" or \"YYYY-MM-DD HH:MM\".\n"
    "Amounts: a number and a unit, e.g. \"15\", \"15 minutes\", \"2 hours\",\n"
    "\"1 day\", \"1 week\" (any beginning of the unit's name; none means minutes).\n"
    "\n"
    "While Norvantis Pro runs it holds the library for writing: list, show, due,\n"
    "occurrences and check work beside it; the commands that change events refuse\n"
    "until it is closed. No command converts a library of an older version; the\n"
    "desktop program does that, with a backup.\n"
    "\n"
    "Questions the library asks (whether to store a new event whose reminder\n"
    "time has passed as accepted, whether a monthly day beyond 28 may fall on the\n"
    "last day of shorter months) are answered no, refusing the operation, unless\n"
    "--yes is given.\n"
    "\n"
    "Exit status: 0 success; 1 the operation failed (storage error, no such\n"
    "event, refused); 2 usage error (unknown command or option, bad value).\n";

// Listed in both the tool help and every command's help. PrintOptions wraps their help texts to
// the help column.
const std::vector<OptionSpec> kGlobalOptions = {
    {"--data-dir", "DIR",
     "folder of the library and the types file; default: the program folder of "
     "Norvantis Pro ($NORVANTIS_HOME, else the program's own folder when it is "
     "writable, else ~/.local/share/Norvantis Pro)"},
    {"--now", "TIME", "evaluate at TIME, \"YYYY-MM-DD HH:MM[:SS]\", instead of the clock"},
    {"--yes", nullptr, "answer yes to the library's questions (default: no, and refuse)"},
    {"--help", nullptr, "show help (also -h); \"COMMAND --help\" for a command"},
};

// The order here is the order of the tool help and of FindCommand's search, so a repeated name
// would only ever find its first entry. Each entry gives, in order: name, argument text, a number
// that matches the count of words in that text, options, summary, description and run function.
std::vector<CommandSpec> MakeCommands() {
  return {
      {"list", "", 0, {kJson},
       "every event with its key, uid, start and next reminder",
       "Lists every event of the library in the order of the file, with its record\n"
       "key, uid, type, name, start, recurrence and next reminder (\"due since\" for a\n"
       "reminder that is due now).\n",
       RunList},
      {"show", "KEY", 1, {kJson}, "every field of one event",
       "Shows every field of one event.\n", RunShow},
      {"add", "", 0,
       {{"--name", "TEXT", "the event's name (at most 127 characters)"},
        {"--notes", "TEXT", "its notes (at most 2047 characters)"},
        {"--type", "NAME", "its type, by name (default: the catalogue's default type)"},
        {"--start", "DATE", "its start, \"YYYY-MM-DD[ HH:MM]\" (default: a minute from now)"},
        {"--advance", "AMOUNT", "remind this long before the start (default: the type's)"},
        {"--duration", "AMOUNT", "how long each occurrence lasts (default: the type's)"},
        {"--disabled", nullptr, "store it disabled: it never reminds"},
        {"--skip-when-over", nullptr, "don't show the reminder when the time is over"},
        {"--daily", "N", "every N days"},
        {"--weekly", "N", "every N weeks, on the days of --on"},
        {"--on", "DAYS", "weekdays of --weekly, e.g. mon,fri (default: the start's)"},
        {"--monthly-day", "D", "day D of every --every months"},
        {"--monthly-nth", "ORD", "the first|second|third|fourth|last --weekday of every --every months"},
        {"--yearly", nullptr, "every year on the start's month and day"},
        {"--yearly-nth", "ORD", "the first|...|last --weekday of --month, every year"},
        {"--weekday", "DAY", "weekday of --monthly-nth and --yearly-nth (default: the start's)"},
        {"--every", "N", "interval of the monthly patterns in months (default 1)"},
        {"--month", "MONTH", "month of --yearly-nth, e.g. may or 5 (default: the start's)"},
        {"--end", "DATE", "last day on which occurrences count (recurring events)"},
        {"--age", nullptr, "yearly patterns: show the age counted from the start"}},
       "store a new event",
       "Stores a new event, prepared as the event editor prepares one: the type's\n"
       "defaults (duration, advance, sound, default time of day, yearly pattern) come\n"
       "first and the options override them; a pattern is checked with the rules of\n"
       "the recurrence dialog and the start moves onto its first occurrence; a\n"
       "one-time event whose reminder time has passed is stored only as accepted\n"
       "(a question: see --yes); and the schedule is reset, so no occurrence before\n"
       "the start or before today is reminded. A start without a time of day gets\n"
       "the type's default time, else the time of a minute from now.\n"
       "Prints the new event's key and uid.\n",
       RunAdd},
      {"due", "", 0,
       {{"--at", "TIME", "the moment to ask about (default: now)"}, kJson},
       "today's due reminders; which are due at a time",
       "Builds the due set as the desktop program does at the start of the day: the\n"
       "events whose reminder falls due by the end of today (the horizon). For each\n"
       "it shows that reminder time and whether the reminder is due at --at.\n",
       RunDue},
      {"occurrences", "KEY", 1,
       {{"--from", "DATE", "the first day to look at (default: today)"},
        {"--count", "N", "how many occurrences, 1 to 1000 (default 10)"},
        kJson},
       "the occurrences of an event from a date on",
       "Lists an event's occurrences from a day on, with their reminder times (and\n"
       "ages for yearly events that count them). Occurrences after the end date are\n"
       "not listed.\n",
       RunOccurrences},
      {"accept", "KEY", 1, {}, "accept an event's reminder",
       "Accepts the event's reminder now, as the reminder window's Accept does: a\n"
       "one-time event is done, a recurring one is next reminded at its next\n"
       "occurrence.\n",
       RunAccept},
      {"snooze", "KEY AMOUNT", 2,
       {{"--before-start", nullptr, "count AMOUNT back from the occurrence's start"}},
       "snooze an event's due reminder",
       "Snoozes the event's reminder, which must be due now, by AMOUNT, as the\n"
       "reminder window's Snooze does. A recurring event refuses a snooze that would\n"
       "outlast its next reminder.\n",
       RunSnooze},
      {"wake", "KEY", 1, {}, "make an event's latest reminder come again",
       "Wakes the event up: its latest reminder comes again, as the main window's\n"
       "Wake up does.\n",
       RunWake},
      {"delete", "KEY", 1, {}, "delete an event", "Deletes the event.\n", RunDelete},
      {"purge", "", 0, {}, "delete every accepted one-time event",
       "Deletes every one-time event that is accepted.\n", RunPurge},
      {"import-library", "FILE", 1,
       {{"--duplicates", "MODE",
         "skip (0, the default): don't import duplicates; replace (1): replace "
         "them with the imported events; allow (2): import them as new events"}},
       "import the events of another library file",
       "Imports every event of another library file of this or an older version.\n"
       "An event is a duplicate when the library holds one with the same uid (or,\n"
       "from older files without uids, the same pattern, start, duration, name,\n"
       "notes and type). Imported dates are corrected against today: one-time events\n"
       "that started before today arrive accepted, recurring events remind nothing\n"
       "before today.\n",
       RunImportLibrary},
      {"check", "", 0, {}, "verify the library file without changing it",
       "Opens the library read-only and verifies its header, its chain table (every\n"
       "chain sound, no block in two chains; used blocks of no chain are warnings)\n"
       "and that every record reads as an event. Prints what is wrong; the exit\n"
       "status is 1 when anything is.\n",
       RunCheck},
      {"send", "", 0,
       {{"--name", "TEXT", "the event's name (required)"},
        {"--notes", "TEXT", "its notes"},
        {"--type", "NAME", "its type, by name (default: none, the undefined type)"},
        {"--start", "DATE", "its start, \"YYYY-MM-DD[ HH:MM]\" (default: a minute from now)"},
        {"--duration", "AMOUNT", "how long it lasts (default: 30 minutes)"},
        {"--advance", "AMOUNT", "remind this long before the start (default: at the start)"},
        {"--timeout", "SECONDS", "how long to wait for the program's answer, 1 to 600 (default 10)"}},
       "hand a new event to the running Norvantis Pro",
       "Hands a new one-time event to Norvantis Pro while it runs, over its local\n"
       "socket in the user's runtime folder, as other programs do, and waits for its\n"
       "answer; the library of --data-dir plays no part. The program checks the event\n"
       "and stores it; an event with the same name and start that it already holds\n"
       "counts as delivered and is not stored twice. A start without a time of day\n"
       "gets the time of a minute from now. Exit status 1 when the program is not\n"
       "running, refused the event or did not answer in time.\n",
       RunSend},
  };
}

// For example, "--start" with "DATE" gives "--start DATE", and a flag with no value name gives
// just "--json". This column is used both for help lines and for the usage line's brackets.
std::string OptionColumn(const OptionSpec& option) {
  std::string text = option.name;
  if (option.valueName != nullptr) text += std::string(" ") + option.valueName;
  return text;
}

// Words of `text` in lines of at most `width` characters.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
  // Starts with one empty line, so empty help still yields a single line to print beside the
  // option name.
  std::vector<std::string> lines(1);
  std::size_t begin = 0;
  while (begin < text.size()) {
    // find returns npos after the last space, and min clamps that to the text's end so the last
    // word is taken whole.
    const std::size_t end = std::min(text.find(' ', begin), text.size());
    const std::string word = text.substr(begin, end - begin);
    // A new line starts only when the current one already holds words, so a word longer than the
    // width is never split; it simply overruns on a line of its own.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    // Skips the single space after the word. Consecutive spaces give empty words, so runs of
    // spaces are kept as they are. After the last word, begin passes the size and the loop ends.
    begin = end + 1;
  }
  return lines;
}

// Option lines: the name in a column, the help beside it, wrapped to the
// width of a terminal.
void PrintOptions(std::FILE* out, const std::vector<OptionSpec>& options) {
  for (const OptionSpec& option : options) {
    const std::string column = OptionColumn(option);
    const std::vector<std::string> lines = Wrap(option.help, kLineWidth - kHelpColumn - 2);
    // A column of 22 or more characters would push the help out of alignment. It gets its own
    // line, and every help line then goes under an empty column.
    if (column.size() >= kHelpColumn) std::fprintf(out, "  %s\n", column.c_str());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool besideName = i == 0 && column.size() < kHelpColumn;
      // %-*s pads the name, or nothing, to 22 characters, so help text always starts at column 24.
      std::fprintf(out, "  %-*s%s\n", static_cast<int>(kHelpColumn), besideName ? column.c_str() : "",
                   lines[i].c_str());
    }
  }
}

// The options are named when they fit on the line, else "[options]".
std::string UsageLine(const CommandSpec* command) {
  // With no command, this is the generic line used in the tool help and in UsageError for an
  // unknown command.
  std::string line = std::string("usage: ") + kProgramName + " [global options] ";
  if (command == nullptr) return line + "COMMAND [options] [arguments]";
  line += command->name;
  std::string options;
  for (const OptionSpec& option : command->options) options += " [" + OptionColumn(option) + "]";
  // The argument text is checked by its first character, so it must never be null; "" means the
  // command takes no arguments.
  const std::string arguments = *command->arguments != '\0' ? std::string(" ") + command->arguments : "";
  // When bracketing every option would reach the 80-column width, the whole list becomes
  // "[options]". For example, add's twenty options always collapse, while show keeps " [--json]
  // KEY".
  if (line.size() + options.size() + arguments.size() >= kLineWidth) options = " [options]";
  return line + options + arguments;
}

}  // namespace

const std::vector<OptionSpec>& GlobalOptions() { return kGlobalOptions; }

const std::vector<CommandSpec>& Commands() {
  // A function-local static, built on the first call and then kept for the life of the program.
  // The pointers FindCommand returns therefore stay valid. Because C++ initializes such statics
  // once, even with concurrent first calls, it is built only once.
  static const std::vector<CommandSpec> commands = MakeCommands();
  return commands;
}

// A linear scan over about a dozen entries. It returns null for an unknown name, which UsageError
// and UsageLine both accept.
const CommandSpec* FindCommand(const std::string& name) {
  for (const CommandSpec& command : Commands()) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

void PrintToolHelp(std::FILE* out) {
  // Order of the tool help: generic usage line, description, one line per command, global options,
  // then the notes.
  std::fprintf(out, "%s\n\n%s\nCommands:\n", UsageLine(nullptr).c_str(), kToolDescription);
  for (const CommandSpec& command : Commands()) {
    std::string column = command.name;
    if (*command.arguments != '\0') column += std::string(" ") + command.arguments;
    // Name and argument text are padded to the help column. Unlike PrintOptions, a longer column
    // is not moved to its own line; the summary would follow it directly.
    std::fprintf(out, "  %-*s%s\n", static_cast<int>(kHelpColumn), column.c_str(), command.summary);
  }
  std::fprintf(out, "\nGlobal options:\n");
  PrintOptions(out, GlobalOptions());
  std::fprintf(out, "\n%s", kToolNotes);
}

void PrintCommandHelp(std::FILE* out, const CommandSpec& command) {
  // Descriptions end in their own newline, so the sections that follow start on a fresh line.
  std::fprintf(out, "%s\n\n%s", UsageLine(&command).c_str(), command.description);
  if (!command.options.empty()) {
    std::fprintf(out, "\nOptions:\n");
    PrintOptions(out, command.options);
  }
  // A command's help repeats the global options but leaves the long notes to the tool help, which
  // it points to.
  std::fprintf(out, "\nGlobal options (%s --help for more):\n", kProgramName);
  PrintOptions(out, GlobalOptions());
}

// Writes to the error stream rather than context.out, so scripts reading the output see nothing.
// For a known command such as send, the hint names the command's help, "<program> send --help";
// for none it names the tool's.
int UsageError(const CliContext& context, const CommandSpec* command, const std::string& message) {
  const std::string helpCall =
      std::string(kProgramName) + (command != nullptr ? std::string(" ") + command->name : "") + " --help";
  std::fprintf(context.err, "%s: %s\n%s\nTry '%s' for more.\n", kProgramName, message.c_str(),
               UsageLine(command).c_str(), helpCall.c_str());
  // The value returned is the usage exit status, which the notes give as 2, distinct from 1 for a
  // failed operation.
  return kExitUsage;
}

}  // namespace nv::cli
