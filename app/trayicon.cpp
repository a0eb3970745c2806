#include "app/trayicon.h"

#include "app/mainframe.h"

namespace nv {

CTrayIcon::CTrayIcon(CMainFrame& frame) : frame_(frame) {}

CTrayIcon::~CTrayIcon() = default;

void CTrayIcon::SetRemindersEnabled(bool /*enabled*/) {}

}  // namespace nv
