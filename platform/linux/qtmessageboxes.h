#pragma once

#include <functional>
#include <utility>

#include "platform/api/messageboxes.h"

namespace nv::platform {

// Message boxes as modal QMessageBox windows. Needs a QApplication; without
// one the text goes to the standard error stream and the box answers as if
// declined (see Show).
class QtMessageBoxes : public MessageBoxes {
 public:
  // Called with true before and false after every box whose request asks to
  // suspend the reminders, so the shell can disable its reminder windows.
  using SuspendRemindersHook = std::function<void(bool suspend)>;

  void SetSuspendRemindersHook(SuspendRemindersHook hook) { suspendHook_ = std::move(hook); }

  MessageAnswer Show(const MessageRequest& request) override;
  void ErrorBeep() override;

 private:
  SuspendRemindersHook suspendHook_;
};

}  // namespace nv::platform
