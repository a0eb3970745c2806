#pragma once

// The frame's six global hot keys: which key combination each has, the
// rules for changing one (the options pages call SetHotKey), and what a
// press does. The keys are grabbed through the platform's HotKeys service;
// without one (no X display, tests that install none) every registration
// fails and the keys simply stay inactive.

#include <array>
#include <cstdint>

#include "app/commandids.h"
#include "platform/api/hotkeys.h"

namespace nv {

class CMainFrame;

class CHotKeys {
 public:
  // Presses of the registered keys go to OnHotKey(frame, id).
  explicit CHotKeys(CMainFrame& frame);
  // Releases every key.
  ~CHotKeys();
  CHotKeys(const CHotKeys&) = delete;
  CHotKeys& operator=(const CHotKeys&) = delete;

  // Start-up: hot keys 1..6 from the settings, in that order. A key that
  // cannot be had (another program holds it) is not active, and the
  // setting keeps its word.
  void RegisterAll(const std::array<std::uint16_t, cmd::kHotKeyCount>& words);
  // Shutdown: every key is released.
  void UnregisterAll();

  // "Set hot key n", n = 1..6. A non-zero word that differs from the
  // registered one replaces it when the system grants it (true), and
  // otherwise leaves the old key registered (false). A zero word releases
  // the key. Anything else changes nothing and is true.
  [[nodiscard]] bool SetHotKey(int n, platform::HotKeyWord word);
  // The word registered as hot key n; 0 when it has no active key.
  [[nodiscard]] platform::HotKeyWord Registered(int n) const;

 private:
  CMainFrame& frame_;
  std::array<platform::HotKeyWord, cmd::kHotKeyCount> registered_{};
};

// What the hot key with identifier `id` (125..130) does.
void OnHotKey(CMainFrame& frame, int id);

// The command hot key "HKMA" gives: minimize all reminder windows while one
// of them is not minimized, else restore them all.
[[nodiscard]] int MinimizeOrRestoreAllCommand(const CMainFrame& frame);

// Brings the program's open window to the front so a command the user gave
// from anywhere lands where they look: the main window (restored when it
// is minimized), else the open modal dialog. `force` is for the desktop
// clock, which joins the program later.
void BringForward(const CMainFrame& frame, bool force);

}  // namespace nv
