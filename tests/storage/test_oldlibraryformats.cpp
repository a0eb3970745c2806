/*
 * Tests the parsers that turn records of the older library formats into today's CEvent and
 * CQuickReminder values. Version-2 event and quick-reminder records are built as bytes by the
 * fixture helpers, loaded into a RecordBuffer and parsed with the version the record claims.
 * Version-1 headers, block bitmaps, event blocks and slot arrays are passed in as fixed-size spans
 * or blocks. The tests check the code tables, how each field maps across, the rules that drop or
 * add flags, and that damaged input is refused without reading past its bytes. Each test builds
 * its own input; the fixture shares only a test platform and one start date.
 */
#include "storage/oldlibraryformats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/recordbuffer.h"
#include "core/recurrence.h"
#include "platform/testing/testplatform.h"
#include "tests/storage/oldlibraryfixtures.h"

namespace nv {
namespace {

using testing::Bytes;
using testing::OldEvent1;
using testing::OldEvent2;
using testing::OldQuickItem;
using testing::OldSlot1;

class OldLibraryFormatsTest : public ::testing::Test {
 protected:
  // Parses a version-2 record the way the import reads a chain.
  bool ParseV2(const Bytes& record, std::uint32_t version, CEvent* event) {
    // The layout version is passed apart from the bytes because the record does not pick its own
    // layout, so a test can build a record in one layout and parse it as that same version.
    RecordBuffer buffer;
    testing::LoadRecord(buffer, record);
    return ParseVersion2Event(buffer, version, event);
  }

  // The reminders are returned even when the parse reports failure through ok, so a test can count
  // the items kept before a defect.
  std::vector<CQuickReminder> ParseQuick(const Bytes& record, bool* ok) {
    RecordBuffer buffer;
    testing::LoadRecord(buffer, record);
    std::vector<CQuickReminder> reminders;
    *ok = ParseVersion2QuickReminders(buffer, &reminders);
    return reminders;
  }

  // Kept alive for each test's duration, although no test here refers to it directly.
  nv::testing::TestPlatform platform_;
  // A Wednesday.
  const DateTime start_{2009, 3, 18, 9, 30};
};

// ---- Code tables -------------------------------------------------------------------

TEST_F(OldLibraryFormatsTest, OldTypeCodesNameTheTypesAndUnknownOnesAreAlarms) {
  // Codes 0 and 6 and the largest 32-bit code all give Alarm, so any code outside 1 to 5 falls
  // back to that name.
  const struct {
    std::uint32_t code;
    const char* name;
  } cases[] = {{0, "Alarm"},   {1, "Anniversary"}, {2, "Birthday"}, {3, "Phone Call"},
               {4, "Holiday"}, {5, "Meeting"},     {6, "Alarm"},    {0xFFFFFFFF, "Alarm"}};
  for (const auto& c : cases) EXPECT_EQ(OldEventTypeName(c.code), c.name) << c.code;
}

// A TimeSetting keeps a unit in its high half and a count in its low half: by the other tests
// here, minutes have a high half of 0, so 15 is 15 minutes, and hours have 1, so 0x00010002 is two
// hours.
TEST_F(OldLibraryFormatsTest, CodedSnoozeChoicesOfVersion22) {
  const TimeSetting expected[] = {5,          10,         15,         30,         0x00010001,
                                  0x00010002, 0x00010004, 0x00010008, 0x00020001, 0x00020002,
                                  0x00020003, 0x00020004, 0x00030001, 5};
  // Codes 0 to 13 index the table in order; code 13 maps to 5 minutes, the same value an unknown
  // code gets.
  for (std::uint32_t code = 0; code < std::size(expected); ++code) {
    EXPECT_EQ(SnoozeChoiceOfCode(code), expected[code]) << code;
  }
  // A code with its high bit set gets the 5-minute default rather than failing.
  EXPECT_EQ(SnoozeChoiceOfCode(0x80000001), 5u);
}

// ---- Version-2 records ---------------------------------------------------------------

TEST_F(OldLibraryFormatsTest, Version2RecordGivesEveryField) {
  // Each field gets a distinct value that no default gives, so a field that is skipped or read
  // from the wrong place fails one of the checks below.
  OldEvent2 old;
  old.flags = kFlagCustomSound | kFlagSkipWhenOver;
  old.typeCode = 3;
  old.advanceUnit = kUnitHours;
  old.advanceCount = 2;
  old.start = start_.Value();
  old.snoozeUntil = 39900.5;
  old.lastShown = 39890.25;
  old.snoozeChoice = 0x00010002;
  old.soundWord = 0x00010002;
  old.name = "Call the bank";
  old.notes = "about the loan";
  old.soundFile = "/sounds/ring.wav";
  CEvent event;
  // Built and parsed as version 23, whose layout has a one-day duration only for anniversaries and
  // birthdays; a phone call gets a new event's 30 minutes.
  ASSERT_TRUE(ParseV2(testing::Version2EventRecord(old, kLibraryVersion23), kLibraryVersion23, &event));
  EXPECT_EQ(event.flags, kFlagCustomSound | kFlagSkipWhenOver);
  EXPECT_EQ(event.typeName, "Phone Call");
  // The stored unit and count, hours and 2, become the TimeSetting 0x00010002.
  EXPECT_EQ(event.advance, 0x00010002u);
  EXPECT_EQ(event.recurrenceWord, 0u);
  EXPECT_EQ(event.start, start_);
  EXPECT_EQ(event.snoozeUntil.Value(), 39900.5);
  EXPECT_EQ(event.lastShown.Value(), 39890.25);
  EXPECT_EQ(event.lastSnoozeChoice, 0x00010002u);
  EXPECT_EQ(event.soundWord, 0x00010002u);
  EXPECT_EQ(event.duration, 30u);  // a new event's, for a phone call
  EXPECT_EQ(event.name, "Call the bank");
  EXPECT_EQ(event.notes, "about the loan");
  EXPECT_EQ(event.soundFile, "/sounds/ring.wav");
  // The record carries no uid, so the event keeps 0.
  EXPECT_EQ(event.uid, 0u);
}

// The three version-2 layouts differ in the duration, the whole-day types and
// the coded snooze choice.
TEST_F(OldLibraryFormatsTest, Version2LayoutsDifferInDurationAndSnoozeChoice) {
  // Every record stores a duration of 3 hours; only version 24 reads it back as the pair
  // 0x00010003, while 23 and 22 ignore it and pick one day or 30 minutes from the type code. Only
  // version 22 stores the snooze as a table code, so 12 becomes one week and 99 the 5-minute
  // default.
  const struct {
    std::uint32_t version;
    std::uint32_t typeCode;
    std::uint32_t storedSnooze;
    TimeSetting duration;
    TimeSetting snooze;
  } cases[] = {
      {kLibraryVersion24, 2, 15, 0x00010003, 15},         // the pair, even for a birthday
      {kLibraryVersion24, 5, 15, 0x00010003, 15},
      {kLibraryVersion23, 1, 15, 0x00020001, 15},         // anniversary: one day
      {kLibraryVersion23, 2, 15, 0x00020001, 15},         // birthday: one day
      {kLibraryVersion23, 5, 15, 30, 15},                 // meeting: a new event's
      {kLibraryVersion22, 2, 12, 0x00020001, 0x00030001}, // code 12: one week
      {kLibraryVersion22, 4, 3, 30, 30},                  // code 3: 30 minutes
      {kLibraryVersion22, 4, 99, 30, 5},                  // unknown code: 5 minutes
  };
  for (const auto& c : cases) {
    OldEvent2 old;
    old.typeCode = c.typeCode;
    old.snoozeChoice = c.storedSnooze;
    old.durationUnit = kUnitHours;
    old.durationCount = 3;
    // The name lies after the fields that differ between layouts, so reading it back proves each
    // layout skipped exactly the right number of bytes.
    old.name = "trailing text proves the skip";
    CEvent event;
    ASSERT_TRUE(ParseV2(testing::Version2EventRecord(old, c.version), c.version, &event)) << std::hex << c.version;
    EXPECT_EQ(event.duration, c.duration) << std::hex << c.version << " code " << c.typeCode;
    EXPECT_EQ(event.lastSnoozeChoice, c.snooze) << std::hex << c.version << " code " << c.typeCode;
    EXPECT_EQ(event.name, "trailing text proves the skip");
  }
}

TEST_F(OldLibraryFormatsTest, Version2RecurrenceAndFlagsFollowTheRulesOfToday) {
  // A fixed monthly pattern serves every case that needs one.
  const std::uint32_t monthly = kKindMonthly | kVariantFixed;
  const struct {
    std::uint32_t flags;
    std::uint32_t recurrenceWord;
    std::uint32_t intervalWord;
    std::uint32_t expectedFlags;
    std::uint32_t expectedInterval;
  } cases[] = {
      // The pattern and the recurring flag come together.
      {kFlagLastShownSet, monthly, MakeIntervalWord(18, 1), kFlagRecurring | kFlagLastShownSet,
       MakeIntervalWord(18, 1)},
      // A flag without a pattern is dropped; an interval without one is not taken.
      {kFlagRecurring | kFlagAccepted, 0, MakeIntervalWord(18, 1), kFlagAccepted, 0},
      // No end date and no window size in these records: their flags would
      // end the event in 1899 and shrink its window to nothing.
      {kFlagHasEndDate | kFlagWindowSizeSet | kFlagDisabled, monthly, 1, kFlagRecurring | kFlagDisabled, 1},
      // Bits that mean nothing today are not carried over.
      {0xFFFF0008, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    OldEvent2 old;
    old.flags = c.flags;
    old.recurrenceWord = c.recurrenceWord;
    old.intervalWord = c.intervalWord;
    CEvent event;
    // All cases use version 24; the flag rules are the same for every layout.
    ASSERT_TRUE(ParseV2(testing::Version2EventRecord(old, kLibraryVersion24), kLibraryVersion24, &event));
    EXPECT_EQ(event.flags, c.expectedFlags) << std::hex << c.flags;
    // The recurrence word passes through unchanged in every case, while the flags and the interval
    // are adjusted around it.
    EXPECT_EQ(event.recurrenceWord, c.recurrenceWord);
    EXPECT_EQ(event.intervalWord, c.expectedInterval);
  }
}

// A record whose chain lost blocks, with a wrong magic, or with a text
// running past its bytes is refused without reading past them.
TEST_F(OldLibraryFormatsTest, MalformedVersion2RecordsAreRefused) {
  OldEvent2 old;
  old.name = "n";
  old.notes = std::string(600, 'x');
  // A 600-character note makes the record span several blocks, so a chain can be cut short by
  // whole blocks.
  const Bytes whole = testing::Version2EventRecord(old, kLibraryVersion22);
  // A chain is whole blocks, so only a cut that leaves fewer blocks than
  // the length needs can show; within the last block the zero fill reads on.
  for (std::size_t cut = 8; (cut / kLibraryBlockSize + 1) * kLibraryBlockSize < whole.size(); ++cut) {
    CEvent event;
    EXPECT_FALSE(ParseV2(Bytes(whole.begin(), whole.begin() + cut), kLibraryVersion22, &event)) << cut;
  }
  Bytes wrongMagic = whole;
  // Byte 3 lies in the first word, which holds the record's magic.
  wrongMagic[3] = 0x04;
  Bytes textPastTheEnd = whole;
  // The word at offset 124 is set to nearly 2^31; this is the textPastTheEnd case, whose text
  // length runs far past the record's bytes.
  testing::PutU32(textPastTheEnd, 124, 0x7FFFFFF0);
  Bytes lengthPastTheEnd = whole;
  // The word at offset 4 becomes 0xFFFFFFFF, a record length larger than any chain.
  testing::PutU32(lengthPastTheEnd, 4, 0xFFFFFFFF);
  for (const Bytes& bad : {wrongMagic, textPastTheEnd, lengthPastTheEnd}) {
    CEvent event;
    EXPECT_FALSE(ParseV2(bad, kLibraryVersion22, &event));
  }
}

// ---- Version-2 quick reminders ---------------------------------------------------------

TEST_F(OldLibraryFormatsTest, Version2QuickRemindersBecomeAlarmTemplates) {
  bool ok = false;
  // The third item has an empty menu item and the fourth a unit code of 7, which is not one of the
  // known units; both are left out.
  const auto reminders = ParseQuick(
      testing::Version2QuickRecord({{kUnitMinutes, 15, "In 15 minutes", "Tea"},
                                    {kUnitHours, 2, "In 2 hours", "Call back"},
                                    {kUnitDays, 1, "", "no menu item, left out"},
                                    {7, 1, "Odd unit", "left out"}}),
      &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(reminders.size(), 2u);
  EXPECT_EQ(reminders[0].menuItem, "In 15 minutes");
  EXPECT_EQ(reminders[0].description, "Tea");
  EXPECT_EQ(reminders[0].delay, 15u);
  EXPECT_EQ(reminders[0].typeName, "Alarm");
  EXPECT_EQ(reminders[1].delay, 0x00010002u);
  // The old record has no sound or repeat pause, so these fields take a new template's defaults.
  EXPECT_EQ(reminders[1].soundWord, CQuickReminder{}.soundWord);
  EXPECT_EQ(reminders[1].repeatPause, CQuickReminder::kDefaultRepeatPause);
}

TEST_F(OldLibraryFormatsTest, BrokenVersion2QuickRecordKeepsTheWholeItemsBeforeTheDefect) {
  const std::vector<OldQuickItem> items = {{0, 10, "A", "a"}, {0, 20, "B", "b"}};
  bool ok = false;
  // A count past the end: the two real items, then nothing.
  EXPECT_EQ(ParseQuick(testing::Version2QuickRecord(items, 1000000), &ok).size(), 2u);
  EXPECT_TRUE(ok);
  // The second item's magic is wrong: only the first.
  Bytes record = testing::Version2QuickRecord(items);
  // After 12 header bytes, the two items have the same size (single-letter texts, one-digit unit),
  // so the second begins halfway through the rest.
  const std::size_t secondItem = 12 + (record.size() - 12) / 2;
  // Flipping the second item's first byte breaks its magic; the parse stops there and keeps the
  // first item.
  record[secondItem] ^= 0xFF;
  EXPECT_EQ(ParseQuick(record, &ok).size(), 1u);
  // A record that is no quick-reminder record at all.
  record = testing::Version2QuickRecord(items);
  // Clearing the first header byte makes the record fail its own check, so nothing is read and ok
  // is false.
  record[0] = 0;
  EXPECT_TRUE(ParseQuick(record, &ok).empty());
  EXPECT_FALSE(ok);
}

// ---- Version 1 -------------------------------------------------------------------------

TEST_F(OldLibraryFormatsTest, Version1HeaderNeedsItsOwnGeometry) {
  // Only the pair 208 at offset 14 and 256 at offset 18 is accepted; each other case changes one
  // word or both.
  const struct {
    std::uint32_t at14;
    std::uint32_t at18;
    int result;
  } cases[] = {{208, 256, kLibOk}, {256, 256, kLibBadFormat}, {208, 512, kLibBadFormat}, {0, 0, kLibBadFormat}};
  for (const auto& c : cases) {
    // The rest of the header is zeros, so only the two words under test vary.
    Bytes header(kVersion1HeaderSize, 0);
    testing::PutU32(header, 14, c.at14);
    testing::PutU32(header, 18, c.at18);
    EXPECT_EQ(CheckVersion1Header(std::span<const std::uint8_t, kVersion1HeaderSize>(header.data(), header.size())),
              c.result)
        << c.at14 << "/" << c.at18;
  }
}

TEST_F(OldLibraryFormatsTest, Version1BitmapListsUsedBlocksButNeverBlockZero) {
  Bytes bitmap(kVersion1BitmapSize, 0);
  testing::PutU32(bitmap, 0, 0x80000007);  // blocks 0, 1, 2 and 31
  testing::PutU32(bitmap, 4, 0x00000001);  // block 32
  testing::PutU32(bitmap, kVersion1BitmapSize - 4, 0x80000000);  // block 8191
  // Each little-endian word covers 32 blocks, lowest bit first: word 0 covers blocks 0 to 31 and
  // word 1 block 32 onward. The high bit of the last word is block 8191, so the 1024-byte bitmap
  // covers 8192 blocks. Block 0's bit is set but never listed.
  const auto used = Version1UsedBlocks(std::span<const std::uint8_t, kVersion1BitmapSize>(bitmap.data(), bitmap.size()));
  EXPECT_EQ(used, (std::vector<int>{1, 2, 31, 32, 8191}));
  // Checked for block 1 only: its data starts 18 × 256 bytes into the file.
  EXPECT_EQ(Version1BlockOffset(1), 18u * 256);
}

// Codes 0 and 5 give no pattern. Code 2 puts the start's weekday (a Wednesday, which is 4 when
// Sunday is 1) at bit 4 of the recurrence word. Code 3 puts the start's day of month, 18, in the
// high half of the interval word. Code 4 gives the fixed yearly pattern that the event-block test
// below relies on.
TEST_F(OldLibraryFormatsTest, Version1RecurrenceCodes) {
  const struct {
    std::uint32_t code;
    std::uint32_t recurrenceWord;
    std::uint32_t intervalWord;
  } cases[] = {
      {0, 0, 0},
      {1, 0x00001100, 1},
      {2, 0x00001200 | (1u << 4), 1},  // Wednesday, Sunday = 1
      {3, 0x00001400, 1 | (18u << 16)},
      {4, 0x00001800, 1},
      {5, 0, 0},
  };
  for (const auto& c : cases) {
    // Seeded with 99 so that a code which leaves the outputs untouched instead of clearing them
    // shows up for codes 0 and 5.
    std::uint32_t recurrence = 99;
    std::uint32_t interval = 99;
    ASSERT_TRUE(Version1Recurrence(c.code, start_, &recurrence, &interval)) << c.code;
    EXPECT_EQ(recurrence, c.recurrenceWord) << c.code;
    EXPECT_EQ(interval, c.intervalWord) << c.code;
  }
  // A damaged start has no weekday nor day to take.
  std::uint32_t recurrence = 0;
  std::uint32_t interval = 0;
  const DateTime damaged(std::numeric_limits<double>::quiet_NaN());
  // Codes 2 and 3 need a weekday or a day of month, so a NaN start, or one too large to be a date,
  // makes them fail. Code 1 needs neither and succeeds.
  EXPECT_FALSE(Version1Recurrence(2, damaged, &recurrence, &interval));
  EXPECT_FALSE(Version1Recurrence(3, DateTime(1e12), &recurrence, &interval));
  EXPECT_TRUE(Version1Recurrence(1, damaged, &recurrence, &interval));
}

TEST_F(OldLibraryFormatsTest, Version1EventBlockGivesTheEvent) {
  OldEvent1 old;
  old.flags = kFlagLastShownSet | kFlagHasEndDate;
  old.start = start_.Value();
  old.snoozeUntil = 39000.5;
  old.lastShown = 39001.5;
  old.typeCode = 2;
  old.recurrenceCode = 4;
  old.text = "Mother's birthday";
  CEvent event;
  const Bytes block = testing::Version1EventBlock(old);
  // A version-1 block has one text field, which becomes both the name and the notes.
  ASSERT_TRUE(ParseVersion1Event(Version1Block(block.data(), block.size()), &event));
  EXPECT_EQ(event.name, "Mother's birthday");
  EXPECT_EQ(event.notes, "Mother's birthday");
  EXPECT_EQ(event.typeName, "Birthday");
  // A birthday gets a duration of one day.
  EXPECT_EQ(event.duration, 0x00020001u);
  EXPECT_EQ(event.start, start_);
  EXPECT_EQ(event.snoozeUntil.Value(), 39000.5);
  EXPECT_EQ(event.lastShown.Value(), 39001.5);
  EXPECT_EQ(event.recurrenceWord, kKindYearly | kVariantFixed);
  // Code 4 gives a pattern, so the recurring flag is added; the end-date flag is dropped.
  EXPECT_EQ(event.flags, kFlagRecurring | kFlagLastShownSet);
  EXPECT_EQ(event.soundWord, CEvent{}.soundWord);  // a new event's beep
}

TEST_F(OldLibraryFormatsTest, Version1BlocksThatAreNoSoundEventAreRefused) {
  OldEvent1 old;
  old.start = start_.Value();
  old.recurrenceCode = 2;
  // A text that fills its field without a terminator ends at the block's end.
  old.text = std::string(128, 'x');
  // The text field holds 128 bytes, so 128 characters leave no room for a terminator.
  Bytes block = testing::Version1EventBlock(old);
  CEvent event;
  ASSERT_TRUE(ParseVersion1Event(Version1Block(block.data(), block.size()), &event));
  EXPECT_EQ(event.name, std::string(128, 'x'));

  // The start at offset 8 becomes infinite, and code 2 needs its weekday, so the parse fails.
  testing::PutDouble(block, 8, std::numeric_limits<double>::infinity());  // no weekday to take
  EXPECT_FALSE(ParseVersion1Event(Version1Block(block.data(), block.size()), &event));
  testing::PutU32(block, 0, 0x12345678);  // a used block, but no event
  // Once the first word changes, the block is no event block, and the parse refuses it as well.
  EXPECT_FALSE(IsVersion1EventBlock(Version1Block(block.data(), block.size())));
  EXPECT_FALSE(ParseVersion1Event(Version1Block(block.data(), block.size()), &event));
}

TEST_F(OldLibraryFormatsTest, Version1SlotsBecomeQuickRemindersUpToTheFirstEmptyOne) {
  // Delays are stored as fractions of a day: 15 / 1440 is a quarter hour.
  const double quarterHour = 15.0 / 1440;
  const double ninetyMinutes = 90.0 / 1440;
  // Conversions traced: unit 0 keeps only the minutes part, so 90 minutes becomes 30; unit 1 keeps
  // whole hours, so 1.5 hours becomes 1; unit 2 keeps whole days, so 3.75 becomes 3. Unit 3, a NaN
  // delay and a negative delay are left out. The last slot's texts are cut to 63 and 127
  // characters.
  std::vector<OldSlot1> slots = {
      {0, quarterHour, "Tea", "Tea is ready"},
      {0, ninetyMinutes, "Ninety", "the minutes part only"},
      {1, ninetyMinutes, "An hour and a half", "the hours part only"},
      {2, 3.75, "Three days", "whole days"},
      {3, 1.0, "Weeks were no kind", "left out"},
      {0, std::nan(""), "Damaged", "left out"},
      {2, -1.0, "Negative", "left out"},
      {0, quarterHour, std::string(70, 'm'), std::string(128, 'd')},
  };
  Bytes bytes = testing::Version1Slots(slots);
  // Slot 8 is empty and ends the list; slot 9 behind it is never looked at.
  testing::PutU32(bytes, 9 * kVersion1SlotSize, 1);
  testing::PutDouble(bytes, 9 * kVersion1SlotSize + 8, quarterHour);
  testing::PutText(bytes, 9 * kVersion1SlotSize + 16, "after the end");
  const auto reminders = ParseVersion1QuickReminders(std::span<const std::uint8_t, kVersion1SlotsSize>(bytes.data(), bytes.size()));
  // Five of the eight slots survive: Tea, Ninety, An hour and a half, Three days, and the slot
  // with the long texts.
  ASSERT_EQ(reminders.size(), 5u);
  EXPECT_EQ(reminders[0].delay, MakeTimeSetting(kUnitMinutes, 15));
  EXPECT_EQ(reminders[0].menuItem, "Tea");
  EXPECT_EQ(reminders[0].description, "Tea is ready");
  EXPECT_EQ(reminders[0].typeName, "Alarm");
  EXPECT_EQ(reminders[1].delay, MakeTimeSetting(kUnitMinutes, 30));
  EXPECT_EQ(reminders[2].delay, MakeTimeSetting(kUnitHours, 1));
  EXPECT_EQ(reminders[3].delay, MakeTimeSetting(kUnitDays, 3));
  EXPECT_EQ(reminders[4].menuItem, std::string(63, 'm'));
  EXPECT_EQ(reminders[4].description, std::string(127, 'd'));
}

}  // namespace
}  // namespace nv
