/*
 * Answers the library's message requests on a terminal by writing each message as one prefixed
 * line to err_. A notice returns kOk. A question gets the assumeYes answer, mapped to the button
 * set.
 */
#include "cli/terminalmessages.h"

#include <string>

#include "cli/output.h"

namespace nv::cli {
namespace {

bool IsQuestion(platform::MessageButtons buttons) {
  return buttons != platform::MessageButtons::kOk;
}

platform::MessageAnswer Answer(platform::MessageButtons buttons, bool yes) {
  // OK/Cancel questions answer kOk or kCancel; every other question answers Yes or No.
  if (buttons == platform::MessageButtons::kOkCancel) {
    return yes ? platform::MessageAnswer::kOk : platform::MessageAnswer::kCancel;
  }
  return yes ? platform::MessageAnswer::kYes : platform::MessageAnswer::kNo;
}

}  // namespace

platform::MessageAnswer TerminalMessageBoxes::Show(const platform::MessageRequest& request) {
  std::string line = std::string(kProgramName) + ": " + OneLine(request.text);
  if (!IsQuestion(request.buttons)) {
    std::fprintf(err_, "%s\n", line.c_str());
    return platform::MessageAnswer::kOk;
  }
  line += assumeYes_ ? " [answered yes: --yes was given]" : " [answered no: give --yes to answer yes]";
  std::fprintf(err_, "%s\n", line.c_str());
  return Answer(request.buttons, assumeYes_);
}

}  // namespace nv::cli
