/*
 * Looks up baked icon pixels by slot and size, giving an empty IconImage for unsupported sizes or
 * out-of-range predefined indices.
 */
#include "resources/icons/predefinedicons.h"

#include "resources/icons/bakedicons.h"

namespace nv::resources {
namespace {

// Only the two baked sizes resolve; any other size gives an empty image, never scaled pixels.
IconImage IconInSlot(int slot, int size) {
  if (size == kSmallIconSize) {
    return IconImage{size, size, baked::kSmallIcons[slot]};
  }
  if (size == kLargeIconSize) {
    return IconImage{size, size, baked::kLargeIcons[slot]};
  }
  return IconImage{};
}

}  // namespace

IconImage PredefinedTypeIcon(int index, int size) {
  // The upper bound keeps callers from reaching the undefined and quick-reminder slots that follow
  // the predefined ones.
  if (index < 0 || index >= kPredefinedTypeIconCount) {
    return IconImage{};
  }
  return IconInSlot(index, size);
}

IconImage UndefinedTypeIcon(int size) { return IconInSlot(baked::kUndefinedSlot, size); }

IconImage QuickReminderIcon(int size) { return IconInSlot(baked::kQuickReminderSlot, size); }

}  // namespace nv::resources
