#pragma once

// The program's hidden frame: it never shows a window of its own, but owns
// everything that lives for the whole run — the reminder timers, the tray
// icon and menu, the open reminder windows — and routes every command the
// tray menu, the hot keys and a second program start send. Closing it closes
// all of that and ends the program.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/datetime.h"
#include "settings/appsettings.h"
#include "storage/eventlistlisteners.h"

#include <QWidget>

namespace nv {

class CEvent;
class CEventList;
class CEventTypeList;
class CHotKeys;
class CQuickReminderList;
class CReminderDlg;
class CTrayIcon;

namespace platform {
class TimeChangeWatcher;
}

// Timer 3 waits this many minutes after start-up before the first reminder
// check, so a log-in is not greeted by a burst of windows before the desktop
// has settled; the setting is kept inside these bounds.
inline constexpr int kMinStartupDelayMinutes = 1;
inline constexpr int kMaxStartupDelayMinutes = 10;
// Timer 2: how often the due set is looked at. It also bounds how late a
// reminder window can come.
inline constexpr int kReminderTickMs = 20000;

// What the frame works with; all of it outlives the frame.
struct FrameParts {
  CEventList* events = nullptr;
  CEventTypeList* types = nullptr;
  CQuickReminderList* quickReminders = nullptr;
  AppSettings* settings = nullptr;
  // Tells the frame when the wall clock, the time zone or the sleep state
  // changed; optional (no watcher, no immediate rebuild).
  platform::TimeChangeWatcher* timeChanges = nullptr;
  // Without a tray (tests), the frame runs with no icon and no menu.
  bool withTrayIcon = true;
};

class CMainFrame : public QObject, public ReminderWindows {
  Q_OBJECT

 public:
  explicit CMainFrame(const FrameParts& parts, QObject* parent = nullptr);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // The frame's start-up: date formats, the check for events shown in the
  // future with the first due-set build, timer 3, the tray icon. Returns 0
  // or the LibError that stops the program (already reported).
  int Create();

  // ---- Commands -----------------------------------------------------------

  void OnCommand(int id);
  [[nodiscard]] bool IsCommandEnabled(int id) const;
  // Whether the command's menu item shows a check mark.
  [[nodiscard]] bool IsCommandChecked(int id) const;
  // A data block from another program (the local socket's data messages);
  // true when it was taken.
  bool OnDataMessage(std::uint32_t dataId, const std::vector<std::uint8_t>& block);

  // Records `code`, stops the timers, reports the code unless `silent`, and
  // closes the frame (queued, so the caller's handler finishes first).
  void StopAndQuit(int code, bool silent);
  // The orderly shutdown ("E&xit", 57665): timers, windows, library.
  void Close();
  [[nodiscard]] bool IsClosing() const { return closing_; }
  // The code of the last fatal error, 0 when the program ends normally.
  [[nodiscard]] int ExitCode() const { return exitCode_; }

  // ---- What the windows of the program reach through the frame -------------

  [[nodiscard]] CEventList& Events() const { return *parts_.events; }
  [[nodiscard]] CEventTypeList& Types() const { return *parts_.types; }
  [[nodiscard]] CQuickReminderList& QuickReminders() const { return *parts_.quickReminders; }
  [[nodiscard]] AppSettings& Settings() const { return *parts_.settings; }

  // Accepts the event of `recordKey` as it is stored: the record is read
  // again rather than trusting a caller's copy, accepted, and written back
  // through the event list, which puts it into or out of the due set.
  // Returns 0 or a LibError, which each caller reports its own way.
  int AcceptStoredEvent(std::uint16_t recordKey);

  [[nodiscard]] bool RemindersEnabled() const { return remindersEnabled_; }
  [[nodiscard]] bool SoundEnabled() const { return parts_.settings->soundEnabled; }

  // The open modal dialog of the program, if any: most commands wait for it.
  void SetModalDialog(QWidget* dialog);
  [[nodiscard]] QWidget* ModalDialog() const { return modalDialog_; }
  [[nodiscard]] bool IsModalDialogOpen() const { return !modalDialog_.isNull(); }

  // The main window comes with the list view; none exists yet.
  [[nodiscard]] QWidget* MainWindow() const { return nullptr; }

  // ---- Reminder windows ---------------------------------------------------

  [[nodiscard]] CReminderDlg* ReminderWindowFor(std::uint16_t recordKey) const;
  [[nodiscard]] const std::vector<CReminderDlg*>& OpenReminderWindows() const {
    return reminderWindows_;
  }
  // A reminder window joins when it is created and leaves when it closes;
  // the frame also drops a window that is destroyed without leaving.
  void RegisterReminderWindow(CReminderDlg* window);
  void UnregisterReminderWindow(CReminderDlg* window);
  // Enables or disables the controls of every open reminder window (a
  // question is up that a stray click must not answer).
  void EnableReminderControls(bool enable);

  // ReminderWindows, for the event list.
  void CloseReminderWindow(std::uint16_t recordKey) override;
  [[nodiscard]] bool HasReminderWindow(std::uint16_t recordKey) const override;

  // ---- Scheduler ------------------------------------------------------------

  // What timer 2 does when it fires: a tick, unless an import or export
  // runs, and the handling of its result.
  void ReminderTimerFired();
  // One tick of timer 2; returns the tick's result (0, or what stopped it).
  int ReminderTick();
  // The wall clock, the time zone or the sleep state changed: rebuild the
  // due set for the new "today" at once.
  void OnTimeChanged();
  // While an import or export runs, the reminder timers skip their work.
  void BeginImportExport() { ++importExportDepth_; }
  void EndImportExport() {
    if (importExportDepth_ > 0) --importExportDepth_;
  }
  [[nodiscard]] bool ReminderTickRunning() const { return reminderTickTimer_.isActive(); }
  [[nodiscard]] bool StartupTimerRunning() const { return startupTimer_.isActive(); }
  // Ends the start-up wait now (tests, and a second start that asks).
  void StartReminderTickNow();

  // ---- Tray ---------------------------------------------------------------

  [[nodiscard]] CTrayIcon* TrayIcon() const { return trayIcon_.get(); }

  // ---- Hot keys -----------------------------------------------------------

  // The six global hot keys ("set hot key n" for the options pages); none
  // before Create.
  [[nodiscard]] CHotKeys* HotKeys() const { return hotKeys_.get(); }

 signals:
  // The frame has shut down; the application ends its event loop.
  void closed(int exitCode);
  // A command arrived and was carried out (the log of tests and scripts).
  void commandHandled(int id);

 private:
  void OnStartupTimer();
  int ShowDueReminders();
  int ShowReminder(const CEvent& due);
  int CheckReminderTimeLimits(const DateTime& now);
  void ReportCannotShowReminder();
  void StopTimers();
  void ToggleReminders();
  void SetSound(bool enabled);
  void MinimizeAllReminders();
  void RestoreAllReminders();
  void ShowList();
  void ShowAbout();
  [[nodiscard]] bool CommandsAllowed() const;

  FrameParts parts_;
  bool remindersEnabled_ = true;  // every run starts enabled; not stored
  bool closing_ = false;
  bool cannotShowReported_ = false;
  bool showListLogged_ = false;
  int exitCode_ = 0;
  int importExportDepth_ = 0;

  QTimer startupTimer_;       // timer 3
  QTimer reminderTickTimer_;  // timer 2
  QPointer<QWidget> modalDialog_;
  std::vector<CReminderDlg*> reminderWindows_;
  std::unique_ptr<CTrayIcon> trayIcon_;
  std::unique_ptr<CHotKeys> hotKeys_;
};

}  // namespace nv
