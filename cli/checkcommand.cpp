// check: verifies a library without changing it. It opens the file
// read-only and reports every defect it finds rather than stopping at the
// first, as the program's own walks do.

#include <cstring>

#include "cli/commands.h"
#include "cli/libraryaccess.h"
#include "cli/librarycheck.h"
#include "cli/output.h"
#include "core/event.h"
#include "core/recordbuffer.h"
#include "platform/api/services.h"
#include "storage/liberror.h"

namespace nv::cli {
namespace {

// Event records open with their magic and their length (event.cpp).
constexpr std::size_t kRecordHeadBytes = 8;

std::uint32_t LoadU32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
         (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

// Why a record whose chain is sound does not read as an event, as far as its
// first bytes tell.
std::string WhyUnreadable(CEventList& list, std::uint16_t first, int code) {
  std::string text = OneLine(MessageForLibError(code).text);
  if (code != kLibCorrupted) return text;
  RecordBuffer buffer;
  if (list.File().ReadRecord(first, buffer) != kLibOk || buffer.Capacity() < kRecordHeadBytes) {
    return text;
  }
  const std::uint32_t magic = LoadU32(buffer.Data());
  const std::uint32_t length = LoadU32(buffer.Data() + 4);
  const std::size_t chainBytes = static_cast<std::size_t>(list.File().ChainLength(first)) * kLibraryBlockSize;
  if (magic != kEventMagic) return text + Printf(" (no event record: it starts with 0x%08x)", magic);
  if (length > chainBytes) {
    return text + Printf(" (its length, %u bytes, runs past its chain of %zu bytes)", length, chainBytes);
  }
  return text + " (its fields run past its length)";
}

int OpenForCheck(const CliContext& context, CEventList& list, bool* headerBad) {
  *headerBad = false;
  if (!platform::Current().files->FileExists(context.libraryPath)) {
    return Fail(context, "no library at " + context.libraryPath);
  }
  const int result = list.OpenReadOnly(context.libraryPath);
  switch (result) {
    case kLibOk:
      return kExitOk;
    case kLibOpenFailed:
      return Fail(context, "cannot open " + context.libraryPath);
    case kLibOldVersion:
      return Fail(context, context.libraryPath +
                               " has the format of an older version of Norvantis Pro; check reads "
                               "the current format only.");
    default:
      // A wrong magic, geometry or version, or a file too short for its
      // header and table: nothing behind the header can be trusted.
      std::fprintf(context.out, "error: header: %s\n", OneLine(MessageForLibError(result).text).c_str());
      *headerBad = true;
      return kExitFailed;
  }
}

}  // namespace

int RunCheck(CliContext& context, const ParsedArguments&) {
  CEventList list;
  bool headerBad = false;
  if (const int status = OpenForCheck(context, list, &headerBad)) {
    if (headerBad) std::fprintf(context.out, "%s: the library is damaged.\n", context.libraryPath.c_str());
    return status;
  }
  ChainTableReport report = CheckChainTable(list.File().ChainTable());
  for (const std::uint16_t first : report.soundRecords) {
    CEvent event(CEvent::ForLoading{}, first);
    const int read = list.Read(event);
    if (read != kLibOk) {
      report.findings.push_back({true, Printf("record at block %d: ", first) + WhyUnreadable(list, first, read)});
    }
  }
  int errors = 0;
  int warnings = 0;
  for (const LibraryFinding& finding : report.findings) {
    std::fprintf(context.out, "%s: %s\n", finding.error ? "error" : "warning", finding.text.c_str());
    ++(finding.error ? errors : warnings);
  }
  std::fprintf(context.out, "%s: %d record(s) in %d block(s); %d error(s), %d warning(s).\n",
               context.libraryPath.c_str(), report.records, report.usedBlocks, errors, warnings);
  return errors == 0 ? kExitOk : kExitFailed;
}

}  // namespace nv::cli
