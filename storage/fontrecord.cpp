/*
 * Converts a type's custom font between its fields and the 60-byte little-endian record of the
 * types file, and reads and sets its face name. FromBytes and ToBytes walk the same offsets in the
 * same order, so a record read and written back gives the same bytes. Integers go through LoadI32
 * and StoreI32 one byte at a time, so the result does not depend on the host's byte order.
 */
#include "storage/fontrecord.h"

#include <algorithm>
#include <cstring>

namespace nv {
namespace {

constexpr std::size_t kItalicOffset = 20;
constexpr std::size_t kFaceNameOffset = 28;

std::int32_t LoadI32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  // Builds the word from the last byte down: bytes F4 FF FF FF give 0xFFFFFFF4, which the cast
  // turns into a height of -12.
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return static_cast<std::int32_t>(value);
}

void StoreI32(std::int32_t value, std::uint8_t* at) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace

FontRecord FontRecord::FromBytes(const std::array<std::uint8_t, kSize>& bytes) {
  FontRecord font;
  const std::uint8_t* at = bytes.data();
  font.height = LoadI32(at);
  font.width = LoadI32(at + 4);
  font.escapement = LoadI32(at + 8);
  font.orientation = LoadI32(at + 12);
  font.weight = LoadI32(at + 16);
  at += kItalicOffset;
  font.italic = at[0];
  font.underline = at[1];
  font.strikeOut = at[2];
  font.charSet = at[3];
  font.outPrecision = at[4];
  font.clipPrecision = at[5];
  font.quality = at[6];
  font.pitchAndFamily = at[7];
  std::memcpy(font.faceName.data(), bytes.data() + kFaceNameOffset, kFaceNameSize);
  return font;
}

std::array<std::uint8_t, FontRecord::kSize> FontRecord::ToBytes() const {
  std::array<std::uint8_t, kSize> bytes{};
  std::uint8_t* at = bytes.data();
  StoreI32(height, at);
  StoreI32(width, at + 4);
  StoreI32(escapement, at + 8);
  StoreI32(orientation, at + 12);
  StoreI32(weight, at + 16);
  at += kItalicOffset;
  at[0] = italic;
  at[1] = underline;
  at[2] = strikeOut;
  at[3] = charSet;
  at[4] = outPrecision;
  at[5] = clipPrecision;
  at[6] = quality;
  at[7] = pitchAndFamily;
  std::memcpy(bytes.data() + kFaceNameOffset, faceName.data(), kFaceNameSize);
  return bytes;
}

std::string FontRecord::FaceName() const {
  // With no zero byte, find returns end and all 32 bytes are taken.
  const auto end = std::find(faceName.begin(), faceName.end(), '\0');
  return std::string(faceName.begin(), end);
}

void FontRecord::SetFaceName(const std::string& name) {
  faceName.fill('\0');
  // A 40-byte name keeps its first 31 bytes; byte 31 stays zero from the fill above.
  const std::size_t n = std::min(name.size(), kFaceNameSize - 1);
  std::memcpy(faceName.data(), name.data(), n);
}

}  // namespace nv
