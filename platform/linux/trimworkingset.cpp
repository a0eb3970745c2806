/*
 * Returns free heap memory to the system through malloc_trim, keeping no padding.
 */
#include "platform/linux/trimworkingset.h"

#include <malloc.h>

namespace nv::platform {

void TrimWorkingSet() { ::malloc_trim(0); }

}  // namespace nv::platform
