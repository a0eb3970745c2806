/*
 * Serves a wall-clock time and tick count that change only through Set and SetTicks, so every read
 * in a test sees the same values until the test moves them.
 */
#pragma once

#include "platform/api/clock.h"

namespace nv::testing {

// A clock that stands still until the test moves it.
class FakeClock : public platform::Clock {
 public:
  FakeClock() = default;
  explicit FakeClock(const platform::WallClockTime& now) : now_(now) {}

  [[nodiscard]] platform::WallClockTime Now() const override { return now_; }
  [[nodiscard]] std::uint32_t TickCountMs() const override { return ticks_; }

  void Set(const platform::WallClockTime& now) { now_ = now; }
  // Seconds default to zero, and the last field, which this overload cannot set, is always 0.
  void Set(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    now_ = {year, month, day, hour, minute, second, 0};
  }
  void SetTicks(std::uint32_t ticks) { ticks_ = ticks; }

 private:
  platform::WallClockTime now_{2009, 1, 1, 12, 0, 0, 0};
  std::uint32_t ticks_ = 1000;
};

}  // namespace nv::testing
