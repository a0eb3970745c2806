#include "cli/context.h"

#include "cli/options.h"
#include "cli/output.h"
#include "storage/liberror.h"

namespace nv::cli {
namespace {

// The program shows nothing for these codes (the user saw the reason
// already, or it does not matter in a window); a terminal needs words.
std::string SilentCodeText(int code) {
  switch (code) {
    case kLibDiskFull:
      return "The disk is full.";
    case kLibOpenFailed:
      return "The file could not be opened.";
    case kLibCreateFailed:
      return "The library could not be created.";
    default:
      return Printf("Storage error %d.", code);
  }
}

}  // namespace

int Fail(const CliContext& context, const std::string& message) {
  std::fprintf(context.err, "%s: %s\n", kProgramName, message.c_str());
  return kExitFailed;
}

int FailStorage(const CliContext& context, int code, const std::string& where) {
  std::string text = OneLine(MessageForLibError(code).text);
  if (text.empty()) text = SilentCodeText(code);
  return Fail(context, where.empty() ? text : where + ": " + text);
}

}  // namespace nv::cli
