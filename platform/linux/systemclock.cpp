/*
 * Gives local wall-clock time with milliseconds, and a 32-bit millisecond count from the monotonic
 * clock, which setting the clock does not move.
 */
#include "platform/linux/systemclock.h"

#include <ctime>

namespace nv::platform {

WallClockTime SystemClock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  // localtime_r applies the TZ rules without using shared static storage.
  localtime_r(&now.tv_sec, &local);
  return WallClockTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min,         local.tm_sec,     static_cast<int>(now.tv_nsec / 1000000)};
}

std::uint32_t SystemClock::TickCountMs() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The 64-bit sum cannot overflow; truncated to 32 bits, the count wraps about every 49.7 days.
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);  // wraps like the system tick count
}

}  // namespace nv::platform
