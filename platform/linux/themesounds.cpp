#include "platform/linux/themesounds.h"

#include <canberra.h>

#include <QApplication>

namespace nv::platform {

namespace {

const char* ThemeEventId(BeepKind kind) {
  switch (kind) {
    case BeepKind::kExclamation: return "dialog-warning";
    case BeepKind::kError: return "dialog-error";
    case BeepKind::kSimple: break;
  }
  return "bell";
}

// The bell of the X display; does nothing on platforms without one (the
// offscreen platform of the tests).
void DisplayBell() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}

}  // namespace

ThemeSounds::~ThemeSounds() {
  if (context_ != nullptr) ca_context_destroy(context_);
}

bool ThemeSounds::Connect() {
  if (context_ != nullptr) return true;
  if (connectFailed_) return false;
  if (ca_context_create(&context_) != CA_SUCCESS) {
    context_ = nullptr;
    connectFailed_ = true;
    return false;
  }
  ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Norvantis Pro",
                          CA_PROP_APPLICATION_ID, "norvantis-pro", nullptr);
  if (ca_context_open(context_) != CA_SUCCESS) {
    ca_context_destroy(context_);
    context_ = nullptr;
    connectFailed_ = true;
    return false;
  }
  return true;
}

void ThemeSounds::Play(BeepKind kind) {
  // ca_context_play returns once the sound is queued; a theme without the
  // event or a server that went away reports an error, and the bell rings.
  if (!Connect() || ca_context_play(context_, 0, CA_PROP_EVENT_ID, ThemeEventId(kind), nullptr) !=
                        CA_SUCCESS) {
    DisplayBell();
  }
}

}  // namespace nv::platform
