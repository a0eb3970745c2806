/*
 * Tests CLibraryFile, a file made of a header, then a chain table of two-byte entries at
 * kLibraryTableOffset, then 256-byte data blocks that each record fills as a chain. The fixture
 * holds a TestPlatform, whose in-memory files and message boxes the library's operations show up
 * in, one CLibraryFile, and the last buffer built by MakeRecord. OpenNew creates a fresh library
 * and clears the creation notice, Add stores a record and returns its first block, and OpenImage
 * places a hand-built image at the library path and opens it. The tests then check the bytes on
 * disk, the table entries and the return codes for creation, allocation, reuse, damaged chains,
 * header checks, conversion of older libraries, export and import.
 */
#include "storage/libraryfile.h"

#include <gtest/gtest.h>

#include "platform/testing/testplatform.h"
#include "tests/storage/librarytesting.h"

namespace nv {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using testing::Bytes;
using testing::CapacityBytes;
using testing::MakeRecord;
using testing::GetU32;
using testing::LibraryImage;

class LibraryFileTest : public ::testing::Test {
 protected:
  std::string LibraryPath() const { return platform_.programFolder.Path() + kLibraryFileName; }
  Bytes FileBytes(const std::string& path) const { return platform_.files.FileBytes(path).value(); }
  Bytes LibraryBytes() const { return FileBytes(LibraryPath()); }

  void OpenNew() {
    ASSERT_EQ(library_.Open(LibraryPath()), kLibOk);
    // Clears the creation notice so later checks count only their own message boxes.
    platform_.messageBoxes.Clear();
  }

  std::uint16_t Add(std::size_t size, std::uint8_t seed) {
    record_ = MakeRecord(size, seed);
    std::uint16_t first = 0;
    // record_ keeps the buffer, so a test can compare the stored bytes with CapacityBytes of it
    // afterwards.
    EXPECT_EQ(library_.AddRecord(*record_, &first), kLibOk);
    return first;
  }

  // Opens a hand-made image as the library.
  int OpenImage(const Bytes& image) {
    // The image takes the library path itself, so Open treats it as an existing library.
    platform_.files.PutFile(LibraryPath(), image);
    return library_.Open(LibraryPath());
  }

  // Declared before library_, so it is built first and destroyed after library_.
  testing::TestPlatform platform_;
  CLibraryFile library_;
  std::unique_ptr<RecordBuffer> record_;
};

// The very first start: no library yet, the user is told it will be created.
TEST_F(LibraryFileTest, MissingLibraryIsCreatedAsHeaderAndEmptyTable) {
  ASSERT_EQ(library_.Open(LibraryPath()), kLibOk);
  // Exactly one box: the creation notice, which names the path.
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  EXPECT_EQ(platform_.messageBoxes.LastText(),
            "The system cannot find the file specified.\nFile will be created.\n" + LibraryPath());
  EXPECT_EQ(library_.Version(), kLibraryVersion);
  EXPECT_EQ(library_.CountRecords(), 0);

  const Bytes file = LibraryBytes();
  ASSERT_EQ(file.size(), kNewLibrarySize);
  // 8256 is 256 header bytes plus a table of 4000 two-byte entries (8000 bytes), and no data
  // blocks yet.
  EXPECT_EQ(file.size(), 8256u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 9), "NORVANTIS");
  EXPECT_EQ(GetU32(file, 10), 0x00030005u);
  // The word at offset 14 is written as 256 but not checked on open; offset 18 holds the block
  // size, 22 the entry count and 26 the bytes per entry.
  EXPECT_EQ(GetU32(file, 14), 256u);
  EXPECT_EQ(GetU32(file, 18), 256u);
  EXPECT_EQ(GetU32(file, 22), 4000u);
  EXPECT_EQ(GetU32(file, 26), 2u);
  // Every byte from the table onward is zero, so every entry is free.
  for (std::size_t i = kLibraryTableOffset; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << i;

  library_.Close();
  EXPECT_EQ(library_.Version(), 0u);
  // Reopening the now existing file shows no further message.
  EXPECT_EQ(library_.Open(LibraryPath()), kLibOk);
  EXPECT_EQ(platform_.messageBoxes.Shown().size(), 1u);
}

TEST_F(LibraryFileTest, FirstRecordsTakeTheLowestBlocksRightBehindTheTable) {
  OpenNew();
  // MakeRecord(300) gives a capacity of 512, so the record spans two 256-byte blocks.
  record_ = MakeRecord(300, 1);  // capacity 512: two blocks
  ASSERT_EQ(record_->Capacity(), 512u);
  std::uint16_t first = 0;
  ASSERT_EQ(library_.AddRecord(*record_, &first), kLibOk);
  EXPECT_EQ(first, 1);
  // A first block's entry is bit 15 plus the next block, 0x8000 | 2 = 0x8002, and the last block
  // holds 0x7FFF.
  EXPECT_EQ(library_.Entry(1), 0x8002);
  EXPECT_EQ(library_.Entry(2), 0x7FFF);
  EXPECT_EQ(library_.ChainLength(1), 2);

  const Bytes file = LibraryBytes();
  ASSERT_EQ(file.size(), 8256u + 512u);
  EXPECT_EQ(Bytes(file.begin() + 8256, file.end()), CapacityBytes(*record_));
  // Entries are two little-endian bytes each from offset 256, so entry 1 is at 258 as 02 80 and
  // entry 2 at 260 as FF 7F.
  EXPECT_EQ(file[256 + 2], 0x02);
  EXPECT_EQ(file[256 + 3], 0x80);
  EXPECT_EQ(file[256 + 4], 0xFF);
  EXPECT_EQ(file[256 + 5], 0x7F);

  // A one-block record takes the next free block, 3, and its single entry carries both marks:
  // 0x8000 | 0x7FFF = 0xFFFF.
  EXPECT_EQ(Add(10, 2), 3);
  EXPECT_EQ(library_.Entry(3), 0xFFFF);
}

// Deleting an event in the middle of the library and adding a longer one.
TEST_F(LibraryFileTest, FreedBlocksAreReusedLowestFirstWithAscendingChains) {
  OpenNew();
  ASSERT_EQ(Add(10, 1), 1);
  ASSERT_EQ(Add(300, 2), 2);  // blocks 2, 3
  ASSERT_EQ(Add(10, 3), 4);
  // Deleting zeroes every entry of the chain, freeing blocks 2 and 3.
  ASSERT_EQ(library_.DeleteRecord(2), kLibOk);
  EXPECT_EQ(library_.Entry(2), 0);
  EXPECT_EQ(library_.Entry(3), 0);

  const std::uint16_t first = Add(600, 4);  // three blocks: 2, 3, then 5
  EXPECT_EQ(first, 2);
  // The chain runs 2 to 3 to 5: free blocks are taken lowest first, block 4 is skipped because it
  // is in use, and links only ascend.
  EXPECT_EQ(library_.Entry(2), 0x8003);
  EXPECT_EQ(library_.Entry(3), 5);
  EXPECT_EQ(library_.Entry(5), 0x7FFF);
  EXPECT_EQ(library_.CountRecords(), 3);

  RecordBuffer read;
  ASSERT_EQ(library_.ReadRecord(first, read), kLibOk);
  // ReadRecord leaves the buffer at position 0, so the caller reads from the start.
  EXPECT_EQ(read.Position(), 0u);
  EXPECT_EQ(CapacityBytes(read).size(), 768u + 256u);  // three blocks and a zero tail
  EXPECT_EQ(Bytes(read.Data(), read.Data() + 768), CapacityBytes(*record_));
}

// A record is read back byte for byte by a later run of the program.
TEST_F(LibraryFileTest, RecordsSurviveReopeningByteForByte) {
  OpenNew();
  std::map<std::uint16_t, Bytes> written;
  // One record of each size. 1 and 255 bytes fit one block, 1000 needs four, and 5119 needs
  // twenty, the longest chain allowed.
  const std::size_t sizes[] = {1, 255, 256, 1000, 5119};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const std::uint16_t first = Add(sizes[i], static_cast<std::uint8_t>(i * 40));
    written[first] = CapacityBytes(*record_);
  }
  CLibraryFile reopened;
  library_.Close();
  ASSERT_EQ(reopened.Open(LibraryPath()), kLibOk);
  EXPECT_EQ(testing::StateOf(reopened).records, written);
  // The table held in memory after Open matches the table the state helper reads back from the
  // reopened file.
  EXPECT_EQ(reopened.ChainTable(), testing::StateOf(reopened).table);
}

TEST_F(LibraryFileTest, ReplaceWritesBesideTheOldVersionAndFreesIt) {
  OpenNew();
  const std::uint16_t old = Add(300, 1);  // blocks 1, 2
  Add(10, 2);                             // block 3
  const Bytes fileBefore = LibraryBytes();
  const Bytes oldBlocks(fileBefore.begin() + 8256, fileBefore.begin() + 8256 + 512);

  record_ = MakeRecord(100, 9);
  std::uint16_t replaced = 0;
  ASSERT_EQ(library_.ReplaceRecord(old, *record_, &replaced), kLibOk);
  // The new version goes to the lowest free block, 4, not over blocks 1 and 2, and those entries
  // are then zeroed.
  EXPECT_EQ(replaced, 4);
  EXPECT_EQ(library_.Entry(1), 0);
  EXPECT_EQ(library_.Entry(2), 0);
  EXPECT_EQ(library_.Entry(4), 0xFFFF);
  // Copy-on-write: the old version's blocks were never written over.
  const Bytes file = LibraryBytes();
  EXPECT_EQ(Bytes(file.begin() + 8256, file.begin() + 8256 + 512), oldBlocks);

  RecordBuffer read;
  ASSERT_EQ(library_.ReadRecord(replaced, read), kLibOk);
  EXPECT_EQ(CapacityBytes(read).size(), 512u);
  EXPECT_EQ(Bytes(read.Data(), read.Data() + 256), CapacityBytes(*record_));
  // Block 1 is now free, so reading from it counts as corruption instead of returning stale data.
  EXPECT_EQ(library_.ReadRecord(old, read), kLibCorrupted);
}

TEST_F(LibraryFileTest, ForEachVisitsRecordStartsInOrderAndStopsAtTheFirstFailure) {
  OpenNew();
  Add(10, 1);
  Add(300, 2);
  Add(10, 3);
  std::vector<int> seen;
  // The callback returns a library code, and kLibOk lets the walk go on.
  EXPECT_EQ(library_.ForEachRecord([&](std::uint16_t first) {
    seen.push_back(first);
    return kLibOk;
  }),
            kLibOk);
  // Only record starts are visited, in ascending order; block 3 is the second block of record 2
  // and is skipped.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
  seen.clear();
  EXPECT_EQ(library_.ForEachRecord([&](std::uint16_t first) {
    seen.push_back(first);
    // Returning kLibCorrupted at block 2 stops the walk there, and that code becomes the result.
    return first == 2 ? kLibCorrupted : kLibOk;
  }),
            kLibCorrupted);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// 3999 events: the library cannot take one more, and a failed attempt
// changes nothing.
TEST_F(LibraryFileTest, FullLibraryRefusesAddAndReplaceAndStaysAsItWas) {
  OpenNew();
  // Each one-block record takes the next block, so record i sits in block i, up to kLastBlock.
  for (int i = 1; i <= kLastBlock; ++i) ASSERT_EQ(Add(1, static_cast<std::uint8_t>(i)), i);
  EXPECT_EQ(LibraryBytes().size(), kFullLibrarySize);
  // 8256 + 3999 blocks of 256 bytes = 1032000.
  EXPECT_EQ(kFullLibrarySize, 1032000u);
  // A result of 0 means no block is free.
  EXPECT_EQ(library_.FindFreeBlock(0), 0);

  const CLibraryFile::Table before = library_.ChainTable();
  const Bytes fileBefore = LibraryBytes();
  // Set to 77 so the check below shows that a refused add or replace leaves the out value
  // unchanged.
  std::uint16_t first = 77;
  record_ = MakeRecord(1, 0);
  EXPECT_EQ(library_.AddRecord(*record_, &first), kLibFull);
  // Replace is refused too, because it writes the new version into free blocks before it frees the
  // old ones.
  EXPECT_EQ(library_.ReplaceRecord(5, *record_, &first), kLibFull);
  EXPECT_EQ(first, 77);
  EXPECT_EQ(library_.ChainTable(), before);
  EXPECT_EQ(LibraryBytes(), fileBefore);

  // One free block: a two-block record runs out in the middle of its chain.
  ASSERT_EQ(library_.DeleteRecord(3000), kLibOk);
  const CLibraryFile::Table withGap = library_.ChainTable();
  record_ = MakeRecord(300, 0);
  // Only block 3000 is free, and a two-block record needs a second block, so the add fails and no
  // partial chain stays in the table.
  EXPECT_EQ(library_.AddRecord(*record_, &first), kLibFull);
  EXPECT_EQ(library_.ChainTable(), withGap);
}

struct RecordSizeCase {
  std::size_t capacity;  // 0 = a buffer never reserved
  int expected;
};

// A record of 20 blocks is the longest a reader accepts, so it is the
// longest a writer stores; an empty buffer is refused outright.
TEST_F(LibraryFileTest, RecordSizesAreCheckedBeforeAnythingIsWritten) {
  OpenNew();
  // 5120 bytes is twenty blocks, the most allowed; 5376 is twenty-one blocks, and a buffer never
  // reserved has capacity 0.
  const RecordSizeCase cases[] = {
      {0, kLibEmptyRecord}, {256, kLibOk}, {5120, kLibOk}, {5376, kLibRecordTooLarge}};
  for (const auto& c : cases) {
    RecordBuffer buffer;
    if (c.capacity > 0) {
      // Reserving one byte less than the target gives exactly that capacity, as the next assert
      // checks.
      ASSERT_TRUE(buffer.Reserve(c.capacity - 1));
    }
    ASSERT_EQ(buffer.Capacity(), c.capacity);
    const std::size_t sizeBefore = LibraryBytes().size();
    std::uint16_t first = 0;
    EXPECT_EQ(library_.AddRecord(buffer, &first), c.expected) << c.capacity;
    if (c.expected != kLibOk) {
      // A refused buffer must not grow the file.
      EXPECT_EQ(LibraryBytes().size(), sizeBefore);
      EXPECT_EQ(library_.ReplaceRecord(1, buffer, &first), c.expected);
      // RewriteFirstBlock writes a single 256-byte block, so it takes the oversized buffer and
      // refuses only the empty one.
      EXPECT_EQ(library_.RewriteFirstBlock(1, buffer), c.capacity == 0 ? kLibEmptyRecord : kLibOk);
    } else {
      // The chain length equals capacity / 256, for example 5120 / 256 = 20 blocks.
      EXPECT_EQ(library_.ChainLength(first), static_cast<int>(c.capacity / 256));
    }
  }
}

TEST_F(LibraryFileTest, RewriteFirstBlockChangesOnlyThatBlock) {
  OpenNew();
  const std::uint16_t first = Add(300, 1);
  const Bytes fileBefore = LibraryBytes();
  // Bytes 8512 to 8767 are block 2, the record's second block.
  const Bytes secondBlock(fileBefore.begin() + 8512, fileBefore.begin() + 8768);
  const CLibraryFile::Table table = library_.ChainTable();
  auto front = MakeRecord(700, 99);  // only its first 256 bytes are written
  ASSERT_EQ(library_.RewriteFirstBlock(first, *front), kLibOk);
  // The table is unchanged, so the chain keeps the same blocks.
  EXPECT_EQ(library_.ChainTable(), table);
  const Bytes file = LibraryBytes();
  EXPECT_EQ(Bytes(file.begin() + 8256, file.begin() + 8512), Bytes(front->Data(), front->Data() + 256));
  EXPECT_EQ(Bytes(file.begin() + 8512, file.begin() + 8768), secondBlock);
  // Anything but a record start would be some other record's data.
  EXPECT_EQ(library_.RewriteFirstBlock(2, *front), kLibCorrupted);
  // Block 0 is never a record start.
  EXPECT_EQ(library_.RewriteFirstBlock(0, *front), kLibCorrupted);
}

// what names the damage, entries are set into an image with `blocks` data blocks, and first is the
// block each operation is handed.
struct CorruptChainCase {
  const char* what;
  std::map<int, std::uint16_t> entries;
  int blocks;
  std::uint16_t first;
};

// Damaged tables, as a crash of some other program or a disk error might
// leave them: every reader and changer refuses them with 12, none hangs,
// and nothing is changed.
TEST_F(LibraryFileTest, BrokenChainsAreCorruptForEveryOperation) {
  std::map<int, std::uint16_t> chain21;
  // Builds a chain from 1 to 21 with the start bit on block 1 and the end mark on 21, one block
  // past the limit of twenty.
  for (int i = 1; i <= 21; ++i) chain21[i] = static_cast<std::uint16_t>(i + 1);
  chain21[1] |= 0x8000;
  chain21[21] = 0x7FFF;
  // 4000 is past the last table index, 3999, both as a link and as a start.
  const CorruptChainCase cases[] = {
      {"chain of 21 blocks", chain21, 21, 1},
      {"link of 0 in the middle", {{1, 0x8002}, {2, 0}, {3, 0x7FFF}}, 3, 1},
      {"loop", {{1, 0x8002}, {2, 3}, {3, 1}}, 3, 1},
      {"loop onto itself", {{1, 0x8001}}, 1, 1},
      {"link past the table", {{1, 0x8000 | 4000}}, 1, 1},
      {"not a record start", {{1, 0x7FFF}}, 1, 1},
      {"free block", {}, 1, 1},
      {"block 0", {{0, 0xFFFF}}, 1, 0},
      {"block 4000", {}, 1, 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens a new image on the same fixture, and Open takes it; the damage shows only
    // when a chain is followed.
    ASSERT_EQ(OpenImage(LibraryImage(c.entries, c.blocks)), kLibOk);
    const CLibraryFile::Table table = library_.ChainTable();
    RecordBuffer read;
    EXPECT_EQ(library_.ReadRecord(c.first, read), kLibCorrupted);
    EXPECT_EQ(library_.DeleteRecord(c.first), kLibCorrupted);
    record_ = MakeRecord(10, 0);
    std::uint16_t replaced = 0;
    EXPECT_EQ(library_.ReplaceRecord(c.first, *record_, &replaced), kLibCorrupted);
    EXPECT_EQ(library_.ChainTable(), table);
    // Only where first is a valid index with the start bit does ChainLength apply, and it reports
    // 0 for a damaged chain.
    if (c.first >= 1 && c.first <= 3999 && (table[c.first] & 0x8000) != 0) {
      EXPECT_EQ(library_.ChainLength(c.first), 0);
    }
  }
}

TEST_F(LibraryFileTest, ChainOfTwentyBlocksIsTheLongestThatReads) {
  std::map<int, std::uint16_t> chain20;
  // The same chain ending at block 20, the longest that is accepted.
  for (int i = 1; i <= 20; ++i) chain20[i] = static_cast<std::uint16_t>(i + 1);
  chain20[1] |= 0x8000;
  chain20[20] = 0x7FFF;
  ASSERT_EQ(OpenImage(LibraryImage(chain20, 20)), kLibOk);
  EXPECT_EQ(library_.ChainLength(1), 20);
  RecordBuffer read;
  ASSERT_EQ(library_.ReadRecord(1, read), kLibOk);
  for (int block = 1; block <= 20; ++block) {
    // The check expects each block's first byte to equal its number, so it passes only when the
    // blocks land in chain order.
    EXPECT_EQ(read.Data()[(block - 1) * 256], block);
  }
}

// A library cut short (a copy that ended early, a full disk elsewhere).
TEST_F(LibraryFileTest, BlockPastTheEndOfATruncatedFileIsASeekError) {
  Bytes image = LibraryImage({{1, 0xFFFF}, {2, 0xFFFF}}, 2);
  // Two one-block records, with the file cut 100 bytes into block 2.
  image.resize(BlockOffset(2) + 100);
  ASSERT_EQ(OpenImage(image), kLibOk);
  RecordBuffer read;
  EXPECT_EQ(library_.ReadRecord(1, read), kLibOk);
  EXPECT_EQ(library_.ReadRecord(2, read), kLibRead);  // starts inside, ends outside
  // Now the file ends before block 2 begins, and an offset past the end is reported as a seek
  // error, not a read error.
  image.resize(BlockOffset(2) - 1);
  ASSERT_EQ(OpenImage(image), kLibOk);
  EXPECT_EQ(library_.ReadRecord(2, read), kLibSeek);
}

// Marks a case that keeps the whole image.
constexpr std::size_t kWholeFile = SIZE_MAX;

struct HeaderCase {
  const char* what;
  std::size_t offset;
  std::uint32_t value;
  std::size_t truncateTo;
  int expected;
};

TEST_F(LibraryFileTest, HeaderIsCheckedInOrder) {
  // Offset 30 is outside every checked field, so writing there leaves the header sound. Short
  // files, such as 100 bytes inside the 256-byte header or 4000 bytes inside the table, fail as
  // read errors.
  const HeaderCase cases[] = {
      {"sound", 30, 0x12345678, kWholeFile, kLibOk},
      {"created word not checked", 14, 0, kWholeFile, kLibOk},
      {"wrong magic", 0, 0x5653524E, kWholeFile, kLibBadFormat},
      {"block size 512", 18, 512, kWholeFile, kLibBadFormat},
      {"3999 entries", 22, 3999, kWholeFile, kLibBadFormat},
      {"entries of 4 bytes", 26, 4, kWholeFile, kLibBadFormat},
      {"unknown version", 10, 0x00040000, kWholeFile, kLibUnknownVersion},
      {"version 0", 10, 0, kWholeFile, kLibUnknownVersion},
      {"header cut short", 30, 0, 100, kLibRead},
      {"table cut short", 30, 0, 4000, kLibRead},
      {"empty file", 30, 0, 0, kLibRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = LibraryImage({{1, 0xFFFF}}, 1);
    testing::PutU32(image, c.offset, c.value);
    if (c.truncateTo != kWholeFile) image.resize(c.truncateTo);
    EXPECT_EQ(OpenImage(image), c.expected);
    EXPECT_EQ(library_.IsOpen(), c.expected == kLibOk);
    if (c.expected == kLibOk) {
      EXPECT_EQ(library_.CountRecords(), 1);
      library_.Close();
    }
    // Whatever the outcome, the file is not left open for writing.
    EXPECT_FALSE(platform_.files.IsOpenForWriting(LibraryPath()));
  }
  // Header failures return their code without showing any message.
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
}

struct OpenFailureCase {
  const char* what;
  std::string text;
};

TEST_F(LibraryFileTest, OpenFailuresShowWhyAndReturn14) {
  // The library is held for writing by another copy of the program.
  std::unique_ptr<platform::File> holder;
  platform_.files.PutFile(LibraryPath(), LibraryImage({}, 0));
  // An exclusive read-write handle held elsewhere makes the library's own open fail with a sharing
  // message.
  ASSERT_EQ(platform_.files.Open(LibraryPath(), platform::OpenMode::kReadWriteExclusive, &holder), 0);
  EXPECT_EQ(library_.Open(LibraryPath()), kLibOpenFailed);
  EXPECT_EQ(platform_.messageBoxes.LastText(),
            "The process cannot access the file because it is being used by another process.\n" +
                LibraryPath());
  holder.reset();

  const std::string inMissingFolder = "/no/such/folder/Norvant.VR0";
  EXPECT_EQ(library_.Open(inMissingFolder), kLibOpenFailed);
  // Unlike a missing file in an existing folder, no creation line follows and nothing is created.
  EXPECT_EQ(platform_.messageBoxes.LastText(),
            "The system cannot find the file specified.\n" + inMissingFolder);

  const std::string folder = platform_.programFolder.Path() + "Sounds";
  ASSERT_EQ(platform_.files.CreateFolder(folder), 0);
  // Opening a folder as the library gives access denied.
  EXPECT_EQ(library_.Open(folder), kLibOpenFailed);
  EXPECT_EQ(platform_.messageBoxes.LastText(), "Access is denied.\n" + folder);
  EXPECT_FALSE(library_.IsOpen());

  // Create's own failure returns the platform error, after the message.
  EXPECT_EQ(library_.Create(folder), platform::kAccessDenied);
  // Create shows its own message as well, which makes four in all.
  EXPECT_EQ(platform_.messageBoxes.Shown().size(), 4u);
}

// The disk is full on the very first start: the new library cannot be made.
TEST_F(LibraryFileTest, FailingToCreateTheMissingLibraryReturns24) {
  // Fails the first write the creation makes.
  platform_.files.DiskFullOnWrite(1);
  EXPECT_EQ(library_.Open(LibraryPath()), kLibCreateFailed);
  EXPECT_FALSE(library_.IsOpen());
  // Version stays 0, as it does for a closed library.
  EXPECT_EQ(library_.Version(), 0u);
}

struct OldVersionCase {
  std::uint32_t version;
  const char* extension;
};

// Starting a new program version over a library of an older one.
TEST_F(LibraryFileTest, OlderLibraryIsBackedUpAfterTheQuestionAndReplacedByAnEmptyOne) {
  // Each older version is backed up under its own extension.
  const OldVersionCase cases[] = {{0x00010001, "VR1"}, {0x00020002, "VR2"}, {0x00020003, "VR3"},
                                  {0x00020004, "VR4"}, {0x00020005, "VR5"}, {0x00030000, "VR6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    // A fresh platform and library for each case, so one case's backup cannot block the next.
    testing::TestPlatform platform;
    CLibraryFile library;
    const std::string path = platform.programFolder.Path() + kLibraryFileName;
    const std::string backup = platform.programFolder.Path() + "Backup/Norvant." + c.extension;
    const Bytes old = LibraryImage({{1, 0xFFFF}}, 1, c.version);
    platform.files.PutFile(path, old);

    ASSERT_EQ(library.Open(path), kLibOk);
    ASSERT_EQ(platform.messageBoxes.Shown().size(), 1u);
    const platform::MessageRequest& question = platform.messageBoxes.Shown()[0];
    EXPECT_EQ(question.text,
              "The library was created with old version of the program.\n"
              "It will be converted to the new format.\nThe old file will be saved as\n" +
                  backup + "\nDo you want to continue?");
    EXPECT_EQ(question.caption, "Norvantis Pro");
    EXPECT_EQ(question.icon, MessageIcon::kWarning);
    EXPECT_EQ(question.buttons, MessageButtons::kOkCancel);

    // The old file moves whole to the backup, and an empty library of kNewLibrarySize takes its
    // place.
    EXPECT_EQ(platform.files.FileBytes(backup), old);
    EXPECT_EQ(platform.files.FileBytes(path)->size(), kNewLibrarySize);
    EXPECT_EQ(library.Version(), kLibraryVersion);
    EXPECT_EQ(library.CountRecords(), 0);
  }
}

TEST_F(LibraryFileTest, ConversionHandsTheBackupToTheImporter) {
  platform_.files.PutFile(LibraryPath(), LibraryImage({}, 0, 0x00020003));
  std::string seenBackup;
  // The importer gets the backup path and the new library, and its result becomes Open's result.
  library_.SetOldLibraryImporter([&](const std::string& backupPath, CLibraryFile& library) {
    seenBackup = backupPath;
    record_ = MakeRecord(10, 5);
    std::uint16_t first = 0;
    return library.AddRecord(*record_, &first);
  });
  ASSERT_EQ(library_.Open(LibraryPath()), kLibOk);
  EXPECT_EQ(seenBackup, platform_.programFolder.Path() + "Backup/Norvant.VR3");
  EXPECT_EQ(library_.CountRecords(), 1);

  // An import that fails ends the open with its code and the file closed.
  CLibraryFile second;
  platform_.files.PutFile(platform_.programFolder.Path() + "other.VR0", LibraryImage({}, 0, 0x00020004));
  // A failing importer's code is returned from Open, and the library is left closed.
  second.SetOldLibraryImporter([](const std::string&, CLibraryFile&) { return kLibCorrupted; });
  EXPECT_EQ(second.Open(platform_.programFolder.Path() + "other.VR0"), kLibCorrupted);
  EXPECT_FALSE(second.IsOpen());
}

// Each way a conversion can stop leaves the old library where it was.
TEST_F(LibraryFileTest, ConversionStopsWithTheOldLibraryInPlace) {
  const Bytes old = LibraryImage({{1, 0xFFFF}}, 1, 0x00020005);
  const std::string backup = platform_.programFolder.Path() + "Backup/Norvant.VR5";

  // The user cancels.
  platform_.files.PutFile(LibraryPath(), old);
  // Answering Cancel stops the conversion before anything is renamed.
  platform_.messageBoxes.Answer(MessageAnswer::kCancel);
  EXPECT_EQ(library_.Open(LibraryPath()), kLibOpenFailed);
  EXPECT_EQ(platform_.files.FileBytes(LibraryPath()), old);
  EXPECT_FALSE(platform_.files.FileExists(backup));

  // A backup from an earlier conversion is in the way.
  platform_.files.PutFile(backup, {1, 2, 3});
  platform_.messageBoxes.Clear();
  // An existing backup makes the rename fail, and an error box names both paths; neither file is
  // changed.
  EXPECT_EQ(library_.Open(LibraryPath()), kLibOpenFailed);
  EXPECT_EQ(platform_.messageBoxes.LastText(),
            "The system cannot rename the file\n" + LibraryPath() + " to\n" + backup);
  EXPECT_EQ(platform_.messageBoxes.Shown().back().icon, MessageIcon::kError);
  EXPECT_EQ(platform_.files.FileBytes(LibraryPath()), old);
  EXPECT_EQ(platform_.files.FileBytes(backup), (Bytes{1, 2, 3}));
  // Removed so the next case starts without it.
  ASSERT_EQ(platform_.files.Remove(backup), 0);

  // The backup folder cannot be made: a file has its name.
  const std::string folder = platform_.programFolder.Path() + "Backup";
  // A separate platform whose Backup path is taken by a plain file, so the folder cannot be
  // created.
  testing::TestPlatform platform;
  platform.files.PutFile(platform.programFolder.Path() + "Backup", {});
  platform.files.PutFile(platform.programFolder.Path() + kLibraryFileName, old);
  CLibraryFile library;
  EXPECT_EQ(library.Open(platform.programFolder.Path() + kLibraryFileName), kLibOpenFailed);
  EXPECT_EQ(platform.messageBoxes.LastText(), "The system cannot create the folder\n" + folder);
  EXPECT_EQ(platform.files.FileBytes(platform.programFolder.Path() + kLibraryFileName), old);

  // The program folder is unknown.
  testing::FixedProgramFolder nowhere("");
  platform.messageBoxes.Clear();
  // Points the current platform at an empty program folder; Open then returns kLibInternal before
  // showing any message.
  platform::Current().programFolder = &nowhere;
  EXPECT_EQ(library.Open(platform.programFolder.Path() + kLibraryFileName), kLibInternal);
  EXPECT_TRUE(platform.messageBoxes.Shown().empty());
}

TEST_F(LibraryFileTest, CheckFileReadsOnlyTheHeaderAndWorksBesideTheOpenLibrary) {
  OpenNew();
  std::uint32_t version = 0;
  // CheckFile reads a header at any path while the library stays open.
  EXPECT_EQ(library_.CheckFile(LibraryPath(), &version), kLibOk);
  EXPECT_EQ(version, kLibraryVersion);
  EXPECT_TRUE(library_.IsOpen());

  const std::string source = platform_.programFolder.Path() + "holidays.VRH";
  const struct {
    std::uint32_t version;
    int expected;
  } cases[] = {{0x00020002, kLibOk}, {0x00030000, kLibOk}, {0x00040000, kLibUnknownVersion}};
  for (const auto& c : cases) {
    platform_.files.PutFile(source, LibraryImage({}, 0, c.version));
    version = 0;
    EXPECT_EQ(library_.CheckFile(source, &version), c.expected);
    if (c.expected == kLibOk) {
      EXPECT_EQ(version, c.version);
    }
  }
  Bytes wrongMagic = LibraryImage({}, 0);
  wrongMagic[0] = 'X';
  platform_.files.PutFile(source, wrongMagic);
  // Wrong magic, a three-byte file and a missing file each give their own code, and no message box
  // is shown.
  EXPECT_EQ(library_.CheckFile(source, &version), kLibBadFormat);
  platform_.files.PutFile(source, {1, 2, 3});
  EXPECT_EQ(library_.CheckFile(source, &version), kLibRead);
  EXPECT_EQ(library_.CheckFile(platform_.programFolder.Path() + "none.VRH", &version), kLibOpenFailed);
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
}

// Exporting events: the event file starts as an empty library carrying the
// event library's header.
TEST_F(LibraryFileTest, CreateFromCopiesTheMainHeaderIntoAnEmptyLibrary) {
  OpenNew();
  Add(10, 1);
  Add(300, 2);
  const std::string exportPath = platform_.programFolder.Path() + "export.VR0";
  CLibraryFile exported;
  // CreateFrom writes an empty library at exportPath whose first 46 bytes match the main
  // library's.
  ASSERT_EQ(exported.CreateFrom(exportPath, library_), kLibOk);
  const Bytes file = FileBytes(exportPath);
  ASSERT_EQ(file.size(), kNewLibrarySize);
  const Bytes mainFile = LibraryBytes();
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 46), Bytes(mainFile.begin(), mainFile.begin() + 46));
  // The main library's last change must not reappear in the export.
  exported.Close();
  ASSERT_EQ(exported.Open(exportPath), kLibOk);
  EXPECT_EQ(exported.CountRecords(), 0);
  // An all-zero table means no records.
  EXPECT_EQ(exported.ChainTable(), CLibraryFile::Table{});
}

TEST_F(LibraryFileTest, OpenForImportOpensWithoutLookingAndReportsFailures) {
  const std::string source = platform_.programFolder.Path() + "events.VR0";
  platform_.files.PutFile(source, LibraryImage({{1, 0xFFFF}, {2, 0xFFFF}}, 2, 0x00030000));
  // OpenForImport checks neither header nor table, so the test reads them itself with ReadHeader
  // and ReadTable before reading a record.
  ASSERT_EQ(library_.OpenForImport(source), kLibOk);
  CLibraryFile::HeaderBytes header{};
  ASSERT_EQ(library_.ReadHeader(&header), kLibOk);
  // The version bytes are little-endian, so 0x00030000 puts 00 at offset 10 and 03 at offset 12.
  EXPECT_EQ(header[10], 0x00);
  EXPECT_EQ(header[12], 0x03);
  ASSERT_EQ(library_.ReadTable(), kLibOk);
  EXPECT_EQ(library_.CountRecords(), 2);
  RecordBuffer read;
  EXPECT_EQ(library_.ReadRecord(2, read), kLibOk);
  EXPECT_EQ(read.Data()[0], 2);

  // A missing source reports kLibOpenFailed and shows the not-found text with its path.
  EXPECT_EQ(library_.OpenForImport(platform_.programFolder.Path() + "none.VR0"), kLibOpenFailed);
  EXPECT_EQ(platform_.messageBoxes.LastText(),
            "The system cannot find the file specified.\n" + platform_.programFolder.Path() + "none.VR0");
}

TEST_F(LibraryFileTest, ClosedLibraryRefusesWorkWithoutCrashing) {
  RecordBuffer read;
  record_ = MakeRecord(10, 1);
  std::uint16_t first = 0;
  CLibraryFile::HeaderBytes header{};
  // Without an open file, every call returns a failure code, and ReadRecord reports corruption.
  EXPECT_NE(library_.ReadHeader(&header), kLibOk);
  EXPECT_NE(library_.AddRecord(*record_, &first), kLibOk);
  EXPECT_NE(library_.Flush(), kLibOk);
  EXPECT_EQ(library_.ReadRecord(1, read), kLibCorrupted);
}

}  // namespace
}  // namespace nv
