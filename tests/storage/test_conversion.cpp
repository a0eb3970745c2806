// Converting a library written by an older version when the event library
// opens at start-up: backup, question, new library, import of the events and
// of the quick reminders.

#include <gtest/gtest.h>

#include <set>

#include "core/recurrence.h"
#include "platform/testing/testplatform.h"
#include "storage/eventlist.h"
#include "storage/iconlist.h"
#include "storage/libraryimport.h"
#include "storage/quickreminders.h"
#include "tests/storage/oldlibraryfixtures.h"

namespace nv {
namespace {

using testing::Bytes;
using testing::OldEvent1;
using testing::OldEvent2;
using testing::OldQuickItem;

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.clock.Set(2009, 3, 10, 10, 0);
    ASSERT_TRUE(quickReminders_.Load());  // no file yet: an empty list
    ConnectLibraryConversion(list_, &quickReminders_);
  }

  [[nodiscard]] std::string LibraryPath() const { return platform_.programFolder.Path() + kLibraryFileName; }
  [[nodiscard]] std::string BackupPath(const char* extension) const {
    return platform_.programFolder.Path() + "Backup/Norvant." + extension;
  }

  // Three events of a 0x00020003 library: a yearly anniversary, a meeting
  // next month and a phone call that passed.
  static std::vector<Bytes> Version23Events() {
    OldEvent2 anniversary;
    anniversary.typeCode = 1;
    anniversary.recurrenceWord = kKindYearly | kVariantFixed;
    anniversary.intervalWord = 1;
    anniversary.start = DateTime(2000, 6, 10, 9, 0).Value();
    anniversary.name = "Wedding anniversary";
    OldEvent2 meeting;
    meeting.typeCode = 5;
    meeting.start = DateTime(2009, 4, 1, 14, 0).Value();
    meeting.name = "Team meeting";
    meeting.notes = "room 4";
    OldEvent2 call;
    call.typeCode = 3;
    call.start = DateTime(2009, 2, 1, 11, 0).Value();
    call.name = "Call the bank";
    return {testing::Version2EventRecord(anniversary, kLibraryVersion23),
            testing::Version2EventRecord(meeting, kLibraryVersion23),
            testing::Version2EventRecord(call, kLibraryVersion23)};
  }

  static Bytes QuickRecord() {
    return testing::Version2QuickRecord({{kUnitMinutes, 15, "Tea", "Tea is ready"},
                                         {kUnitHours, 2, "In 2 hours", "Call back"}});
  }

  nv::testing::TestPlatform platform_;
  CQuickReminderList quickReminders_;
  CEventList list_;
};

TEST_F(ConversionTest, Version23LibraryIsConvertedEndToEnd) {
  const Bytes quickRecord = QuickRecord();
  const Bytes old = testing::BlockLibraryImage(kLibraryVersion23, Version23Events(), &quickRecord);
  platform_.files.PutFile(LibraryPath(), old);

  ASSERT_EQ(list_.Open(LibraryPath()), kLibOk);

  // The question, answered OK, names the backup.
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  const auto& question = platform_.messageBoxes.Shown()[0];
  EXPECT_EQ(question.buttons, platform::MessageButtons::kOkCancel);
  EXPECT_NE(question.text.find("\n" + BackupPath("VR3") + "\n"), std::string::npos) << question.text;
  // The old file, byte for byte, is the backup; a new library took its place.
  EXPECT_EQ(platform_.files.FileBytes(BackupPath("VR3")), old);
  EXPECT_EQ(list_.File().Version(), kLibraryVersion);
  std::uint32_t version = 0;
  CLibraryFile check;
  ASSERT_EQ(check.CheckFile(LibraryPath(), &version), kLibOk);
  EXPECT_EQ(version, kLibraryVersion);

  const std::vector<CEvent> events = testing::StoredEvents(list_);
  ASSERT_EQ(testing::NamesOf(events),
            (std::vector<std::string>{"Wedding anniversary", "Team meeting", "Call the bank"}));
  std::set<std::uint32_t> uids;
  for (const CEvent& event : events) uids.insert(event.uid);
  EXPECT_EQ(uids.size(), 3u);
  EXPECT_EQ(uids.count(0), 0u);
  EXPECT_EQ(events[0].typeName, "Anniversary");
  EXPECT_EQ(events[0].duration, MakeTimeSetting(kUnitDays, 1));
  EXPECT_TRUE(events[0].Has(kFlagRecurring));
  EXPECT_EQ(events[0].lastShown, DateTime(2009, 3, 10));
  EXPECT_EQ(events[1].notes, "room 4");
  EXPECT_FALSE(events[1].Has(kFlagAccepted));
  EXPECT_TRUE(events[2].Has(kFlagAccepted));  // it passed before the conversion

  // The quick reminders of chain-table entry 0, in the list and in its file.
  CQuickReminderList reloaded;
  ASSERT_TRUE(reloaded.Load());
  for (const CQuickReminderList* list : {&quickReminders_, &reloaded}) {
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0).menuItem, "Tea");
    EXPECT_EQ(list->Get(0).description, "Tea is ready");
    EXPECT_EQ(list->Get(0).delay, MakeTimeSetting(kUnitMinutes, 15));
    EXPECT_EQ(list->Get(0).typeName, "Alarm");
    EXPECT_EQ(list->Get(1).delay, MakeTimeSetting(kUnitHours, 2));
    EXPECT_EQ(list->Icons().At(1), StandardIconAt(IconList::kSmall));
  }

  // The next start opens the new library without asking.
  list_.Close();
  platform_.messageBoxes.Clear();
  ASSERT_EQ(list_.Open(LibraryPath()), kLibOk);
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
  EXPECT_EQ(testing::StoredEvents(list_).size(), 3u);
}

TEST_F(ConversionTest, CancelLeavesTheOldFileUntouched) {
  const Bytes quickRecord = QuickRecord();
  const Bytes old = testing::BlockLibraryImage(kLibraryVersion23, Version23Events(), &quickRecord);
  platform_.files.PutFile(LibraryPath(), old);
  platform_.messageBoxes.Answer(platform::MessageAnswer::kCancel);

  EXPECT_EQ(list_.Open(LibraryPath()), kLibOpenFailed);
  EXPECT_EQ(platform_.files.FileBytes(LibraryPath()), old);
  EXPECT_FALSE(platform_.files.FileExists(BackupPath("VR3")));
  EXPECT_EQ(quickReminders_.Count(), 0);
}

TEST_F(ConversionTest, Version1LibraryIsConvertedWithItsSlots) {
  OldEvent1 weekly;
  weekly.start = DateTime(2001, 5, 2, 18, 0).Value();  // a Wednesday
  weekly.recurrenceCode = 2;
  weekly.text = "Choir practice";
  OldEvent1 birthday;
  birthday.start = DateTime(1970, 8, 20).Value();
  birthday.typeCode = 2;
  birthday.recurrenceCode = 4;
  birthday.text = "Anna's birthday";
  const Bytes old = testing::Version1Image(
      {{1, testing::Version1EventBlock(weekly)}, {2, Bytes(kVersion1BlockSize, 0x11)},
       {5, testing::Version1EventBlock(birthday)}},
      {{kUnitHours, 1.0 / 24, "In an hour", "Stretch"}});
  platform_.files.PutFile(LibraryPath(), old);

  ASSERT_EQ(list_.Open(LibraryPath()), kLibOk);
  EXPECT_EQ(platform_.files.FileBytes(BackupPath("VR1")), old);
  const std::vector<CEvent> events = testing::StoredEvents(list_);
  ASSERT_EQ(testing::NamesOf(events), (std::vector<std::string>{"Choir practice", "Anna's birthday"}));
  EXPECT_EQ(events[0].notes, "Choir practice");
  EXPECT_EQ(events[0].recurrenceWord, kKindWeekly | kVariantFixed | WeekdayBit(4));
  EXPECT_EQ(events[1].typeName, "Birthday");
  EXPECT_EQ(events[1].duration, MakeTimeSetting(kUnitDays, 1));
  ASSERT_EQ(quickReminders_.Count(), 1);
  EXPECT_EQ(quickReminders_.Get(0).menuItem, "In an hour");
  EXPECT_EQ(quickReminders_.Get(0).delay, MakeTimeSetting(kUnitHours, 1));
}

// Uids of 0x00030000 were not kept apart; the converted events get new ones.
TEST_F(ConversionTest, Version30EventsGetFreshUids) {
  CEvent event;
  event.name = "Yoga";
  event.start = DateTime(2009, 4, 1, 19, 0);
  event.uid = 0x1111;
  platform_.files.PutFile(LibraryPath(), testing::CurrentLibraryImage({event}, kLibraryVersion30));

  ASSERT_EQ(list_.Open(LibraryPath()), kLibOk);
  EXPECT_TRUE(platform_.files.FileExists(BackupPath("VR6")));
  const std::vector<CEvent> events = testing::StoredEvents(list_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "Yoga");
  EXPECT_NE(events[0].uid, 0x1111u);
  EXPECT_NE(events[0].uid, 0u);
}

// A damaged record in the old library: the user learns that the backup
// holds every event, the backup is the old file unchanged, and the next
// start opens the library with what was copied.
TEST_F(ConversionTest, AConversionThatStopsHalfWayKeepsEveryEventInTheBackup) {
  std::vector<Bytes> records = Version23Events();
  records[1][0] = 0;  // the meeting's magic
  const Bytes quickRecord = QuickRecord();
  const Bytes old = testing::BlockLibraryImage(kLibraryVersion23, records, &quickRecord);
  platform_.files.PutFile(LibraryPath(), old);

  EXPECT_EQ(list_.Open(LibraryPath()), kLibCorrupted);
  EXPECT_FALSE(list_.File().IsOpen());
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 2u);
  EXPECT_EQ(platform_.messageBoxes.LastText(), kConversionIncompleteText + BackupPath("VR3"));
  EXPECT_EQ(platform_.messageBoxes.Shown()[1].icon, platform::MessageIcon::kError);
  EXPECT_EQ(platform_.files.FileBytes(BackupPath("VR3")), old);
  // The templates come over all the same: the conversion does not run again.
  EXPECT_EQ(quickReminders_.Count(), 2);

  platform_.messageBoxes.Clear();
  ASSERT_EQ(list_.Open(LibraryPath()), kLibOk);
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
  EXPECT_EQ(testing::NamesOf(testing::StoredEvents(list_)), std::vector<std::string>{"Wedding anniversary"});
}

// Entry 0 may name a record that lacks the record-start bit or is damaged;
// the events come over either way.
TEST_F(ConversionTest, TheQuickReminderRecordNeverFailsTheConversion) {
  Bytes damaged = QuickRecord();
  damaged[0] = 0;
  const struct {
    const char* what;
    Bytes record;
    bool markStart;
    int count;
  } cases[] = {
      {"marked as a record start", QuickRecord(), true, 2},
      {"found through entry 0 alone", QuickRecord(), false, 2},
      {"damaged", damaged, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list_.Close();
    (void)platform_.files.Remove(BackupPath("VR3"));
    ASSERT_TRUE(quickReminders_.ReplaceAll({}, IconList(IconList::kSmall)));
    platform_.files.PutFile(LibraryPath(),
                            testing::BlockLibraryImage(kLibraryVersion23, Version23Events(), &c.record, c.markStart));
    ASSERT_EQ(list_.Open(LibraryPath()), kLibOk);
    EXPECT_EQ(testing::StoredEvents(list_).size(), 3u);
    EXPECT_EQ(quickReminders_.Count(), c.count);
  }
}

}  // namespace
}  // namespace nv
