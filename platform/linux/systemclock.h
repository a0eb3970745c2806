#pragma once

#include "platform/api/clock.h"

namespace nv::platform {

// The machine's local time (the TZ rules of the C library) and a monotonic
// millisecond counter.
class SystemClock : public Clock {
 public:
  [[nodiscard]] WallClockTime Now() const override;
  [[nodiscard]] std::uint32_t TickCountMs() const override;
};

}  // namespace nv::platform
