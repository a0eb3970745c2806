#pragma once

#include <string>

namespace nv::platform {

// Where the program keeps its library, types, quick reminders, backups and
// sounds: the executable's folder when it is writable (a portable install),
// otherwise the per-user data folder; NORVANTIS_HOME overrides both.
class ProgramFolder {
 public:
  virtual ~ProgramFolder() = default;

  // The folder with a trailing separator, or an empty text when it cannot
  // be determined.
  [[nodiscard]] virtual std::string Path() const = 0;
};

}  // namespace nv::platform
