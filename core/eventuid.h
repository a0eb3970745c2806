#pragma once

#include <cstdint>
#include <optional>

#include "core/datetime.h"

namespace nv {

class CEvent;

// The uid an event receives when it is first stored: the checksum (crc32.h)
// of its library record with the uid field zero, continued over the 8 bytes
// of `now` (its double) and the 4 bytes of `tickCount` (milliseconds since
// system start), so two events with the same content still differ.
// The record counts with its used length, not the whole capacity of a
// buffer it might sit in: the spare capacity is zero fill and adds nothing.
// Never 0, which means "no uid yet". Nothing when memory runs out.
[[nodiscard]] std::optional<std::uint32_t> ComputeEventUid(const CEvent& event, const DateTime& now,
                                                           std::uint32_t tickCount);

}  // namespace nv
