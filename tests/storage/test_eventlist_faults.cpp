// Every change of the event list under a failing disk: whatever write or
// flush fails, and wherever the power is cut, the change is either wholly
// there or wholly absent, and a change reported as failed has left the
// library, the due set, the caller's event and the windows as they were.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "platform/testing/testplatform.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "tests/storage/eventlisttesting.h"

namespace nv {
namespace {

using testing::Bytes;
using testing::DailyEvent;
using testing::DueEntries;
using testing::OneTimeEvent;
using testing::Owned;
using testing::StoredRecords;
using testing::WindowRecorder;

const DateTime kLaterToday(2009, 1, 14, 15, 0);
const DateTime kTomorrow(2009, 1, 15, 8, 0);

// A library as a day of use leaves it, Wednesday 14 January 2009 at 09:00:
// two events due today, one tomorrow and one accepted, every window attached.
struct World {
  World() {
    platform.clock.Set(2009, 1, 14, 9, 0);
    EXPECT_EQ(list.Open(Path()), kLibOk);
    EXPECT_TRUE(types.Load());
    list.SetTypes(&types);
    EXPECT_EQ(list.Rebuild(), kLibOk);
    CEvent done = OneTimeEvent("done", DateTime(2009, 1, 12, 9, 0));
    done.SetFlag(kFlagAccepted, true);
    for (const CEvent& event :
         {OneTimeEvent("today", kLaterToday),
          DailyEvent("daily", DateTime(2009, 1, 1, 10, 0), DateTime(2009, 1, 13, 10, 0)),
          OneTimeEvent("tomorrow", kTomorrow), done}) {
      auto owned = Owned(event);
      EXPECT_EQ(list.Add(owned), kLibOk);
    }
    windows.AttachTo(list);
    platform.messageBoxes.Clear();
  }

  std::string Path() const { return platform.programFolder.Path() + kLibraryFileName; }
  CEvent Stored(const std::string& name) {
    return testing::StoredEvent(list, testing::KeyOf(list, name));
  }

  testing::TestPlatform platform;
  CEventTypeList types;
  WindowRecorder windows;
  CEventList list;
};

// What a failed change must leave alone.
struct Snapshot {
  std::map<std::uint16_t, Bytes> records;
  std::vector<std::string> due;
  DateTime horizon;

  static Snapshot Of(World& world) {
    return {StoredRecords(world.list), DueEntries(world.list), world.list.Horizon()};
  }
  bool operator==(const Snapshot& other) const {
    return records == other.records && due == other.due && horizon == other.horizon;
  }
};

// Every stored field, the record key and the uid: the caller's object after a
// failure must be the very event it handed in.
Bytes Image(const CEvent& event) {
  RecordBuffer buffer;
  EXPECT_TRUE(event.Write(buffer));
  Bytes image(buffer.Data(), buffer.Data() + buffer.Position());
  image.push_back(static_cast<std::uint8_t>(event.recordKey));
  image.push_back(static_cast<std::uint8_t>(event.recordKey >> 8));
  return image;
}

// A change with the check that the caller got its event back on failure.
struct Change {
  const char* name;
  std::function<int(World&)> run;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

int OwnedChange(const CEvent& event, const std::function<int(std::unique_ptr<CEvent>&)>& change) {
  auto owned = Owned(event);
  const int result = change(owned);
  if (result != kLibOk) {
    EXPECT_NE(owned, nullptr) << "the caller keeps its event";
    if (owned) {
      EXPECT_EQ(Image(*owned), Image(event));
    }
  }
  return result;
}

int RowChange(CEvent row, const std::function<int(CEvent&)> change) {
  const Bytes before = Image(row);
  const int result = change(row);
  if (result != kLibOk) {
    EXPECT_EQ(Image(row), before) << "the row is as it was";
  }
  return result;
}

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"Add", [](World& w) {
         return OwnedChange(OneTimeEvent("new", kLaterToday),
                            [&](auto& event) { return w.list.Add(event); });
       }},
      {"Modify", [](World& w) {
         CEvent moved = w.Stored("today");
         moved.start = kTomorrow;
         return OwnedChange(moved, [&](auto& event) { return w.list.Modify(event); });
       }},
      {"ModifyKeepingUid", [](World& w) {
         CEvent incoming = w.Stored("daily");
         incoming.uid = 0;
         incoming.notes = "imported";
         return RowChange(incoming, [&](CEvent& row) { return w.list.ModifyKeepingUid(row); });
       }},
      {"Delete", [](World& w) { return w.list.Delete(testing::KeyOf(w.list, "today")); }},
      {"SetType", [](World& w) {
         return RowChange(w.Stored("daily"), [&](CEvent& row) {
           return w.list.SetType(row, w.types.FindByName("Birthday"));
         });
       }},
      {"SetDisabled", [](World& w) {
         return RowChange(w.Stored("daily"),
                          [&](CEvent& row) { return w.list.SetDisabled(row, false); });
       }},
      {"DeleteAccepted", [](World& w) { return w.list.DeleteAccepted(); }},
  };
  return changes;
}

// The library as the next start finds it.
std::map<std::uint16_t, Bytes> RecordsAfterRestart(World& world) {
  world.platform.files.ClearFaults();
  world.list.Close();
  CEventList restarted;
  EXPECT_EQ(restarted.Open(world.Path()), kLibOk);
  return StoredRecords(restarted);
}

// A change that failed: nothing moved in memory, nobody was told, and the
// file reopens either as before or, where the disk died after the commit
// point, as the completed change.
void ExpectUntouched(World& world, int result, const Snapshot& before,
                     const std::map<std::uint16_t, Bytes>* completed) {
  EXPECT_NE(result, kLibOk);
  EXPECT_TRUE(Snapshot::Of(world) == before);
  EXPECT_TRUE(world.windows.calls.empty()) << world.windows.calls.front();
  const auto reopened = RecordsAfterRestart(world);
  const bool asBefore = reopened == before.records;
  const bool asCompleted = completed != nullptr && reopened == *completed;
  EXPECT_TRUE(asBefore || asCompleted) << "the reopened library is neither state";
}

enum class Fault { kWriteError, kDiskFull, kFlushError };

void Arm(World& world, Fault fault, int k) {
  switch (fault) {
    case Fault::kWriteError: world.platform.files.FailWrite(k); break;
    case Fault::kDiskFull: world.platform.files.DiskFullOnWrite(k); break;
    case Fault::kFlushError: world.platform.files.FailFlush(k); break;
  }
}

int ExpectedCode(Fault fault) { return fault == Fault::kDiskFull ? kLibDiskFull : kLibWrite; }

class EventListFaultTest : public ::testing::TestWithParam<Change> {};

// The k-th write or flush of the change fails, for every k the change
// reaches; a single fault passes, so the old state is always written back.
TEST_P(EventListFaultTest, FailedWriteOrFlushLeavesEverythingAsItWas) {
  for (Fault fault : {Fault::kWriteError, Fault::kDiskFull, Fault::kFlushError}) {
    int failures = 0;
    for (int k = 1;; ++k) {
      SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + " at call " + std::to_string(k));
      World world;
      const Snapshot before = Snapshot::Of(world);
      Arm(world, fault, k);
      const int result = GetParam().run(world);
      if (result == kLibOk) break;  // the change needs fewer calls than k
      ++failures;
      EXPECT_EQ(result, ExpectedCode(fault));
      ExpectUntouched(world, result, before, nullptr);
    }
    EXPECT_GT(failures, 0) << "the fault never hit the change";
  }
}

// A power cut at the start, just after the start, in the middle and just
// before the end of each write of the change.
TEST_P(EventListFaultTest, PowerCutLeavesTheOldOrTheCompletedChange) {
  std::vector<std::uint64_t> cuts;
  std::map<std::uint16_t, Bytes> completed;
  {
    World world;
    const std::size_t firstWrite = world.platform.files.WriteLog().size();
    ASSERT_EQ(GetParam().run(world), kLibOk);
    completed = StoredRecords(world.list);
    std::uint64_t offset = 0;
    const auto& log = world.platform.files.WriteLog();
    for (std::size_t i = firstWrite; i < log.size(); ++i) {
      for (std::uint64_t at : {offset, offset + 1, offset + log[i].size / 2, offset + log[i].size - 1}) {
        if (cuts.empty() || at > cuts.back()) cuts.push_back(at);
      }
      offset += log[i].size;
    }
  }
  int failures = 0;
  for (std::uint64_t cut : cuts) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    World world;
    const Snapshot before = Snapshot::Of(world);
    world.platform.files.CrashAfterBytes(cut);
    const int result = GetParam().run(world);
    if (result == kLibOk) continue;
    ++failures;
    ExpectUntouched(world, result, before, &completed);
  }
  EXPECT_GT(failures, 0) << "no cut hit the change";
}

INSTANTIATE_TEST_SUITE_P(Changes, EventListFaultTest, ::testing::ValuesIn(Changes()),
                         [](const auto& info) { return std::string(info.param.name); });

// The start-up correction writes in place, one record at a time: a failing
// disk stops it with the error, and what it did not reach stays unread.
TEST(EventListStartupFaults, FailedCorrectionIsReportedAndBuildsNoDueSet) {
  World world;
  CEvent ahead = DailyEvent("ahead", DateTime(2009, 1, 1, 10, 0), DateTime(2009, 1, 17, 10, 0));
  ASSERT_EQ(world.list.AddRecordForImport(ahead), kLibOk);
  world.list.Close();
  ASSERT_EQ(world.list.Open(world.Path()), kLibOk);
  world.platform.files.FailWrite(1);
  EXPECT_EQ(world.list.CheckFutureNotifications(), kLibWrite);
  EXPECT_EQ(world.list.Horizon(), DateTime()) << "start-up ends here";
  EXPECT_EQ(testing::StoredEvent(world.list, ahead.recordKey).lastShown, ahead.lastShown);
}

}  // namespace
}  // namespace nv
