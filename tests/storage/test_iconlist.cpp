/*
 * Tests IconList, a list of square icons that all share one side length (kSmall or kLarge). The
 * tests cover its byte stream, written through TransferWriter and read back through
 * TransferReader, and its edits, which refuse icons of another size and indexes past the end. They
 * also cover damaged streams and the built-in icon getters. Filled builds a one-colour icon, and
 * StreamHeader with WithPixels build hand-made streams in which a single field or the byte count
 * differs. Each test builds its own list, so no state carries over between them.
 */
#include "storage/iconlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/transferstream.h"

namespace nv {
namespace {

// Builds a size-by-size icon with every pixel set to argb, so icons can be told apart by a single
// colour value.
Icon Filled(int size, std::uint32_t argb) {
  Icon icon(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) icon.SetPixel(x, y, argb);
  }
  return icon;
}

// The stream header written by hand: magic, version, size, count.
std::vector<std::uint8_t> StreamHeader(std::uint32_t magic, std::uint32_t version, std::uint32_t size,
                                       std::uint32_t count) {
  std::vector<std::uint8_t> bytes;
  // Writes the four 32-bit fields in the order and encoding the list uses, 16 bytes in all, so a
  // case can change one field and keep the rest valid.
  TransferWriter out(bytes);
  out.U32(magic);
  out.U32(version);
  out.U32(size);
  out.U32(count);
  return bytes;
}

constexpr std::uint32_t kMagic = 0x4C49564E;  // "NVIL"

TEST(IconListTest, StreamHasDocumentedLayoutAndRoundTrips) {
  IconList list(IconList::kSmall);
  Icon first = Filled(16, 0x80FF0000);
  first.SetPixel(1, 0, 0x11223344);  // second pixel of the first row
  ASSERT_TRUE(list.Add(first));
  ASSERT_TRUE(list.Add(Filled(16, 0xFF00FF00)));

  std::vector<std::uint8_t> bytes;
  TransferWriter out(bytes);
  list.Write(out);
  ASSERT_TRUE(out.Ok());
  // 16 header bytes plus 2 icons of 16 by 16 pixels at 4 bytes each gives 16 + 2048 = 2064, so
  // pixels follow the header raw, with no framing per icon.
  ASSERT_EQ(bytes.size(), 16u + 2u * 16u * 16u * 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "NVIL");
  // Each field is a little-endian 32-bit value, so its small value sits whole in the low byte at
  // offsets 4, 8 and 12.
  EXPECT_EQ(bytes[4], 1);   // version
  EXPECT_EQ(bytes[8], 16);  // icon size
  EXPECT_EQ(bytes[12], 2);  // count
  // Pixels start at offset 16, row by row, so the second pixel of the first row takes bytes 20 to
  // 23, and 0x11223344 comes out low byte first.
  const std::vector<std::uint8_t> secondPixel(bytes.begin() + 20, bytes.begin() + 24);
  EXPECT_EQ(secondPixel, (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11}));

  IconList read(IconList::kSmall);
  TransferReader in(bytes);
  ASSERT_TRUE(read.Read(in));
  EXPECT_EQ(read, list);
  // A remainder of zero shows that Read consumed exactly the stream and nothing past it.
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(IconListTest, EditsKeepTheFixedSize) {
  IconList list(IconList::kLarge);
  // A 16-pixel icon and a default Icon are both refused by a kLarge list, which takes only
  // 32-pixel icons.
  EXPECT_FALSE(list.Add(Filled(16, 1)));
  EXPECT_FALSE(list.Add(Icon()));
  ASSERT_TRUE(list.Add(Filled(32, 1)));
  ASSERT_TRUE(list.Add(Filled(32, 2)));
  ASSERT_TRUE(list.Add(Filled(32, 3)));

  EXPECT_FALSE(list.Replace(0, Filled(16, 9)));
  // Index 3 is one past the last of three icons, so Replace refuses it instead of appending.
  EXPECT_FALSE(list.Replace(3, Filled(32, 9)));
  ASSERT_TRUE(list.Replace(2, Filled(32, 9)));
  list.Remove(0);
  list.Remove(7);  // beyond the list: nothing happens

  // Removing index 0 shifts the icons of colour 2 and 9 down to 0 and 1.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0).Pixel(0, 0), 2u);
  EXPECT_EQ(list.At(1).Pixel(31, 31), 9u);
}

struct BrokenStream {
  const char* what;
  std::vector<std::uint8_t> bytes;
};

// Appends pixelBytes filler bytes to a header, so a case can give fewer or more pixel bytes than
// its count asks for.
std::vector<std::uint8_t> WithPixels(std::vector<std::uint8_t> header, std::size_t pixelBytes) {
  header.resize(header.size() + pixelBytes, 0xAB);
  return header;
}

TEST(IconListTest, DamagedStreamsFailWithoutReadingBeyondThem) {
  // One 16-pixel icon is 16 * 16 * 4 = 1024 bytes.
  const std::size_t oneIcon = 16 * 16 * 4;
  const std::vector<BrokenStream> cases = {
      {"empty", {}},
      {"header cut short", {0x4E, 0x56, 0x49}},
      {"wrong magic", WithPixels(StreamHeader(0x4C49564F, 1, 16, 1), oneIcon)},
      {"unknown version", WithPixels(StreamHeader(kMagic, 2, 16, 1), oneIcon)},
      {"size of neither list", WithPixels(StreamHeader(kMagic, 1, 24, 1), oneIcon)},
      {"large icons for the small list", WithPixels(StreamHeader(kMagic, 1, 32, 1), 4 * oneIcon)},
      {"count beyond the bytes", WithPixels(StreamHeader(kMagic, 1, 16, 3), 2 * oneIcon)},
      {"huge count", WithPixels(StreamHeader(kMagic, 1, 16, 0xFFFFFFFF), oneIcon)},
      {"last icon cut short", WithPixels(StreamHeader(kMagic, 1, 16, 2), 2 * oneIcon - 1)},
  };
  for (const BrokenStream& c : cases) {
    SCOPED_TRACE(c.what);
    IconList list(IconList::kSmall);
    // The list starts with one icon, so the later count of 0 shows that a failed Read empties it
    // rather than keeping the old contents.
    ASSERT_TRUE(list.Add(Filled(16, 5)));
    TransferReader in(c.bytes);
    EXPECT_FALSE(list.Read(in));
    EXPECT_EQ(list.Count(), 0);
  }
}

TEST(IconListTest, ProgramIconsHaveTheAskedSize) {
  // The getters are checked at both list sizes.
  for (int size : {IconList::kSmall, IconList::kLarge}) {
    EXPECT_EQ(PredefinedTypeIconAt(0, size).Width(), size);
    EXPECT_EQ(PredefinedTypeIconAt(10, size).Height(), size);
    EXPECT_EQ(UndefinedTypeIconAt(size).Width(), size);
    EXPECT_EQ(StandardIconAt(size).Height(), size);
    // A row that has no drawing still gives a usable, transparent icon.
    EXPECT_EQ(PredefinedTypeIconAt(11, size), Icon(size, size));
  }
  // Different rows give different drawings.
  EXPECT_NE(PredefinedTypeIconAt(0, 16), PredefinedTypeIconAt(1, 16));
}

}  // namespace
}  // namespace nv
