#pragma once

namespace nv {

// The caption of every message box and question the program shows.
inline constexpr const char* kApplicationTitle = "Norvantis Pro";

}  // namespace nv
