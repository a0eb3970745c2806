#pragma once

#include <cstdint>

#include "resources/icons/predefinedicons.h"

// The tables that the icon baker generates, shared by the baker (which
// writes them) and predefinedicons.cpp (which reads them).
namespace nv::resources::baked {

// Each drawing's slot in the tables: the predefined types in catalogue
// order, then the undefined type, then the quick-reminder icon.
inline constexpr int kUndefinedSlot = kPredefinedTypeIconCount;
inline constexpr int kQuickReminderSlot = kPredefinedTypeIconCount + 1;
inline constexpr int kSlotCount = kPredefinedTypeIconCount + 2;

// kSmallIconSize x kSmallIconSize and kLargeIconSize x kLargeIconSize
// pixels per slot, straight 0xAARRGGBB.
extern const std::uint32_t* const kSmallIcons[kSlotCount];
extern const std::uint32_t* const kLargeIcons[kSlotCount];

}  // namespace nv::resources::baked
