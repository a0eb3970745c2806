#include "storage/libraryfile.h"

#include <cstring>
#include <utility>

#include "core/crc32.h"
#include "platform/api/services.h"
#include "storage/libraryreports.h"

namespace nv {
namespace {

constexpr char kMagic[] = {'N', 'O', 'R', 'V', 'A', 'N', 'T', 'I', 'S'};
constexpr std::size_t kVersionOffset = 10;
constexpr std::size_t kCreatedWordOffset = 14;
constexpr std::size_t kBlockSizeOffset = 18;
constexpr std::size_t kEntryCountOffset = 22;
constexpr std::size_t kEntrySizeOffset = 26;
// Written on create and never checked: a file of this format always has it.
constexpr std::uint32_t kCreatedWord = 256;
constexpr std::uint32_t kEntrySize = 2;

// The older versions Open converts, with the extension their backup gets.
struct OlderVersion {
  std::uint32_t version;
  const char* backupExtension;
};
constexpr OlderVersion kOlderVersions[] = {
    {0x00010001, "VR1"}, {0x00020002, "VR2"}, {0x00020003, "VR3"},
    {0x00020004, "VR4"}, {0x00020005, "VR5"}, {0x00030000, "VR6"},
};

// The commit record (design note in the header file). It lives in header
// bytes that no version of the program reads, so files stay readable by
// older copies, and the checksum keeps whatever they left there from ever
// being taken for a record.
constexpr std::size_t kCommitRecordOffset = 46;
constexpr std::size_t kCommitRecordRoom = kLibraryHeaderSize - kCommitRecordOffset;
constexpr std::uint32_t kCommitTag = 0x5243564E;  // "NVCR"
constexpr std::size_t kCommitHeadBytes = 6;       // tag, count
constexpr std::size_t kCommitPairBytes = 4;       // entry number, value
constexpr std::size_t kCommitCrcBytes = 4;
constexpr std::size_t kMaxCommitPairs =
    (kCommitRecordRoom - kCommitHeadBytes - kCommitCrcBytes) / kCommitPairBytes;
// A replace sets the entries of the new chain and clears those of the old.
static_assert(kMaxCommitPairs >= 2 * kMaxChainBlocks, "a commit record must hold any change");

std::uint16_t LoadU16(const std::uint8_t* in) {
  return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

std::uint32_t LoadU32(const std::uint8_t* in) {
  return LoadU16(in) | (static_cast<std::uint32_t>(LoadU16(in + 2)) << 16);
}

void StoreU16(std::uint8_t* out, std::uint16_t value) {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
}

void StoreU32(std::uint8_t* out, std::uint32_t value) {
  StoreU16(out, static_cast<std::uint16_t>(value));
  StoreU16(out + 2, static_cast<std::uint16_t>(value >> 16));
}

bool IsBlockNumber(int block) { return block >= kFirstBlock && block <= kLastBlock; }

const OlderVersion* FindOlderVersion(std::uint32_t version) {
  for (const auto& older : kOlderVersions) {
    if (older.version == version) return &older;
  }
  return nullptr;
}

bool HasMagic(const CLibraryFile::HeaderBytes& header) {
  return std::memcmp(header.data(), kMagic, sizeof kMagic) == 0;
}

// Open's header check, in its order: magic, geometry of the current
// version, then the version itself.
int CheckHeader(const CLibraryFile::HeaderBytes& header) {
  if (!HasMagic(header)) return kLibBadFormat;
  const std::uint32_t version = LoadU32(header.data() + kVersionOffset);
  if (version == kLibraryVersion) {
    const bool geometry = LoadU32(header.data() + kBlockSizeOffset) == kLibraryBlockSize &&
                          LoadU32(header.data() + kEntryCountOffset) == kLibraryTableEntries &&
                          LoadU32(header.data() + kEntrySizeOffset) == kEntrySize;
    return geometry ? kLibOk : kLibBadFormat;
  }
  return FindOlderVersion(version) != nullptr ? kLibOldVersion : kLibUnknownVersion;
}

CLibraryFile::HeaderBytes FreshHeader() {
  CLibraryFile::HeaderBytes header{};
  std::memcpy(header.data(), kMagic, sizeof kMagic);
  StoreU32(header.data() + kVersionOffset, kLibraryVersion);
  StoreU32(header.data() + kCreatedWordOffset, kCreatedWord);
  StoreU32(header.data() + kBlockSizeOffset, kLibraryBlockSize);
  StoreU32(header.data() + kEntryCountOffset, kLibraryTableEntries);
  StoreU32(header.data() + kEntrySizeOffset, kEntrySize);
  return header;
}

}  // namespace

struct CLibraryFile::TableChanges {
  std::size_t count = 0;
  std::array<std::uint16_t, kMaxCommitPairs> entry{};
  std::array<std::uint16_t, kMaxCommitPairs> value{};
};

namespace {

using TableChanges = CLibraryFile::TableChanges;

// False when more entries differ than a commit record can hold; the limits
// on chains (I2) keep every real change far below that.
bool CollectChanges(const CLibraryFile::Table& before, const CLibraryFile::Table& after,
                    TableChanges* changes) {
  changes->count = 0;
  for (int i = 0; i < kLibraryTableEntries; ++i) {
    if (before[i] == after[i]) continue;
    if (changes->count == kMaxCommitPairs) return false;
    changes->entry[changes->count] = static_cast<std::uint16_t>(i);
    changes->value[changes->count] = after[i];
    ++changes->count;
  }
  return true;
}

std::size_t EncodeCommitRecord(const TableChanges& changes, std::uint8_t* out) {
  StoreU32(out, kCommitTag);
  StoreU16(out + 4, static_cast<std::uint16_t>(changes.count));
  std::uint8_t* pair = out + kCommitHeadBytes;
  for (std::size_t i = 0; i < changes.count; ++i, pair += kCommitPairBytes) {
    StoreU16(pair, changes.entry[i]);
    StoreU16(pair + 2, changes.value[i]);
  }
  const std::size_t covered = static_cast<std::size_t>(pair - out);
  StoreU32(pair, Crc32(out, covered));
  return covered + kCommitCrcBytes;
}

// Replays a whole commit record over `table` (I5); a torn or foreign one is
// ignored. True when the table changed, i.e. the change's table write did
// not reach the disk whole.
bool ReplayCommitRecord(const CLibraryFile::HeaderBytes& header, CLibraryFile::Table* table) {
  const std::uint8_t* record = header.data() + kCommitRecordOffset;
  if (LoadU32(record) != kCommitTag) return false;
  const std::size_t count = LoadU16(record + 4);
  if (count > kMaxCommitPairs) return false;
  const std::size_t covered = kCommitHeadBytes + count * kCommitPairBytes;
  if (Crc32(record, covered) != LoadU32(record + covered)) return false;
  const std::uint8_t* pairs = record + kCommitHeadBytes;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsBlockNumber(LoadU16(pairs + i * kCommitPairBytes))) return false;  // I1
  }
  bool changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t entry = LoadU16(pairs + i * kCommitPairBytes);
    const std::uint16_t value = LoadU16(pairs + i * kCommitPairBytes + 2);
    changed = changed || (*table)[entry] != value;
    (*table)[entry] = value;
  }
  return changed;
}

void ClearCommitRecord(CLibraryFile::HeaderBytes* header) {
  std::memset(header->data() + kCommitRecordOffset, 0, kCommitRecordRoom);
}

platform::FileSystem& Files() { return *platform::Current().files; }

}  // namespace

CLibraryFile::CLibraryFile() = default;
CLibraryFile::~CLibraryFile() = default;

// ---- Opening and creating ----------------------------------------------

int CLibraryFile::Open(const std::string& path) {
  Close();
  const int openError = Files().Open(path, platform::OpenMode::kReadWriteExclusive, &file_);
  if (openError == platform::kFileNotFound) {
    ReportOpenError(kOpenErrorWillCreate, path);
    return CreateInPlaceOfMissing(path);
  }
  if (openError != platform::kNoError) {
    ReportOpenError(openError, path);
    return kLibOpenFailed;
  }
  HeaderBytes header{};
  int result = ReadHeader(&header);
  if (result == kLibOk) result = CheckHeader(header);
  if (result == kLibOldVersion) {
    result = ConvertOldLibrary(path, LoadU32(header.data() + kVersionOffset));
  }
  if (result == kLibOk) result = LoadCommittedTable();
  if (result != kLibOk) Close();
  return result;
}

int CLibraryFile::ConvertOldLibrary(const std::string& path, std::uint32_t oldVersion) {
  Close();
  const std::string programFolder = platform::Current().programFolder->Path();
  if (programFolder.empty()) return kLibInternal;
  const std::string backupFolder = programFolder + kBackupFolderName;
  if (!Files().FolderExists(backupFolder) && Files().CreateFolder(backupFolder) != 0) {
    ReportStorageError("The system cannot create the folder\n" + backupFolder);
    return kLibOpenFailed;
  }
  const OlderVersion* older = FindOlderVersion(oldVersion);
  if (older == nullptr) return kLibOpenFailed;
  std::string backupPath = backupFolder + "/" + kLibraryFileName;
  const auto dot = backupPath.find_last_of('.');
  if (dot == std::string::npos) return kLibInternal;
  backupPath = backupPath.substr(0, dot + 1) + older->backupExtension;

  platform::MessageRequest question;
  question.text =
      "The library was created with old version of the program.\n"
      "It will be converted to the new format.\nThe old file will be saved as\n" +
      backupPath + "\nDo you want to continue?";
  question.caption = kApplicationTitle;
  question.icon = platform::MessageIcon::kWarning;
  question.buttons = platform::MessageButtons::kOkCancel;
  if (platform::Current().messageBoxes->Show(question) != platform::MessageAnswer::kOk) {
    return kLibOpenFailed;
  }
  // Never over an earlier backup: the rename fails instead and says so.
  if (Files().Rename(path, backupPath) != platform::kNoError) {
    ReportStorageError("The system cannot rename the file\n" + path + " to\n" + backupPath);
    return kLibOpenFailed;
  }
  const int created = CreateInPlaceOfMissing(path);
  if (created != kLibOk) return created;
  if (!importer_) return kLibOk;
  return importer_(backupPath, *this);
}

// Open's last step: the committed table (I5). When the commit record had to
// be replayed, the table on disk is put right at once, so that the next
// change's record need only cover that change.
int CLibraryFile::LoadCommittedTable() {
  bool replayed = false;
  int result = ReadCommittedTable(&replayed);
  if (result == kLibOk && replayed) {
    result = WriteTable();
    if (result == kLibOk) result = Flush();
  }
  if (result == kLibOk) version_ = kLibraryVersion;
  return result;
}

int CLibraryFile::Create(const std::string& path) {
  Close();
  const int createError = Files().Open(path, platform::OpenMode::kCreateExclusive, &file_);
  if (createError != platform::kNoError) {
    ReportOpenError(createError, path);
    return createError;
  }
  table_.fill(kEntryFree);
  int result = WriteHeader(FreshHeader());
  if (result == kLibOk) result = WriteTable();
  if (result == kLibOk) result = Flush();
  if (result != kLibOk) {
    Close();
    return result;
  }
  version_ = kLibraryVersion;
  return kLibOk;
}

// A library written in place could be cut short by a crash before its table
// is complete, and such a stub would fail every later start with a read
// error. So the new library is written beside its name and renamed into
// place only when whole; a crash leaves just the stub beside it, which the
// next start overwrites. Only for a path where no file exists.
int CLibraryFile::CreateInPlaceOfMissing(const std::string& path) {
  const std::string partPath = path + kPartialSuffix;
  if (Create(partPath) != kLibOk) return kLibCreateFailed;
  Close();
  const int renameError = Files().Rename(partPath, path);
  if (renameError != platform::kNoError) {
    ReportOpenError(renameError, path);
    return kLibCreateFailed;
  }
  const int openError = Files().Open(path, platform::OpenMode::kReadWriteExclusive, &file_);
  if (openError != platform::kNoError) {
    ReportOpenError(openError, path);
    return kLibCreateFailed;
  }
  table_.fill(kEntryFree);
  version_ = kLibraryVersion;
  return kLibOk;
}

int CLibraryFile::CreateFrom(const std::string& path, CLibraryFile& mainLibrary) {
  int result = Create(path);
  if (result != kLibOk) return result;
  HeaderBytes header{};
  result = mainLibrary.ReadHeader(&header);
  if (result != kLibOk) return result;
  // The main library's commit record names its own entries; replayed over
  // the new, empty table it would invent records.
  ClearCommitRecord(&header);
  result = WriteHeader(header);
  return result == kLibOk ? Flush() : result;
}

int CLibraryFile::OpenForImport(const std::string& path) {
  Close();
  const int openError = Files().Open(path, platform::OpenMode::kReadWriteExclusive, &file_);
  if (openError != platform::kNoError) {
    ReportOpenError(openError, path);
    return kLibOpenFailed;
  }
  return kLibOk;
}

int CLibraryFile::OpenReadOnly(const std::string& path) {
  Close();
  if (Files().Open(path, platform::OpenMode::kReadOnlyShared, &file_) != platform::kNoError) {
    file_.reset();
    return kLibOpenFailed;
  }
  HeaderBytes header{};
  int result = ReadHeader(&header);
  if (result == kLibOk) result = CheckHeader(header);
  if (result == kLibOk) result = ReadTable();  // I5, in memory only
  if (result == kLibOk) {
    version_ = kLibraryVersion;
  } else {
    Close();
  }
  return result;
}

int CLibraryFile::CheckFile(const std::string& path, std::uint32_t* version) {
  std::unique_ptr<platform::File> file;
  if (Files().Open(path, platform::OpenMode::kReadOnlyShared, &file) != platform::kNoError) {
    return kLibOpenFailed;
  }
  // The same low-level rules as for the open library, on a borrowed handle.
  std::swap(file, file_);
  HeaderBytes header{};
  const int result = ReadHeader(&header);
  std::swap(file, file_);
  if (result != kLibOk) return result;
  if (!HasMagic(header)) return kLibBadFormat;
  const std::uint32_t found = LoadU32(header.data() + kVersionOffset);
  if (found != kLibraryVersion && FindOlderVersion(found) == nullptr) return kLibUnknownVersion;
  *version = found;
  return kLibOk;
}

void CLibraryFile::Close() {
  file_.reset();
  version_ = 0;
}

void CLibraryFile::SetOldLibraryImporter(OldLibraryImporter importer) {
  importer_ = std::move(importer);
}

// ---- Low-level access: every read and write goes through these ---------

int CLibraryFile::Seek(std::uint64_t offset) {
  if (!file_) return kLibInternal;
  // Equal to the size is allowed: that is how the file grows (I4).
  if (offset > file_->Size()) return kLibSeek;
  return file_->Seek(offset) == platform::kNoError ? kLibOk : kLibSeek;
}

int CLibraryFile::Read(void* data, std::size_t n) {
  std::size_t got = 0;
  const int error = file_->Read(data, n, &got);
  return error != platform::kNoError || got < n ? kLibRead : kLibOk;
}

int CLibraryFile::Write(const void* data, std::size_t n) {
  std::size_t written = 0;
  const int error = file_->Write(data, n, &written);
  if (error == platform::kDiskFull) return kLibDiskFull;
  return error != platform::kNoError || written < n ? kLibWrite : kLibOk;
}

int CLibraryFile::ReadAt(std::uint64_t offset, void* data, std::size_t n) {
  const int result = Seek(offset);
  return result == kLibOk ? Read(data, n) : result;
}

int CLibraryFile::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
  const int result = Seek(offset);
  return result == kLibOk ? Write(data, n) : result;
}

int CLibraryFile::Flush() {
  if (!file_) return kLibInternal;
  return file_->Flush() == platform::kNoError ? kLibOk : kLibWrite;
}

int CLibraryFile::ReadHeader(HeaderBytes* header) {
  return ReadAt(0, header->data(), header->size());
}

int CLibraryFile::WriteHeader(const HeaderBytes& header) {
  return WriteAt(0, header.data(), header.size());
}

int CLibraryFile::ReadTable() {
  bool replayed = false;
  return ReadCommittedTable(&replayed);
}

int CLibraryFile::ReadCommittedTable(bool* replayed) {
  std::array<std::uint8_t, kLibraryTableBytes> raw{};
  int result = ReadAt(kLibraryTableOffset, raw.data(), raw.size());
  if (result != kLibOk) return result;
  for (int i = 0; i < kLibraryTableEntries; ++i) table_[i] = LoadU16(raw.data() + 2 * i);
  HeaderBytes header{};
  result = ReadHeader(&header);
  if (result == kLibOk) *replayed = ReplayCommitRecord(header, &table_);
  return result;
}

int CLibraryFile::WriteTable() {
  std::array<std::uint8_t, kLibraryTableBytes> raw{};
  for (int i = 0; i < kLibraryTableEntries; ++i) StoreU16(raw.data() + 2 * i, table_[i]);
  return WriteAt(kLibraryTableOffset, raw.data(), raw.size());
}

int CLibraryFile::ReadBlock(int block, BlockBytes* data) {
  if (!IsBlockNumber(block)) return kLibCorrupted;
  return ReadAt(BlockOffset(block), data->data(), data->size());
}

int CLibraryFile::WriteBlock(int block, const BlockBytes& data) {
  if (!IsBlockNumber(block)) return kLibCorrupted;
  return WriteAt(BlockOffset(block), data.data(), data.size());
}

// ---- The chain table ----------------------------------------------------

std::uint16_t CLibraryFile::FindFreeBlock(int after) const {
  for (int i = after + 1; i <= kLastBlock; ++i) {  // I1: never 0
    if (i >= kFirstBlock && table_[i] == kEntryFree) return static_cast<std::uint16_t>(i);
  }
  return 0;
}

int CLibraryFile::ChainLength(int first) const {
  if (!IsBlockNumber(first)) return 0;
  int count = 1;
  for (int block = first;; ++count) {
    const int next = table_[block] & kLinkMask;
    if (next == kEndOfChain) return count;
    if (!IsBlockNumber(next) || count == kMaxChainBlocks) return 0;  // I2
    block = next;
  }
}

int CLibraryFile::CountRecords() const {
  int count = 0;
  for (int i = kFirstBlock; i <= kLastBlock; ++i) count += (table_[i] & kRecordStartBit) != 0;
  return count;
}

// ---- Records ------------------------------------------------------------

int CLibraryFile::ReadRecord(std::uint16_t first, RecordBuffer& buffer) {
  if (!IsBlockNumber(first) || (table_[first] & kRecordStartBit) == 0) return kLibCorrupted;
  const int length = ChainLength(first);
  if (length == 0) return kLibCorrupted;  // I2
  buffer.Clear();
  if (!buffer.Reserve(static_cast<std::size_t>(length) * kLibraryBlockSize)) return kLibOutOfMemory;
  for (int block = first;;) {
    // Straight into the buffer: the reservation above holds every block.
    const int result =
        ReadAt(BlockOffset(block), buffer.Data() + buffer.Position(), kLibraryBlockSize);
    if (result != kLibOk) return result;
    if (!buffer.Skip(kLibraryBlockSize)) return kLibInternal;
    const int next = table_[block] & kLinkMask;
    if (next == kEndOfChain) break;
    block = next;  // in range: ChainLength walked this very chain (I2)
  }
  buffer.Rewind();
  return kLibOk;
}

int CLibraryFile::CheckWritable(const RecordBuffer& buffer) const {
  if (!file_) return kLibInternal;
  if (buffer.Capacity() == 0) return kLibEmptyRecord;
  // I2: a longer chain could be written but never read back.
  if (buffer.Capacity() > kMaxChainBlocks * kLibraryBlockSize) return kLibRecordTooLarge;
  return kLibOk;
}

// Writes the buffer's whole capacity as a chain starting at the free block
// `first`; each further block is the lowest free one above the previous, so
// a chain's numbers ascend (I4). Only free blocks are written (I3).
int CLibraryFile::WriteChain(int first, RecordBuffer& buffer) {
  buffer.Rewind();
  const std::uint8_t* data = buffer.Data();
  std::size_t remaining = buffer.Capacity();
  int previous = 0;
  int current = first;
  for (;;) {
    BlockBytes image{};
    const std::size_t take = remaining < kLibraryBlockSize ? remaining : kLibraryBlockSize;
    std::memcpy(image.data(), data, take);
    const int result = WriteBlock(current, image);
    if (result != kLibOk) return result;
    if (previous != 0) table_[previous] = static_cast<std::uint16_t>(current);
    data += take;
    remaining -= take;
    if (remaining == 0) break;
    const int next = FindFreeBlock(current);
    if (next == 0) return kLibFull;
    previous = current;
    current = next;
  }
  table_[first] |= kRecordStartBit;
  table_[current] |= kEndOfChain;
  return kLibOk;
}

int CLibraryFile::FreeChain(int first) {
  for (int block = first; IsBlockNumber(block);) {
    const std::uint16_t entry = table_[block];
    table_[block] = kEntryFree;
    if ((entry & kLinkMask) == kEndOfChain) return kLibOk;
    block = entry & kLinkMask;
  }
  return kLibCorrupted;
}

// Ends every change, successful or not: either the table in memory is
// committed on disk, or it is back to the shadow (I6).
int CLibraryFile::Commit() {
  TableChanges changes;
  if (!CollectChanges(shadow_, table_, &changes)) {
    table_ = shadow_;
    return kLibInternal;
  }
  // The new chain must be on disk before the record that makes it live.
  int result = Flush();
  if (result == kLibOk) result = WriteCommit(changes);
  if (result == kLibOk) return kLibOk;
  // The record may have reached the disk. Write the old state back the same
  // way; should the disk keep failing, the file still opens as either the
  // old or the new state (I5).
  TableChanges undo;
  (void)CollectChanges(table_, shadow_, &undo);
  table_ = shadow_;
  (void)WriteCommit(undo);
  return result;
}

// The commit point: the record, whole on disk, before the table it
// describes (I5).
int CLibraryFile::WriteCommit(const TableChanges& changes) {
  std::array<std::uint8_t, kCommitRecordRoom> record{};
  const std::size_t size = EncodeCommitRecord(changes, record.data());
  int result = WriteAt(kCommitRecordOffset, record.data(), size);
  if (result == kLibOk) result = Flush();
  if (result == kLibOk) result = WriteTable();
  if (result == kLibOk) result = Flush();
  return result;
}

int CLibraryFile::AddRecord(RecordBuffer& buffer, std::uint16_t* first) {
  int result = CheckWritable(buffer);
  if (result != kLibOk) return result;
  const std::uint16_t start = FindFreeBlock(0);
  if (start == 0) return kLibFull;
  shadow_ = table_;
  result = WriteChain(start, buffer);
  if (result != kLibOk) {
    table_ = shadow_;  // the blocks written stay in the file, free again (I6)
    return result;
  }
  result = Commit();
  if (result == kLibOk) *first = start;
  return result;
}

int CLibraryFile::ReplaceRecord(std::uint16_t oldFirst, RecordBuffer& buffer,
                                std::uint16_t* newFirst) {
  int result = CheckWritable(buffer);
  if (result != kLibOk) return result;
  // Freeing from anything but a sound record start would cut into other
  // records' chains.
  if (!IsBlockNumber(oldFirst) || (table_[oldFirst] & kRecordStartBit) == 0 ||
      ChainLength(oldFirst) == 0) {
    return kLibCorrupted;
  }
  // Even when freeing the old chain would make room: the new version must
  // land beside the old one, never on it (I3).
  const std::uint16_t start = FindFreeBlock(0);
  if (start == 0) return kLibFull;
  shadow_ = table_;
  result = WriteChain(start, buffer);
  if (result == kLibOk) result = FreeChain(oldFirst);
  if (result != kLibOk) {
    table_ = shadow_;
    return result;
  }
  result = Commit();
  if (result == kLibOk) *newFirst = start;
  return result;
}

int CLibraryFile::DeleteRecord(std::uint16_t first) {
  if (!file_) return kLibInternal;
  if (!IsBlockNumber(first) || (table_[first] & kRecordStartBit) == 0 || ChainLength(first) == 0) {
    return kLibCorrupted;
  }
  shadow_ = table_;
  const int result = FreeChain(first);
  if (result != kLibOk) {
    table_ = shadow_;
    return result;
  }
  return Commit();
}

int CLibraryFile::RewriteFirstBlock(std::uint16_t first, RecordBuffer& buffer) {
  buffer.Rewind();
  if (buffer.Capacity() == 0) return kLibEmptyRecord;
  // Only a record start: anything else would overwrite another record.
  if (!IsBlockNumber(first) || (table_[first] & kRecordStartBit) == 0) return kLibCorrupted;
  BlockBytes image{};
  const std::size_t take =
      buffer.Capacity() < kLibraryBlockSize ? buffer.Capacity() : kLibraryBlockSize;
  std::memcpy(image.data(), buffer.Data(), take);
  return WriteBlock(first, image);
}

int CLibraryFile::ForEachRecord(const RecordVisitor& visit) const {
  for (int i = kFirstBlock; i <= kLastBlock; ++i) {
    if ((table_[i] & kRecordStartBit) == 0) continue;
    const int result = visit(static_cast<std::uint16_t>(i));
    if (result != kLibOk) return result;
  }
  return kLibOk;
}

}  // namespace nv
