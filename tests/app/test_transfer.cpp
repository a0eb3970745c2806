/*
 * Tests ReceiveEventTransfer, which checks a data identifier, parses the bytes into a
 * TransferBlock and stores it as an event, returning an outcome plus the block or library error.
 * Blocks are produced with WriteTransferBlock and then damaged: one field is overwritten at a
 * fixed offset, the bytes are cut short, or a string length is forged. Each damaged block must
 * give kRefused with the matching error and an empty library. A block with an already stored name
 * and start succeeds without adding anything, and a failed disk write is reported back.
 * TimeSettingOfSpan, which turns a span counted in days into an amount and a unit, is tested on
 * its own.
 */
#include "app/eventtransfer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/transferblock.h"
#include "storage/liberror.h"
#include "tests/app/frametesting.h"

namespace nv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the fixed fields sit in a block.
constexpr std::size_t kVersionOffset = 4;
// Each status word sits four bytes before its 8-byte double value. The start value therefore ends
// at 28, the duration value at 40, and the advance value at 52, where the name begins.
constexpr std::size_t kStartStatusOffset = 16;
constexpr std::size_t kStartValueOffset = 20;
constexpr std::size_t kDurationStatusOffset = 28;
constexpr std::size_t kDurationValueOffset = 32;
constexpr std::size_t kAdvanceValueOffset = 44;
constexpr std::size_t kNameOffset = 52;

// Spans are counted in days, so one minute is 1/1440 of a day and 15 * kMinutes is a quarter hour.
constexpr double kMinutes = 1.0 / 1440;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

void PutU32At(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // Writes the 32-bit word low byte first.
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutDoubleAt(Bytes& bytes, std::size_t offset, double value) {
  // Copies the double's exact bit pattern, so NaN and infinity land in the block unchanged,
  // written as two words with the low word first.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  PutU32At(bytes, offset, static_cast<std::uint32_t>(bits));
  PutU32At(bytes, offset + 4, static_cast<std::uint32_t>(bits >> 32));
}

// A complete, valid block whose start comes after the clock set in SetUp.
TransferBlock DentistBlock() {
  TransferBlock block;
  block.start = DateTime(2009, 3, 2, 14, 30);
  block.duration = DateTimeSpan(0, 2, 0, 0);
  block.advance = DateTimeSpan(0, 0, 15, 0);
  block.name = "Dentist";
  block.notes = "Bring the insurance card";
  // The block names the type in lower case, while the catalogue spells it "Appointment".
  block.typeName = "appointment";  // types match without regard to case
  return block;
}

Bytes BlockBytes(const TransferBlock& block) {
  Bytes bytes;
  // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros cannot be used in a function
  // that returns a value; a failure still fails the test.
  EXPECT_TRUE(WriteTransferBlock(block, bytes));
  return bytes;
}

// The library and the types the frame would pass on; no frame is needed.
class TransferTest : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Fixes the clock before the block's start.
    platform_.clock.Set(2009, 3, 1, 9, 0);
  }

  TransferResult Receive(const Bytes& bytes, std::uint32_t dataId = kTransferBlockDataId) {
    return ReceiveEventTransfer(events_, types_, dataId, bytes);
  }

  std::vector<CEvent> Stored() { return testing::StoredEvents(events_); }
};

TEST_F(TransferTest, WellFormedBlockStoresOneEventWithItsFields) {
  const TransferResult result = Receive(BlockBytes(DentistBlock()));

  EXPECT_EQ(result.outcome, TransferOutcome::kStored);
  EXPECT_TRUE(result.Succeeded());
  const std::vector<CEvent> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  const CEvent& event = stored[0];
  EXPECT_EQ(event.name, "Dentist");
  EXPECT_EQ(event.notes, "Bring the insurance card");
  EXPECT_EQ(event.start, DateTime(2009, 3, 2, 14, 30));
  // A two-hour duration becomes 2 in hours and a 15-minute advance becomes 15 in minutes, the
  // units that TimeSettingOfSpan picks.
  EXPECT_EQ(event.duration, MakeTimeSetting(kUnitHours, 2));
  EXPECT_EQ(event.advance, MakeTimeSetting(kUnitMinutes, 15));
  EXPECT_EQ(event.typeName, "appointment");
  // The lower-case type name finds the catalogue entry "Appointment".
  EXPECT_EQ(event.typeIndex, types_.FindByName("Appointment"));
  EXPECT_FALSE(event.Has(kFlagRecurring));
  EXPECT_FALSE(event.Has(kFlagSnoozed));
}

// A sender that did not hear the reply sends the same block again.
TEST_F(TransferTest, SameNameAndStartAgainAddsNothingAndSucceeds) {
  ASSERT_EQ(Receive(BlockBytes(DentistBlock())).outcome, TransferOutcome::kStored);

  TransferBlock again = DentistBlock();
  again.notes = "other notes do not make it another event";
  const TransferResult result = Receive(BlockBytes(again));

  // Name and start identify the event and the notes are ignored; success lets a sender that
  // resends get a positive reply.
  EXPECT_EQ(result.outcome, TransferOutcome::kAlreadyStored);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(TransferTest, AnotherStartOrNameIsAnotherEvent) {
  ASSERT_EQ(Receive(BlockBytes(DentistBlock())).outcome, TransferOutcome::kStored);
  TransferBlock later = DentistBlock();
  later.start = DateTime(2009, 3, 2, 14, 31);
  TransferBlock renamed = DentistBlock();
  // The name comparison is case-sensitive, so "dentist" is a different event.
  renamed.name = "dentist";

  EXPECT_EQ(Receive(BlockBytes(later)).outcome, TransferOutcome::kStored);
  EXPECT_EQ(Receive(BlockBytes(renamed)).outcome, TransferOutcome::kStored);
  EXPECT_EQ(Stored().size(), 3u);
}

// One field to overwrite: its offset, whether it is a word or a double, the value to write, and
// the error expected.
struct MalformedCase {
  const char* what;
  std::size_t offset;
  enum Kind { kU32, kDouble } kind;
  // Held as a double for both kinds; word values are converted through int64 and then to uint32.
  double value;
  TransferBlockError error;
};

class MalformedBlockTest : public TransferTest,
                           public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedBlockTest, IsRefusedWithNothingStored) {
  const MalformedCase& c = GetParam();
  // Starts from a valid block, so the overwritten field is the only fault and must map to its own
  // error.
  Bytes bytes = BlockBytes(DentistBlock());
  if (c.kind == MalformedCase::kU32) {
    PutU32At(bytes, c.offset, static_cast<std::uint32_t>(static_cast<std::int64_t>(c.value)));
  } else {
    PutDoubleAt(bytes, c.offset, c.value);
  }

  const TransferResult result = Receive(bytes);

  EXPECT_EQ(result.outcome, TransferOutcome::kRefused);
  EXPECT_EQ(result.blockError, c.error);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_TRUE(Stored().empty());
}

// "advance too long" is 300000 days, more than 32767 weeks (229369 days). "duration with seconds"
// is 90 minutes plus 20 seconds.
INSTANTIATE_TEST_SUITE_P(
    Fields, MalformedBlockTest,
    ::testing::Values(
        MalformedCase{"wrong magic", 0, MalformedCase::kU32, 0x034A4250, TransferBlockError::kBadMagic},
        MalformedCase{"version 2", kVersionOffset, MalformedCase::kU32, 2, TransferBlockError::kBadVersion},
        MalformedCase{"version 0", kVersionOffset, MalformedCase::kU32, 0, TransferBlockError::kBadVersion},
        MalformedCase{"start invalid", kStartStatusOffset, MalformedCase::kU32, 1, TransferBlockError::kBadStart},
        MalformedCase{"start null", kStartStatusOffset, MalformedCase::kU32, 2, TransferBlockError::kBadStart},
        MalformedCase{"start NaN", kStartValueOffset, MalformedCase::kDouble, kNaN, TransferBlockError::kBadStart},
        MalformedCase{"start infinite", kStartValueOffset, MalformedCase::kDouble, kInfinity,
                      TransferBlockError::kBadStart},
        MalformedCase{"start past year 9999", kStartValueOffset, MalformedCase::kDouble, 1e12,
                      TransferBlockError::kBadStart},
        MalformedCase{"start before year 100", kStartValueOffset, MalformedCase::kDouble, -1e7,
                      TransferBlockError::kBadStart},
        MalformedCase{"duration invalid", kDurationStatusOffset, MalformedCase::kU32, 1,
                      TransferBlockError::kBadSpan},
        MalformedCase{"duration NaN", kDurationValueOffset, MalformedCase::kDouble, kNaN,
                      TransferBlockError::kBadSpan},
        MalformedCase{"advance below zero", kAdvanceValueOffset, MalformedCase::kDouble, -15 * kMinutes,
                      TransferBlockError::kBadSpan},
        // Longer than 32767 weeks: no amount holds it.
        MalformedCase{"advance too long", kAdvanceValueOffset, MalformedCase::kDouble, 300000,
                      TransferBlockError::kBadSpan},
        MalformedCase{"duration 1e300 days", kDurationValueOffset, MalformedCase::kDouble, 1e300,
                      TransferBlockError::kBadSpan},
        // 1.5 hours and 20 seconds: neither its text nor whole minutes.
        MalformedCase{"duration with seconds", kDurationValueOffset, MalformedCase::kDouble,
                      (90 + 1.0 / 3) * kMinutes, TransferBlockError::kBadSpan}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
      std::string name;
      // GoogleTest names allow only letters, digits and underscores, so the case text keeps its
      // letters and digits only; "start past year 9999" becomes "startpastyear9999".
      for (const char* c = info.param.what; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      }
      return name;
    });

// A sender that dies mid-write, or a block cut by a faulty relay.
TEST_F(TransferTest, BlockCutAtEveryByteIsRefusedWithNothingStored) {
  const Bytes whole = BlockBytes(DentistBlock());
  // Every length short of the whole block, zero included, must report kTruncated rather than an
  // error about some other field.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    const TransferResult result = Receive(cut);
    EXPECT_EQ(result.outcome, TransferOutcome::kRefused) << "cut at " << length;
    EXPECT_EQ(result.blockError, TransferBlockError::kTruncated) << "cut at " << length;
  }
  EXPECT_TRUE(Stored().empty());
}

TEST_F(TransferTest, StringLengthPastTheEndIsRefused) {
  const Bytes whole = BlockBytes(DentistBlock());
  // The 52 bytes up to the name are kept intact, so only the string length prefix can be at fault.
  const Bytes fixedPart(whole.begin(), whole.begin() + kNameOffset);
  // Each prefix declares more bytes than follow it, so the reader must compare the length with
  // what remains before it reads or reserves anything.
  const std::vector<Bytes> lengthPrefixes = {
      {0xFE, 'x'},                                  // one-byte length, one byte there
      {0xFF, 0x00, 0x10, 'x'},                      // 16-bit length 4096
      {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF},   // 32-bit length near 4 GiB
  };
  for (const Bytes& prefix : lengthPrefixes) {
    Bytes bytes = fixedPart;
    bytes.insert(bytes.end(), prefix.begin(), prefix.end());
    const TransferResult result = Receive(bytes);
    EXPECT_EQ(result.outcome, TransferOutcome::kRefused);
    EXPECT_EQ(result.blockError, TransferBlockError::kTruncated);
  }
  EXPECT_TRUE(Stored().empty());
}

TEST_F(TransferTest, OtherDataIdentifierIsNotTaken) {
  // The identifier is checked before the bytes are looked at, so even a valid block is not taken.
  const TransferResult result = Receive(BlockBytes(DentistBlock()), 0x12345678);

  EXPECT_EQ(result.outcome, TransferOutcome::kUnknownData);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_TRUE(Stored().empty());
}

TEST_F(TransferTest, FailedStoreIsReportedToTheSender) {
  // The file system fails a write with disk full; the library error reaches the result, and
  // nothing is stored.
  platform_.files.DiskFullOnWrite(1);

  const TransferResult result = Receive(BlockBytes(DentistBlock()));

  EXPECT_EQ(result.outcome, TransferOutcome::kStoreFailed);
  EXPECT_EQ(result.libError, kLibDiskFull);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_TRUE(Stored().empty());
}

// ---- Spans to amounts ----

struct SpanCase {
  double days;
  TimeSetting expected;
};

TEST(TimeSettingOfSpanTest, KeepsTheUnitAUserWouldPick) {
  // 14 days is 2 weeks. 1.5 days is 36 hours, 10.5 days is 252 hours, and 30.5 days is 43920
  // minutes, too many for 32767, so 732 hours. 0x7FFF * 7 days is 32767 weeks, the largest span
  // accepted.
  const SpanCase cases[] = {
      {0, MakeTimeSetting(kUnitMinutes, 0)},
      {15 * kMinutes, MakeTimeSetting(kUnitMinutes, 15)},
      {2.0 / 24, MakeTimeSetting(kUnitHours, 2)},
      {1, MakeTimeSetting(kUnitDays, 1)},
      {14, MakeTimeSetting(kUnitWeeks, 2)},
      // Texts that do not read back ("1.5 hours", "1.5 days", "1.5 weeks")
      // keep the largest unit that holds them whole.
      {90 * kMinutes, MakeTimeSetting(kUnitMinutes, 90)},
      {1.5, MakeTimeSetting(kUnitHours, 36)},
      {10.5, MakeTimeSetting(kUnitHours, 252)},
      // Longer than 32767 minutes, so hours.
      {30.5, MakeTimeSetting(kUnitHours, 732)},
      {0x7FFF * 7, MakeTimeSetting(kUnitWeeks, 0x7FFF)},
  };
  for (const SpanCase& c : cases) {
    const std::optional<TimeSetting> setting = TimeSettingOfSpan(DateTimeSpan(c.days));
    ASSERT_TRUE(setting.has_value()) << c.days;
    EXPECT_EQ(*setting, c.expected) << c.days;
  }
}

TEST(TimeSettingOfSpanTest, RefusesWhatNoAmountHolds) {
  // Negative, NaN, infinite, 32768 weeks (one more than an amount holds) and 1e300 days all give
  // no value.
  for (const double days : {-1.0, kNaN, kInfinity, 0x8000 * 7.0, 1e300}) {
    EXPECT_FALSE(TimeSettingOfSpan(DateTimeSpan(days)).has_value()) << days;
  }
  EXPECT_FALSE(TimeSettingOfSpan(DateTimeSpan::Invalid()).has_value());
}

}  // namespace
}  // namespace nv
