#pragma once

#include "platform/api/timechangewatcher.h"

namespace nv::testing {

// A time-change watcher that the test fires by hand.
class FakeTimeChangeWatcher : public platform::TimeChangeWatcher {
 public:
  bool Start(Callback callback) override {
    callback_ = std::move(callback);
    return true;
  }
  void Stop() override { callback_ = nullptr; }

  [[nodiscard]] bool Watching() const { return static_cast<bool>(callback_); }
  void Fire(Reason reason = Reason::kClockSet) {
    if (callback_) callback_(reason);
  }

 private:
  Callback callback_;
};

}  // namespace nv::testing
