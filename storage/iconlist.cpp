/*
 * Keeps an ordered list of square icons of one size, each a vector of 32-bit ARGB pixels, and
 * moves the list to and from a transfer stream. Write puts out magic, version, icon size, count,
 * then every pixel of each icon in list order; Read expects exactly that. Read checks the header
 * and the count against the bytes left before allocating, and collects the icons in a separate
 * list that is swapped in only at the end. Because Read first clears the list, a failed read
 * leaves it empty. The last three functions turn bundled drawings into icons of the asked size.
 */
#include "storage/iconlist.h"

#include <new>

#include "core/transferstream.h"
#include "resources/icons/predefinedicons.h"

namespace nv {
namespace {

constexpr std::uint32_t kStreamMagic = 0x4C49564E;  // "NVIL" read as a little-endian word
constexpr std::uint32_t kStreamVersion = 1;
constexpr std::size_t kBytesPerPixel = 4;

bool IsKnownSize(std::uint32_t size) {
  return size == IconList::kSmall || size == IconList::kLarge;
}

// A drawing that is missing or of another size becomes a transparent icon,
// so a list never loses its one-icon-per-entry shape over a resource.
Icon FromImage(const resources::IconImage& image, int size) {
  if (image.IsEmpty() || image.width != size || image.height != size) return Icon(size, size);
  return Icon(image.width, image.height, image.argb);
}

}  // namespace

Icon::Icon(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u) {}

// Copies width × height words from argb, so the caller must supply at least that many.
Icon::Icon(int width, int height, const std::uint32_t* argb)
    : width_(width), height_(height),
      pixels_(argb, argb + static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

IconList::IconList(int size) : size_(size) {}

bool IconList::Add(const Icon& icon) {
  if (!Fits(icon)) return false;
  try {
    icons_.push_back(icon);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool IconList::Replace(int index, const Icon& icon) {
  // On a misfit or an index outside 0..Count()-1 the list is left unchanged.
  if (!Fits(icon) || index < 0 || index >= Count()) return false;
  icons_[static_cast<std::size_t>(index)] = icon;
  return true;
}

void IconList::Remove(int index) {
  // An index outside the list is ignored.
  if (index < 0 || index >= Count()) return;
  icons_.erase(icons_.begin() + index);
}

void IconList::Write(TransferWriter& out) const {
  out.U32(kStreamMagic);
  out.U32(kStreamVersion);
  out.U32(static_cast<std::uint32_t>(size_));
  out.U32(static_cast<std::uint32_t>(icons_.size()));
  for (const Icon& icon : icons_) {
    for (std::uint32_t pixel : icon.Pixels()) out.U32(pixel);
  }
}

bool IconList::Read(TransferReader& in) {
  icons_.clear();
  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  std::uint32_t size = 0;
  std::uint32_t count = 0;
  if (!in.U32(&magic) || !in.U32(&version) || !in.U32(&size) || !in.U32(&count)) return false;
  if (magic != kStreamMagic || version != kStreamVersion || !IsKnownSize(size) ||
      static_cast<int>(size) != size_) {
    in.FailFormat();
    return false;
  }
  // For the 16×16 list, 16 × 16 × 4 = 1024 bytes per icon.
  const std::size_t bytesPerIcon = std::size_t{size} * size * kBytesPerPixel;
  // Dividing instead of multiplying keeps a huge count from overflowing: with 8192 bytes left and
  // 1024 per icon, any count above 8 is rejected.
  if (count > in.Remaining() / bytesPerIcon) {
    in.FailFormat();
    return false;
  }
  IconList read(size_);
  std::vector<std::uint32_t> pixels(std::size_t{size} * size);
  for (std::uint32_t i = 0; i < count; ++i) {
    for (std::uint32_t& pixel : pixels) {
      if (!in.U32(&pixel)) return false;
    }
    // Add can still refuse the icon when memory runs out; the read then fails with the list empty.
    if (!read.Add(Icon(size_, size_, pixels.data()))) return false;
  }
  icons_.swap(read.icons_);
  return true;
}

Icon PredefinedTypeIconAt(int row, int size) { return FromImage(resources::PredefinedTypeIcon(row, size), size); }

Icon UndefinedTypeIconAt(int size) { return FromImage(resources::UndefinedTypeIcon(size), size); }

Icon StandardIconAt(int size) { return FromImage(resources::QuickReminderIcon(size), size); }

}  // namespace nv
