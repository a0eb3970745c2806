// Data safety of the library file when the disk fails: a full disk, a write
// or flush error, a short read, or a power cut after any byte.

#include <gtest/gtest.h>

#include <set>

#include "platform/testing/testplatform.h"
#include "storage/libraryfile.h"
#include "tests/storage/librarytesting.h"

namespace nv {
namespace {

using testing::Describe;
using testing::LibraryState;
using testing::MakeRecord;
using testing::StateOf;
using WriteRecord = testing::MemoryFileSystem::WriteRecord;

enum class Kind { kAdd, kReplace, kDelete };

// One change to the library. `target` is the position of the changed record
// among the records in block order, so a step means the same record however
// its first block moved.
struct Step {
  Kind kind;
  int target;
  std::size_t size;
  std::uint8_t seed;
};

std::uint16_t NthRecord(const CLibraryFile& library, int n) {
  std::uint16_t found = 0;
  (void)library.ForEachRecord([&](std::uint16_t first) {
    if (n-- == 0) found = first;
    return found != 0 ? 1 : 0;
  });
  return found;
}

int Apply(CLibraryFile& library, const Step& step) {
  std::uint16_t first = 0;
  switch (step.kind) {
    case Kind::kAdd:
      return library.AddRecord(*MakeRecord(step.size, step.seed), &first);
    case Kind::kReplace:
      return library.ReplaceRecord(NthRecord(library, step.target), *MakeRecord(step.size, step.seed),
                                   &first);
    case Kind::kDelete:
      return library.DeleteRecord(NthRecord(library, step.target));
  }
  return kLibInternal;
}

// Records in blocks 1; 2-3; 4; 5-7.
const Step kInitialRecords[] = {
    {Kind::kAdd, 0, 10, 1}, {Kind::kAdd, 0, 300, 2}, {Kind::kAdd, 0, 10, 3}, {Kind::kAdd, 0, 600, 4}};

// Adds, replaces (growing and shrinking) and deletes, reusing freed blocks.
const Step kSequence[] = {
    {Kind::kAdd, 0, 300, 10},     {Kind::kReplace, 1, 600, 11}, {Kind::kDelete, 0, 0, 0},
    {Kind::kAdd, 0, 10, 12},      {Kind::kReplace, 2, 10, 13},  {Kind::kDelete, 4, 0, 0},
    {Kind::kAdd, 0, 1100, 14},
};

class LibraryFaultsTest : public ::testing::Test {
 protected:
  std::string Path() const { return platform_->programFolder.Path() + kLibraryFileName; }

  // A fresh machine with the library holding the initial records.
  void StartWithInitialRecords() {
    library_.reset();
    platform_.reset();  // restores the services it replaced, so it goes first
    platform_ = std::make_unique<testing::TestPlatform>();
    library_ = std::make_unique<CLibraryFile>();
    ASSERT_EQ(library_->Open(Path()), kLibOk);
    for (const Step& step : kInitialRecords) ASSERT_EQ(Apply(*library_, step), kLibOk);
  }

  // What the next run of the program finds, faults gone.
  LibraryState Reopen() {
    library_->Close();
    platform_->files.ClearFaults();
    CLibraryFile reopened;
    EXPECT_EQ(reopened.Open(Path()), kLibOk);
    return StateOf(reopened);
  }

  std::unique_ptr<testing::TestPlatform> platform_;
  std::unique_ptr<CLibraryFile> library_;
};

struct FaultCase {
  const char* what;
  void (testing::MemoryFileSystem::*arm)(int);
  bool onFlush;
  int expected;
};

// A change that fails on the disk reports it, leaves the table in memory as
// it was, and the file reopens holding exactly what was committed before;
// the same change then succeeds once the disk recovers.
TEST_F(LibraryFaultsTest, FailedChangeLeavesMemoryAndFileAsBefore) {
  const FaultCase faults[] = {
      {"write error", &testing::MemoryFileSystem::FailWrite, false, kLibWrite},
      {"disk full", &testing::MemoryFileSystem::DiskFullOnWrite, false, kLibDiskFull},
      {"flush error", &testing::MemoryFileSystem::FailFlush, true, kLibWrite},
  };
  const Step changes[] = {
      {Kind::kAdd, 0, 600, 20}, {Kind::kReplace, 1, 900, 21}, {Kind::kDelete, 3, 0, 0}};
  for (const Step& change : changes) {
    // How many writes and flushes the change makes, and what it leads to.
    StartWithInitialRecords();
    const int writes = platform_->files.WriteCalls();
    const int flushes = platform_->files.FlushCalls();
    ASSERT_EQ(Apply(*library_, change), kLibOk);
    const int changeWrites = platform_->files.WriteCalls() - writes;
    const int changeFlushes = platform_->files.FlushCalls() - flushes;
    const LibraryState after = Reopen();

    for (const FaultCase& fault : faults) {
      const int calls = fault.onFlush ? changeFlushes : changeWrites;
      for (int k = 1; k <= calls; ++k) {
        SCOPED_TRACE(std::string(fault.what) + " on call " + std::to_string(k) + " of change " +
                     std::to_string(static_cast<int>(change.kind)));
        StartWithInitialRecords();
        const LibraryState before = StateOf(*library_);
        (platform_->files.*fault.arm)(k);
        EXPECT_EQ(Apply(*library_, change), fault.expected);
        EXPECT_EQ(library_->ChainTable(), before.table);
        EXPECT_EQ(StateOf(*library_), before);

        ASSERT_EQ(Apply(*library_, change), kLibOk);
        EXPECT_TRUE(Reopen() == after) << Describe(after);
        // And had the program stopped right after the failure:
        StartWithInitialRecords();
        (platform_->files.*fault.arm)(k);
        (void)Apply(*library_, change);
        EXPECT_TRUE(Reopen() == before) << Describe(before);
      }
    }
  }
}

// Cut positions inside each write: the first bytes of the commit record and
// the table are where a torn write changes entries, so those are cut byte by
// byte; inside a data block only a few places matter.
std::vector<std::uint64_t> CutPositions(const std::vector<WriteRecord>& log, std::size_t from) {
  constexpr std::size_t kByteByByte = 72;
  std::set<std::uint64_t> cuts;
  std::uint64_t start = 0;
  for (std::size_t i = from; i < log.size(); ++i) {
    const std::size_t n = log[i].size;
    const bool block = log[i].offset >= kBlockBase;
    for (std::size_t d = 0; d <= n && d <= (block ? 1 : kByteByByte); ++d) cuts.insert(start + d);
    for (std::size_t d : {n / 2, n - 2, n - 1, n}) cuts.insert(start + d);
    start += n;
  }
  return {cuts.begin(), cuts.end()};
}

// The power fails after any byte of a run of changes. The next start finds a
// library that opens and holds exactly the state before or after the change
// that was under way, with every record intact, and that takes new records.
TEST_F(LibraryFaultsTest, PowerCutAfterAnyWriteLeavesTheStateBeforeOrAfter) {
  StartWithInitialRecords();
  const std::size_t firstWrite = platform_->files.WriteLog().size();
  const std::uint64_t setupBytes = platform_->files.BytesWritten();
  std::vector<LibraryState> states{StateOf(*library_)};
  std::vector<std::uint64_t> stepEnds;
  for (const Step& step : kSequence) {
    ASSERT_EQ(Apply(*library_, step), kLibOk);
    states.push_back(StateOf(*library_));
    stepEnds.push_back(platform_->files.BytesWritten() - setupBytes);
  }
  const std::vector<std::uint64_t> cuts = CutPositions(platform_->files.WriteLog(), firstWrite);
  RecordProperty("cut_positions", static_cast<int>(cuts.size()));

  int endedBefore = 0;
  int endedAfter = 0;
  for (const std::uint64_t cut : cuts) {
    SCOPED_TRACE("power cut after " + std::to_string(cut) + " bytes");
    StartWithInitialRecords();
    platform_->files.CrashAfterBytes(cut);
    for (const Step& step : kSequence) {
      if (Apply(*library_, step) != kLibOk) break;
    }
    std::size_t step = 0;
    while (step < stepEnds.size() && stepEnds[step] <= cut) ++step;
    const LibraryState found = Reopen();
    if (step == stepEnds.size()) {
      EXPECT_TRUE(found == states.back());
      continue;
    }
    const bool before = found == states[step];
    const bool after = found == states[step + 1];
    EXPECT_TRUE(before || after) << "change " << step << ": " << Describe(found);
    endedBefore += before;
    endedAfter += after && !before;

    CLibraryFile restarted;
    ASSERT_EQ(restarted.Open(Path()), kLibOk);
    std::uint16_t first = 0;
    EXPECT_EQ(restarted.AddRecord(*MakeRecord(700, 99), &first), kLibOk);
    EXPECT_EQ(StateOf(restarted).records.size(), found.records.size() + 1);
  }
  // Both outcomes occur, so the cuts do fall on both sides of the commit.
  EXPECT_GT(endedBefore, 0);
  EXPECT_GT(endedAfter, 0);
  RecordProperty("ended_before", endedBefore);
  RecordProperty("ended_after", endedAfter);
}

// The order that makes the commit atomic: data blocks, commit record, table,
// with a flush between each.
TEST_F(LibraryFaultsTest, ChangeWritesBlocksThenCommitRecordThenTable) {
  StartWithInitialRecords();
  const std::size_t from = platform_->files.WriteLog().size();
  const int flushes = platform_->files.FlushCalls();
  ASSERT_EQ(Apply(*library_, {Kind::kReplace, 0, 300, 5}), kLibOk);
  const auto& log = platform_->files.WriteLog();
  ASSERT_EQ(log.size() - from, 4u);
  EXPECT_EQ(log[from].offset, BlockOffset(8));
  EXPECT_EQ(log[from + 1].offset, BlockOffset(9));
  EXPECT_EQ(log[from + 2].offset, 46u);
  EXPECT_LE(log[from + 2].offset + log[from + 2].size, kLibraryHeaderSize);
  EXPECT_EQ(log[from + 3].offset, kLibraryTableOffset);
  EXPECT_EQ(log[from + 3].size, kLibraryTableBytes);
  EXPECT_EQ(platform_->files.FlushCalls() - flushes, 3);
}

// The table write alone is torn (the commit record made it): opening puts
// the table right on disk, so a later torn write cannot mix two changes.
TEST_F(LibraryFaultsTest, OpenRepairsATornTableOnDisk) {
  StartWithInitialRecords();
  const std::uint64_t bytes = platform_->files.BytesWritten();
  // Two blocks (8, 9), the commit record of two pairs (18 bytes), then the
  // table up to and including entry 8 but not entry 9.
  platform_->files.CrashAfterBytes(2 * 256 + 18 + 18);
  (void)Apply(*library_, {Kind::kAdd, 0, 300, 30});
  ASSERT_TRUE(platform_->files.Crashed());
  ASSERT_GT(platform_->files.BytesWritten(), bytes);
  const LibraryState found = Reopen();
  EXPECT_EQ(found.records.size(), 5u);

  const auto file = platform_->files.FileBytes(Path()).value();
  CLibraryFile::Table onDisk{};
  for (int i = 0; i < kLibraryTableEntries; ++i) {
    onDisk[i] = static_cast<std::uint16_t>(file[256 + 2 * i] | (file[257 + 2 * i] << 8));
  }
  EXPECT_EQ(onDisk, found.table);
}

TEST_F(LibraryFaultsTest, ShortReadsAreReadErrors) {
  StartWithInitialRecords();
  RecordBuffer read;
  platform_->files.ShortRead(1);
  EXPECT_EQ(library_->ReadRecord(NthRecord(*library_, 1), read), kLibRead);
  EXPECT_EQ(library_->ReadRecord(NthRecord(*library_, 1), read), kLibOk);

  library_->Close();
  for (int k = 1; k <= 3; ++k) {  // header, table, header again for the commit record
    platform_->files.ShortRead(k);
    CLibraryFile reopened;
    EXPECT_EQ(reopened.Open(Path()), kLibRead) << "read " << k;
    EXPECT_FALSE(reopened.IsOpen());
  }
}

// The first start is cut off by a power failure while it writes the new
// library: the next start must create it again, not fail on a stub.
TEST_F(LibraryFaultsTest, PowerCutWhileCreatingLeavesNoStubInPlace) {
  for (std::uint64_t cut : {0ull, 100ull, 256ull, 4000ull, 8255ull}) {
    platform_.reset();  // restores the services it replaced, so it goes first
    platform_ = std::make_unique<testing::TestPlatform>();
    platform_->files.CrashAfterBytes(cut);
    {
      CLibraryFile first;
      EXPECT_NE(first.Open(Path()), kLibOk) << "cut after " << cut;
    }
    EXPECT_FALSE(platform_->files.FileExists(Path())) << "cut after " << cut;
    platform_->files.ClearFaults();
    CLibraryFile next;
    ASSERT_EQ(next.Open(Path()), kLibOk) << "cut after " << cut;
    EXPECT_EQ(platform_->files.FileBytes(Path())->size(), kLibraryHeaderSize + kLibraryTableBytes);
    EXPECT_EQ(StateOf(next).records.size(), 0u);
  }
}

// The fault model the crash tests rely on.
TEST_F(LibraryFaultsTest, PowerCutLandsTheBytesBeforeItAndNothingAfter) {
  platform_ = std::make_unique<testing::TestPlatform>();
  std::unique_ptr<platform::File> file;
  const std::string path = platform_->programFolder.Path() + "f";
  ASSERT_EQ(platform_->files.Open(path, platform::OpenMode::kCreateExclusive, &file), 0);
  platform_->files.CrashAfterBytes(6);
  std::size_t written = 0;
  EXPECT_EQ(file->Write("abcd", 4, &written), 0);
  EXPECT_NE(file->Write("efgh", 4, &written), 0);
  EXPECT_EQ(written, 2u);
  EXPECT_NE(file->Flush(), 0);
  EXPECT_NE(file->Write("ij", 2, &written), 0);
  EXPECT_EQ(platform_->files.FileBytes(path), (testing::Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
  platform_->files.ClearFaults();
  EXPECT_EQ(file->Write("ij", 2, &written), 0);
}

}  // namespace
}  // namespace nv
