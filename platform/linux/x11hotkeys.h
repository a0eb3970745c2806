#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/api/hotkeys.h"

struct xcb_connection_t;
struct _XCBKeySymbols;

namespace nv::platform {

// What an X server needs to know of a stored virtual-key code: the key
// symbol, and whether the key only gives that symbol while Num Lock is on
// (the digits and the decimal point of the numeric keypad).
struct X11KeyChoice {
  std::uint32_t keysym = 0;
  bool numLockOnly = false;

  friend bool operator==(const X11KeyChoice&, const X11KeyChoice&) = default;
};

// The key symbol of a virtual-key code: letters, digits, F1-F24, the arrows,
// Home/End/Page Up/Page Down/Insert/Delete, Space and the numeric keypad.
// Nothing for any other code.
[[nodiscard]] std::optional<X11KeyChoice> KeysymOfVirtualKey(std::uint8_t virtualKey);

// Global hot keys as passive key grabs on the root window of Qt's own X
// connection, read back through a native event filter. Each combination is
// grabbed with and without Caps Lock and Num Lock, so a lock key that is on
// does not turn the hot key off.
//
// Where Qt does not run on X (Wayland without XWayland, the offscreen
// platform) there is no way to grab a key for the whole desktop, and every
// registration fails.
class X11HotKeys : public HotKeys, public QAbstractNativeEventFilter {
 public:
  // Needs a QGuiApplication; installs the event filter when it runs on X.
  X11HotKeys();
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  // Whether global keys can be had at all in this session.
  [[nodiscard]] bool Available() const { return connection_ != nullptr; }

  void SetHandler(Handler handler) override { handler_ = std::move(handler); }
  [[nodiscard]] bool Register(int id, HotKeyWord word) override;
  void Unregister(int id) override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // One registration as the server sees it.
  struct Grab {
    HotKeyWord word = 0;
    std::uint8_t keycode = 0;
    std::uint16_t modifiers = 0;  // X modifier mask without the lock keys
    bool numLockOnly = false;
  };
  // The X masks of the modifiers whose bit differs between keyboard layouts.
  struct ModifierMasks {
    std::uint16_t alt = 0;
    std::uint16_t super = 0;
    std::uint16_t numLock = 0;
  };

  [[nodiscard]] std::optional<Grab> Translate(HotKeyWord word) const;
  [[nodiscard]] bool HeldByAnotherId(int id, const Grab& grab) const;
  // The modifier masks a grab is made under: each state of the lock keys.
  [[nodiscard]] std::vector<std::uint16_t> LockVariants(const Grab& grab) const;
  [[nodiscard]] bool GrabAll(const Grab& grab);
  void UngrabAll(const Grab& grab);
  void ReadModifierMasks();
  void OnKeyPress(std::uint8_t keycode, std::uint16_t state);
  void OnKeyboardMappingChanged();

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  _XCBKeySymbols* symbols_ = nullptr;
  ModifierMasks masks_;
  std::map<int, Grab> grabs_;
  Handler handler_;
};

}  // namespace nv::platform
