#pragma once

#include <string>

namespace nv::platform {

enum class MessageIcon { kNone, kError, kWarning, kQuestion, kInformation };
enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

struct MessageRequest {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
  bool keepOnTop = false;
  // While the box is up, the controls of open reminder windows are disabled
  // so a stray click cannot answer a reminder behind the question.
  bool suspendReminders = false;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  virtual MessageAnswer Show(const MessageRequest& request) = 0;
  // The system's error sound, played before some error messages.
  virtual void ErrorBeep() = 0;
};

}  // namespace nv::platform
