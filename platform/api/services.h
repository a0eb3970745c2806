#pragma once

#include "platform/api/clock.h"
#include "platform/api/files.h"
#include "platform/api/hotkeys.h"
#include "platform/api/localeinfo.h"
#include "platform/api/messageboxes.h"
#include "platform/api/programfolder.h"
#include "platform/api/settingsstore.h"
#include "platform/api/sounddevice.h"

namespace nv::platform {

// The operating-system services the program reaches, installed once at
// start-up by the program (real implementations) or by a test (doubles).
// Logic below the shell asks for them here instead of calling the system,
// so every rule can run against a settable clock or a failing disk.
struct Services {
  Clock* clock = nullptr;
  FileSystem* files = nullptr;
  ProgramFolder* programFolder = nullptr;
  SettingsStore* settings = nullptr;
  LocaleInfo* locale = nullptr;
  MessageBoxes* messageBoxes = nullptr;
  SoundDevice* sound = nullptr;
  // Global key combinations; none where the desktop offers them no way.
  HotKeys* hotKeys = nullptr;
};

// The installed services. Each pointer must be set before the logic that
// needs it runs.
Services& Current();

// Installs `services` for the lifetime of the object and restores the
// previous ones afterwards; tests use it to swap in doubles.
class ScopedServices {
 public:
  explicit ScopedServices(const Services& services) : saved_(Current()) {
    Current() = services;
  }
  ~ScopedServices() { Current() = saved_; }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services saved_;
};

}  // namespace nv::platform
