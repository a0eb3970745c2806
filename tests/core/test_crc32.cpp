#include "core/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace nv {
namespace {

// Expected values were computed outside this program in Python, twice and in
// agreement: with a bitwise reference (register 0, each byte XORed in, eight
// shifts with 0xEDB88320 on a carried-out 1, no final inversion) and as
// zlib.crc32(data, 0xFFFFFFFF) ^ 0xFFFFFFFF, which undoes zlib's initial and
// final inversions.
struct CrcCase {
  std::string label;
  std::vector<std::uint8_t> bytes;
  std::uint32_t expected;
};

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> AllByteValues() {
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

TEST(Crc32, MatchesIndependentlyComputedValues) {
  const CrcCase cases[] = {
      {"empty", {}, 0x00000000},
      // The standard CRC-32 of this check string is 0xCBF43926; ours differs.
      {"check string", Bytes("123456789"), 0x2DFD2D88},
      {"pangram", Bytes("The quick brown fox jumps over the lazy dog"), 0xB9C60808},
      {"every byte value", AllByteValues(), 0x2493092B},
  };
  for (const CrcCase& c : cases) {
    EXPECT_EQ(Crc32(c.bytes.data(), c.bytes.size()), c.expected) << c.label;
  }
}

TEST(Crc32, ContinuingOverPiecesEqualsTheWhole) {
  const std::string text = "123456789";
  for (std::size_t split = 0; split <= text.size(); ++split) {
    const std::uint32_t first = Crc32(text.data(), split);
    EXPECT_EQ(Crc32Continue(first, text.data() + split, text.size() - split), 0x2DFD2D88u) << split;
  }
}

// Without the initial inversion, leading zero bytes leave the register at 0:
// a trait of this checksum that stored uids and content keys carry.
TEST(Crc32, LeadingZerosDoNotChangeTheValue) {
  const std::vector<std::uint8_t> zeros(4, 0);
  EXPECT_EQ(Crc32(zeros.data(), zeros.size()), 0u);
}

TEST(Crc32, ValuesFoldInAsTheirLittleEndianBytes) {
  const std::uint8_t u32Bytes[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(Crc32ContinueU32(0x1234, 0x12345678), Crc32Continue(0x1234, u32Bytes, 4));
  // 39827.375 as an IEEE double, little-endian.
  const std::uint8_t doubleBytes[] = {0x00, 0x00, 0x00, 0x00, 0x6C, 0x72, 0xE3, 0x40};
  EXPECT_EQ(Crc32ContinueDouble(0x1234, 39827.375), Crc32Continue(0x1234, doubleBytes, 8));
}

}  // namespace
}  // namespace nv
