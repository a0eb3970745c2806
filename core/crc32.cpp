/*
 * Builds the 256-entry checksum table at compile time and folds bytes through it; the integer and
 * double helpers first split their values into little-endian bytes.
 */
#include "core/crc32.h"

#include <array>
#include <bit>

namespace nv {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    std::uint32_t value = i;
    // Eight reflected shifts per index, xoring in the polynomial whenever the bit shifted out is
    // 1.
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ kCrc32Polynomial : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrc32Table = MakeCrc32Table();

}  // namespace

std::uint32_t Crc32Continue(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The register's low byte, xored with the input byte, selects the table entry.
  for (std::size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ kCrc32Table[(crc ^ bytes[i]) & 0xFF];
  return crc;
}

std::uint32_t Crc32ContinueU32(std::uint32_t crc, std::uint32_t value) {
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return Crc32Continue(crc, bytes, sizeof bytes);
}

std::uint32_t Crc32ContinueDouble(std::uint32_t crc, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // Low 32 bits first, so the double's eight bytes go in little-endian order.
  crc = Crc32ContinueU32(crc, static_cast<std::uint32_t>(bits));
  return Crc32ContinueU32(crc, static_cast<std::uint32_t>(bits >> 32));
}

}  // namespace nv
