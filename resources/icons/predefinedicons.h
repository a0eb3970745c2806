#pragma once

#include <cstdint>

// The icons of the predefined event types, of the undefined type and of a
// new quick reminder, as plain 32-bit images. They are drawn as SVG beside
// this file and baked into the program at build time, so the storage layer
// can build its icon lists without a toolkit.
namespace nv::resources {

// One baked icon. Pixels are straight (not premultiplied) 0xAARRGGBB, row by
// row from the top; the data lives for the whole run. A request for an icon
// that does not exist gives the empty image: 0 x 0 with no pixels.
struct IconImage {
  int width = 0;
  int height = 0;
  const std::uint32_t* argb = nullptr;

  [[nodiscard]] bool IsEmpty() const { return argb == nullptr; }
};

// The catalogue holds every icon in these two sizes (its two icon lists).
inline constexpr int kSmallIconSize = 16;
inline constexpr int kLargeIconSize = 32;

// Alarm, Anniversary, Appointment, Birthday, Phone Call, Holiday, Internet,
// Meeting, Payment, Travel, TV program: the catalogue's predefined order.
inline constexpr int kPredefinedTypeIconCount = 11;

// `index` is the predefined type's position (0 = Alarm ... 10 = TV program);
// `size` is kSmallIconSize or kLargeIconSize.
[[nodiscard]] IconImage PredefinedTypeIcon(int index, int size);
// The neutral icon shown for an event whose type is not in the catalogue.
[[nodiscard]] IconImage UndefinedTypeIcon(int size);
// The standard icon of a new quick reminder and of a new event type.
[[nodiscard]] IconImage QuickReminderIcon(int size);

}  // namespace nv::resources
