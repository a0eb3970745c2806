#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nv {

// The growable byte buffer through which every stored record passes.
//
// It has a start, one position (the write end while a record is being
// serialised, the read cursor while it is parsed) and a limit (the end of
// its capacity). Capacity grows in whole 256-byte blocks and always exceeds
// the bytes reserved for, because the library file writes the whole
// capacity of a record's buffer as its chain of blocks.
class RecordBuffer {
 public:
  static constexpr std::size_t kGrain = 256;

  RecordBuffer() = default;
  ~RecordBuffer();
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  // Makes room for `n` more bytes after the position. When the room is
  // missing the capacity becomes ((used + n) / 256 + 1) * 256, the used
  // bytes are kept and the new tail is zero-filled. False when memory runs out.
  [[nodiscard]] bool Reserve(std::size_t n);

  [[nodiscard]] bool Append(const void* bytes, std::size_t n);
  [[nodiscard]] bool AppendU32(std::uint32_t value);
  [[nodiscard]] bool AppendDouble(double value);
  // A 32-bit count (length + 1), the characters, one zero byte.
  [[nodiscard]] bool AppendString(const std::string& text);

  // Reads fail, leaving the position alone, when they would pass the limit.
  [[nodiscard]] bool Read(void* bytes, std::size_t n);
  [[nodiscard]] bool ReadU32(std::uint32_t* value);
  [[nodiscard]] bool ReadDouble(double* value);
  // Takes the counted bytes and keeps the text up to its first zero byte.
  [[nodiscard]] bool ReadString(std::string* text);
  [[nodiscard]] bool Skip(std::size_t n);

  void Rewind() { position_ = 0; }
  // Forgets the content but keeps the memory.
  void Clear();

  [[nodiscard]] std::size_t Capacity() const { return capacity_; }
  [[nodiscard]] std::size_t Position() const { return position_; }
  [[nodiscard]] const std::uint8_t* Data() const { return data_; }
  [[nodiscard]] std::uint8_t* Data() { return data_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t position_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace nv
