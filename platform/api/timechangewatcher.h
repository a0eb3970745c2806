#pragma once

#include <functional>

namespace nv::platform {

// Tells the program when "now" jumped: the wall clock was set, the time zone
// changed, or the machine woke from sleep. The scheduler's due set is built
// for one day, so each of these must rebuild it at once instead of waiting
// for the next day change.
class TimeChangeWatcher {
 public:
  enum class Reason { kClockSet, kTimeZone, kResumed };
  using Callback = std::function<void(Reason reason)>;

  virtual ~TimeChangeWatcher() = default;

  // Starts watching; `callback` runs on the user-interface thread. Returns
  // false when nothing could be watched (the program then relies on its
  // daily rebuild alone).
  virtual bool Start(Callback callback) = 0;
  virtual void Stop() = 0;
};

}  // namespace nv::platform
