/*
 * Tests RecordBuffer, the growable byte buffer that event records are written into and read back
 * from. Writes append at a position, Rewind returns the position to zero for reading, and Clear
 * empties the content while keeping the allocated capacity. The tests pin down the growth
 * arithmetic in 256-byte blocks and the zero fill of new space. They also cover the little-endian
 * encoding of integers and doubles, the count-prefixed string form, and how reads past the
 * capacity fail without moving the position.
 */
#include "core/recordbuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace nv {
namespace {

// Copies n bytes starting at offset from into a vector, so byte ranges can be compared with
// EXPECT_EQ.
std::vector<std::uint8_t> Bytes(const RecordBuffer& buffer, std::size_t from, std::size_t n) {
  return {buffer.Data() + from, buffer.Data() + from + n};
}

struct GrowthCase {
  std::size_t used;  // appended before the reservation
  std::size_t reserve;
  std::size_t expectedCapacity;
};

// The file writes a record's whole capacity as blocks, so the block count of
// every record follows from exactly this arithmetic.
TEST(RecordBufferTest, CapacityGrowsInWholeBlocksAndAlwaysExceedsTheReservation) {
  // A buffer grows only when the need exceeds its capacity, and then to the next multiple of 256
  // above the need, so an exact multiple gets one block more. 256 on an empty buffer gives 512.
  // 200 appended (capacity 256) plus 56 still fits and stays 256, while plus 57 grows to 512. 5000
  // appended gives 5120, and 121 more gives 5376.
  const GrowthCase cases[] = {
      {0, 0, 0},      {0, 1, 256},     {0, 255, 256},   {0, 256, 512},
      {200, 56, 256}, {200, 57, 512},  {256, 256, 512}, {256, 257, 768},
      {100, 1000, 1280}, {5000, 120, 5120}, {5000, 121, 5376},
  };
  for (const auto& c : cases) {
    RecordBuffer buffer;
    std::vector<std::uint8_t> filler(c.used, 0xAB);
    // With used 0 this appends zero bytes, which must succeed and leave the capacity at 0.
    ASSERT_TRUE(buffer.Append(filler.data(), filler.size()));
    ASSERT_TRUE(buffer.Reserve(c.reserve));
    EXPECT_EQ(buffer.Capacity(), c.expectedCapacity) << "used " << c.used << " reserve " << c.reserve;
    EXPECT_EQ(buffer.Position(), c.used);
  }
}

TEST(RecordBufferTest, GrowingKeepsTheUsedBytesAndZeroFillsTheTail) {
  RecordBuffer buffer;
  // Garbage in memory that the allocator hands back must never reach a block.
  ASSERT_TRUE(buffer.Reserve(10));
  // Every byte up to the capacity is checked, not just the 10 reserved.
  for (std::size_t i = 0; i < buffer.Capacity(); ++i) EXPECT_EQ(buffer.Data()[i], 0) << i;

  std::vector<std::uint8_t> first(250);
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_TRUE(buffer.Append(first.data(), first.size()));
  ASSERT_TRUE(buffer.Append("0123456789", 10));
  // 250 bytes fit in 256, and the next 10 need 260, so the buffer grows to 512. The old bytes are
  // copied, and 260 to 511 stay zero.
  ASSERT_EQ(buffer.Capacity(), 512u);
  EXPECT_EQ(Bytes(buffer, 0, 250), first);
  EXPECT_EQ(std::memcmp(buffer.Data() + 250, "0123456789", 10), 0);
  for (std::size_t i = 260; i < 512; ++i) EXPECT_EQ(buffer.Data()[i], 0) << i;
}

TEST(RecordBufferTest, IntegersAndDoublesAreLittleEndianAndRoundTrip) {
  RecordBuffer buffer;
  ASSERT_TRUE(buffer.AppendU32(0x034A424F));
  ASSERT_TRUE(buffer.AppendDouble(1.5));  // 0x3FF8000000000000
  // The least significant byte comes first.
  EXPECT_EQ(Bytes(buffer, 0, 4), (std::vector<std::uint8_t>{0x4F, 0x42, 0x4A, 0x03}));
  EXPECT_EQ(Bytes(buffer, 4, 8),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));

  buffer.Rewind();
  std::uint32_t value = 0;
  double real = 0;
  ASSERT_TRUE(buffer.ReadU32(&value));
  ASSERT_TRUE(buffer.ReadDouble(&real));
  EXPECT_EQ(value, 0x034A424Fu);
  EXPECT_EQ(real, 1.5);
}

TEST(RecordBufferTest, StringIsCountCharactersAndZeroAndRoundTrips) {
  RecordBuffer buffer;
  ASSERT_TRUE(buffer.AppendString("Tea"));
  ASSERT_TRUE(buffer.AppendString(""));
  // The count is the length plus one for the zero byte. "Tea" takes 4 + 3 + 1 = 8 bytes, and the
  // empty string 4 + 1 = 5, for 13 in total.
  EXPECT_EQ(buffer.Position(), 4u + 4u + 4u + 1u);
  EXPECT_EQ(Bytes(buffer, 0, 8), (std::vector<std::uint8_t>{4, 0, 0, 0, 'T', 'e', 'a', 0}));
  EXPECT_EQ(Bytes(buffer, 8, 5), (std::vector<std::uint8_t>{1, 0, 0, 0, 0}));

  buffer.Rewind();
  // Preset to "x" to show that ReadString replaces the text rather than appending to it, including
  // with an empty string.
  std::string text = "x";
  ASSERT_TRUE(buffer.ReadString(&text));
  EXPECT_EQ(text, "Tea");
  ASSERT_TRUE(buffer.ReadString(&text));
  EXPECT_EQ(text, "");
}

// A damaged record on disk: lengths that point past the buffer must fail the
// parse, not read neighbouring memory.
TEST(RecordBufferTest, ReadsPastTheLimitFailAndLeaveThePositionAlone) {
  RecordBuffer buffer;
  ASSERT_TRUE(buffer.Reserve(1));  // capacity 256, all zero
  // The buffer was only reserved, never appended to, yet reads run up to the capacity of 256,
  // leaving 6 bytes after position 250.
  ASSERT_TRUE(buffer.Skip(250));
  std::uint8_t bytes[8];
  double real = 0;
  EXPECT_FALSE(buffer.Read(bytes, 7));
  EXPECT_FALSE(buffer.ReadDouble(&real));
  EXPECT_FALSE(buffer.Skip(7));
  // The three failed reads moved nothing.
  EXPECT_EQ(buffer.Position(), 250u);
  EXPECT_TRUE(buffer.Read(bytes, 6));
  EXPECT_EQ(buffer.Position(), 256u);
  std::uint32_t value = 0;
  // Exactly at the end, even a 4-byte read fails.
  EXPECT_FALSE(buffer.ReadU32(&value));

  buffer.Rewind();
  // A count far beyond the 256-byte capacity must fail before any copy, leaving both the position
  // and the caller's string untouched.
  const std::uint8_t hugeCount[4] = {0xF0, 0xFF, 0xFF, 0xFF};
  std::memcpy(buffer.Data(), hugeCount, 4);
  std::string text = "kept";
  EXPECT_FALSE(buffer.ReadString(&text));
  EXPECT_EQ(buffer.Position(), 0u);
  EXPECT_EQ(text, "kept");
}

TEST(RecordBufferTest, StringWithoutTerminatorEndsAtItsCount) {
  RecordBuffer buffer;
  ASSERT_TRUE(buffer.AppendU32(3));
  ASSERT_TRUE(buffer.Append("abcdef", 6));
  buffer.Rewind();
  std::string text;
  ASSERT_TRUE(buffer.ReadString(&text));
  // The text stops at the count of 3 with no zero byte.
  EXPECT_EQ(text, "abc");
  // The position after the read is 4 + 3, so the count, not a terminator, decides where the next
  // field begins.
  EXPECT_EQ(buffer.Position(), 7u);
}

TEST(RecordBufferTest, ClearWipesTheContentButKeepsTheCapacity) {
  RecordBuffer buffer;
  // 4 + 301 bytes needs 305, so the capacity becomes 512 before Clear.
  ASSERT_TRUE(buffer.AppendString(std::string(300, 'n')));
  const std::size_t capacity = buffer.Capacity();
  buffer.Clear();
  EXPECT_EQ(buffer.Position(), 0u);
  EXPECT_EQ(buffer.Capacity(), capacity);
  for (std::size_t i = 0; i < capacity; ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;
}

}  // namespace
}  // namespace nv
