/*
 * Tests the transfer format used to copy and paste events. TransferWriter and TransferReader
 * encode little-endian integers, doubles and length-prefixed texts. WriteTransferStream writes a
 * header followed by each event's WriteTransfer bytes, and ReadTransferStream returns the events
 * read before any failure together with the error that stopped it. A reader's failure is sticky
 * and consumes nothing, so callers can read a whole structure and check it once.
 */
#include "core/transferstream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/recurrence.h"
#include "platform/testing/testplatform.h"
#include "tests/core/eventsample.h"

namespace nv {
namespace {

using testing::DentistEvent;
using testing::ExpectSameStoredFields;
using testing::FromHex;

class TransferStreamTest : public ::testing::Test {
 protected:
  testing::TestPlatform platform_;
};

// DentistEvent's bytes, packed independently in Python: struct.pack('<IIIIIdddIIIIId', ...)
// then each text with a one-byte length and no terminator.
constexpr const char* kDentistTransferHex =
    "4f424a03250a0000020001000018000001000000000000006c72e340000000006872e34000000000"
    "ca44e3400580000002000100010002002c01c8001e0002000000000000ffe440"
    "0744656e746973740a4272696e6720636172640d2f736e642f72696e672e7761760b4170706f696e746d656e74";

TEST_F(TransferStreamTest, EventBytesMatchTheLayoutPackedIndependently) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(DentistEvent().WriteTransfer(bytes));
  // Compares against a layout packed outside this code, which pins down every field's order and
  // width and every text's length prefix.
  EXPECT_EQ(bytes, FromHex(kDentistTransferHex));
}

// Copy and paste of two events: a paste keeps every field but gets neither
// the record key nor the uid of the copied event.
TEST_F(TransferStreamTest, StreamRoundTripsEveryTransferredField) {
  // The default CEvent checks that empty texts and zero fields survive as well.
  const std::vector<CEvent> copied = {DentistEvent(), CEvent()};
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WriteTransferStream(copied, bytes));

  const TransferStreamResult pasted = ReadTransferStream(bytes);

  ASSERT_TRUE(pasted.Complete());
  ASSERT_EQ(pasted.events.size(), 2u);
  for (std::size_t i = 0; i < copied.size(); ++i) {
    const CEvent& b = pasted.events[i];
    ExpectSameStoredFields(b, copied[i]);
    // The record key and uid are not transferred, so they come back as zero.
    EXPECT_EQ(b.recordKey, 0);
    EXPECT_EQ(b.uid, 0u);
  }
}

TEST_F(TransferStreamTest, StringLengthPrefixGrowsWithTheText) {
  struct Case {
    std::size_t length;
    std::vector<std::uint8_t> prefix;
  };
  // Below 255 the length takes one byte. Up to 0xFFFD it is 0xFF followed by 16 bits, and from
  // 0xFFFE on it is 0xFF, then 0xFFFF, then 32 bits. For example, 300 is 0x012C and is written FF
  // 2C 01; 70000 is 0x11170 and is written FF FF FF 70 11 01 00.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {300, {0xFF, 0x2C, 0x01}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      // 0xFFFE is a marker, not a length, to other archive readers.
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    const std::string text(c.length, 'x');
    std::vector<std::uint8_t> bytes;
    TransferWriter writer(bytes);
    writer.String(text);
    ASSERT_TRUE(writer.Ok());
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;

    TransferReader reader(bytes);
    std::string back;
    ASSERT_TRUE(reader.String(&back)) << c.length;
    EXPECT_EQ(back, text);
    // The reader must consume exactly the prefix and the text, and nothing more.
    EXPECT_EQ(reader.Remaining(), 0u);
  }
}

TEST_F(TransferStreamTest, LongTextsSurviveAPaste) {
  CEvent event = DentistEvent();
  // Lengths of 300 and 70000 take the 16-bit and the 32-bit prefix.
  event.name = std::string(300, 'n');
  event.notes = std::string(70000, 'o');
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WriteTransferStream(std::vector<CEvent>{event}, bytes));

  const TransferStreamResult pasted = ReadTransferStream(bytes);

  ASSERT_TRUE(pasted.Complete());
  ASSERT_EQ(pasted.events.size(), 1u);
  EXPECT_EQ(pasted.events[0].name, event.name);
  EXPECT_EQ(pasted.events[0].notes, event.notes);
  // The unchanged typeName shows that text outside the two long fields is still read correctly.
  EXPECT_EQ(pasted.events[0].typeName, event.typeName);
}

// A paste whose second event is damaged stores the first one and then
// reports why it stopped.
TEST_F(TransferStreamTest, FailureInTheMiddleKeepsTheEventsBeforeIt) {
  std::vector<std::uint8_t> first;
  ASSERT_TRUE(DentistEvent().WriteTransfer(first));
  // Four stream bytes come before the first event, so adding one event's length gives the offset
  // where the second event's magic begins.
  const std::size_t secondEventAt = 4 + first.size();

  struct Case {
    const char* label;
    void (*damage)(std::vector<std::uint8_t>& bytes, std::size_t secondEventAt);
    TransferError expected;
  };
  // Flipping a bit of the second event's magic gives kBadFormat. Dropping the last byte cuts the
  // second event's final text. A count of 3 runs out of data after two good events.
  const Case cases[] = {
      {"wrong magic", [](std::vector<std::uint8_t>& b, std::size_t at) { b[at] ^= 0x01; },
       TransferError::kBadFormat},
      {"cut inside a text", [](std::vector<std::uint8_t>& b, std::size_t) { b.resize(b.size() - 1); },
       TransferError::kEndOfData},
      {"count claims more events", [](std::vector<std::uint8_t>& b, std::size_t) { b[0] = 3; },
       TransferError::kEndOfData},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteTransferStream(std::vector<CEvent>{DentistEvent(), DentistEvent()}, bytes));
    c.damage(bytes, secondEventAt);

    const TransferStreamResult pasted = ReadTransferStream(bytes);

    EXPECT_EQ(pasted.error, c.expected) << c.label;
    EXPECT_FALSE(pasted.Complete()) << c.label;
    // The first event was read whole before the damage, so it is kept.
    EXPECT_GE(pasted.events.size(), 1u) << c.label;
    EXPECT_EQ(pasted.events[0].name, "Dentist") << c.label;
  }
}

TEST_F(TransferStreamTest, StreamTooShortForItsCountFails) {
  // Two bytes are too few for the stream's count, so no event is read.
  const std::vector<std::uint8_t> bytes = {0x01, 0x00};
  const TransferStreamResult pasted = ReadTransferStream(bytes);
  EXPECT_EQ(pasted.error, TransferError::kEndOfData);
  EXPECT_TRUE(pasted.events.empty());
}

// A reader fails at the first value that passes the end and stays failed,
// so a structure can be read whole and checked once.
TEST_F(TransferStreamTest, ReaderFailureIsStickyAndNeverReadsPastTheEnd) {
  const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
  TransferReader reader(bytes);
  std::uint16_t word = 0;
  // The bytes 0x01 0x02 read little-endian as 0x0201. That leaves 3 bytes, one short of a U32.
  ASSERT_TRUE(reader.U16(&word));
  EXPECT_EQ(word, 0x0201);
  std::uint32_t value = 0;
  EXPECT_FALSE(reader.U32(&value));
  EXPECT_EQ(reader.Error(), TransferError::kEndOfData);
  EXPECT_EQ(reader.Remaining(), 3u) << "a failed read consumes nothing";
  std::uint8_t byte = 0;
  EXPECT_FALSE(reader.U8(&byte)) << "after a failure every read fails";
}

TEST_F(TransferStreamTest, StringWhoseLengthRunsPastTheEndFails) {
  // The prefix is 0xFF, then 0xFFFF, then the 32-bit length 0xFFFFFFF0, with only 2 bytes of text
  // after it.
  const std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'};
  TransferReader reader(bytes);
  std::string text = "unchanged";
  EXPECT_FALSE(reader.String(&text));
  EXPECT_EQ(reader.Error(), TransferError::kEndOfData);
  // A failed String leaves its output untouched.
  EXPECT_EQ(text, "unchanged");
}

TEST_F(TransferStreamTest, ValuesAreLittleEndian) {
  std::vector<std::uint8_t> bytes;
  TransferWriter writer(bytes);
  // This value is kEventMagic. Next, -2 in two's complement is FE FF FF FF, and 1.0 as an IEEE
  // double has only its top two bytes set, so 0xF0 and 0x3F come last.
  writer.U32(0x034A424F);
  writer.I32(-2);
  writer.Double(1.0);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x4F, 0x42, 0x4A, 0x03, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0,
                                               0xF0, 0x3F}));
  TransferReader reader(bytes);
  std::uint32_t magic = 0;
  std::int32_t negative = 0;
  double one = 0;
  ASSERT_TRUE(reader.U32(&magic) && reader.I32(&negative) && reader.Double(&one));
  EXPECT_EQ(magic, kEventMagic);
  EXPECT_EQ(negative, -2);
  EXPECT_EQ(one, 1.0);
}

}  // namespace
}  // namespace nv
