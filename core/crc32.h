#pragma once

#include <cstddef>
#include <cstdint>

namespace nv {

// The checksum behind event uids and content keys: the reflected IEEE 802.3
// polynomial (0xEDB88320), table-driven, but with the register started at 0
// and no final inversion. Stored uids and the duplicate detection of imports
// depend on these exact values, so a library CRC-32 (which inverts at both
// ends) must not be substituted.
inline constexpr std::uint32_t kCrc32Polynomial = 0xEDB88320;
inline constexpr std::uint32_t kCrc32Initial = 0;

// Folds `size` bytes into a running checksum `crc`; feeding a byte string in
// pieces gives the same value as feeding it whole.
[[nodiscard]] std::uint32_t Crc32Continue(std::uint32_t crc, const void* data, std::size_t size);

[[nodiscard]] inline std::uint32_t Crc32(const void* data, std::size_t size) {
  return Crc32Continue(kCrc32Initial, data, size);
}

// Folds a value in as the bytes the program stores it as: four little-endian
// bytes, or the eight bytes of the double.
[[nodiscard]] std::uint32_t Crc32ContinueU32(std::uint32_t crc, std::uint32_t value);
[[nodiscard]] std::uint32_t Crc32ContinueDouble(std::uint32_t crc, double value);

}  // namespace nv
