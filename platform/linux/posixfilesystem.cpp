#include "platform/linux/posixfilesystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace nv::platform {
namespace {

// Files the program creates: readable by everyone, like any document.
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kNewFolderMode = 0755;

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// "Not found" is told apart by whether the folder above `path` exists, the
// distinction the messages make between a missing file and a missing path.
int ErrorFromErrno(int error, const std::string& path = std::string()) {
  switch (error) {
    case ENOENT:
      return IsFolder(ParentOf(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case EWOULDBLOCK:
      return kSharingViolation;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    default:
      return kOtherError;
  }
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }  // also drops the lock
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  [[nodiscard]] std::uint64_t Size() override {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  }

  int Seek(std::uint64_t offset) override {
    position_ = offset;
    return kNoError;
  }

  // Reads until `n` bytes arrived or the file ends.
  int Read(void* buffer, std::size_t n, std::size_t* got) override {
    *got = 0;
    auto* out = static_cast<char*>(buffer);
    while (*got < n) {
      const ssize_t r = ::pread(fd_, out + *got, n - *got, static_cast<off_t>(position_));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return kOtherError;
      if (r == 0) break;
      *got += static_cast<std::size_t>(r);
      position_ += static_cast<std::uint64_t>(r);
    }
    return kNoError;
  }

  int Write(const void* buffer, std::size_t n, std::size_t* written) override {
    *written = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (*written < n) {
      const ssize_t w = ::pwrite(fd_, in + *written, n - *written, static_cast<off_t>(position_));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return ErrorFromErrno(errno);
      // A write that takes nothing makes no progress: the disk is full.
      if (w == 0) return kDiskFull;
      *written += static_cast<std::size_t>(w);
      position_ += static_cast<std::uint64_t>(w);
    }
    return kNoError;
  }

  int Flush() override {
    while (::fsync(fd_) != 0) {
      if (errno != EINTR) return ErrorFromErrno(errno);
    }
    return kNoError;
  }

 private:
  int fd_;
  std::uint64_t position_ = 0;
};

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadOnlyShared:
      return O_RDONLY | O_CLOEXEC;
    case OpenMode::kReadWriteExclusive:
      return O_RDWR | O_CLOEXEC;
    case OpenMode::kCreateExclusive:
      // Truncated only once the lock is ours: a refused second writer must
      // not have emptied the library on its way.
      return O_RDWR | O_CREAT | O_CLOEXEC;
  }
  return O_RDONLY | O_CLOEXEC;
}

}  // namespace

int PosixFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) {
  file->reset();
  int fd = -1;
  do {
    fd = ::open(path.c_str(), OpenFlags(mode), kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrorFromErrno(errno, path);
  auto opened = std::make_unique<PosixFile>(fd);
  if (IsFolder(path)) return kAccessDenied;
  if (mode != OpenMode::kReadOnlyShared) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      return errno == EWOULDBLOCK ? kSharingViolation : kOtherError;
    }
    if (mode == OpenMode::kCreateExclusive && ::ftruncate(fd, 0) != 0) {
      return ErrorFromErrno(errno);
    }
  }
  *file = std::move(opened);
  return kNoError;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return kNoError;
  }
  if (errno == EEXIST) return kOtherError;
  if (errno != EINVAL && errno != ENOSYS) return ErrorFromErrno(errno, from);
  // A file system without RENAME_NOREPLACE: check, then rename. The window
  // between the two is harmless for a single program copy.
  if (::access(to.c_str(), F_OK) == 0) return kOtherError;
  return ::rename(from.c_str(), to.c_str()) == 0 ? kNoError : ErrorFromErrno(errno, from);
}

int PosixFileSystem::CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), kNewFolderMode) == 0) return kNoError;
  if (errno == EEXIST && IsFolder(path)) return kNoError;
  return ErrorFromErrno(errno, path);
}

bool PosixFileSystem::FolderExists(const std::string& path) { return IsFolder(path); }

bool PosixFileSystem::FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int PosixFileSystem::Remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? kNoError : ErrorFromErrno(errno, path);
}

}  // namespace nv::platform
