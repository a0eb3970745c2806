#include "platform/linux/qtmessageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace nv::platform {
namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError: return QMessageBox::Critical;
    case MessageIcon::kWarning: return QMessageBox::Warning;
    case MessageIcon::kQuestion: return QMessageBox::Question;
    case MessageIcon::kInformation: return QMessageBox::Information;
    case MessageIcon::kNone: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::kYesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::kYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::kOk: break;
  }
  return QMessageBox::Ok;
}

// The first button is the default, as the user expects of these boxes.
QMessageBox::StandardButton DefaultButton(MessageButtons buttons) {
  return buttons == MessageButtons::kYesNo || buttons == MessageButtons::kYesNoCancel ? QMessageBox::Yes
                                                                                       : QMessageBox::Ok;
}

// The answer of a box closed without a button (Escape, the window's close
// button) or never shown: the cautious choice the box offers.
MessageAnswer Declined(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOkCancel:
    case MessageButtons::kYesNoCancel: return MessageAnswer::kCancel;
    case MessageButtons::kYesNo: return MessageAnswer::kNo;
    case MessageButtons::kOk: break;
  }
  return MessageAnswer::kOk;
}

MessageAnswer Answer(int clicked, MessageButtons buttons) {
  switch (clicked) {
    case QMessageBox::Ok: return MessageAnswer::kOk;
    case QMessageBox::Cancel: return MessageAnswer::kCancel;
    case QMessageBox::Yes: return MessageAnswer::kYes;
    case QMessageBox::No: return MessageAnswer::kNo;
    default: return Declined(buttons);
  }
}

// Calls the hook with true now and with false when the box is gone.
class ReminderSuspension {
 public:
  ReminderSuspension(const QtMessageBoxes::SuspendRemindersHook& hook, bool active)
      : hook_(active && hook ? &hook : nullptr) {
    if (hook_ != nullptr) (*hook_)(true);
  }
  ~ReminderSuspension() {
    if (hook_ != nullptr) (*hook_)(false);
  }
  ReminderSuspension(const ReminderSuspension&) = delete;
  ReminderSuspension& operator=(const ReminderSuspension&) = delete;

 private:
  const QtMessageBoxes::SuspendRemindersHook* hook_;
};

}  // namespace

MessageAnswer QtMessageBoxes::Show(const MessageRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    // No windows to show it in (a command-line run): keep the text visible
    // and take no action the user did not confirm.
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return Declined(request.buttons);
  }
  const ReminderSuspension suspension(suspendHook_, request.suspendReminders);
  QMessageBox box(QtIcon(request.icon), QString::fromStdString(request.caption),
                  QString::fromStdString(request.text), QtButtons(request.buttons));
  box.setTextFormat(Qt::PlainText);  // texts carry file and event names, never markup
  box.setDefaultButton(DefaultButton(request.buttons));
  if (request.keepOnTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return Answer(box.exec(), request.buttons);
}

void QtMessageBoxes::ErrorBeep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}

}  // namespace nv::platform
