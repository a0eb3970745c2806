#pragma once

#include <cstdint>

namespace nv::platform {

// The local wall-clock time broken into calendar fields. Kept free of the
// core date types so the platform layer depends on nothing but std.
struct WallClockTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Local wall-clock time of the machine, no time zone attached.
  [[nodiscard]] virtual WallClockTime Now() const = 0;

  // Milliseconds since an arbitrary start; wraps around like a 32-bit counter.
  [[nodiscard]] virtual std::uint32_t TickCountMs() const = 0;
};

}  // namespace nv::platform
