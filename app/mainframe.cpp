/*
 * Does the hidden frame's work through its lifetime. The constructor only wires the one-shot
 * start-up timer and the repeating reminder tick. Create hands the frame to the event list, runs
 * the check for future notifications, and then starts the start-up wait, the time watcher, the hot
 * keys and the tray. When the wait ends and no import or export runs, the tick timer takes over,
 * and each tick shows due reminders and refreshes the day. Close tears all of this down once and
 * emits closed with the recorded exit code.
 */
#include "app/mainframe.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <new>

#include "app/commandids.h"
#include "app/eventtransfer.h"
#include "app/hotkeys.h"
#include "app/newevent.h"
#include "app/reminderdlg.h"
#include "app/trayicon.h"
#include "core/event.h"
#include "core/remindertiming.h"
#include "platform/api/services.h"
#include "platform/api/timechangewatcher.h"
#include "storage/eventlist.h"
#include "storage/liberror.h"
#include "storage/libraryreports.h"

// Debug output of this category stays hidden until the logging rules enable it, since the default
// threshold is info.
Q_LOGGING_CATEGORY(lcFrame, "norvantis.frame", QtInfoMsg)

namespace nv {

namespace {

constexpr int kMsPerMinute = 60 * 1000;
constexpr const char* kCannotShowNextReminder = "Cannot show next reminder.";

// Clamps the setting before converting it. A setting of 0 gives 1 × 60000 = 60000 ms, and a
// setting of 15 gives 10 × 60000 = 600000 ms.
[[nodiscard]] int StartupDelayMs(int settingMinutes) {
  return std::clamp(settingMinutes, kMinStartupDelayMinutes, kMaxStartupDelayMinutes) *
         kMsPerMinute;
}

}  // namespace

// Nothing is started here, so a frame that is never created never ticks.
CMainFrame::CMainFrame(const FrameParts& parts, QObject* parent) : QObject(parent), parts_(parts) {
  setObjectName(QStringLiteral("vadoz32"));
  // Children, so the timers can be found by their numbers.
  startupTimer_.setParent(this);
  reminderTickTimer_.setParent(this);
  startupTimer_.setObjectName(QStringLiteral("timer3"));
  // Single-shot, so each start fires once; OnStartupTimer either restarts it or hands over to the
  // tick timer.
  startupTimer_.setSingleShot(true);
  connect(&startupTimer_, &QTimer::timeout, this, &CMainFrame::OnStartupTimer);
  reminderTickTimer_.setObjectName(QStringLiteral("timer2"));
  // The interval is fixed at kReminderTickMs (20000 ms) and the timer repeats. Only
  // StartReminderTickNow starts it.
  reminderTickTimer_.setInterval(kReminderTickMs);
  connect(&reminderTickTimer_, &QTimer::timeout, this, &CMainFrame::ReminderTimerFired);
}

// Detaches the frame so the event list holds no pointer to it any more; the null test covers
// FrameParts that carry no list.
CMainFrame::~CMainFrame() {
  if (parts_.events != nullptr) parts_.events->SetReminderWindows(nullptr);
}

// The event list gets the frame before the check runs. A failed check is reported here and returns
// early, so no timer, watcher, hot key or tray icon exists afterwards and the caller only has to
// close the library.
int CMainFrame::Create() {
  parts_.events->SetReminderWindows(this);
  const int result = parts_.events->CheckFutureNotifications();
  if (result != kLibOk) {
    ReportLibError(result);
    return result;
  }
  // Only this wait is started here; the tick timer starts when it fires.
  startupTimer_.start(StartupDelayMs(parts_.settings->startupDelayMinutes));
  // The watcher is optional. Without one, a clock change is only picked up by the day refresh that
  // each tick runs.
  if (parts_.timeChanges != nullptr) {
    parts_.timeChanges->Start([this](platform::TimeChangeWatcher::Reason) { OnTimeChanged(); });
  }
  // Hot keys exist only from here on, which is why HotKeys() is null before Create. A key that
  // cannot be registered does not make Create fail.
  hotKeys_ = std::make_unique<CHotKeys>(*this);
  hotKeys_->RegisterAll(parts_.settings->hotKeys);
  if (parts_.withTrayIcon) {
    trayIcon_ = std::make_unique<CTrayIcon>(*this);
    trayIcon_->Show();
  }
  return kLibOk;
}

// ---- Commands ---------------------------------------------------------------

bool CMainFrame::CommandsAllowed() const {
  // Commands that open windows wait for any open modal dialog and for the event list to allow
  // controls.
  return !IsModalDialogOpen() && parts_.events->ControlsEnabled();
}

// The two sound commands exclude each other: with sound on only kDisableSound is enabled, and with
// it off only kEnableSound. The always-enabled group ignores the modal dialog, so a hot key can
// still minimize reminders or exit while a dialog is up.
bool CMainFrame::IsCommandEnabled(int id) const {
  switch (id) {
    case cmd::kShowList:
    case cmd::kAbout:
      return CommandsAllowed();
    case cmd::kEnableSound:
      return !SoundEnabled();
    case cmd::kDisableSound:
      return SoundEnabled();
    case cmd::kToggleReminders:
    case cmd::kMinimizeAllReminders:
    case cmd::kRestoreAllReminders:
    case cmd::kLockWindowPosition:
    case cmd::kExit:
      return true;
    default:
      // New-event commands also need kEventEditorAvailable, which is false, so they report
      // disabled whatever the dialog state is.
      if (cmd::IsNewEventOfType(id)) return kEventEditorAvailable && CommandsAllowed();
      if (cmd::IsQuickReminder(id)) return true;
      // Commands whose windows are not part of the program yet (options
      // sheet, stopwatch, countdown, clock synchronisation, help) stay
      // disabled, so their menu items show greyed.
      return false;
  }
}

// Only the reminder toggle and the position lock can show a check mark; every other id reads as
// unchecked.
bool CMainFrame::IsCommandChecked(int id) const {
  switch (id) {
    case cmd::kToggleReminders:
      return remindersEnabled_;
    case cmd::kLockWindowPosition:
      return parts_.settings->lockClockPosition;
    default:
      return false;
  }
}

// A command that is disabled does nothing, whoever sends it: the menu greys
// it, but a hot key or another program could still ask.
void CMainFrame::OnCommand(int id) {
  // Once Close has begun, every command is dropped, including a second kExit.
  if (closing_ || !IsCommandEnabled(id)) return;
  switch (id) {
    case cmd::kShowList: ShowList(); break;
    case cmd::kToggleReminders: ToggleReminders(); break;
    case cmd::kEnableSound: SetSound(true); break;
    case cmd::kDisableSound: SetSound(false); break;
    case cmd::kMinimizeAllReminders: MinimizeAllReminders(); break;
    case cmd::kRestoreAllReminders: RestoreAllReminders(); break;
    // The lock is flipped and saved at once, unlike the reminder toggle, which lasts only for this
    // run.
    case cmd::kLockWindowPosition:
      parts_.settings->lockClockPosition = !parts_.settings->lockClockPosition;
      parts_.settings->Save();
      break;
    case cmd::kAbout: ShowAbout(); break;
    case cmd::kExit: Close(); break;
    // The new-event range (32862..32912) and the quick-reminder range (32814..32838) do not
    // overlap, so at most one of the two calls runs. An id in neither range never gets here,
    // because IsCommandEnabled returns false for it.
    default:
      if (cmd::IsNewEventOfType(id)) NewEventOfType(*this, id);
      if (cmd::IsQuickReminder(id)) QuickReminder(*this, id);
      break;
  }
  // Only commands that passed the checks above emit this signal; dropped ones leave no trace.
  emit commandHandled(id);
}

bool CMainFrame::OnDataMessage(std::uint32_t dataId, const std::vector<std::uint8_t>& block) {
  // The result tells the sending copy whether its block was taken.
  return ReceiveEventTransfer(*parts_.events, *parts_.types, dataId, block).Succeeded();
}

void CMainFrame::ShowAbout() {
  QMessageBox box;
  box.setWindowTitle(QObject::tr("About %1").arg(QString::fromLatin1(kApplicationTitle)));
  box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
  box.setTextFormat(Qt::RichText);
  box.setText(QStringLiteral("<h3>%1</h3><p>Version %2</p>")
                  .arg(QString::fromLatin1(kApplicationTitle), QApplication::applicationVersion()));
  box.setInformativeText(QObject::tr("Reminders for your events, from the notification area."));
  // The box is the modal dialog only while exec runs. Ticks, hot keys and Close still arrive
  // during that time because exec runs the event loop. modalDialog_ is a QPointer, so it clears
  // itself if the box is destroyed first.
  SetModalDialog(&box);
  box.exec();
  SetModalDialog(nullptr);
}

void CMainFrame::ShowList() {
  // The main window arrives with the list view; until then the command is
  // accepted (a second start sends it) and noted once for whoever traces the
  // frame (QT_LOGGING_RULES="norvantis.frame.debug=true"), not on every start.
  if (!showListLogged_) {
    qCDebug(lcFrame) << "the event list window is not available yet";
    showListLogged_ = true;
  }
}

// Switching reminders off only stops new reminder windows: ReminderTick skips ShowDueReminders but
// still refreshes the day, and open windows stay open.
void CMainFrame::ToggleReminders() {
  remindersEnabled_ = !remindersEnabled_;
  if (trayIcon_) trayIcon_->SetRemindersEnabled(remindersEnabled_);
}

// Turning sound off also silences the windows already playing; turning it on starts nothing.
void CMainFrame::SetSound(bool enabled) {
  parts_.settings->soundEnabled = enabled;
  parts_.settings->Save();
  if (enabled) return;
  // Walks a copy of the list, so a window that leaves the list while stopping cannot disturb the
  // loop.
  for (CReminderDlg* window : std::vector<CReminderDlg*>(reminderWindows_)) window->StopSound();
}

void CMainFrame::MinimizeAllReminders() {
  for (CReminderDlg* window : std::vector<CReminderDlg*>(reminderWindows_)) {
    // Only windows that are not minimized are touched, so a repeated command changes nothing.
    if (!window->IsMinimized()) window->MinimizeWindow();
  }
}

void CMainFrame::RestoreAllReminders() {
  for (CReminderDlg* window : std::vector<CReminderDlg*>(reminderWindows_)) {
    if (window->IsMinimized()) window->RestoreWindow();
  }
}

void CMainFrame::SetModalDialog(QWidget* dialog) { modalDialog_ = dialog; }

// ---- Shutdown -----------------------------------------------------------------

void CMainFrame::StopTimers() {
  startupTimer_.stop();
  reminderTickTimer_.stop();
}

// exitCode_ is set first so that closed carries it. The close is queued, so the failing handler
// (often a tick) finishes before the windows and the library are torn down.
void CMainFrame::StopAndQuit(int code, bool silent) {
  exitCode_ = code;
  StopTimers();
  if (!silent) ReportLibError(code);
  QMetaObject::invokeMethod(this, &CMainFrame::Close, Qt::QueuedConnection);
}

void CMainFrame::Close() {
  // A second Close does nothing, for example one from a signal that arrives after kExit or from a
  // queued StopAndQuit.
  if (closing_) return;
  closing_ = true;
  // Timers stop first so that no tick runs during teardown. Then the hot keys and the watcher go,
  // so no outside trigger arrives. The event list is detached and closed only after the dialog and
  // every reminder window are gone.
  StopTimers();
  if (hotKeys_) hotKeys_->UnregisterAll();
  if (parts_.timeChanges != nullptr) parts_.timeChanges->Stop();
  if (modalDialog_) modalDialog_->close();
  // Each window is unregistered before it is deleted. The walk uses a copy, so those erases leave
  // the loop intact.
  for (CReminderDlg* window : std::vector<CReminderDlg*>(reminderWindows_)) {
    UnregisterReminderWindow(window);
    delete window;
  }
  // The list is detached before it closes, so it holds no pointer to the frame while it shuts
  // down.
  parts_.events->SetReminderWindows(nullptr);
  parts_.events->Close();
  trayIcon_.reset();
  emit closed(exitCode_);
}

// ---- Reminder windows ---------------------------------------------------------

CReminderDlg* CMainFrame::ReminderWindowFor(std::uint16_t recordKey) const {
  // Returns the first window with a matching key. ShowReminder never creates a second window for a
  // key that already has one, so the first match is the only one.
  for (CReminderDlg* window : reminderWindows_) {
    if (window->RecordKey() == recordKey) return window;
  }
  return nullptr;
}

// Null and duplicate pointers are ignored, so registering a window again still leaves a single
// entry.
void CMainFrame::RegisterReminderWindow(CReminderDlg* window) {
  if (window == nullptr ||
      std::find(reminderWindows_.begin(), reminderWindows_.end(), window) != reminderWindows_.end()) {
    return;
  }
  reminderWindows_.push_back(window);
}

// Erases every copy of the pointer; an unknown pointer leaves the list unchanged.
void CMainFrame::UnregisterReminderWindow(CReminderDlg* window) {
  reminderWindows_.erase(std::remove(reminderWindows_.begin(), reminderWindows_.end(), window),
                         reminderWindows_.end());
}

void CMainFrame::EnableReminderControls(bool enable) {
  for (CReminderDlg* window : reminderWindows_) window->EnableControls(enable);
}

void CMainFrame::CloseReminderWindow(std::uint16_t recordKey) {
  // The window may be the one whose answer is still running; it goes when
  // control returns to the event loop.
  CReminderDlg* window = ReminderWindowFor(recordKey);
  if (window == nullptr) return;
  // The window is unregistered at once, so the next tick's HasReminderWindow no longer sees it and
  // the event can be shown again, while the deletion itself waits for the event loop.
  UnregisterReminderWindow(window);
  window->hide();
  window->deleteLater();
}

bool CMainFrame::HasReminderWindow(std::uint16_t recordKey) const {
  return ReminderWindowFor(recordKey) != nullptr;
}

// ---- Scheduler ----------------------------------------------------------------

void CMainFrame::StartReminderTickNow() {
  // The start-up timer is stopped first so that a pending wait cannot fire later and restart the
  // tick timer's interval.
  startupTimer_.stop();
  reminderTickTimer_.start();
}

void CMainFrame::OnStartupTimer() {
  // An import or export that is running when the wait ends delays the first tick by one more full
  // wait. With a 1-minute setting that is another 60000 ms, because start() with no argument
  // reuses the interval.
  if (importExportDepth_ > 0) {
    startupTimer_.start();  // try again after the same wait
    return;
  }
  StartReminderTickNow();
}

void CMainFrame::ReminderTimerFired() {
  // A tick during an import or export is skipped, not deferred; the next one comes 20000 ms later.
  if (importExportDepth_ > 0) return;
  const int result = ReminderTick();
  // A tick that ran while a reminder window was being created (a message
  // box inside the creation runs the event loop) found the guard closed;
  // the event is still due and the next tick shows it. Ending the program
  // for that, as a storage failure would, loses every reminder after it.
  if (result == kLibOk || result == kLibBusy) return;
  // A window that cannot be created is reported once per run and the program goes on; any other
  // failure ends it through StopAndQuit.
  if (result == kLibWindowFailed) {
    ReportCannotShowReminder();
    return;
  }
  StopAndQuit(result, false);
}

// With reminders off, the due set is not looked at but the day is still refreshed. When showing
// fails, the refresh is skipped and the caller gets that failure.
int CMainFrame::ReminderTick() {
  int result = kLibOk;
  if (remindersEnabled_) result = ShowDueReminders();
  if (result == kLibOk) result = parts_.events->RefreshDay(true);
  return result;
}

void CMainFrame::ReportCannotShowReminder() {
  // The flag keeps the report to one per run, though every later tick may hit the same failure. It
  // is set even when no message-box service exists and nothing is shown.
  if (cannotShowReported_) return;
  cannotShowReported_ = true;
  platform::MessageBoxes* boxes = platform::Current().messageBoxes;
  if (boxes == nullptr) return;
  platform::MessageRequest request;
  request.text = kCannotShowNextReminder;
  request.caption = kApplicationTitle;
  request.icon = platform::MessageIcon::kError;
  request.keepOnTop = true;
  boxes->Show(request);
}

int CMainFrame::ShowDueReminders() {
  CEventList& events = *parts_.events;
  // A default horizon means the event list has not built its due set yet, so nothing can be due.
  const DateTime horizon = events.Horizon();
  if (horizon == DateTime()) return kLibOk;  // not built yet
  const DateTime now = DateTime::Now();
  // With the weekend check, DueReminder is asked at the horizon and the returned reminder time is
  // then compared with now. Without it, DueReminder is asked at now directly.
  const bool weekendCheck = parts_.settings->checkWeekendEvents;

  // From the back, so the entries a step removes never shift the ones still
  // to come; what a step appends lies behind the walk.
  for (int i = static_cast<int>(events.DueEvents().size()) - 1; i >= 0; --i) {
    // The size is checked again on every step because the previous step's Modify and
    // RemoveFromDueSet may leave the set shorter than i + 1.
    if (i >= static_cast<int>(events.DueEvents().size())) continue;
    const CEvent& due = *events.DueEvents()[static_cast<std::size_t>(i)];
    bool isDue = false;
    if (weekendCheck) {
      const DueDecision decision = DueReminder(due, horizon);
      isDue = decision.due && decision.reminderTime <= now;
    } else {
      isDue = DueReminder(due, now).due;
    }
    if (!isDue) continue;

    // An occurrence that ended while nobody could see it (the computer was
    // off) is accepted instead of shown, and a recurring event moves on.
    const std::uint16_t recordKey = due.recordKey;
    // The key was copied above because AcceptStoredEvent and ShowReminder can change the due set
    // that `due` refers to. An event flagged kFlagSkipWhenOver whose time is over is accepted from
    // storage instead of being shown.
    const int result = (due.flags & kFlagSkipWhenOver) != 0 && IsTimeOver(due, now)
                           ? AcceptStoredEvent(recordKey)
                           : ShowReminder(due);
    // The first failure stops the walk and leaves its entry in the due set, so a later tick tries
    // it again; kLibBusy from ShowReminder takes this path too.
    if (result != kLibOk) return result;
    // The entry leaves the due set only after a window was shown, was already open, or the event
    // was accepted.
    events.RemoveFromDueSet(recordKey);
  }

  // Time limits are checked only when the setting asks for it and every due event was handled
  // without error.
  if (parts_.settings->hideWhenTimeIsOver) return CheckReminderTimeLimits(now);
  return kLibOk;
}

// The record is read fresh by its key instead of using the due-set entry. An allocation failure
// becomes kLibOutOfMemory instead of escaping into the timer slot.
int CMainFrame::AcceptStoredEvent(std::uint16_t recordKey) {
  try {
    auto stored = std::make_unique<CEvent>(CEvent::ForLoading{}, recordKey);
    int result = parts_.events->Read(*stored);
    if (result != kLibOk) return result;
    Accept(*stored);
    return parts_.events->Modify(stored);
  } catch (const std::bad_alloc&) {
    return kLibOutOfMemory;
  }
}

int CMainFrame::ShowReminder(const CEvent& due) {
  // An open window for this key counts as success, so the caller drops the entry without creating
  // a second window.
  if (HasReminderWindow(due.recordKey)) return kLibOk;
  CEventList& events = *parts_.events;
  // The flag is set around the creation and cleared on every path after the try, since every
  // exception is caught. A tick that re-enters through a nested event loop gets kLibBusy.
  if (events.CreatingReminderWindow()) return kLibBusy;
  events.SetCreatingReminderWindow(true);
  int result = kLibOk;
  try {
    // A null dialog becomes kLibWindowFailed, which the timer reports once instead of ending the
    // program.
    if (CReminderDlg::Create(*this, due) == nullptr) result = kLibWindowFailed;
  } catch (const std::bad_alloc&) {
    result = kLibOutOfMemory;
  } catch (...) {
    result = kLibUnexpected;
  }
  events.SetCreatingReminderWindow(false);
  return result;
}

int CMainFrame::CheckReminderTimeLimits(const DateTime& now) {
  // Walks a copy because a window's check may close it and take it off the list; the first error
  // stops the walk.
  for (CReminderDlg* window : std::vector<CReminderDlg*>(reminderWindows_)) {
    if (const int result = window->CheckTimeLimit(now); result != kLibOk) return result;
  }
  return kLibOk;
}

void CMainFrame::OnTimeChanged() {
  // A time change during shutdown is ignored, because Close may already have closed the event
  // list.
  if (closing_) return;
  // The horizon is cleared and the day refreshed at once instead of at the next tick. A failed
  // refresh ends the program the same way a failed tick does.
  parts_.events->ClearHorizon();
  const int result = parts_.events->RefreshDay(true);
  if (result != kLibOk) StopAndQuit(result, false);
}

}  // namespace nv
