#pragma once

#include <string>

#include "platform/api/programfolder.h"

namespace nv::platform {

// Where the program keeps its files, decided once when constructed:
// 1. $NORVANTIS_HOME when set and not empty;
// 2. else the executable's folder, when the user may write there and it is
//    not a system folder (a portable install, or a build tree);
// 3. else $XDG_DATA_HOME/Norvantis Pro/ (by default ~/.local/share/...),
//    created when missing.
// An empty path when none of them can be had.
class LinuxProgramFolder : public ProgramFolder {
 public:
  // Reads the running executable from /proc/self/exe.
  LinuxProgramFolder();
  // For tests: decides as if `executablePath` were the running program.
  explicit LinuxProgramFolder(const std::string& executablePath);

  [[nodiscard]] std::string Path() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace nv::platform
