/*
 * Turns storage failures into modal error boxes through the platform's message-box service. Each
 * public report builds its text, a LibError message, an open-failure reason plus path, or given
 * text, and passes it to ShowError, which fixes the caption, error icon, OK button and on-top
 * setting.
 */
#include "storage/libraryreports.h"

#include "platform/api/services.h"
#include "storage/liberror.h"

namespace nv {
namespace {

void ShowError(const std::string& text, bool suspendReminders) {
  platform::MessageRequest request;
  request.text = text;
  request.caption = kApplicationTitle;
  request.icon = platform::MessageIcon::kError;
  request.buttons = platform::MessageButtons::kOk;
  request.keepOnTop = true;
  request.suspendReminders = suspendReminders;
  platform::Current().messageBoxes->Show(request);
}

// The will-create case is zero, apart from the platform numbers; any number not listed gets the
// generic reason.
const char* OpenErrorReason(int platformError) {
  switch (platformError) {
    case kOpenErrorWillCreate:
      return "The system cannot find the file specified.\nFile will be created.\n";
    case platform::kFileNotFound:
    case platform::kPathNotFound:
      return "The system cannot find the file specified.\n";
    case platform::kAccessDenied:
      return "Access is denied.\n";
    case platform::kSharingViolation:
      return "The process cannot access the file because it is being used by another process.\n";
    default:
      return "The system cannot open the file.\n";
  }
}

}  // namespace

void ReportLibError(int code, bool suspendReminders) {
  const LibErrorMessage message = MessageForLibError(code);
  // An empty text marks a silent code: neither beep nor box.
  if (message.text.empty()) return;
  if (message.beepFirst) platform::Current().messageBoxes->ErrorBeep();
  ShowError(message.text, suspendReminders);
}

void ReportOpenError(int platformError, const std::string& path) {
  // Every reason ends in a newline, so the path shows on a line of its own.
  ShowError(OpenErrorReason(platformError) + path, false);
}

void ReportStorageError(const std::string& text) { ShowError(text, false); }

}  // namespace nv
