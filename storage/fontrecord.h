#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace nv {

// A type's custom font as the types file carries it: 60 bytes with the field
// layout of the classic logical-font description, little-endian.
//
//   offset  size  field
//        0     4  height (signed; negative = character height in pixels)
//        4     4  width
//        8     4  escapement (tenths of a degree)
//       12     4  orientation (tenths of a degree)
//       16     4  weight (400 normal, 700 bold)
//       20     1  italic
//       21     1  underline
//       22     1  strike-out
//       23     1  character set
//       24     1  output precision
//       25     1  clip precision
//       26     1  quality
//       27     1  pitch and family
//       28    32  face name, zero-terminated
//
// Storage keeps the bytes faithfully and nothing more; the shell turns a
// record into a QFont and back.
struct FontRecord {
  static constexpr std::size_t kSize = 60;
  static constexpr std::size_t kFaceNameSize = 32;

  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::array<char, kFaceNameSize> faceName{};

  [[nodiscard]] static FontRecord FromBytes(const std::array<std::uint8_t, kSize>& bytes);
  [[nodiscard]] std::array<std::uint8_t, kSize> ToBytes() const;

  // The face name up to its first zero byte (a full 32-byte name without
  // one, as a foreign file may hold, is taken whole).
  [[nodiscard]] std::string FaceName() const;
  // Cut to 31 bytes so the stored name always ends in a zero byte.
  void SetFaceName(const std::string& name);

  friend bool operator==(const FontRecord&, const FontRecord&) = default;
};

}  // namespace nv
