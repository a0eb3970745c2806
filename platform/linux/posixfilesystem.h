#pragma once

#include "platform/api/files.h"

namespace nv::platform {

// Files over POSIX. The two writable modes take a non-blocking exclusive
// lock (flock) on the file, so a second writer, in this process or another,
// is refused with kSharingViolation while readers are never held up.
// Flush is fsync. Rename never replaces an existing file: the caller keeps
// whatever is already at the target (an earlier backup, say).
class PosixFileSystem : public FileSystem {
 public:
  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override;
  int Rename(const std::string& from, const std::string& to) override;
  int CreateFolder(const std::string& path) override;
  [[nodiscard]] bool FolderExists(const std::string& path) override;
  [[nodiscard]] bool FileExists(const std::string& path) override;
  int Remove(const std::string& path) override;
};

}  // namespace nv::platform
