/*
 * Reads the kernel's name and release through uname. Only a Linux kernel whose major version is at
 * least 3 is reported as unsupported otherwise; whatever cannot be read counts as supported.
 */
#include "platform/linux/supportedsystem.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

namespace nv::platform {

namespace {

constexpr int kMinKernelMajor = 3;

}  // namespace

SystemVersion CheckSupportedSystem() {
  SystemVersion version;
  utsname name{};
  if (::uname(&name) != 0) return version;  // cannot tell: let it run
  // Only the leading numbers are read, so "6.1.0-generic" gives major 6 and minor 1.
  if (std::sscanf(name.release, "%d.%d", &version.major, &version.minor) != 2) return version;
  version.supported = std::strcmp(name.sysname, "Linux") == 0 && version.major >= kMinKernelMajor;
  return version;
}

}  // namespace nv::platform
