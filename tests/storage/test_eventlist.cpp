/*
 * Tests of CEventList over a test platform's files, clock and message boxes, with WindowRecorder
 * standing in for the main, clock and reminder windows. Every event keeps a uid for life, while
 * each write moves it to a new record key, so tests look events up again by name after each
 * change. The due set holds what is due by the horizon, the end of the clock's current day, and
 * RefreshDay, Rebuild and ClearHorizon move it. Add, Modify, Delete, SetDisabled and SetType are
 * checked for the order in which the windows hear about them; the import calls tell no one. Later
 * groups cover type resolution against a loaded catalogue and the start-up question about events
 * shown at a future date.
 */
#include "storage/eventlist.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/schedulesettings.h"
#include "platform/testing/testplatform.h"
#include "storage/eventtypes.h"
#include "tests/storage/eventlisttesting.h"

namespace nv {
namespace {

using platform::MessageAnswer;
using testing::DailyEvent;
using testing::DueEntries;
using testing::OneTimeEvent;
using testing::Owned;
using testing::StoredRecords;
using testing::WindowRecorder;

// Bits 1 to 5 set and bits 0 and 6 clear; the value 127 used below sets all seven bits, so every
// day is a work day.
constexpr int kMondayToFriday = 0b0111110;

// Wednesday 14 January 2009, 09:00: the due set runs to 23:59:59 tonight.
class EventListTest : public ::testing::Test {
 protected:
  // Settings are restored before Open so the due set is built with default schedule and calendar
  // settings; the clock is set first so the horizon is tonight.
  void SetUp() override {
    RestoreSettings();
    platform_.clock.Set(2009, 1, 14, 9, 0);
    ASSERT_EQ(list_.Open(Path()), kLibOk);
    ASSERT_EQ(list_.Rebuild(), kLibOk);
    // Opening may show boxes; clearing them lets each test count only the boxes it causes.
    platform_.messageBoxes.Clear();
  }
  void TearDown() override { RestoreSettings(); }
  // These settings are set through free functions, not through the fixture, so one test's calendar
  // change would otherwise leak into the next.
  static void RestoreSettings() {
    SetScheduleSettings(ScheduleSettings{});
    SetCalendarSettings(CalendarSettings{});
  }

  std::string Path() const { return platform_.programFolder.Path() + kLibraryFileName; }

  // Adds through the list (due set, listeners) and gives the record key.
  std::uint16_t Add(const CEvent& event) {
    // The list takes the owned copy; the key is then found by name, so names must be unique among
    // the events stored in one test.
    auto owned = Owned(event);
    EXPECT_EQ(list_.Add(owned), kLibOk) << event.name;
    return KeyOf(event.name);
  }
  std::uint16_t KeyOf(const std::string& name) { return testing::KeyOf(list_, name); }
  CEvent Stored(std::uint16_t key) { return testing::StoredEvent(list_, key); }
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    // Names come back in the order StoredRecords yields the keys, not in the order the events were
    // added.
    for (const auto& [key, bytes] : StoredRecords(list_)) names.push_back(Stored(key).name);
    return names;
  }
  // The recorder logs keys as decimal text, so expected call strings are built with this.
  std::string Key(std::uint16_t key) { return std::to_string(key); }

  // Starts the program again on the same library: no due set, horizon zero.
  void Restart() {
    // Open without Rebuild, which is what the start-up check of future notifications expects to
    // find.
    list_.Close();
    ASSERT_EQ(list_.Open(Path()), kLibOk);
  }

  // Members are destroyed in reverse order, so list_ goes before the recorder and the platform it
  // uses.
  testing::TestPlatform platform_;
  WindowRecorder windows_;
  CEventList list_;
};

// kNow matches the fixture's clock; kLaterToday falls before the horizon kTonight and kTomorrow
// after it.
const DateTime kNow(2009, 1, 14, 9, 0);
const DateTime kTonight(2009, 1, 14, 23, 59, 59);
const DateTime kLaterToday(2009, 1, 14, 15, 0);
const DateTime kTomorrow(2009, 1, 15, 8, 0);

// ---- Identity: uid and record key ------------------------------------------

TEST_F(EventListTest, UidIsGivenOnAddAndKeptAcrossModifyWhileTheRecordKeyMoves) {
  std::uint16_t key = Add(OneTimeEvent("Dentist", DateTime(2009, 1, 20, 10, 0)));
  const std::uint32_t uid = Stored(key).uid;
  EXPECT_NE(uid, 0u);
  // Each Modify writes a fresh record, so every pass finds a new key under the same uid and the
  // same name.
  for (const char* notes : {"bring card", "moved", "confirmed"}) {
    auto changed = Owned(Stored(key));
    changed->notes = notes;
    ASSERT_EQ(list_.Modify(changed), kLibOk);
    EXPECT_EQ(changed, nullptr) << "the list owns a modified event";
    const std::uint16_t newKey = KeyOf("Dentist");
    EXPECT_NE(newKey, key);
    EXPECT_EQ(Stored(newKey).uid, uid);
    EXPECT_EQ(Stored(newKey).notes, notes);
    key = newKey;
  }
  // Only one record remains: each Modify frees the record it replaced.
  EXPECT_EQ(StoredRecords(list_).size(), 1u);
}

// Two identical events pasted one after the other must stay apart on import.
TEST_F(EventListTest, SameContentStoredTwiceGetsTwoUidsAndAGivenUidIsKept) {
  CEvent event = OneTimeEvent("Twin", kTomorrow);
  CEvent first = event;
  ASSERT_EQ(list_.AddRecordForImport(first), kLibOk);
  // The second copy is stored at a later tick; identical content must still give two uids and two
  // records.
  platform_.clock.SetTicks(2000);
  CEvent second = event;
  ASSERT_EQ(list_.AddRecordForImport(second), kLibOk);
  EXPECT_NE(first.uid, second.uid);
  EXPECT_NE(first.recordKey, second.recordKey);

  // A nonzero uid given to Add is stored as it is rather than replaced.
  event.uid = 0x00C0FFEE;
  event.name = "Carried";
  const std::uint16_t key = Add(event);
  EXPECT_EQ(Stored(key).uid, 0x00C0FFEEu);
}

TEST_F(EventListTest, ModifyKeepingUidTakesTheStoredUidAndOnlyDropsTheDueEntry) {
  windows_.AttachTo(list_);
  const std::uint16_t key = Add(OneTimeEvent("Imported", kLaterToday));
  const std::uint32_t uid = Stored(key).uid;
  windows_.calls.clear();

  CEvent incoming = Stored(key);
  // A zero uid here is filled from the stored record that incoming.recordKey names.
  incoming.uid = 0;
  incoming.notes = "from the event file";
  ASSERT_EQ(list_.ModifyKeepingUid(incoming), kLibOk);
  EXPECT_EQ(incoming.uid, uid);
  EXPECT_NE(incoming.recordKey, key);
  EXPECT_EQ(Stored(incoming.recordKey).uid, uid);
  EXPECT_EQ(Stored(incoming.recordKey).notes, "from the event file");
  // The importer rebuilds the due set at the end; the main window refreshes.
  EXPECT_TRUE(list_.DueEvents().empty());
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"close window " + Key(key), "clock removed " + Key(key)}));
}

TEST_F(EventListTest, AddRecordForImportTellsNobodyAndLeavesTheDueSet) {
  windows_.AttachTo(list_);
  CEvent event = OneTimeEvent("Quiet", kLaterToday);
  ASSERT_EQ(list_.AddRecordForImport(event), kLibOk);
  // The import fills recordKey and uid in the caller's event itself.
  EXPECT_NE(event.recordKey, 0);
  EXPECT_NE(event.uid, 0u);
  EXPECT_EQ(Stored(event.recordKey).uid, event.uid);
  EXPECT_TRUE(windows_.calls.empty());
  EXPECT_TRUE(list_.DueEvents().empty());
}

// ---- The due set and its horizon ------------------------------------------

TEST_F(EventListTest, DueSetHoldsWhatIsDueByTheEndOfToday) {
  struct Case {
    CEvent event;
    bool due;
  };
  CEvent accepted = OneTimeEvent("accepted", kLaterToday);
  accepted.SetFlag(kFlagAccepted, true);
  CEvent disabled = OneTimeEvent("disabled", kLaterToday);
  disabled.SetFlag(kFlagDisabled, true);
  // Snoozed to 08:00 tomorrow, which is past tonight's horizon, so the missed start no longer
  // makes it due.
  CEvent snoozed = OneTimeEvent("snoozed till tomorrow", DateTime(2009, 1, 13, 10, 0));
  snoozed.Snooze(kTomorrow, kUnitDays, 1);
  const DateTime dailyStart(2009, 1, 1, 10, 0);
  // For example, the event at 00:30 on the 15th with an hour's advance reminds at 23:30 on the
  // 14th, inside the horizon 23:59:59, so it is due; the daily event seen today at 10:00 has no
  // further occurrence until tomorrow.
  const std::vector<Case> cases = {
      {OneTimeEvent("later today", kLaterToday), true},
      {OneTimeEvent("tomorrow", kTomorrow), false},
      {OneTimeEvent("tomorrow 00:30, an hour ahead", DateTime(2009, 1, 15, 0, 30),
                    MakeTimeSetting(kUnitHours, 1)),
       true},
      {OneTimeEvent("missed yesterday", DateTime(2009, 1, 13, 10, 0)), true},
      {accepted, false},
      {disabled, false},
      {snoozed, false},
      {DailyEvent("daily seen yesterday", dailyStart, DateTime(2009, 1, 13, 10, 0)), true},
      {DailyEvent("daily seen today", dailyStart, DateTime(2009, 1, 14, 10, 0)), false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    const std::uint16_t key = Add(c.event);
    // Expected entries follow the adding order, as name@key.
    if (c.due) expected.push_back(c.event.name + "@" + Key(key));
  }
  EXPECT_EQ(list_.Horizon(), kTonight);
  EXPECT_EQ(DueEntries(list_), expected) << "as the events were added";
  // The same set must come back when built from the file alone.
  ASSERT_EQ(list_.Rebuild(), kLibOk);
  EXPECT_EQ(DueEntries(list_), expected) << "as read back from the file";
}

TEST_F(EventListTest, TomorrowsEventIsLoadedOnceTheClockPassesMidnight) {
  list_.SetClockWindow(&windows_);
  // The releaser counts calls so the test can see when the list gives memory back.
  list_.SetMemoryReleaser([this] { ++windows_.memoryReleases; });
  const std::uint16_t key = Add(OneTimeEvent("tomorrow", kTomorrow));
  EXPECT_TRUE(list_.DueEvents().empty());

  platform_.clock.Set(2009, 1, 14, 23, 59, 59);
  // 23:59:59 is still within the current day, so RefreshDay rebuilds nothing and tells nobody.
  EXPECT_EQ(list_.RefreshDay(true), kLibOk);
  EXPECT_TRUE(list_.DueEvents().empty()) << "the same day changes nothing";
  EXPECT_TRUE(windows_.calls.empty());
  EXPECT_EQ(windows_.memoryReleases, 0);

  // Twenty seconds past midnight is a new day: the horizon moves to the end of the 15th and the
  // 08:00 event enters the set.
  platform_.clock.Set(2009, 1, 15, 0, 0, 20);
  EXPECT_EQ(list_.RefreshDay(true), kLibOk);
  EXPECT_EQ(DueEntries(list_), std::vector<std::string>{"tomorrow@" + Key(key)});
  EXPECT_EQ(list_.Horizon(), DateTime(2009, 1, 15, 23, 59, 59));
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"clock refreshed"});
  EXPECT_EQ(windows_.memoryReleases, 1) << "no main window: memory goes back";

  list_.SetMainWindow(&windows_);
  platform_.clock.Set(2009, 1, 16, 0, 0, 20);
  // With false the rebuild happens without the clock window hearing of it, and with a main window
  // set no memory is released.
  EXPECT_EQ(list_.RefreshDay(false), kLibOk);
  EXPECT_EQ(windows_.memoryReleases, 1) << "the main window keeps its memory";
  EXPECT_EQ(windows_.calls.size(), 1u) << "a rebuild without notify tells the clock nothing";
}

// The clock set back: the horizon is cleared and today is rebuilt at once.
TEST_F(EventListTest, ClearedHorizonRebuildsEvenForAnEarlierDay) {
  Add(OneTimeEvent("due this morning", kNow));
  // Setting the clock to the 13th is an earlier day, so RefreshDay keeps the set built for the
  // 14th.
  platform_.clock.Set(2009, 1, 13, 12, 0);
  EXPECT_EQ(list_.RefreshDay(true), kLibOk);
  EXPECT_EQ(DueEntries(list_).size(), 1u) << "an earlier day is no new day";
  list_.ClearHorizon();
  // With the horizon cleared, RefreshDay builds for the 13th; the 09:00 event on the 14th lies
  // beyond 23:59:59 on the 13th.
  EXPECT_EQ(list_.RefreshDay(true), kLibOk);
  EXPECT_EQ(list_.Horizon(), DateTime(2009, 1, 13, 23, 59, 59));
  EXPECT_TRUE(DueEntries(list_).empty()) << "it starts the day after";
}

TEST_F(EventListTest, RebuildLeavesOutRecurringEventsWhoseWindowIsOpen) {
  windows_.AttachTo(list_);
  const std::uint16_t daily =
      Add(DailyEvent("daily", DateTime(2009, 1, 1, 8, 0), DateTime(2009, 1, 13, 8, 0)));
  const std::uint16_t once = Add(OneTimeEvent("once", DateTime(2009, 1, 14, 8, 0)));
  // Both events have an open reminder window; only the recurring one is left out of the rebuild.
  windows_.openWindows = {daily, once};
  ASSERT_EQ(list_.Rebuild(), kLibOk);
  EXPECT_EQ(DueEntries(list_), std::vector<std::string>{"once@" + Key(once)});
}

// A read error on the timer: the scheduler ends the program or tries again;
// either way the set it walks must still be the old one.
TEST_F(EventListTest, FailedRebuildKeepsTheOldDueSetAndHorizon) {
  windows_.AttachTo(list_);
  const std::uint16_t key = Add(OneTimeEvent("today", kLaterToday));
  windows_.calls.clear();
  platform_.clock.Set(2009, 1, 15, 0, 1);
  // One short read makes the rebuild fail with kLibRead; the set and horizon from the 14th must
  // stay, and no window may be told.
  platform_.files.ShortRead(1);
  EXPECT_EQ(list_.RefreshDay(true), kLibRead);
  EXPECT_EQ(DueEntries(list_), std::vector<std::string>{"today@" + Key(key)});
  EXPECT_EQ(list_.Horizon(), kTonight);
  EXPECT_TRUE(windows_.calls.empty());

  // The short read is used up, so this rebuild succeeds and the horizon moves to the end of the
  // 15th.
  EXPECT_EQ(list_.RefreshDay(true), kLibOk) << "the next tick tries again";
  EXPECT_EQ(list_.Horizon(), DateTime(2009, 1, 15, 23, 59, 59));
}

TEST_F(EventListTest, DamagedRecordFailsToReadAndLeavesTheEventAsItWas) {
  const std::uint16_t key = Add(OneTimeEvent("damaged", kTomorrow));
  CLibraryFile::BlockBytes block{};
  ASSERT_EQ(list_.File().ReadBlock(key, &block), kLibOk);
  // Flipping the first byte breaks the record's magic while the block stays allocated.
  block[0] ^= 0xFF;  // the record's magic
  ASSERT_EQ(list_.File().WriteBlock(key, block), kLibOk);

  CEvent row = OneTimeEvent("row as shown", kNow);
  row.recordKey = key;
  // A failed Read must not overwrite the caller's event.
  EXPECT_EQ(list_.Read(row), kLibCorrupted);
  EXPECT_EQ(row.name, "row as shown");
  // One damaged record fails the whole rebuild.
  EXPECT_EQ(list_.Rebuild(), kLibCorrupted);
}

// ---- Changes and what the windows hear --------------------------------------

TEST_F(EventListTest, AddTellsTheMainWindowThenTheClockWhenDue) {
  windows_.AttachTo(list_);
  const std::uint16_t today = Add(OneTimeEvent("today", kLaterToday));
  const std::uint16_t tomorrow = Add(OneTimeEvent("tomorrow", kTomorrow));
  // The main window hears first, then the clock, and the clock only for an event that is due.
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"main added today@" + Key(today),
                                                      "clock added today@" + Key(today),
                                                      "main added tomorrow@" + Key(tomorrow)}));
}

TEST_F(EventListTest, ModifyMovesTheEventOutOfAndBackIntoTheDueSet) {
  windows_.AttachTo(list_);
  const std::uint16_t k1 = Add(OneTimeEvent("call", kLaterToday));
  windows_.calls.clear();

  auto later = Owned(Stored(k1));
  later->start = kTomorrow;
  ASSERT_EQ(list_.Modify(later), kLibOk);
  const std::uint16_t k2 = KeyOf("call");
  EXPECT_TRUE(list_.DueEvents().empty());
  // The reminder window for the old key closes before the main window hears the change, then the
  // clock drops the entry since 08:00 tomorrow is no longer due.
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"close window " + Key(k1),
                                                      "main changed " + Key(k1) + " to call@" + Key(k2),
                                                      "clock removed " + Key(k1)}));
  windows_.calls.clear();

  auto back = Owned(Stored(k2));
  back->start = kLaterToday;
  ASSERT_EQ(list_.Modify(back), kLibOk);
  const std::uint16_t k3 = KeyOf("call");
  EXPECT_EQ(DueEntries(list_), std::vector<std::string>{"call@" + Key(k3)});
  // Moved back into today, the event is added to the clock under its third key.
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"close window " + Key(k2),
                                                      "main changed " + Key(k2) + " to call@" + Key(k3),
                                                      "clock added call@" + Key(k3)}));
}

// The reminder window's answers: a snooze into tonight keeps the event in
// the set under its new key.
TEST_F(EventListTest, ModifyOfADueEventStillDueReplacesItsEntry) {
  windows_.AttachTo(list_);
  const std::uint16_t k1 = Add(OneTimeEvent("snooze me", DateTime(2009, 1, 14, 8, 0)));
  const std::uint16_t other = Add(OneTimeEvent("other", kLaterToday));
  windows_.calls.clear();
  auto snoozed = Owned(Stored(k1));
  // 09:10 is before tonight's horizon, so the event stays due; its entry goes after the other one
  // rather than in its old place.
  snoozed->Snooze(DateTime(2009, 1, 14, 9, 10), kUnitMinutes, 10);
  ASSERT_EQ(list_.Modify(snoozed), kLibOk);
  const std::uint16_t k2 = KeyOf("snooze me");
  EXPECT_EQ(DueEntries(list_), (std::vector<std::string>{"other@" + Key(other), "snooze me@" + Key(k2)}));
  EXPECT_EQ(windows_.calls.back(), "clock added snooze me@" + Key(k2));
}

TEST_F(EventListTest, DeleteDropsTheDueEntryThenTellsTheMainWindow) {
  windows_.AttachTo(list_);
  const std::uint16_t first = Add(OneTimeEvent("first", kLaterToday));
  const std::uint16_t second = Add(OneTimeEvent("second", kLaterToday));
  windows_.calls.clear();

  ASSERT_EQ(list_.Delete(first), kLibOk);
  // Delete drops the due entry before the main window hears; DeleteClosingWindow then also closes
  // the reminder window last.
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"clock removed " + Key(first), "main removed " + Key(first)}));
  windows_.calls.clear();
  ASSERT_EQ(list_.DeleteClosingWindow(second), kLibOk);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"clock removed " + Key(second),
                                                      "main removed " + Key(second),
                                                      "close window " + Key(second)}));
  EXPECT_TRUE(list_.DueEvents().empty());
  EXPECT_TRUE(StoredRecords(list_).empty());

  windows_.calls.clear();
  // The key no longer starts a record, so Delete fails with kLibCorrupted and tells nobody.
  EXPECT_EQ(list_.Delete(first), kLibCorrupted) << "no record starts there any more";
  EXPECT_TRUE(windows_.calls.empty());
}

TEST_F(EventListTest, DeleteAcceptedRemovesOnlyAcceptedOneTimeEvents) {
  windows_.AttachTo(list_);
  CEvent done = OneTimeEvent("done", DateTime(2009, 1, 10, 9, 0));
  done.SetFlag(kFlagAccepted, true);
  CEvent doneAndDisabled = OneTimeEvent("done and disabled", DateTime(2009, 1, 11, 9, 0));
  doneAndDisabled.flags |= kFlagAccepted | kFlagDisabled;
  // The accepted bit on a recurring event means nothing; it is kept.
  CEvent daily = DailyEvent("daily", DateTime(2009, 1, 1, 10, 0), DateTime(2009, 1, 14, 10, 0));
  daily.SetFlag(kFlagAccepted, true);
  const std::uint16_t doneKey = Add(done);
  Add(OneTimeEvent("open", kTomorrow));
  const std::uint16_t doneAndDisabledKey = Add(doneAndDisabled);
  Add(daily);
  windows_.calls.clear();

  // Only the main window hears: neither removed event was in the due set, being accepted.
  ASSERT_EQ(list_.DeleteAccepted(), kLibOk);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"open", "daily"}));
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"main removed " + Key(doneKey),
                                                      "main removed " + Key(doneAndDisabledKey)}));
}

TEST_F(EventListTest, SetDisabledSwitchesTheFlagAndTheDueEntry) {
  windows_.AttachTo(list_);
  CEvent row = Stored(Add(OneTimeEvent("meeting", kLaterToday)));
  windows_.calls.clear();
  const int writesBefore = platform_.files.WriteCalls();
  // Passing true to an event that is not disabled changes nothing and writes nothing.
  EXPECT_EQ(list_.SetDisabled(row, true), kLibOk);
  EXPECT_EQ(platform_.files.WriteCalls(), writesBefore) << "already enabled: nothing to write";

  const std::uint16_t k1 = row.recordKey;
  // Passing false sets kFlagDisabled; the caller's row gets the new key and flag, and the due
  // entry goes.
  ASSERT_EQ(list_.SetDisabled(row, false), kLibOk);
  const std::uint16_t k2 = row.recordKey;
  EXPECT_NE(k2, k1);
  EXPECT_TRUE(row.Has(kFlagDisabled));
  EXPECT_TRUE(Stored(k2).Has(kFlagDisabled));
  EXPECT_TRUE(list_.DueEvents().empty());
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"close window " + Key(k1), "clock removed " + Key(k1)}));
  windows_.calls.clear();

  // Passing true again clears the flag and the event re-enters the due set under a third key.
  ASSERT_EQ(list_.SetDisabled(row, true), kLibOk);
  const std::uint16_t k3 = row.recordKey;
  EXPECT_FALSE(Stored(k3).Has(kFlagDisabled));
  EXPECT_EQ(DueEntries(list_), std::vector<std::string>{"meeting@" + Key(k3)});
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"close window " + Key(k2), "clock added meeting@" + Key(k3)}));
}

// ---- Types ------------------------------------------------------------------

class EventListTypesTest : public EventListTest {
 protected:
  void SetUp() override {
    EventListTest::SetUp();
    // The catalogue is loaded before SetTypes so reads can resolve names against it; boxes from
    // loading are cleared.
    ASSERT_TRUE(types_.Load());
    list_.SetTypes(&types_);
    platform_.messageBoxes.Clear();
  }
  // The type is given by name only; typeIndex is resolved when the record is read.
  CEvent Typed(const std::string& name, const std::string& typeName, const DateTime& start) {
    CEvent event = OneTimeEvent(name, start);
    event.typeName = typeName;
    return event;
  }

  CEventTypeList types_;
};

TEST_F(EventListTypesTest, ReadResolvesTheTypeIndexByNameWithoutRegardToCase) {
  // The mixed-case name still resolves to the Birthday entry, while an unknown name gives -1.
  const std::uint16_t birthday = Add(Typed("Ann", "bIRTHDAY", kTomorrow));
  const std::uint16_t unknown = Add(Typed("Bob", "Gardening", kTomorrow));
  EXPECT_EQ(Stored(birthday).typeIndex, types_.FindByName("Birthday"));
  EXPECT_GE(Stored(birthday).typeIndex, 0);
  EXPECT_EQ(Stored(unknown).typeIndex, -1);
  // With no catalogue attached, the same record reads back with index -1.
  list_.SetTypes(nullptr);
  EXPECT_EQ(Stored(birthday).typeIndex, -1) << "no catalogue: every type is undefined";
}

TEST_F(EventListTypesTest, SetTypeMovesTheDueEntryToTheNewKeyAndType) {
  windows_.AttachTo(list_);
  const int birthday = types_.FindByName("Birthday");
  // The row the main window shows; the due entry is the list's own copy.
  CEvent row = Stored(Add(Typed("party", "Alarm", kLaterToday)));
  const std::uint16_t k1 = row.recordKey;
  windows_.calls.clear();

  // SetType rewrites the record and updates both the caller's row and the list's own due entry
  // with the new key, name and index.
  ASSERT_EQ(list_.SetType(row, birthday), kLibOk);
  const std::uint16_t k2 = row.recordKey;
  EXPECT_NE(k2, k1);
  EXPECT_EQ(row.typeName, "Birthday");
  EXPECT_EQ(row.typeIndex, birthday);
  EXPECT_EQ(Stored(k2).typeName, "Birthday");
  ASSERT_EQ(list_.DueEvents().size(), 1u);
  const CEvent& due = *list_.DueEvents().front();
  EXPECT_EQ(due.recordKey, k2);
  EXPECT_EQ(due.typeName, "Birthday");
  EXPECT_EQ(due.typeIndex, birthday);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"close window " + Key(k1), "clock removed " + Key(k1),
                                                      "clock added party@" + Key(k2)}));

  CEvent later = Stored(Add(Typed("later", "Alarm", kTomorrow)));
  windows_.calls.clear();
  // Not due, so the clock hears nothing and only the old key's reminder window is closed.
  ASSERT_EQ(list_.SetType(later, birthday), kLibOk);
  EXPECT_EQ(list_.DueEvents().size(), 1u) << "not due: stays out";
  EXPECT_EQ(windows_.calls.size(), 1u) << "only its reminder window is closed";
}

TEST_F(EventListTypesTest, SetTypeToAMissingTypeChangesNothing) {
  CEvent row = Stored(Add(Typed("party", "Alarm", kLaterToday)));
  const CEvent before = row;
  const auto records = StoredRecords(list_);
  // Both -1 and Count() are outside the catalogue; each returns kLibInternal without writing.
  for (int index : {-1, types_.Count()}) {
    EXPECT_EQ(list_.SetType(row, index), kLibInternal) << index;
  }
  list_.SetTypes(nullptr);
  EXPECT_EQ(list_.SetType(row, 0), kLibInternal) << "no catalogue";
  EXPECT_EQ(row.recordKey, before.recordKey);
  EXPECT_EQ(row.typeName, before.typeName);
  // Neither the row nor any stored record changed after the three failed calls.
  EXPECT_EQ(StoredRecords(list_), records);
}

TEST_F(EventListTypesTest, RefreshTypesFollowsACatalogueChange) {
  Add(Typed("standup", "Meeting", kLaterToday));
  Add(Typed("wake", "Alarm", kLaterToday));
  EventTypeCatalogue edited = types_.WorkingCopy();
  // Deleting Alarm can shift the indexes of later entries, so RefreshTypes must resolve every due
  // entry by name again.
  edited.Delete(types_.FindByName("Alarm"));
  ASSERT_TRUE(types_.ReplaceAll(edited));
  list_.RefreshTypes();
  ASSERT_EQ(list_.DueEvents().size(), 2u);
  EXPECT_EQ(list_.DueEvents()[0]->typeIndex, types_.FindByName("Meeting"));
  // Entries keep their order; the one whose type vanished gets -1.
  EXPECT_EQ(list_.DueEvents()[1]->typeIndex, -1) << "its type was deleted";
}

// ---- Events shown at a future date ------------------------------------------

class FutureNotificationsTest : public EventListTest {
 protected:
  // A daily event at 10:00 last shown on `lastShown`, stored as a previous
  // run left it.
  std::uint16_t StoreDaily(const std::string& name, const DateTime& lastShown,
                           const std::string& notes = "") {
    CEvent event = DailyEvent(name, DateTime(2009, 1, 1, 10, 0), lastShown);
    event.notes = notes;
    // Stored through the import path so no due set or listener is touched, as a previous run would
    // leave it.
    EXPECT_EQ(list_.AddRecordForImport(event), kLibOk);
    return event.recordKey;
  }
};

// The clock was set forward to Saturday, reminders were seen, and it was set
// back; the user agrees to put the events right.
TEST_F(FutureNotificationsTest, YesMarksTheEventsShownNowInPlace) {
  const std::string longNotes(600, 'n');  // three blocks: only the first is rewritten
  // Saturday the 17th is three days after the clock's Wednesday.
  const std::uint16_t ahead = StoreDaily("seen on Saturday", DateTime(2009, 1, 17, 10, 0), longNotes);
  const std::uint16_t fine = StoreDaily("seen yesterday", DateTime(2009, 1, 13, 10, 0));
  const auto before = StoredRecords(list_);
  // Restart leaves no due set, so CheckFutureNotifications builds the first one itself.
  Restart();
  platform_.messageBoxes.Answer(MessageAnswer::kYes);

  ASSERT_EQ(list_.CheckFutureNotifications(), kLibOk);
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  const auto& box = platform_.messageBoxes.Shown().front();
  EXPECT_EQ(box.caption, "Future Notifications Detected");
  EXPECT_EQ(box.text, kFutureNotificationsText);
  EXPECT_EQ(box.icon, platform::MessageIcon::kWarning);
  EXPECT_EQ(box.buttons, platform::MessageButtons::kYesNo);

  const CEvent corrected = Stored(ahead);
  EXPECT_EQ(corrected.lastShown, kNow);
  EXPECT_TRUE(corrected.Has(kFlagLastShownSet));
  EXPECT_EQ(corrected.notes, longNotes);
  // The event not shown ahead keeps its bytes exactly.
  EXPECT_EQ(StoredRecords(list_).at(fine), before.at(fine));
  // The corrected record keeps its size and key, as it was rewritten in place.
  EXPECT_EQ(StoredRecords(list_).at(ahead).size(), before.at(ahead).size());
  // Today's 10:00 occurrence is reminded again; it was the first build.
  EXPECT_EQ(list_.Horizon(), kTonight);
  // With lastShown moved back to 09:00 today, today's 10:00 occurrence is due again.
  EXPECT_EQ(DueEntries(list_), (std::vector<std::string>{"seen on Saturday@" + Key(ahead),
                                                         "seen yesterday@" + Key(fine)}));
}

TEST_F(FutureNotificationsTest, NoLeavesTheLibraryAsItWas) {
  const std::uint16_t ahead = StoreDaily("seen on Saturday", DateTime(2009, 1, 17, 10, 0));
  const auto before = StoredRecords(list_);
  Restart();
  platform_.messageBoxes.Answer(MessageAnswer::kNo);
  ASSERT_EQ(list_.CheckFutureNotifications(), kLibOk);
  EXPECT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  // Answering No writes nothing.
  EXPECT_EQ(StoredRecords(list_), before);
  EXPECT_EQ(list_.Horizon(), kTonight);
  // Last shown on Saturday, the event has no occurrence due before tonight.
  EXPECT_TRUE(DueEntries(list_).empty()) << ahead;
}

// Days ahead, work week, pattern: whether the start-up question comes.
TEST_F(FutureNotificationsTest, AskedOnlyForEventsReallyShownAhead) {
  struct Case {
    const char* what;
    DateTime lastShown;
    std::uint32_t word;
    int workWeek;
    bool asked;
  };
  const DateTime saturday(2009, 1, 17, 10, 0);
  // The monthly cases fall on the 17th, which the code treats as a rest day under the Monday to
  // Friday mask; only then is being shown ahead not asked about.
  const std::vector<Case> cases = {
      {"three days ahead", saturday, testing::kDailyWord, 127, true},
      {"later today", DateTime(2009, 1, 14, 23, 0), testing::kDailyWord, 127, false},
      {"yesterday", DateTime(2009, 1, 13, 10, 0), testing::kDailyWord, 127, false},
      {"accepted ahead of a rest-day 17th", saturday, testing::kMonthlyOnDayWord, kMondayToFriday, false},
      {"the 17th is a work day", saturday, testing::kMonthlyOnDayWord, 127, true},
      {"daily on a rest day is no excuse", saturday, testing::kDailyWord, kMondayToFriday, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CalendarSettings calendar;
    calendar.workWeekMask = c.workWeek;
    SetCalendarSettings(calendar);
    CEvent event = OneTimeEvent(c.what, DateTime(2008, 12, 17, 10, 0));
    // The monthly word gets day 17 in its interval word; the daily word gets 0.
    event.SetRecurrence(c.word, MakeIntervalWord(c.word == testing::kDailyWord ? 0 : 17, 1));
    event.MarkShown(c.lastShown);
    ASSERT_EQ(list_.AddRecordForImport(event), kLibOk);
    // Each case restarts so the check runs on a list with no due set, as at start-up.
    Restart();
    platform_.messageBoxes.Clear();
    platform_.messageBoxes.Answer(MessageAnswer::kNo);
    EXPECT_EQ(list_.CheckFutureNotifications(), kLibOk);
    EXPECT_EQ(platform_.messageBoxes.Shown().size(), c.asked ? 1u : 0u);
    EXPECT_EQ(list_.Horizon(), kTonight) << "the due set is built in every case";
    // Deleting the event keeps it from affecting the next case.
    ASSERT_EQ(list_.Delete(event.recordKey), kLibOk);
  }
}

}  // namespace
}  // namespace nv
