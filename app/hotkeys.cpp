#include "app/hotkeys.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "app/mainframe.h"
#include "app/reminderdlg.h"
#include "platform/api/services.h"

namespace nv {

namespace {

// Hot key n is registered under identifier kHotKeyShowList - 1 + n.
[[nodiscard]] constexpr int IdOfHotKey(int n) { return cmd::kHotKeyShowList - 1 + n; }
[[nodiscard]] constexpr bool ValidHotKeyNumber(int n) { return n >= 1 && n <= cmd::kHotKeyCount; }

[[nodiscard]] platform::HotKeys* SystemHotKeys() { return platform::Current().hotKeys; }

void OpenTrayCalendar() {
  // The tray calendar joins the program later; until then the key is heard
  // and said so once.
  static bool noted = false;
  if (noted) return;
  std::fprintf(stderr, "norvantis: the tray calendar is not available yet\n");
  noted = true;
}

}  // namespace

CHotKeys::CHotKeys(CMainFrame& frame) : frame_(frame) {
  if (platform::HotKeys* keys = SystemHotKeys()) {
    keys->SetHandler([this](int id) { OnHotKey(frame_, id); });
  }
}

CHotKeys::~CHotKeys() {
  UnregisterAll();
  if (platform::HotKeys* keys = SystemHotKeys()) keys->SetHandler(nullptr);
}

void CHotKeys::RegisterAll(const std::array<std::uint16_t, cmd::kHotKeyCount>& words) {
  for (int n = 1; n <= cmd::kHotKeyCount; ++n) {
    (void)SetHotKey(n, words[static_cast<std::size_t>(n - 1)]);
  }
}

void CHotKeys::UnregisterAll() {
  for (int n = 1; n <= cmd::kHotKeyCount; ++n) (void)SetHotKey(n, 0);
}

bool CHotKeys::SetHotKey(int n, platform::HotKeyWord word) {
  if (!ValidHotKeyNumber(n)) return false;
  platform::HotKeyWord& registered = registered_[static_cast<std::size_t>(n - 1)];
  platform::HotKeys* keys = SystemHotKeys();
  if (word != 0 && word != registered) {
    if (keys == nullptr || !keys->Register(IdOfHotKey(n), word)) return false;
    registered = word;
  } else if (word == 0 && registered != 0) {
    if (keys != nullptr) keys->Unregister(IdOfHotKey(n));
    registered = 0;
  }
  return true;
}

platform::HotKeyWord CHotKeys::Registered(int n) const {
  return ValidHotKeyNumber(n) ? registered_[static_cast<std::size_t>(n - 1)] : 0;
}

int MinimizeOrRestoreAllCommand(const CMainFrame& frame) {
  const auto& windows = frame.OpenReminderWindows();
  const bool someShown = std::any_of(windows.begin(), windows.end(),
                                     [](const CReminderDlg* window) { return !window->IsMinimized(); });
  return someShown ? cmd::kMinimizeAllReminders : cmd::kRestoreAllReminders;
}

// The commands go through the router like menu commands, so a key does
// nothing that the menu would not allow at this moment.
void OnHotKey(CMainFrame& frame, int id) {
  switch (id) {
    case cmd::kHotKeyShowList:
      frame.OnCommand(cmd::kShowList);
      break;
    case cmd::kHotKeyTrayCalendar:
      OpenTrayCalendar();
      break;
    case cmd::kHotKeyNewEvent:
      BringForward(frame, true);
      frame.OnCommand(cmd::kNewEventOfDefaultType);
      break;
    case cmd::kHotKeyMinimizeRestoreAll:
      // The frame has no window to bring forward; the reminder windows are
      // what the key is about.
      frame.OnCommand(MinimizeOrRestoreAllCommand(frame));
      break;
    case cmd::kHotKeyStopwatch:
      frame.OnCommand(cmd::kStopwatch);
      break;
    case cmd::kHotKeyCountdown:
      frame.OnCommand(cmd::kCountdown);
      break;
    default:
      break;
  }
}

void BringForward(const CMainFrame& frame, bool /*force*/) {
  QWidget* mainWindow = frame.MainWindow();
  if (mainWindow != nullptr && mainWindow->isMinimized()) mainWindow->showNormal();
  // A dialog open over the main window is the window last in use.
  QWidget* target = frame.ModalDialog() != nullptr ? frame.ModalDialog() : mainWindow;
  if (target == nullptr) return;
  QWidget* window = target->window();
  window->raise();
  window->activateWindow();
}

}  // namespace nv
