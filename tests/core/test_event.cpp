/*
 * Tests CEvent's defaults, the mutators that change its recurrence, shown and snooze state, the
 * binary record it writes to and reads from a RecordBuffer, and the two checksums taken over its
 * fields. Record tests compare Write's output with bytes packed outside this code for
 * DentistEvent. They then damage chosen 32-bit fields in place with PutU32At, rewind, and check
 * that Read refuses the record. The EventTest fixture fixes the test clock, saves the global
 * schedule settings in SetUp and restores them in TearDown, so a test that changes the default
 * snooze does not leak into later tests.
 */
#include "core/event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/eventuid.h"
#include "core/recordbuffer.h"
#include "core/recurrence.h"
#include "core/schedulesettings.h"
#include "platform/testing/testplatform.h"
#include "tests/core/eventsample.h"

namespace nv {
namespace {

using testing::DentistEvent;
using testing::ExpectSameStoredFields;
using testing::FromHex;

// Copies four bytes with memcpy, so the offset need not be aligned. The value comes out in host
// byte order.
std::uint32_t U32At(const RecordBuffer& buffer, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, buffer.Data() + offset, sizeof value);
  return value;
}

// Overwrites four bytes in place without moving the buffer's position, so a written record can be
// damaged and then rewound and read.
void PutU32At(RecordBuffer& buffer, std::size_t offset, std::uint32_t value) {
  std::memcpy(buffer.Data() + offset, &value, sizeof value);
}

// The record of DentistEvent, packed independently in Python with
// struct.pack('<IIIIII ddd IIIII d I 28x', ...) followed by each text as
// a 32-bit count (length + 1), its bytes and a zero byte.
constexpr const char* kDentistRecordHex =
    "4f424a03a9000000250a0000020001000018000001000000000000006c72e340000000006872e340"
    "00000000ca44e3400580000002000100010002002c01c8001e0002000000000000ffe440efbeadde"
    "0000000000000000000000000000000000000000000000000000000008000000"
    "44656e74697374000b0000004272696e672063617264000e0000002f736e642f72696e672e776176"
    "000c0000004170706f696e746d656e7400";

class EventTest : public ::testing::Test {
 protected:
  // The clock is set to 9:41:37, so a new event's start, which is rounded down to the minute, is
  // 9:41:00.
  void SetUp() override {
    savedSettings_ = GetScheduleSettings();
    platform_.clock.Set(2009, 1, 14, 9, 41, 37);
  }
  void TearDown() override { SetScheduleSettings(savedSettings_); }

  testing::TestPlatform platform_;

 private:
  ScheduleSettings savedSettings_;
};

// --- construction ---

TEST_F(EventTest, NewEventStartsNowOnTheMinuteWithTheDocumentedDefaults) {
  // 120 stored minutes is a whole number of hours below a day, so DefaultSnoozeSetting turns it
  // into 2 hours, as checked below.
  ScheduleSettings settings = GetScheduleSettings();
  settings.defaultSnoozeMinutes = 120;
  SetScheduleSettings(settings);

  // Constructed after the settings change, because the constructor reads the default snooze from
  // the global settings.
  const CEvent event;

  EXPECT_EQ(event.start, DateTime(2009, 1, 14, 9, 41, 0));
  EXPECT_EQ(event.lastSnoozeChoice, MakeTimeSetting(kUnitHours, 2));
  EXPECT_EQ(event.recordKey, 0);
  EXPECT_EQ(event.flags, 0u);
  EXPECT_EQ(event.recurrenceWord, 0u);
  EXPECT_EQ(event.intervalWord, 0u);
  EXPECT_EQ(event.uid, 0u);
  EXPECT_EQ(event.typeIndex, -1);
  EXPECT_EQ(event.advance, 0u);
  EXPECT_EQ(event.soundWord, static_cast<std::uint32_t>(kSoundBeep));
  EXPECT_EQ(event.duration, MakeTimeSetting(kUnitMinutes, 30));
  EXPECT_EQ(event.reminderWindowSize, 0u);
  EXPECT_EQ(event.repeatPause, 0x00010000u);
  // The dates an event has not yet reached hold the zero DateTime value.
  for (const DateTime* never : {&event.displayOccurrence, &event.snoozeUntil, &event.lastShown, &event.endDate}) {
    EXPECT_EQ(never->Value(), 0.0);
  }
  EXPECT_TRUE(event.name.empty() && event.notes.empty() && event.soundFile.empty() && event.typeName.empty());
}

TEST_F(EventTest, LoadingShellHasItsKeyAndNoSound) {
  // The loading constructor is for events that Read fills in. It takes the record key, starts with
  // no sound instead of a beep, and keeps the same duration and repeat-pause defaults.
  const CEvent event(CEvent::ForLoading{}, 417);
  EXPECT_EQ(event.recordKey, 417);
  EXPECT_EQ(event.soundWord, static_cast<std::uint32_t>(kSoundNone));
  EXPECT_EQ(event.typeIndex, -1);
  EXPECT_EQ(event.duration, MakeTimeSetting(kUnitMinutes, 30));
  EXPECT_EQ(event.repeatPause, 0x00010000u);
}

TEST(DefaultSnoozeSetting, MapsStoredMinutesToTheNearestNaturalUnit) {
  struct Case {
    std::uint32_t minutes;
    TimeSetting expected;
  };
  // 0 is raised to 5 minutes. Whole hours below a day become hours (60 gives 1 hour, 1380 gives 23
  // hours), while 90 stays 90 minutes. 1440 and anything above it, such as 100000, give one day.
  const Case cases[] = {
      {0, MakeTimeSetting(kUnitMinutes, 5)},    {5, MakeTimeSetting(kUnitMinutes, 5)},
      {6, MakeTimeSetting(kUnitMinutes, 6)},    {59, MakeTimeSetting(kUnitMinutes, 59)},
      {60, MakeTimeSetting(kUnitHours, 1)},     {90, MakeTimeSetting(kUnitMinutes, 90)},
      {1380, MakeTimeSetting(kUnitHours, 23)},  {1439, MakeTimeSetting(kUnitMinutes, 1439)},
      {1440, MakeTimeSetting(kUnitDays, 1)},    {100000, MakeTimeSetting(kUnitDays, 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultSnoozeSetting(c.minutes), c.expected) << c.minutes;
}

// --- mutators ---

TEST_F(EventTest, SetRecurrenceForgetsWhatBelongedToTheOldPatternAndKeepsTheRest) {
  constexpr std::uint32_t kAllFlags = 0xFF7;
  // These are the bits SetRecurrence clears. Every other bit set in kAllFlags must survive the
  // call.
  constexpr std::uint32_t kForgotten = kFlagRecurring | kFlagLastShownSet | kFlagAccepted | kFlagHasEndDate;
  struct Case {
    const char* label;
    std::uint32_t recurrenceWord;
    bool recurring;
  };
  const Case cases[] = {
      {"no pattern", 0, false},
      {"weekday bits without a kind", kWeekdayMask | kOrdinalLast, false},
      {"daily", kKindDaily | kVariantFixed, true},
      {"last Friday monthly", kKindMonthly | kVariantOrdinal | kOrdinalLast | WeekdayBit(6), true},
  };
  for (const Case& c : cases) {
    CEvent event;
    event.flags = kAllFlags;
    event.SetRecurrence(c.recurrenceWord, MakeIntervalWord(31, 2));
    EXPECT_EQ(event.recurrenceWord, c.recurrenceWord) << c.label;
    EXPECT_EQ(event.intervalWord, MakeIntervalWord(31, 2)) << c.label;
    // For "no pattern" the expected flags are kAllFlags without kForgotten. For "daily"
    // kFlagRecurring is set again on top of that.
    EXPECT_EQ(event.flags, (kAllFlags & ~kForgotten) | (c.recurring ? kFlagRecurring : 0u)) << c.label;
  }
}

TEST_F(EventTest, MarkShownAndSnoozeSetTheirFieldAndFlag) {
  CEvent event;
  event.MarkShown(DateTime(2009, 1, 14, 8, 0));
  event.Snooze(DateTime(2009, 1, 14, 9, 0), kUnitHours, 0x18002);  // the count keeps 16 bits
  EXPECT_EQ(event.lastShown, DateTime(2009, 1, 14, 8, 0));
  EXPECT_EQ(event.snoozeUntil, DateTime(2009, 1, 14, 9, 0));
  EXPECT_EQ(event.lastSnoozeChoice, 0x00018002u);
  EXPECT_EQ(event.flags, kFlagLastShownSet | kFlagSnoozed);
}

// --- library record ---

TEST_F(EventTest, RecordBytesMatchTheLayoutPackedIndependently) {
  const CEvent event = DentistEvent();
  RecordBuffer buffer;
  ASSERT_TRUE(event.Write(buffer));

  // Position and RecordLength must both equal the independently packed size, so the length Write
  // reports and the bytes it writes agree.
  const std::vector<std::uint8_t> expected = FromHex(kDentistRecordHex);
  ASSERT_EQ(buffer.Position(), expected.size());
  EXPECT_EQ(event.RecordLength(), expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.Data(), buffer.Data() + buffer.Position()), expected);
}

TEST_F(EventTest, RecordRoundTripsEveryStoredField) {
  // A loading shell with no texts is the smallest record. Its uid is set so the round trip can
  // show the uid is stored.
  CEvent empty(CEvent::ForLoading{}, 0);
  empty.uid = 7;
  for (const CEvent& original : {DentistEvent(), empty}) {
    RecordBuffer buffer;
    ASSERT_TRUE(original.Write(buffer));
    // Offset 4 holds the record's own length, written by Write.
    EXPECT_EQ(U32At(buffer, 4), original.RecordLength());
    buffer.Rewind();

    // Loaded with key 99, a value no written record holds, so the check below shows Read keeps the
    // caller's key.
    CEvent loaded(CEvent::ForLoading{}, 99);
    // Starts true so the test can see Read clear it on success.
    bool outOfMemory = true;
    ASSERT_TRUE(loaded.Read(buffer, &outOfMemory));
    EXPECT_FALSE(outOfMemory);
    ExpectSameStoredFields(loaded, original);
    EXPECT_EQ(loaded.uid, original.uid);
    EXPECT_EQ(loaded.recordKey, 99) << "the key is where the record lives, not part of it";
    EXPECT_TRUE(loaded.start.IsValid());
  }
}

TEST_F(EventTest, EventWithoutTextsHasTheBareFixedLength) {
  const CEvent event;
  RecordBuffer buffer;
  ASSERT_TRUE(event.Write(buffer));
  // 128 = 108 bytes of fixed fields (six 32-bit words, three doubles, five 32-bit words, a double,
  // a 32-bit word and 28 zero bytes) plus four empty texts of 5 bytes each (count and zero byte).
  EXPECT_EQ(event.RecordLength(), 128u);
  EXPECT_EQ(buffer.Position(), 128u);
}

// A text read from a record ends at its first zero byte, whatever its count.
TEST_F(EventTest, RecordTextEndsAtItsFirstZeroByte) {
  CEvent event = DentistEvent();
  RecordBuffer buffer;
  ASSERT_TRUE(event.Write(buffer));
  // The name's count sits at 108. Adding 4 skips the count and 3 more lands on the fourth
  // character. The name therefore reads "Den", while the notes, found by the unchanged count, are
  // still read in full.
  buffer.Data()[108 + 4 + 3] = 0;  // inside "Dentist"
  buffer.Rewind();
  CEvent loaded(CEvent::ForLoading{}, 1);
  ASSERT_TRUE(loaded.Read(buffer));
  EXPECT_EQ(loaded.name, "Den");
  EXPECT_EQ(loaded.notes, "Bring card");
}

// A damaged library: each record below must be refused as corrupted (12),
// never read as an event and never reported as out of memory.
TEST_F(EventTest, DamagedRecordsFailToRead) {
  struct Case {
    const char* label;
    std::size_t offset;
    // Computes the patched value from the buffer's capacity.
    std::uint32_t (*value)(std::size_t capacity);
  };
  const Case cases[] = {
      {"wrong magic", 0, [](std::size_t) { return 0x034A4250u; }},
      {"stored length one byte beyond the buffer", 4,
       [](std::size_t capacity) { return static_cast<std::uint32_t>(capacity + 1); }},
      {"name count one byte past the end", 108,
       [](std::size_t capacity) { return static_cast<std::uint32_t>(capacity - 112 + 1); }},
      {"name count far past the end", 108, [](std::size_t) { return 0xFFFFFFFFu; }},
      {"type name count past the end", 108 + 12 + 15 + 18,
       [](std::size_t capacity) { return static_cast<std::uint32_t>(capacity); }},
  };
  for (const Case& c : cases) {
    RecordBuffer buffer;
    ASSERT_TRUE(DentistEvent().Write(buffer));
    // The patched values are derived from the capacity, not the record length, because reads are
    // bounded by the buffer's capacity. That capacity grows in 256-byte blocks.
    PutU32At(buffer, c.offset, c.value(buffer.Capacity()));
    buffer.Rewind();
    CEvent loaded(CEvent::ForLoading{}, 1);
    bool outOfMemory = true;
    EXPECT_FALSE(loaded.Read(buffer, &outOfMemory)) << c.label;
    EXPECT_FALSE(outOfMemory) << c.label;
  }
}

TEST_F(EventTest, StoredLengthUpToTheEndOfTheBufferIsAccepted) {
  RecordBuffer buffer;
  ASSERT_TRUE(DentistEvent().Write(buffer));
  // A stored length equal to the capacity is accepted, while capacity plus one is refused in the
  // test above, so the bound is inclusive.
  PutU32At(buffer, 4, static_cast<std::uint32_t>(buffer.Capacity()));
  buffer.Rewind();
  CEvent loaded(CEvent::ForLoading{}, 1);
  EXPECT_TRUE(loaded.Read(buffer));
}

// --- content key and uid ---

// Expected keys computed in Python with the bitwise reference CRC (register
// 0, no final inversion) over struct.pack('<IIdI', recurrence, interval,
// start, duration) followed by each text as count, bytes and zero byte.
TEST_F(EventTest, ContentKeyMatchesIndependentlyComputedValues) {
  CEvent event = DentistEvent();
  // The key covers the recurrence and interval words, the start, the duration and three texts:
  // name, notes and type name.
  EXPECT_EQ(event.ContentKey(), 0x572F7D57u);
  event.name.clear();
  event.notes.clear();
  event.typeName.clear();
  // 35 = 4 + 4 + 8 + 4 bytes of numbers plus three empty texts of 5 bytes each.
  EXPECT_EQ(event.ContentKey(), 0x6175E5DDu) << "35 bytes with three empty texts";
}

// Duplicate detection on import: only the pattern, the start, the duration
// and the three texts make two events the same.
TEST_F(EventTest, ContentKeyDependsOnExactlyItsFields) {
  struct Case {
    const char* label;
    void (*change)(CEvent&);
    bool changesKey;
  };
  // Each case changes one field of a fresh DentistEvent and states whether the content key must
  // change. Flags, advance, last shown, sound file, uid and record key must leave it as it was.
  const Case cases[] = {
      {"recurrence word", [](CEvent& e) { e.recurrenceWord ^= kKindDaily; }, true},
      {"interval word", [](CEvent& e) { e.intervalWord += 1; }, true},
      {"start", [](CEvent& e) { e.start = DateTime(e.start.Value() + 1.0 / 1440); }, true},
      {"duration", [](CEvent& e) { e.duration += 1; }, true},
      {"name", [](CEvent& e) { e.name += "!"; }, true},
      {"notes", [](CEvent& e) { e.notes += "!"; }, true},
      {"type name", [](CEvent& e) { e.typeName += "!"; }, true},
      {"text moved between fields", [](CEvent& e) { e.notes = e.name + e.notes; e.name.clear(); }, true},
      {"flags", [](CEvent& e) { e.flags ^= kFlagAccepted; }, false},
      {"advance", [](CEvent& e) { e.advance += 1; }, false},
      {"last shown", [](CEvent& e) { e.lastShown = DateTime(1.0); }, false},
      {"sound file", [](CEvent& e) { e.soundFile += "!"; }, false},
      {"uid and record key", [](CEvent& e) { e.uid += 1; e.recordKey += 1; }, false},
  };
  const std::uint32_t original = DentistEvent().ContentKey();
  for (const Case& c : cases) {
    CEvent changed = DentistEvent();
    c.change(changed);
    EXPECT_EQ(changed.ContentKey() != original, c.changesKey) << c.label;
  }
}

// Expected uid computed in Python: the bitwise reference CRC over the
// DentistEvent record with its uid bytes zero, continued over
// struct.pack('<dI', 40000.5, 123456789).
TEST_F(EventTest, UidIsTheChecksumOfTheRecordWithoutUidThenTimeAndTicks) {
  CEvent event = DentistEvent();
  // The uid's own bytes count as zero in the checksum, so a stored uid never feeds into the new
  // one, and clearing it first gives the same result.
  EXPECT_EQ(ComputeEventUid(event, DateTime(40000.5), 123456789), 0xCEA95B39u);
  event.uid = 0;
  EXPECT_EQ(ComputeEventUid(event, DateTime(40000.5), 123456789), 0xCEA95B39u);
}

TEST_F(EventTest, UidsOfIdenticalEventsDifferWithTheTickCount) {
  const CEvent event = DentistEvent();
  // The tick count is the last input, so two identical events created at the same DateTime still
  // get different uids.
  EXPECT_NE(ComputeEventUid(event, DateTime(40000.5), 1000), ComputeEventUid(event, DateTime(40000.5), 1001));
}

}  // namespace
}  // namespace nv
