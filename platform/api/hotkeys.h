#pragma once

#include <cstdint>
#include <functional>

namespace nv::platform {

// A hot-key word as the settings and the options pages keep it: the key's
// virtual-key code in the low byte, modifier flags in the high byte. The
// codes are the ones of the original desktop platform ('A'..'Z', '0'..'9',
// 0x70 F1 ...), so stored settings keep their meaning on every system.
using HotKeyWord = std::uint16_t;

enum HotKeyModifier : std::uint8_t {
  kHotKeyShift = 0x1,
  kHotKeyControl = 0x2,
  kHotKeyAlt = 0x4,
  // The "extended" flag of the stored word; registered as the Super (Windows)
  // key, as the program always did.
  kHotKeySuper = 0x8,
};

[[nodiscard]] constexpr std::uint8_t VirtualKeyOf(HotKeyWord word) { return word & 0xFF; }
[[nodiscard]] constexpr std::uint8_t ModifiersOf(HotKeyWord word) { return word >> 8; }
[[nodiscard]] constexpr HotKeyWord MakeHotKeyWord(std::uint8_t virtualKey, std::uint8_t modifiers) {
  return static_cast<HotKeyWord>((modifiers << 8) | virtualKey);
}

// System-wide key combinations that reach the program whichever window has
// the keyboard. Each registration is known by a small identifier the caller
// picks; a press calls the handler with it on the user-interface thread.
class HotKeys {
 public:
  using Handler = std::function<void(int id)>;

  virtual ~HotKeys() = default;

  virtual void SetHandler(Handler handler) = 0;

  // Makes `word` the key combination of `id`, replacing the one `id` had.
  // False when the combination cannot be had: another program (or another
  // identifier of ours) holds it, the key has no counterpart here, or the
  // desktop offers no global keys at all. On false, whatever `id` had before
  // stays registered.
  [[nodiscard]] virtual bool Register(int id, HotKeyWord word) = 0;

  // Releases the combination of `id`; nothing when it has none.
  virtual void Unregister(int id) = 0;
};

}  // namespace nv::platform
