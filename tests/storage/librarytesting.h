#pragma once

// Helpers shared by the library file tests: records with recognisable bytes,
// hand-made library images, and the state of a library as a test sees it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/recordbuffer.h"
#include "storage/libraryfile.h"

namespace nv::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh record buffer holding `size` bytes derived from `seed`, reserved
// for exactly that size as the event library does, so its capacity and
// block count follow from `size`.
inline std::unique_ptr<RecordBuffer> MakeRecord(std::size_t size, std::uint8_t seed) {
  auto buffer = std::make_unique<RecordBuffer>();
  EXPECT_TRUE(buffer->Reserve(size));
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    EXPECT_TRUE(buffer->Append(&byte, 1));
  }
  return buffer;
}

// The bytes a record reads back as: its buffer's whole capacity.
inline Bytes CapacityBytes(const RecordBuffer& buffer) {
  return {buffer.Data(), buffer.Data() + buffer.Capacity()};
}

inline void PutU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  PutU16(bytes, offset, static_cast<std::uint16_t>(value));
  PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint32_t GetU32(const Bytes& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

// A library image built by hand: a sound header, the given table entries and
// `blocks` blocks of data, block i filled with the byte i.
inline Bytes LibraryImage(const std::map<int, std::uint16_t>& entries, int blocks,
                          std::uint32_t version = kLibraryVersion) {
  Bytes image(BlockOffset(blocks + 1), 0);
  std::memcpy(image.data(), "NORVANTIS", 9);
  PutU32(image, 10, version);
  PutU32(image, 14, 256);
  PutU32(image, 18, 256);
  PutU32(image, 22, 4000);
  PutU32(image, 26, 2);
  for (const auto& [block, value] : entries) PutU16(image, kLibraryTableOffset + 2 * block, value);
  for (int i = 1; i <= blocks; ++i) {
    std::memset(image.data() + BlockOffset(i), i, kLibraryBlockSize);
  }
  return image;
}

// What a library holds: its chain table and the bytes of every record's
// chain (the read buffer has a zero tail beyond them).
struct LibraryState {
  CLibraryFile::Table table{};
  std::map<std::uint16_t, Bytes> records;

  bool operator==(const LibraryState& other) const {
    return table == other.table && records == other.records;
  }
};

// Reads every record; any record that does not read is a test failure.
inline LibraryState StateOf(CLibraryFile& library) {
  LibraryState state;
  state.table = library.ChainTable();
  RecordBuffer buffer;
  const int result = library.ForEachRecord([&](std::uint16_t first) {
    const int read = library.ReadRecord(first, buffer);
    const std::size_t chainBytes = library.ChainLength(first) * kLibraryBlockSize;
    if (read == kLibOk) state.records[first] = Bytes(buffer.Data(), buffer.Data() + chainBytes);
    return read;
  });
  EXPECT_EQ(result, kLibOk) << "a record of the library does not read";
  return state;
}

inline std::string Describe(const LibraryState& state) {
  std::string text = "records at";
  for (const auto& [first, bytes] : state.records) {
    text += " " + std::to_string(first) + "(" + std::to_string(bytes.size() / 256) + ")";
  }
  return text;
}

}  // namespace nv::testing
