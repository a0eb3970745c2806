/*
 * Keeps files as shared Nodes in files_, keyed by path, and keeps folders as a set of paths that
 * holds "/" from construction. Open hands out MemoryFile objects that share the Node and point at
 * the single Faults record. Every write, read and flush therefore passes through the same fault
 * counters and totals. Rename and Remove only move or drop the map entry, so a handle already open
 * keeps working on the same bytes. Faults are checked on each call, and the crash state lasts
 * until ClearFaults.
 */
#include "platform/testing/memoryfilesystem.h"

#include <algorithm>
#include <cstring>

namespace nv::testing {

using platform::kAccessDenied;
using platform::kDiskFull;
using platform::kFileNotFound;
using platform::kNoError;
using platform::kOtherError;
using platform::kPathNotFound;
using platform::kSharingViolation;
using platform::OpenMode;

namespace {

// A one-shot fault fires on the call whose number (counted from 1 since it
// was armed) reaches `at`; 0 means disarmed.
struct OneShot {
  int at = 0;
  int seen = 0;

  void Arm(int k) {
    at = k;
    seen = 0;
  }
  // Counts only while armed, e.g. Arm(3) makes the next three calls return false, false, true,
  // then it disarms itself until it is armed again.
  bool Fires() {
    if (at == 0) return false;
    if (++seen < at) return false;
    at = 0;
    return true;
  }
};

}  // namespace

// Shared by the map entry and every handle opened on it, so the contents outlive Remove or Rename
// while a handle still holds them.
struct MemoryFileSystem::Node {
  std::vector<std::uint8_t> bytes;
  // Set by a writable open and cleared when that handle is destroyed, so a node has at most one
  // writable handle at a time.
  bool openForWriting = false;
};

struct MemoryFileSystem::Faults {
  OneShot writeError;
  OneShot diskFull;
  OneShot flushError;
  OneShot shortRead;
  // crashArmed keeps the cut active; crashed becomes true once a write crosses bytesBeforeCrash,
  // which is an absolute position on the bytesWritten total.
  bool crashArmed = false;
  bool crashed = false;
  std::uint64_t bytesBeforeCrash = 0;

  std::uint64_t bytesWritten = 0;
  std::vector<MemoryFileSystem::WriteRecord> writeLog;
  int writeCalls = 0;
  int flushCalls = 0;
};

namespace {

// Returns the text before the last slash: "/a/b" gives "/a", "/a" gives "/", and a path with no
// slash gives an empty string.
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

class MemoryFile : public platform::File {
 public:
  MemoryFile(std::string path, std::shared_ptr<MemoryFileSystem::Node> node,
             MemoryFileSystem::Faults* faults, bool writable)
      : path_(std::move(path)), node_(std::move(node)), faults_(faults), writable_(writable) {}

  // Only a writable handle clears the flag, so closing a read-only handle never releases another
  // handle's write lock.
  ~MemoryFile() override {
    if (writable_) node_->openForWriting = false;
  }

  [[nodiscard]] std::uint64_t Size() override { return node_->bytes.size(); }

  // Any offset is accepted; a read past the end then gives zero bytes, and a write there
  // zero-fills the gap through Put's resize.
  int Seek(std::uint64_t offset) override {
    position_ = offset;
    return kNoError;
  }

  int Read(void* buffer, std::size_t n, std::size_t* got) override {
    const auto& bytes = node_->bytes;
    std::size_t available = position_ < bytes.size() ? bytes.size() - position_ : 0;
    std::size_t take = std::min(n, available);
    // A short read halves what would have been delivered, e.g. 10 available bytes become 5; a
    // one-byte read becomes 0 yet still uses up the fault.
    if (take > 0 && faults_->shortRead.Fires()) take /= 2;
    if (take > 0) std::memcpy(buffer, bytes.data() + position_, take);
    position_ += take;
    *got = take;
    return kNoError;
  }

  int Write(const void* buffer, std::size_t n, std::size_t* written) override {
    *written = 0;
    // A write on a read-only handle fails before it is counted or logged.
    if (!writable_) return kAccessDenied;
    ++faults_->writeCalls;
    faults_->writeLog.push_back({path_, position_, n});
    // Both counters see every call, whichever fault is armed.
    const bool writeError = faults_->writeError.Fires();
    const bool diskFull = faults_->diskFull.Fires();
    // A write error or an earlier crash wins over a full disk, and none of these three cases
    // changes the file.
    if (faults_->crashed || writeError) return kOtherError;
    if (diskFull) return kDiskFull;
    std::size_t land = n;
    // Example: with bytesBeforeCrash 100 and 90 bytes already written, a 25-byte write lands 10
    // bytes, sets crashed and returns kOtherError with *written set to 10.
    if (faults_->crashArmed && faults_->bytesWritten + n > faults_->bytesBeforeCrash) {
      land = static_cast<std::size_t>(faults_->bytesBeforeCrash - faults_->bytesWritten);
      faults_->crashed = true;
    }
    Put(buffer, land);
    *written = land;
    return land == n ? kNoError : kOtherError;
  }

  // Every call is counted, but a flush never changes the contents; it fails once crashed or when
  // its one-shot fires.
  int Flush() override {
    ++faults_->flushCalls;
    if (faults_->crashed || faults_->flushError.Fires()) return kOtherError;
    return kNoError;
  }

 private:
  void Put(const void* buffer, std::size_t n) {
    auto& bytes = node_->bytes;
    // Grows the file to cover the write; any bytes between the old end and position_ become zero.
    if (bytes.size() < position_ + n) bytes.resize(position_ + n);
    if (n > 0) std::memcpy(bytes.data() + position_, buffer, n);
    position_ += n;
    faults_->bytesWritten += n;
  }

  std::string path_;  // as opened; kept for the write log only
  std::shared_ptr<MemoryFileSystem::Node> node_;
  MemoryFileSystem::Faults* faults_;
  bool writable_;
  std::uint64_t position_ = 0;
};

MemoryFileSystem::MemoryFileSystem() : faults_(std::make_unique<Faults>()) { folders_.insert("/"); }

MemoryFileSystem::~MemoryFileSystem() = default;

int MemoryFileSystem::Open(const std::string& path, OpenMode mode,
                           std::unique_ptr<platform::File>* file) {
  file->reset();
  // A folder path, with or without a trailing slash, cannot be opened as a file.
  if (folders_.count(WithoutTrailingSlash(path)) != 0) return kAccessDenied;
  auto it = files_.find(path);
  // A missing file is created only by kCreateExclusive. The parent check runs first, so a missing
  // folder gives kPathNotFound in every mode.
  if (it == files_.end()) {
    if (!ParentExists(path)) return kPathNotFound;
    if (mode != OpenMode::kCreateExclusive) return kFileNotFound;
    it = files_.emplace(path, std::make_shared<Node>()).first;
  }
  Node& node = *it->second;
  const bool writable = mode != OpenMode::kReadOnlyShared;
  if (writable) {
    // The sharing check comes before truncation, so a refused open leaves the existing bytes
    // intact.
    if (node.openForWriting) return kSharingViolation;
    node.openForWriting = true;
    // kCreateExclusive on an existing file does not fail here; it empties the file.
    if (mode == OpenMode::kCreateExclusive) node.bytes.clear();
  }
  *file = std::make_unique<MemoryFile>(path, it->second, faults_.get(), writable);
  return kNoError;
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return ParentExists(from) ? kFileNotFound : kPathNotFound;
  if (!ParentExists(to)) return kPathNotFound;
  // An existing target, file or folder, is refused, so a rename never overwrites anything.
  if (files_.count(to) != 0 || folders_.count(WithoutTrailingSlash(to)) != 0) return kOtherError;
  auto node = it->second;
  files_.erase(it);
  files_.emplace(to, std::move(node));
  return kNoError;
}

int MemoryFileSystem::CreateFolder(const std::string& path) {
  const std::string folder = WithoutTrailingSlash(path);
  // Creating a folder that already exists succeeds, but a file at that path blocks it.
  if (folders_.count(folder) != 0) return kNoError;
  if (files_.count(folder) != 0) return kOtherError;
  if (!ParentExists(folder)) return kPathNotFound;
  folders_.insert(folder);
  return kNoError;
}

bool MemoryFileSystem::FolderExists(const std::string& path) {
  return folders_.count(WithoutTrailingSlash(path)) != 0;
}

bool MemoryFileSystem::FileExists(const std::string& path) { return files_.count(path) != 0; }

int MemoryFileSystem::Remove(const std::string& path) {
  if (files_.erase(path) == 0) return ParentExists(path) ? kFileNotFound : kPathNotFound;
  return kNoError;
}

void MemoryFileSystem::FailWrite(int k) { faults_->writeError.Arm(k); }
void MemoryFileSystem::DiskFullOnWrite(int k) { faults_->diskFull.Arm(k); }
void MemoryFileSystem::FailFlush(int k) { faults_->flushError.Arm(k); }
void MemoryFileSystem::ShortRead(int k) { faults_->shortRead.Arm(k); }

void MemoryFileSystem::CrashAfterBytes(std::uint64_t bytes) {
  faults_->crashArmed = true;
  faults_->crashed = false;
  // The cut is absolute on the bytesWritten total, e.g. 500 bytes written plus CrashAfterBytes(40)
  // cuts at 540; arming also clears an earlier crash.
  faults_->bytesBeforeCrash = faults_->bytesWritten + bytes;
}

// Totals and the write log are left alone, so counts stay comparable across the simulated restart.
void MemoryFileSystem::ClearFaults() {
  Faults& f = *faults_;
  f.writeError = {};
  f.diskFull = {};
  f.flushError = {};
  f.shortRead = {};
  f.crashArmed = false;
  f.crashed = false;
}

bool MemoryFileSystem::Crashed() const { return faults_->crashed; }
const std::vector<MemoryFileSystem::WriteRecord>& MemoryFileSystem::WriteLog() const {
  return faults_->writeLog;
}
std::uint64_t MemoryFileSystem::BytesWritten() const { return faults_->bytesWritten; }
int MemoryFileSystem::WriteCalls() const { return faults_->writeCalls; }
int MemoryFileSystem::FlushCalls() const { return faults_->flushCalls; }

std::optional<std::vector<std::uint8_t>> MemoryFileSystem::FileBytes(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second->bytes;
}

// Bypasses faults and sharing; replacing keeps the existing Node, so handles already open see the
// new bytes.
void MemoryFileSystem::PutFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  MakeFolders(ParentOf(path));
  auto& node = files_[path];
  if (!node) node = std::make_shared<Node>();
  node->bytes = std::move(bytes);
}

bool MemoryFileSystem::IsOpenForWriting(const std::string& path) const {
  auto it = files_.find(path);
  return it != files_.end() && it->second->openForWriting;
}

// Walks upward and stops at the first folder that already existed, e.g. "/a/b/c" with "/a" present
// inserts "/a/b/c" and "/a/b".
void MemoryFileSystem::MakeFolders(const std::string& path) {
  std::string folder = WithoutTrailingSlash(path);
  while (!folder.empty() && folders_.insert(folder).second) folder = ParentOf(folder);
}

bool MemoryFileSystem::ParentExists(const std::string& path) const {
  return folders_.count(ParentOf(WithoutTrailingSlash(path))) != 0;
}

}  // namespace nv::testing
