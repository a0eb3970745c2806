#pragma once

namespace nv::platform {

// Gives the heap's free memory back to the system. The program idles in the
// background for days; after start-up and after each daily rebuild most of
// what it allocated is free again and need not stay resident.
void TrimWorkingSet();

}  // namespace nv::platform
