#include "core/recordbuffer.h"

#include <cstring>
#include <limits>
#include <new>

namespace nv {
namespace {

// Stored integers are little-endian whatever the machine, so they are taken
// apart byte by byte rather than copied.
void PutU32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

}  // namespace

RecordBuffer::~RecordBuffer() { delete[] data_; }

bool RecordBuffer::Reserve(std::size_t n) {
  if (capacity_ - position_ >= n) return true;
  if (n > std::numeric_limits<std::size_t>::max() / 2 - position_) return false;
  const std::size_t newCapacity = ((position_ + n) / kGrain + 1) * kGrain;
  auto* grown = new (std::nothrow) std::uint8_t[newCapacity];
  if (grown == nullptr) return false;
  // The whole capacity is written to the file as the record's blocks, so the
  // tail must never carry stale heap bytes, also on the very first reserve.
  if (position_ > 0) std::memcpy(grown, data_, position_);
  std::memset(grown + position_, 0, newCapacity - position_);
  delete[] data_;
  data_ = grown;
  capacity_ = newCapacity;
  return true;
}

bool RecordBuffer::Append(const void* bytes, std::size_t n) {
  if (!Reserve(n)) return false;
  if (n > 0) std::memcpy(data_ + position_, bytes, n);
  position_ += n;
  return true;
}

bool RecordBuffer::AppendU32(std::uint32_t value) {
  std::uint8_t bytes[4];
  PutU32(bytes, value);
  return Append(bytes, sizeof bytes);
}

bool RecordBuffer::AppendDouble(double value) {
  static_assert(sizeof(double) == 8, "a stored double is 8 bytes");
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return AppendU32(static_cast<std::uint32_t>(bits)) &&
         AppendU32(static_cast<std::uint32_t>(bits >> 32));
}

bool RecordBuffer::AppendString(const std::string& text) {
  const std::uint8_t terminator = 0;
  const auto count = static_cast<std::uint32_t>(text.size() + 1);
  return Reserve(4 + text.size() + 1) && AppendU32(count) && Append(text.data(), text.size()) &&
         Append(&terminator, 1);
}

bool RecordBuffer::Read(void* bytes, std::size_t n) {
  if (n > capacity_ - position_) return false;
  if (n > 0) std::memcpy(bytes, data_ + position_, n);
  position_ += n;
  return true;
}

bool RecordBuffer::ReadU32(std::uint32_t* value) {
  std::uint8_t bytes[4];
  if (!Read(bytes, sizeof bytes)) return false;
  *value = GetU32(bytes);
  return true;
}

bool RecordBuffer::ReadDouble(double* value) {
  std::uint8_t bytes[8];
  if (!Read(bytes, sizeof bytes)) return false;
  const std::uint64_t bits =
      GetU32(bytes) | (static_cast<std::uint64_t>(GetU32(bytes + 4)) << 32);
  std::memcpy(value, &bits, sizeof *value);
  return true;
}

bool RecordBuffer::ReadString(std::string* text) {
  const std::size_t start = position_;
  std::uint32_t count = 0;
  if (!ReadU32(&count) || count > capacity_ - position_) {
    position_ = start;
    return false;
  }
  const auto* chars = reinterpret_cast<const char*>(data_ + position_);
  // A damaged record may lack the terminator inside its count; the text then
  // ends with the counted bytes rather than running past them.
  const void* zero = std::memchr(chars, 0, count);
  text->assign(chars, zero != nullptr ? static_cast<const char*>(zero) - chars : count);
  position_ += count;
  return true;
}

bool RecordBuffer::Skip(std::size_t n) {
  if (n > capacity_ - position_) return false;
  position_ += n;
  return true;
}

void RecordBuffer::Clear() {
  // The next record is written over this memory and the whole capacity goes
  // to the file, so the old content is wiped rather than left behind.
  if (capacity_ > 0) std::memset(data_, 0, capacity_);
  position_ = 0;
}

}  // namespace nv
