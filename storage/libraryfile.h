#pragma once

// The library block file: variable-length records in fixed 256-byte blocks,
// linked into chains by a table of 16-bit entries at the front of the file.
//
// Layout (all integers little-endian)
//
//   offset        size  content
//   0             9     magic "NORVANTIS", no terminator
//   9             1     reserved, never read
//   10            4     version, 0x00030005 (older ones are converted on Open)
//   14            4     256, written on create, never checked
//   18            4     block size, 256
//   22            4     number of table entries, 4000
//   26            4     size of one entry, 2
//   30            16    free field, written as zeros, never read
//   46            210   reserved; older programs never read it, this one keeps
//                       its commit record here (below)
//   256           8000  chain table: entry i describes block i
//   8000 + 256*i  256   block i, i = 1 ... 3999
//
//   Block 0 does not exist: its place is the last 256 bytes of the table. A
//   new library is therefore 8256 bytes long and a full one 1,032,000.
//
// Chain-table entry: 0 = free block; bit 15 = first block of a record;
// bits 0-14 = next block of the record, 0x7FFF = last block. A record is
// known by its first block number, which changes whenever it is rewritten.
//
// Commit record, at offset 46: the tag "NVCR", a 16-bit count n, n pairs of
// 16-bit (entry number, new value), and the CRC-32 (core/crc32.h) of all of
// that. It lists every entry one change sets, with the value it ends with.
//
// Invariants (the code cites them by number)
//
//   I1. Block numbers run 1 ... 3999. Entry 0 stays 0 and the free-block
//       search never returns 0, so block 0 is never handed out.
//   I2. A record is an entry with bit 15 set whose chain ends in 0x7FFF within
//       kMaxChainBlocks blocks, every link in 1 ... 3999. Readers treat
//       anything else as a corrupt record (code 12) and never follow more
//       than kMaxChainBlocks links, so a loop cannot hang them. Writers
//       refuse a record that would need more blocks.
//   I3. Copy-on-write: a change writes new data only into blocks that are
//       free in the committed table. Until the commit the file therefore
//       still holds the old state whole.
//   I4. Blocks are handed out lowest number first and written as soon as
//       they are handed out, so a block write lands at most at the current
//       end of the file; the seek rule refuses anything further (code 31).
//   I5. The committed state is the table on disk with the commit record in
//       the header applied over it. Replaying a record whose entries already
//       hold its values changes nothing, so the record of the last change
//       may stay in the header for good.
//   I6. Whenever no change is in progress, the table in memory equals the
//       committed state; a change that fails restores it from the shadow.
//
// The single commit point
//
//   A change (AddRecord, ReplaceRecord, DeleteRecord) runs: write the new
//   chain into free blocks (I3); flush; write the commit record; flush;
//   write the table; flush. The commit point is the moment the commit
//   record is whole on disk. A power cut before it leaves the old state (the
//   new blocks are just free blocks, a torn record fails its checksum); a
//   cut after it leaves the new state, because opening the library replays
//   the record (I5) and puts back the table even when its 8000-byte write
//   was torn. The flushes keep the disk from reordering the blocks behind
//   the record or the record behind the table. A change that returns 0 is
//   committed and on disk. One that fails leaves memory as before (I6) and
//   tries to write the old state back, so the file reopens as before too
//   unless the disk keeps failing.
//
//   RewriteFirstBlock is the one write in place: it changes fixed-size
//   fields in the front of a record and leaves the table alone, so it can
//   never break a chain, though a cut in the middle of it may leave that
//   block half old, half new.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/recordbuffer.h"
#include "platform/api/files.h"
#include "storage/liberror.h"

namespace nv {

inline constexpr std::uint32_t kLibraryVersion = 0x00030005;
inline constexpr std::size_t kLibraryHeaderSize = 256;
inline constexpr std::size_t kLibraryBlockSize = 256;
inline constexpr int kLibraryTableEntries = 4000;
inline constexpr std::uint64_t kLibraryTableOffset = 256;
inline constexpr std::size_t kLibraryTableBytes = kLibraryTableEntries * 2;
inline constexpr int kFirstBlock = 1;
inline constexpr int kLastBlock = kLibraryTableEntries - 1;
// Block i lies at 8000 + 256*i: the table ends at 8256 and block 1 starts
// there, so the (missing) block 0 would overlap the table's last 256 bytes.
inline constexpr std::uint64_t kBlockBase = kLibraryTableBytes;
inline constexpr std::uint64_t kNewLibrarySize = kLibraryTableOffset + kLibraryTableBytes;
inline constexpr std::uint64_t kFullLibrarySize = kBlockBase + kLibraryTableEntries * kLibraryBlockSize;

inline constexpr std::uint16_t kEntryFree = 0;
inline constexpr std::uint16_t kRecordStartBit = 0x8000;
inline constexpr std::uint16_t kLinkMask = 0x7FFF;
inline constexpr std::uint16_t kEndOfChain = 0x7FFF;
// Longest chain a reader follows (I2): 20 blocks, 5120 bytes, far above any
// event the editor can produce.
inline constexpr int kMaxChainBlocks = 20;
// A record that would need more than kMaxChainBlocks blocks is refused before
// anything is written. "Not enough storage" is what the user sees: it is
// true of the record, whereas "corrupted" would wrongly blame the library.
inline constexpr int kLibRecordTooLarge = kLibOutOfMemory;

// The event library's file name, in the program folder.
inline constexpr const char* kLibraryFileName = "Norvant.VR0";
// A new library is written under its name plus this suffix, then renamed.
inline constexpr const char* kPartialSuffix = ".part";
// Where an older library is kept when it is converted, in the program folder.
inline constexpr const char* kBackupFolderName = "Backup";

[[nodiscard]] inline constexpr std::uint64_t BlockOffset(int block) {
  return kBlockBase + static_cast<std::uint64_t>(block) * kLibraryBlockSize;
}

class CLibraryFile {
 public:
  using HeaderBytes = std::array<std::uint8_t, kLibraryHeaderSize>;
  using BlockBytes = std::array<std::uint8_t, kLibraryBlockSize>;
  using Table = std::array<std::uint16_t, kLibraryTableEntries>;
  // Called with each record's first block; a non-zero result stops the walk.
  using RecordVisitor = std::function<int(std::uint16_t firstBlock)>;
  // Step 7 of converting an older library: imports the records of the backup
  // at `backupPath` into the new, empty `library`; returns a LibError.
  using OldLibraryImporter =
      std::function<int(const std::string& backupPath, CLibraryFile& library)>;

  // The entries one change sets, as its commit record lists them.
  struct TableChanges;

  CLibraryFile();
  ~CLibraryFile();
  CLibraryFile(const CLibraryFile&) = delete;
  CLibraryFile& operator=(const CLibraryFile&) = delete;

  // Opens the event library for reading and writing (others may read it,
  // none may write), creating it when missing and converting an older
  // version (backup, question, new library, import hook).
  int Open(const std::string& path);
  // Creates or truncates `path` with a fresh header and an empty table. When
  // the file cannot be created, shows why and returns the platform error.
  int Create(const std::string& path);
  // Create, then the header of `mainLibrary` (the open event library) as the
  // new file's header, so an exported event file carries the library's own
  // header fields. The commit record is not copied: it describes the main
  // library's table, not the new one.
  int CreateFrom(const std::string& path, CLibraryFile& mainLibrary);
  // Opens an existing file for reading and writing without looking at it;
  // the caller checks the header and reads the table. 14 on failure.
  int OpenForImport(const std::string& path);
  // Opens an existing library for reading only, as another process may
  // while the program holds it: no lock taken, nothing created, converted
  // or repaired on disk (a pending commit record is applied in memory
  // only). Shows nothing: 14 when the file cannot be opened, else Open's
  // header codes (21, 15, and 22 for an older version) or a read error.
  // Every change made through it afterwards fails.
  int OpenReadOnly(const std::string& path);
  // Reads the header of `path` without disturbing this object: 21 for a wrong
  // magic, 15 for an unknown version, else 0 and `*version`. 14 when the file
  // cannot be opened.
  int CheckFile(const std::string& path, std::uint32_t* version);
  void Close();

  int ReadHeader(HeaderBytes* header);
  int WriteHeader(const HeaderBytes& header);
  // Reads the chain table and applies the header's commit record over it (I5).
  int ReadTable();
  int WriteTable();
  int ReadBlock(int block, BlockBytes* data);
  int WriteBlock(int block, const BlockBytes& data);
  // Reads any bytes of the file; for readers of older layouts.
  int ReadAt(std::uint64_t offset, void* data, std::size_t n);
  int Flush();

  // Lowest free block above `after`, or 0 when none is left.
  [[nodiscard]] std::uint16_t FindFreeBlock(int after) const;
  // Blocks in the chain starting at `first`, or 0 when the chain is invalid (I2).
  [[nodiscard]] int ChainLength(int first) const;
  [[nodiscard]] int CountRecords() const;

  // Loads a record's chain into `buffer`, blocks back to back, cursor at the
  // start.
  int ReadRecord(std::uint16_t first, RecordBuffer& buffer);
  // Stores the buffer's whole capacity as a new record and commits it.
  int AddRecord(RecordBuffer& buffer, std::uint16_t* first);
  // Stores a new version of the record at `oldFirst` and frees the old chain
  // in one commit; `*newFirst` is its new first block.
  int ReplaceRecord(std::uint16_t oldFirst, RecordBuffer& buffer, std::uint16_t* newFirst);
  int DeleteRecord(std::uint16_t first);
  // Overwrites the record's first block in place with the buffer's first 256
  // bytes; only for changes to the fixed-size front of a record.
  int RewriteFirstBlock(std::uint16_t first, RecordBuffer& buffer);
  // Visits every record start in ascending block order, using the table in
  // memory as it is at each step.
  int ForEachRecord(const RecordVisitor& visit) const;

  // The event library plugs in the import of old records (conversion step
  // 7). Without an importer, a conversion ends with the new, empty library.
  void SetOldLibraryImporter(OldLibraryImporter importer);

  [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
  // The open file's version word, 0 when closed.
  [[nodiscard]] std::uint32_t Version() const { return version_; }
  [[nodiscard]] std::uint16_t Entry(int block) const { return table_[block]; }
  [[nodiscard]] const Table& ChainTable() const { return table_; }

 private:
  int Seek(std::uint64_t offset);
  int Read(void* data, std::size_t n);
  int Write(const void* data, std::size_t n);
  int WriteAt(std::uint64_t offset, const void* data, std::size_t n);

  int ConvertOldLibrary(const std::string& path, std::uint32_t oldVersion);
  int CreateInPlaceOfMissing(const std::string& path);
  int LoadCommittedTable();
  int CheckWritable(const RecordBuffer& buffer) const;
  int WriteChain(int first, RecordBuffer& buffer);
  int FreeChain(int first);
  int Commit();
  int WriteCommit(const TableChanges& changes);
  int ReadCommittedTable(bool* replayed);

  std::unique_ptr<platform::File> file_;
  std::uint32_t version_ = 0;
  Table table_{};
  Table shadow_{};
  OldLibraryImporter importer_;
};

}  // namespace nv
