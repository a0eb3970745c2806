#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace nv::platform {

// Platform error numbers. The storage layer and its messages distinguish
// exactly these cases; every other failure is reported as kOtherError.
enum PlatformError : int {
  kNoError = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kSharingViolation = 32,
  kDiskFull = 112,
  kOtherError = 1000,
};

// An open file. Offsets are absolute; every call reports a PlatformError.
class File {
 public:
  virtual ~File() = default;

  [[nodiscard]] virtual std::uint64_t Size() = 0;
  virtual int Seek(std::uint64_t offset) = 0;
  // Reads up to `n` bytes; `*got` tells how many arrived (short at end of file).
  virtual int Read(void* buffer, std::size_t n, std::size_t* got) = 0;
  // Writes `n` bytes; `*written` tells how many were written before a failure.
  virtual int Write(const void* buffer, std::size_t n, std::size_t* written) = 0;
  // Asks the system to put the file's buffers on disk.
  virtual int Flush() = 0;
};

enum class OpenMode {
  // Existing file, read and write; other processes may read it but not
  // open it for writing while we hold it (the open library).
  kReadWriteExclusive,
  // Existing file, read only; never blocks nor is blocked by a writer.
  kReadOnlyShared,
  // Create or truncate, read and write, same sharing as kReadWriteExclusive.
  kCreateExclusive,
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const std::string& path, OpenMode mode,
                   std::unique_ptr<File>* file) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int CreateFolder(const std::string& path) = 0;
  [[nodiscard]] virtual bool FolderExists(const std::string& path) = 0;
  [[nodiscard]] virtual bool FileExists(const std::string& path) = 0;
  virtual int Remove(const std::string& path) = 0;
};

}  // namespace nv::platform
