#include "app/reminderdlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/mainframe.h"

namespace nv {

CReminderDlg* CReminderDlg::Create(CMainFrame& frame, const CEvent& event) {
  auto* window = new CReminderDlg(frame, event);
  frame.RegisterReminderWindow(window);
  window->show();
  return window;
}

CReminderDlg::CReminderDlg(CMainFrame& frame, const CEvent& event)
    : QWidget(nullptr, Qt::Window), frame_(frame), event_(event) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(event_.name));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromStdString(event_.name), this));
}

CReminderDlg::~CReminderDlg() { frame_.UnregisterReminderWindow(this); }

int CReminderDlg::CheckTimeLimit(const DateTime& /*now*/) { return 0; }

void CReminderDlg::StopSound() {}

void CReminderDlg::EnableControls(bool enable) { setEnabled(enable); }

}  // namespace nv
