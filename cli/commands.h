#pragma once

// The tool's commands: what each accepts, its help, and the function that
// runs it.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/context.h"
#include "cli/options.h"
#include "core/timesetting.h"

namespace nv::cli {

using CommandRunner = int (*)(CliContext& context, const ParsedArguments& args);

struct CommandSpec {
  const char* name;
  const char* arguments;        // positional arguments for the usage line: "KEY AMOUNT"
  std::size_t positionalCount;  // exactly this many
  std::vector<OptionSpec> options;
  const char* summary;          // one line in the tool's help
  const char* description;      // the command's own help, after its usage line
  CommandRunner run;
};

// Options every command accepts, before or after the command's name.
[[nodiscard]] const std::vector<OptionSpec>& GlobalOptions();
[[nodiscard]] const std::vector<CommandSpec>& Commands();
[[nodiscard]] const CommandSpec* FindCommand(const std::string& name);

void PrintToolHelp(std::FILE* out);
void PrintCommandHelp(std::FILE* out, const CommandSpec& command);
// Prints the message, the usage line (of the command, or of the tool when
// `command` is null) and where to find more; returns kExitUsage.
int UsageError(const CliContext& context, const CommandSpec* command, const std::string& message);

// ---- The commands (commands_read.cpp, commands_write.cpp, checkcommand.cpp)

int RunList(CliContext& context, const ParsedArguments& args);
int RunShow(CliContext& context, const ParsedArguments& args);
int RunDue(CliContext& context, const ParsedArguments& args);
int RunOccurrences(CliContext& context, const ParsedArguments& args);
int RunCheck(CliContext& context, const ParsedArguments& args);
int RunAdd(CliContext& context, const ParsedArguments& args);
int RunAccept(CliContext& context, const ParsedArguments& args);
int RunSnooze(CliContext& context, const ParsedArguments& args);
int RunWake(CliContext& context, const ParsedArguments& args);
int RunDelete(CliContext& context, const ParsedArguments& args);
int RunPurge(CliContext& context, const ParsedArguments& args);
int RunImportLibrary(CliContext& context, const ParsedArguments& args);
int RunSend(CliContext& context, const ParsedArguments& args);  // command_send.cpp

// An amount option ("15 minutes"), read as the editor's amount boxes read
// it: nothing when the option is absent, else *given and *setting, or a
// usage error (commands_write.cpp).
int ReadAmount(const CliContext& context, const CommandSpec* command, const ParsedArguments& args,
               const char* option, bool* given, TimeSetting* setting);

}  // namespace nv::cli
