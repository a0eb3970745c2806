#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/api/files.h"

namespace nv::testing {

// A file system in memory with the faults a disk can show, so storage tests
// can make any single write, flush or read go wrong, or cut the power after
// any byte.
//
// Paths use '/' and folders are explicit: creating a file needs its parent
// folder (CreateFolder, or PutFile which makes the whole path). Sharing
// follows the real layer: one writable open per file at a time, read-only
// opens always work. Renaming never replaces an existing file.
//
// Fault counters start when a fault is armed: FailWrite(1) fails the very
// next write call, FailWrite(3) the third from now. Every fault fires once,
// except the crash, which lasts until ClearFaults (the "reboot"). Files
// opened from this object must not outlive it.
class MemoryFileSystem : public platform::FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  int Open(const std::string& path, platform::OpenMode mode,
           std::unique_ptr<platform::File>* file) override;
  int Rename(const std::string& from, const std::string& to) override;
  int CreateFolder(const std::string& path) override;
  [[nodiscard]] bool FolderExists(const std::string& path) override;
  [[nodiscard]] bool FileExists(const std::string& path) override;
  int Remove(const std::string& path) override;

  // The k-th write call from now writes nothing and fails with kOtherError.
  void FailWrite(int k);
  // The k-th write call from now writes nothing and reports a full disk.
  void DiskFullOnWrite(int k);
  // The k-th flush from now fails.
  void FailFlush(int k);
  // The k-th read from now delivers fewer bytes than asked for (at most half),
  // without an error, as a read cut short by the system would.
  void ShortRead(int k);
  // A power cut after `bytes` more bytes have been written: the write that
  // crosses the cut lands its first bytes, every later write and flush fails.
  // The file contents then are what a restart would find.
  void CrashAfterBytes(std::uint64_t bytes);
  // Disarms every fault: the machine after the restart.
  void ClearFaults();
  [[nodiscard]] bool Crashed() const;

  // Every write call since construction, failed ones included, in order.
  struct WriteRecord {
    std::string path;
    std::uint64_t offset = 0;
    std::size_t size = 0;
  };
  [[nodiscard]] const std::vector<WriteRecord>& WriteLog() const;

  // Totals since construction, to plan cut positions.
  [[nodiscard]] std::uint64_t BytesWritten() const;
  [[nodiscard]] int WriteCalls() const;
  [[nodiscard]] int FlushCalls() const;

  // Direct access to a file's bytes, bypassing sharing and faults.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> FileBytes(const std::string& path) const;
  // Creates or replaces a file, making its folders as needed.
  void PutFile(const std::string& path, std::vector<std::uint8_t> bytes);
  // Creates a folder and every missing folder above it.
  void MakeFolders(const std::string& path);
  [[nodiscard]] bool IsOpenForWriting(const std::string& path) const;

 private:
  friend class MemoryFile;
  struct Node;
  struct Faults;

  [[nodiscard]] bool ParentExists(const std::string& path) const;

  std::map<std::string, std::shared_ptr<Node>> files_;
  std::set<std::string> folders_;
  std::unique_ptr<Faults> faults_;
};

}  // namespace nv::testing
