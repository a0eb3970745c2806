#pragma once

// The reminder window of one due event. (Placeholder: a bare window with the
// event's name, until the full reminder window replaces it.)

#include <QWidget>

#include <cstdint>

#include "core/datetime.h"
#include "core/event.h"

namespace nv {

class CMainFrame;

class CReminderDlg : public QWidget {
  Q_OBJECT

 public:
  // Opens the window for a copy of `event` and registers it with the frame;
  // nullptr when the window cannot be created.
  static CReminderDlg* Create(CMainFrame& frame, const CEvent& event);
  ~CReminderDlg() override;

  [[nodiscard]] std::uint16_t RecordKey() const { return event_.recordKey; }
  // "Hide when the time is over": closes the window once the occurrence has
  // ended; returns 0 or a LibError.
  int CheckTimeLimit(const DateTime& now);
  void StopSound();
  void EnableControls(bool enable);
  [[nodiscard]] bool IsMinimized() const { return isMinimized(); }
  void MinimizeWindow() { showMinimized(); }
  void RestoreWindow() { showNormal(); }

 private:
  CReminderDlg(CMainFrame& frame, const CEvent& event);

  CMainFrame& frame_;
  CEvent event_;
};

}  // namespace nv
