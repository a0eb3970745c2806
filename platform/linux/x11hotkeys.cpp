#include "platform/linux/x11hotkeys.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace nv::platform {

namespace {

// Virtual-key codes of the stored words, in the ranges that map one to one
// onto a run of X key symbols.
struct KeyRun {
  std::uint8_t firstVirtualKey;
  std::uint8_t lastVirtualKey;
  std::uint32_t firstKeysym;
  bool numLockOnly;
};

constexpr KeyRun kKeyRuns[] = {
    {'A', 'Z', XK_a, false},  // the lower-case symbol is what the key gives unshifted
    {'0', '9', XK_0, false},
    {0x70, 0x87, XK_F1, false},       // F1 .. F24
    {0x60, 0x69, XK_KP_0, true},      // keypad digits, which need Num Lock
    {0x6A, 0x6D, XK_KP_Multiply, false},  // keypad * + separator -
    {0x6E, 0x6E, XK_KP_Decimal, true},
    {0x6F, 0x6F, XK_KP_Divide, false},
};

struct SingleKey {
  std::uint8_t virtualKey;
  std::uint32_t keysym;
};

constexpr SingleKey kSingleKeys[] = {
    {0x20, XK_space}, {0x21, XK_Prior}, {0x22, XK_Next},  {0x23, XK_End},
    {0x24, XK_Home},  {0x25, XK_Left},  {0x26, XK_Up},    {0x27, XK_Right},
    {0x28, XK_Down},  {0x2D, XK_Insert}, {0x2E, XK_Delete},
};

constexpr const char* kXcbEventType = "xcb_generic_event_t";
// The high bit of an event's response type marks events sent by clients.
constexpr std::uint8_t kResponseTypeMask = 0x7F;
// Key and button state above the eight modifier bits (pointer buttons held
// while the keys are pressed) has no say in which hot key it is.
constexpr std::uint16_t kModifierBits = 0xFF;

// Where a keyboard map holds no modifier for Alt, Super or Num Lock, these
// are the bits the common layouts give them.
constexpr std::uint16_t kUsualAltMask = XCB_MOD_MASK_1;
constexpr std::uint16_t kUsualNumLockMask = XCB_MOD_MASK_2;
constexpr std::uint16_t kUsualSuperMask = XCB_MOD_MASK_4;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

}  // namespace

std::optional<X11KeyChoice> KeysymOfVirtualKey(std::uint8_t virtualKey) {
  for (const KeyRun& run : kKeyRuns) {
    if (virtualKey >= run.firstVirtualKey && virtualKey <= run.lastVirtualKey) {
      return X11KeyChoice{run.firstKeysym + (virtualKey - run.firstVirtualKey), run.numLockOnly};
    }
  }
  for (const SingleKey& key : kSingleKeys) {
    if (key.virtualKey == virtualKey) return X11KeyChoice{key.keysym, false};
  }
  return std::nullopt;
}

X11HotKeys::X11HotKeys() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return;
  connection_ = x11->connection();
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  symbols_ = xcb_key_symbols_alloc(connection_);
  ReadModifierMasks();
  qGuiApp->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
  if (connection_ == nullptr) return;
  if (qGuiApp != nullptr) qGuiApp->removeNativeEventFilter(this);
  for (const auto& [id, grab] : grabs_) UngrabAll(grab);
  xcb_flush(connection_);
  xcb_key_symbols_free(symbols_);
}

bool X11HotKeys::Register(int id, HotKeyWord word) {
  if (connection_ == nullptr) return false;
  const std::optional<Grab> grab = Translate(word);
  if (!grab || HeldByAnotherId(id, *grab)) return false;

  const auto old = grabs_.find(id);
  if (old != grabs_.end() && old->second.keycode == grab->keycode &&
      old->second.modifiers == grab->modifiers && old->second.numLockOnly == grab->numLockOnly) {
    old->second.word = word;  // the same physical keys under another word
    return true;
  }
  // The new grab comes first, so a key another program holds leaves the old
  // one working.
  if (!GrabAll(*grab)) return false;
  if (old != grabs_.end()) UngrabAll(old->second);
  grabs_[id] = *grab;
  xcb_flush(connection_);
  return true;
}

void X11HotKeys::Unregister(int id) {
  const auto found = grabs_.find(id);
  if (found == grabs_.end()) return;
  UngrabAll(found->second);
  grabs_.erase(found);
  xcb_flush(connection_);
}

std::optional<X11HotKeys::Grab> X11HotKeys::Translate(HotKeyWord word) const {
  const std::optional<X11KeyChoice> key = KeysymOfVirtualKey(VirtualKeyOf(word));
  if (!key) return std::nullopt;
  std::unique_ptr<xcb_keycode_t, FreeDeleter> keycodes(
      xcb_key_symbols_get_keycode(symbols_, key->keysym));
  // The keyboard may not have the key at all.
  if (!keycodes || keycodes.get()[0] == XCB_NO_SYMBOL) return std::nullopt;

  Grab grab;
  grab.word = word;
  grab.keycode = keycodes.get()[0];
  grab.numLockOnly = key->numLockOnly;
  const std::uint8_t modifiers = ModifiersOf(word);
  if (modifiers & kHotKeyShift) grab.modifiers |= XCB_MOD_MASK_SHIFT;
  if (modifiers & kHotKeyControl) grab.modifiers |= XCB_MOD_MASK_CONTROL;
  if (modifiers & kHotKeyAlt) grab.modifiers |= masks_.alt;
  if (modifiers & kHotKeySuper) grab.modifiers |= masks_.super;
  return grab;
}

// The server would let us grab the same keys twice (a second grab by the
// same client just replaces the first), so one combination serving two hot
// keys is refused here, as another program's grab is refused by the server.
bool X11HotKeys::HeldByAnotherId(int id, const Grab& grab) const {
  for (const auto& [otherId, other] : grabs_) {
    if (otherId != id && other.keycode == grab.keycode && other.modifiers == grab.modifiers) {
      return true;
    }
  }
  return false;
}

std::vector<std::uint16_t> X11HotKeys::LockVariants(const Grab& grab) const {
  const std::uint16_t withNumLock = grab.modifiers | masks_.numLock;
  std::vector<std::uint16_t> variants = {withNumLock,
                                         static_cast<std::uint16_t>(withNumLock | XCB_MOD_MASK_LOCK)};
  if (!grab.numLockOnly) {
    variants.push_back(grab.modifiers);
    variants.push_back(grab.modifiers | XCB_MOD_MASK_LOCK);
  }
  return variants;
}

bool X11HotKeys::GrabAll(const Grab& grab) {
  const std::vector<std::uint16_t> variants = LockVariants(grab);
  std::vector<xcb_void_cookie_t> cookies;
  for (std::uint16_t modifiers : variants) {
    cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, modifiers, grab.keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  }
  // Every reply is collected before anything is undone, so no error is left
  // behind for Qt's own error handler to report.
  std::vector<bool> granted;
  bool all = true;
  for (xcb_void_cookie_t cookie : cookies) {
    XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
    granted.push_back(!error);
    all = all && !error;
  }
  if (all) return true;
  // Releasing only what was granted leaves another program's grab alone.
  for (std::size_t i = 0; i < variants.size(); ++i) {
    if (granted[i]) xcb_ungrab_key(connection_, grab.keycode, root_, variants[i]);
  }
  xcb_flush(connection_);
  return false;
}

void X11HotKeys::UngrabAll(const Grab& grab) {
  for (std::uint16_t modifiers : LockVariants(grab)) {
    xcb_ungrab_key(connection_, grab.keycode, root_, modifiers);
  }
}

void X11HotKeys::ReadModifierMasks() {
  masks_ = {kUsualAltMask, kUsualSuperMask, kUsualNumLockMask};
  XcbReply<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
      connection_, xcb_get_modifier_mapping(connection_), nullptr));
  if (!mapping) return;
  const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
  const int perModifier = mapping->keycodes_per_modifier;
  const int length = xcb_get_modifier_mapping_keycodes_length(mapping.get());

  // The modifier bit whose keys include one giving `keysym`.
  auto maskOf = [&](std::uint32_t keysym, std::uint16_t fallback) -> std::uint16_t {
    std::unique_ptr<xcb_keycode_t, FreeDeleter> wanted(
        xcb_key_symbols_get_keycode(symbols_, keysym));
    if (!wanted) return fallback;
    for (int i = 0; i < length; ++i) {
      for (const xcb_keycode_t* k = wanted.get(); *k != XCB_NO_SYMBOL; ++k) {
        if (keycodes[i] == *k) return static_cast<std::uint16_t>(1u << (i / perModifier));
      }
    }
    return fallback;
  };
  masks_.alt = maskOf(XK_Alt_L, kUsualAltMask);
  masks_.super = maskOf(XK_Super_L, kUsualSuperMask);
  masks_.numLock = maskOf(XK_Num_Lock, kUsualNumLockMask);
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != kXcbEventType || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & kResponseTypeMask) {
    case XCB_KEY_PRESS: {
      const auto* press = static_cast<const xcb_key_press_event_t*>(message);
      if (press->event != root_) return false;
      OnKeyPress(press->detail, press->state);
      return true;
    }
    case XCB_MAPPING_NOTIFY:
      xcb_refresh_keyboard_mapping(symbols_,
                                   const_cast<xcb_mapping_notify_event_t*>(
                                       static_cast<const xcb_mapping_notify_event_t*>(message)));
      OnKeyboardMappingChanged();
      return false;  // Qt follows the new map too
    default:
      return false;
  }
}

void X11HotKeys::OnKeyPress(std::uint8_t keycode, std::uint16_t state) {
  const bool numLockOn = (state & masks_.numLock) != 0;
  const std::uint16_t modifiers =
      state & kModifierBits & ~(XCB_MOD_MASK_LOCK | masks_.numLock);
  for (const auto& [id, grab] : grabs_) {
    if (grab.keycode != keycode || grab.modifiers != modifiers) continue;
    if (grab.numLockOnly && !numLockOn) continue;
    if (handler_) handler_(id);
    return;
  }
}

// A new keyboard map may move the keys to other codes: every hot key is
// grabbed again where its key now is; one that cannot be had any more is
// dropped.
void X11HotKeys::OnKeyboardMappingChanged() {
  std::map<int, Grab> previous = std::exchange(grabs_, {});
  for (const auto& [id, grab] : previous) UngrabAll(grab);
  ReadModifierMasks();
  for (const auto& [id, grab] : previous) {
    const std::optional<Grab> moved = Translate(grab.word);
    if (moved && !HeldByAnotherId(id, *moved) && GrabAll(*moved)) grabs_[id] = *moved;
  }
  xcb_flush(connection_);
}

}  // namespace nv::platform
