// send: hands one new event to the running Norvantis Pro, as other programs
// do, over its per-user local socket, and waits for its answer. The program
// checks the block, stores the event (or finds it already stored) and says
// whether it took it; the tool never opens the library itself.

#include <QLocalSocket>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/timesetting.h"
#include "core/transferblock.h"
#include "platform/api/singleinstance.h"
#include "platform/linux/localsingleinstance.h"

namespace nv::cli {
namespace {

// Storing takes the program a moment; a longer wait means it is stuck (a
// dialog of its own in the way), which the user should hear about.
constexpr long kDefaultTimeoutSeconds = 10;
constexpr long kMaxTimeoutSeconds = 600;
constexpr int kMsPerSecond = 1000;
// How long a second connection may take to tell "not running" from "did
// not answer" once the request has failed.
constexpr int kProbeTimeoutMs = 1000;

// A new event's duration when none is given, as the event editor's.
constexpr TimeSetting kDefaultDuration = MakeTimeSetting(kUnitMinutes, 30);
// Without a time of day the event starts a minute from now, so its reminder
// does not pass while it travels.
const DateTimeSpan kStartLead(0, 0, 1, 0);

// The start: the date and time given; a date alone at the time of a minute
// from now; nothing given, a minute from now. Always to the minute.
int ReadStart(const CliContext& context, const CommandSpec* command, const ParsedArguments& args,
              DateTime* start) {
  const DateTime now = DateTime::Now();
  const DateTime soon =
      DateTime(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute()) + kStartLead;
  *start = soon;
  if (!args.Has("--start")) return kExitOk;
  DateTime given;
  bool hasTime = false;
  if (!ParseDateTimeText(args.Value("--start"), false, &given, &hasTime)) {
    return UsageError(context, command, "bad --start '" + args.Value("--start") + "'");
  }
  const int hour = hasTime ? given.Hour() : soon.Hour();
  const int minute = hasTime ? given.Minute() : soon.Minute();
  *start = DateTime(given.Year(), given.Month(), given.Day(), hour, minute);
  return kExitOk;
}

int ReadBlock(const CliContext& context, const CommandSpec* command, const ParsedArguments& args,
              TransferBlock* block) {
  if (args.Value("--name").empty()) return UsageError(context, command, "--name is required");
  block->name = args.Value("--name");
  block->notes = args.Value("--notes");
  block->typeName = args.Value("--type");
  if (const int status = ReadStart(context, command, args, &block->start)) return status;

  bool given = false;
  TimeSetting duration = kDefaultDuration;
  TimeSetting advance = 0;
  if (const int status = ReadAmount(context, command, args, "--duration", &given, &duration)) {
    return status;
  }
  if (const int status = ReadAmount(context, command, args, "--advance", &given, &advance)) {
    return status;
  }
  block->duration = SpanOfSetting(duration);
  block->advance = SpanOfSetting(advance);
  return kExitOk;
}

// Whether a program listens on the socket at all.
bool ProgramListens(const std::string& socketPath) {
  QLocalSocket probe;
  probe.connectToServer(QString::fromStdString(socketPath));
  const bool connected = probe.waitForConnected(kProbeTimeoutMs);
  probe.abort();
  return connected;
}

}  // namespace

int RunSend(CliContext& context, const ParsedArguments& args) {
  const CommandSpec* command = FindCommand("send");
  TransferBlock block;
  if (const int status = ReadBlock(context, command, args, &block)) return status;
  long timeoutSeconds = kDefaultTimeoutSeconds;
  if (args.Has("--timeout") &&
      !ParseNumber(args.Value("--timeout"), 1, kMaxTimeoutSeconds, &timeoutSeconds)) {
    return UsageError(context, command, "bad --timeout '" + args.Value("--timeout") + "'");
  }
  std::vector<std::uint8_t> bytes;
  if (!WriteTransferBlock(block, bytes)) return Fail(context, "out of memory");

  platform::LocalSingleInstance program;
  const auto reply =
      program.Send(platform::InstanceMessage::Data(kTransferBlockDataId, std::move(bytes)),
                   static_cast<int>(timeoutSeconds * kMsPerSecond));
  if (!reply) {
    if (!ProgramListens(program.SocketPath())) {
      return Fail(context, "Norvantis Pro is not running; start it and send the event again.");
    }
    return Fail(context, Printf("Norvantis Pro did not answer within %ld seconds; the event may "
                                "or may not have been stored.",
                                timeoutSeconds));
  }
  if (!reply->Succeeded()) {
    return Fail(context, "Norvantis Pro refused the event; nothing was stored.");
  }
  std::fprintf(context.out, "Norvantis Pro has the event \"%s\" at %s\n", block.name.c_str(),
               FormatDateTime(block.start).c_str());
  return kExitOk;
}

}  // namespace nv::cli
