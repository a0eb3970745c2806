#pragma once

#include "platform/api/clock.h"
#include "platform/linux/systemclock.h"

namespace nv::cli {

// The clock of --now: the wall clock stands still at the given moment, so
// every rule evaluates as it would then. The tick count keeps running, since
// new event uids mix it in to stay unique.
class FixedClock : public platform::Clock {
 public:
  explicit FixedClock(const platform::WallClockTime& now) : now_(now) {}

  [[nodiscard]] platform::WallClockTime Now() const override { return now_; }
  [[nodiscard]] std::uint32_t TickCountMs() const override { return ticks_.TickCountMs(); }

 private:
  platform::WallClockTime now_;
  platform::SystemClock ticks_;
};

}  // namespace nv::cli
