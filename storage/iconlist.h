#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nv {

class TransferReader;
class TransferWriter;

// A small picture for a type or a quick reminder: 32-bit straight-alpha
// pixels 0xAARRGGBB, row-major from the top-left. The alpha channel is the
// mask, so no separate mask bitmap exists.
class Icon {
 public:
  Icon() = default;
  // A fully transparent icon.
  Icon(int width, int height);
  // Copies width × height pixels from `argb`.
  Icon(int width, int height, const std::uint32_t* argb);

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] bool IsNull() const { return pixels_.empty(); }
  [[nodiscard]] const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  [[nodiscard]] std::uint32_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, std::uint32_t argb) { pixels_[Index(x, y)] = argb; }

  friend bool operator==(const Icon&, const Icon&) = default;

 private:
  [[nodiscard]] std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// An ordered list of square icons of one fixed size, 16 or 32 pixels; the
// types catalogue and the quick reminders keep one icon per entry at the
// entry's position.
//
// Icon-list stream (our own format, little-endian):
//
//   offset  size  content
//        0     4  magic "NVIL"
//        4     4  stream version, 1
//        8     4  icon size in pixels (16 or 32); every icon is size × size
//       12     4  icon count
//       16   ...  count icons, each size × size pixels of 4 bytes (0xAARRGGBB
//                 as a little-endian 32-bit value), row-major from the top-left
//
// Reading checks the magic, the version and the size before anything else,
// and refuses a count whose pixels would not fit in the bytes that remain, so
// a damaged or hostile stream never makes it allocate or read beyond them.
class IconList {
 public:
  static constexpr int kSmall = 16;
  static constexpr int kLarge = 32;

  // `size` must be kSmall or kLarge.
  explicit IconList(int size = kSmall);

  [[nodiscard]] int IconSize() const { return size_; }
  [[nodiscard]] int Count() const { return static_cast<int>(icons_.size()); }
  [[nodiscard]] const Icon& At(int index) const { return icons_[static_cast<std::size_t>(index)]; }

  // An icon of another size is refused: scaling is the shell's business,
  // where a proper filter is at hand.
  [[nodiscard]] bool Add(const Icon& icon);
  [[nodiscard]] bool Replace(int index, const Icon& icon);
  void Remove(int index);
  void Clear() { icons_.clear(); }

  void Write(TransferWriter& out) const;
  // Replaces the list by the stream's icons. The stream must hold icons of
  // this list's size. On failure the list is left empty and the reader
  // carries the reason.
  [[nodiscard]] bool Read(TransferReader& in);

  friend bool operator==(const IconList&, const IconList&) = default;

 private:
  [[nodiscard]] bool Fits(const Icon& icon) const {
    return icon.Width() == size_ && icon.Height() == size_;
  }

  int size_;
  std::vector<Icon> icons_;
};

// The program's own drawings, at IconList::kSmall or IconList::kLarge pixels.
// `row` is a predefined type's position, 0 (Alarm) to 10 (TV program).
[[nodiscard]] Icon PredefinedTypeIconAt(int row, int size);
[[nodiscard]] Icon UndefinedTypeIconAt(int size);
// The icon a new type or a new quick reminder starts with.
[[nodiscard]] Icon StandardIconAt(int size);

}  // namespace nv
