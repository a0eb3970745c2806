#pragma once

// The notification-area icon of the hidden frame.

#include <QObject>

namespace nv {

class CMainFrame;

class CTrayIcon : public QObject {
  Q_OBJECT

 public:
  explicit CTrayIcon(CMainFrame& frame);
  ~CTrayIcon() override;

  // Shows the normal icon while reminders are enabled, the disabled one
  // otherwise.
  void SetRemindersEnabled(bool enabled);

 private:
  CMainFrame& frame_;
};

}  // namespace nv
