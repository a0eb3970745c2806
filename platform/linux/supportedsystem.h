#pragma once

namespace nv::platform {

struct SystemVersion {
  bool supported = true;
  int major = 0;
  int minor = 0;
};

// Whether the program can run here. It needs a Linux kernel that tells a
// timer when the wall clock is set (TFD_TIMER_CANCEL_ON_SET, Linux 3.0), so
// a reminder is never held back by a clock change; every desktop system
// in use today has one.
[[nodiscard]] SystemVersion CheckSupportedSystem();

}  // namespace nv::platform
