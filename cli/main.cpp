// norvantis-cli: the event library of Norvantis Pro from the command line.
//
// The command line is: global options (anywhere), the command's name, then
// the command's options and arguments. main reads it, installs the real
// platform services (with the clock of --now and the folder of --data-dir
// when given), reads the user's settings so that schedules are judged as
// the desktop program judges them, and hands over to the command.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/context.h"
#include "cli/fixedclock.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/terminalmessages.h"
#include "platform/api/services.h"
#include "platform/linux/linuxprogramfolder.h"
#include "platform/linux/posixfilesystem.h"
#include "platform/linux/qtlocaleinfo.h"
#include "platform/linux/qtsettingsstore.h"
#include "platform/linux/systemclock.h"
#include "settings/appsettings.h"
#include "storage/libraryfile.h"

namespace nv::cli {
namespace {

// The folder of --data-dir, standing in for the program folder, so that the
// library, the types file and everything else the storage layer keeps there
// are looked for in it.
class GivenFolder : public platform::ProgramFolder {
 public:
  explicit GivenFolder(std::string path) : path_(std::move(path)) {
    if (!path_.empty() && path_.back() != '/') path_ += '/';
  }
  [[nodiscard]] std::string Path() const override { return path_; }

 private:
  std::string path_;
};

bool IsGlobalOptionWithValue(const std::string& arg) {
  for (const OptionSpec& option : GlobalOptions()) {
    if (arg == option.name) return option.valueName != nullptr;
  }
  return false;
}

// The command's name: the first word that is neither an option nor the
// value of a global option. Only global options may come before it.
std::size_t FindCommandWord(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].size() < 2 || args[i][0] != '-') return i;
    if (IsGlobalOptionWithValue(args[i])) ++i;
  }
  return args.size();
}

platform::WallClockTime WallClockOf(const DateTime& t) {
  platform::WallClockTime wall;
  wall.year = t.Year();
  wall.month = t.Month();
  wall.day = t.Day();
  wall.hour = t.Hour();
  wall.minute = t.Minute();
  wall.second = t.Second();
  return wall;
}

int CheckPositionals(const CliContext& context, const CommandSpec& command,
                     const ParsedArguments& parsed) {
  if (parsed.positionals.size() > command.positionalCount) {
    return UsageError(context, &command,
                      "unexpected argument '" + parsed.positionals[command.positionalCount] + "'");
  }
  if (parsed.positionals.size() < command.positionalCount) {
    return UsageError(context, &command, std::string("missing ") + command.arguments);
  }
  return kExitOk;
}

// The platform services, for the lifetime of one command.
struct RealServices {
  platform::PosixFileSystem files;
  platform::SystemClock systemClock;
  std::unique_ptr<FixedClock> fixedClock;
  std::unique_ptr<platform::ProgramFolder> folder;
  platform::QtSettingsStore settings;
  platform::QtLocaleInfo locale;
  std::unique_ptr<TerminalMessageBoxes> messageBoxes;
};

int Run(const std::vector<std::string>& args) {
  CliContext context;
  const std::size_t commandAt = FindCommandWord(args);
  std::string commandName = commandAt < args.size() ? args[commandAt] : std::string();
  std::vector<std::string> rest = args;
  if (commandAt < args.size()) rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(commandAt));

  // "help COMMAND" is "COMMAND --help".
  if (commandName == "help") {
    if (rest.size() > commandAt) {
      commandName = rest[commandAt];
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(commandAt));
    } else {
      commandName.clear();
    }
    rest.push_back("--help");
  }
  const CommandSpec* command = commandName.empty() ? nullptr : FindCommand(commandName);
  if (!commandName.empty() && command == nullptr) {
    return UsageError(context, nullptr, "unknown command '" + commandName + "'");
  }

  std::vector<OptionSpec> specs = GlobalOptions();
  if (command != nullptr) specs.insert(specs.end(), command->options.begin(), command->options.end());
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(rest, specs, &parsed, &error)) return UsageError(context, command, error);
  if (parsed.Has("--help")) {
    if (command != nullptr) {
      PrintCommandHelp(context.out, *command);
    } else {
      PrintToolHelp(context.out);
    }
    return kExitOk;
  }
  if (command == nullptr) return UsageError(context, nullptr, "no command given");
  if (const int status = CheckPositionals(context, *command, parsed)) return status;

  RealServices real;
  platform::Services services;
  services.files = &real.files;
  services.clock = &real.systemClock;
  if (parsed.Has("--now")) {
    DateTime now;
    bool hasTime = false;
    if (!ParseDateTimeText(parsed.Value("--now"), true, &now, &hasTime)) {
      return UsageError(context, command, "bad --now '" + parsed.Value("--now") + "'");
    }
    real.fixedClock = std::make_unique<FixedClock>(WallClockOf(now));
    services.clock = real.fixedClock.get();
  }
  if (parsed.Has("--data-dir")) {
    if (parsed.Value("--data-dir").empty()) return UsageError(context, command, "empty --data-dir");
    real.folder = std::make_unique<GivenFolder>(parsed.Value("--data-dir"));
  } else {
    real.folder = std::make_unique<platform::LinuxProgramFolder>();
  }
  services.programFolder = real.folder.get();
  services.settings = &real.settings;
  services.locale = &real.locale;
  context.assumeYes = parsed.Has("--yes");
  real.messageBoxes = std::make_unique<TerminalMessageBoxes>(context.err, context.assumeYes);
  services.messageBoxes = real.messageBoxes.get();
  const platform::ScopedServices installed(services);
  // The desktop program's options decide when a reminder is due (week-end
  // events, the work week, the default snooze, the current age), so the
  // tool reads them from the same store rather than assuming defaults.
  AppSettings::Load(real.locale.FirstDayOfWeek(), real.locale.FirstWeekOfYear()).ApplyToLogic();

  context.programFolder = real.folder->Path();
  if (context.programFolder.empty()) {
    return Fail(context, "the program folder cannot be determined; give --data-dir");
  }
  context.libraryPath = context.programFolder + kLibraryFileName;
  return command->run(context, parsed);
}

}  // namespace
}  // namespace nv::cli

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = nv::cli::Run(args);
  std::fflush(stdout);
  return status;
}
