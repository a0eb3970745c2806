#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nv {

// The two small sequential files beside the library, "Norvant.TP0" (types
// and filters) and "Norvant.QE0" (quick reminders), share their framing: a
// 512-byte header that is zero except for an ASCII magic at offset 0 and a
// few 32-bit little-endian numbers at fixed offsets, then a stream read
// front to back. Both are read whole into memory and parsed from there, and
// both are written whole.

inline constexpr std::size_t kCatalogueHeaderSize = 512;

// No file the program writes comes near this size (50 types with two icons
// each take about 260 KB); a larger file is not ours. The cap also bounds
// what a hostile file can make the parsers allocate (every parsed string
// costs at least one byte of the file).
inline constexpr std::uint64_t kMaxCatalogueFileBytes = 4u << 20;

// The whole file through the platform's file layer. When the file is
// missing but a complete replacement from an interrupted save lies beside it
// (see WriteCatalogueFile), that one is read. False when neither can be
// opened and read, or the file is larger than kMaxCatalogueFileBytes.
[[nodiscard]] bool ReadCatalogueFile(const std::string& path, std::vector<std::uint8_t>* bytes);

// Replaces the file by `bytes` without ever leaving only a truncated copy:
// the bytes go to "<path>.new" first and are flushed; only then is the old
// file removed and the new one renamed into its place (the file layer's
// rename does not replace). A full disk or a crash while writing leaves the
// old file as it was; a crash between the removal and the rename leaves the
// complete new file, which ReadCatalogueFile picks up. False on any failure.
[[nodiscard]] bool WriteCatalogueFile(const std::string& path, std::span<const std::uint8_t> bytes);

// A header: zeros, `magic` at offset 0 and each (offset, value) pair as a
// little-endian 32-bit number.
[[nodiscard]] std::vector<std::uint8_t> MakeCatalogueHeader(
    std::string_view magic, std::initializer_list<std::pair<std::size_t, std::uint32_t>> numbers);

// True when `bytes` holds a complete header that starts with `magic`.
[[nodiscard]] bool HasCatalogueHeader(std::span<const std::uint8_t> bytes, std::string_view magic);

// The 32-bit number at `offset` of a complete header.
[[nodiscard]] std::uint32_t CatalogueHeaderNumber(std::span<const std::uint8_t> header, std::size_t offset);

}  // namespace nv
