#pragma once

// The notification-area icon of the hidden frame: the normal or the disabled
// picture, the tip, the single click (after the double-click time, so a
// double click is never taken for one) and the double click, and the menu.

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

namespace nv {

class CMainFrame;
class CTrayMenu;

inline constexpr const char* kTrayTip = "Norvantis Pro";

class CTrayIcon : public QObject {
  Q_OBJECT

 public:
  explicit CTrayIcon(CMainFrame& frame);
  ~CTrayIcon() override;

  void Show();
  // The normal icon while reminders are enabled, the disabled one otherwise.
  void SetRemindersEnabled(bool enabled);
  [[nodiscard]] bool ShowsDisabledIcon() const { return showsDisabled_; }

  [[nodiscard]] QSystemTrayIcon& Icon() { return icon_; }
  [[nodiscard]] CTrayMenu& Menu() { return *menu_; }
  // Timer 5: a single click becomes the calendar once it runs out.
  [[nodiscard]] bool SingleClickPending() const { return clickTimer_.isActive(); }

  // The mouse handling, for the icon's signal and for tests.
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

 private:
  void OnSingleClickTimer();
  void OnMenuAboutToShow();
  void OnMenuAboutToHide();

  CMainFrame& frame_;
  QSystemTrayIcon icon_;
  std::unique_ptr<CTrayMenu> menu_;
  QTimer clickTimer_;  // timer 5
  bool showsDisabled_ = false;
};

}  // namespace nv
