#pragma once

#include "platform/api/sounddevice.h"

struct ca_context;

namespace nv::platform {

// The short event sounds of the desktop's sound theme (freedesktop names:
// "bell", "dialog-warning", "dialog-error"), played through libcanberra.
// When the theme or the sound server is not there, the display's bell rings
// instead, as the program's beep has always been the system's.
class ThemeSounds {
 public:
  ThemeSounds() = default;
  ~ThemeSounds();
  ThemeSounds(const ThemeSounds&) = delete;
  ThemeSounds& operator=(const ThemeSounds&) = delete;

  void Play(BeepKind kind);

 private:
  // Connects on first use, so a program that never beeps never talks to
  // the sound server; false when no backend could be opened.
  bool Connect();

  ca_context* context_ = nullptr;
  bool connectFailed_ = false;
};

}  // namespace nv::platform
