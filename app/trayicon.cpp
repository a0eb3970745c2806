#include "app/trayicon.h"

#include <QApplication>
#include <QMenu>
#include <QStyleHints>

#include <cstdio>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/traymenu.h"
#include "platform/linux/trimworkingset.h"

namespace nv {

namespace {

[[nodiscard]] QIcon NormalIcon() {
  const QIcon icon = ProgramIcon(QStringLiteral("tray.svg"));
  return icon.isNull() ? ThemeIcon("appointment-soon", QApplication::windowIcon()) : icon;
}

[[nodiscard]] QIcon DisabledIcon() {
  const QIcon icon = ProgramIcon(QStringLiteral("tray-disabled.svg"));
  if (!icon.isNull()) return icon;
  // Without our drawing, the normal picture greyed out says the same.
  const QIcon normal = NormalIcon();
  return QIcon(normal.pixmap(QSize(22, 22), QIcon::Disabled));
}

}  // namespace

CTrayIcon::CTrayIcon(CMainFrame& frame)
    : frame_(frame), menu_(std::make_unique<CTrayMenu>(frame)) {
  icon_.setObjectName(QStringLiteral("trayIcon"));
  icon_.setIcon(NormalIcon());
  icon_.setToolTip(QString::fromLatin1(kTrayTip));
  icon_.setContextMenu(menu_->Menu());
  clickTimer_.setObjectName(QStringLiteral("timer5"));
  clickTimer_.setSingleShot(true);
  connect(&clickTimer_, &QTimer::timeout, this, &CTrayIcon::OnSingleClickTimer);
  connect(&icon_, &QSystemTrayIcon::activated, this, &CTrayIcon::OnActivated);
  connect(menu_->Menu(), &QMenu::aboutToShow, this, &CTrayIcon::OnMenuAboutToShow);
  connect(menu_->Menu(), &QMenu::aboutToHide, this, &CTrayIcon::OnMenuAboutToHide);
}

CTrayIcon::~CTrayIcon() {
  icon_.setContextMenu(nullptr);
  icon_.hide();
}

void CTrayIcon::Show() {
  // Qt puts the icon into a notification area that appears later, or
  // re-appears after a restart, by itself; this is only worth a note.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    std::fprintf(stderr, "norvantis: no notification area yet; the icon appears when one does\n");
  }
  icon_.show();
}

void CTrayIcon::SetRemindersEnabled(bool enabled) {
  showsDisabled_ = !enabled;
  icon_.setIcon(enabled ? NormalIcon() : DisabledIcon());
}

void CTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      if (frame_.Settings().traySingleClickCalendar) {
        clickTimer_.start(QApplication::styleHints()->mouseDoubleClickInterval() + 1);
      }
      break;
    case QSystemTrayIcon::DoubleClick:
      clickTimer_.stop();
      frame_.OnCommand(cmd::kShowList);
      break;
    default:
      break;  // the context menu opens by itself
  }
}

void CTrayIcon::OnSingleClickTimer() {
  // A button still held means the user is dragging, not clicking.
  if (QApplication::mouseButtons() & Qt::LeftButton) return;
  // The tray calendar comes with the month calendar control.
}

void CTrayIcon::OnMenuAboutToShow() { menu_->Rebuild(false); }

void CTrayIcon::OnMenuAboutToHide() {
  if (frame_.MainWindow() == nullptr) platform::TrimWorkingSet();
}

}  // namespace nv
