/*
 * Serialises values and events into the archive byte format and parses them back. The writer
 * appends to a vector it does not own and records its first failure instead of throwing. The
 * reader hands out bytes only through Take, which checks each request against what remains and
 * advances the position; its first error sticks, so every later read fails. WriteTransferStream
 * writes a count and then each event's own WriteTransfer. ReadTransferStream reads that count,
 * loads events until one fails, and keeps the events it already read.
 */
#include "core/transferstream.h"

#include <bit>
#include <new>

namespace nv {
namespace {

// Archive string prefixes. A length of 0xFF or more is announced by the byte
// 0xFF; a 16-bit length of 0xFFFF announces a 32-bit one.
constexpr std::uint8_t kLongLengthByte = 0xFF;
// Read after the 0xFF byte: a 16-bit length equal to this value means a 32-bit length follows.
constexpr std::uint16_t kLongerLengthWord = 0xFFFF;
// The 16-bit form is written only below 0xFFFE: archive readers of other
// programs take 0xFFFE as a marker for wide-character text, not as a length,
// while the 32-bit form is understood by every reader.
constexpr std::uint32_t kShortFormLimit = 0xFFFE;
// The largest length String writes; any longer string sets the failure flag and writes nothing.
constexpr std::uint64_t kMaxStringLength = 0xFFFFFFFE;

}  // namespace

// After the first failure nothing more is appended, so the output stops at the last complete
// value.
void TransferWriter::Put(const std::uint8_t* bytes, std::size_t n) {
  if (failed_) return;
  try {
    out_.insert(out_.end(), bytes, bytes + n);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

void TransferWriter::U8(std::uint8_t value) { Put(&value, 1); }

void TransferWriter::U16(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  Put(bytes, sizeof bytes);
}

void TransferWriter::U32(std::uint32_t value) {
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  Put(bytes, sizeof bytes);
}

void TransferWriter::Double(double value) {
  // The double's bit pattern goes out as two little-endian words, low word first.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  U32(static_cast<std::uint32_t>(bits));
  U32(static_cast<std::uint32_t>(bits >> 32));
}

void TransferWriter::String(const std::string& text) {
  const std::uint64_t length = text.size();
  if (length > kMaxStringLength) {
    failed_ = true;
    return;
  }
  // Example: length 254 becomes the single byte FE; 300 becomes FF 2C 01; 0xFFFE becomes FF FF FF
  // FE FF 00 00.
  if (length < kLongLengthByte) {
    U8(static_cast<std::uint8_t>(length));
  } else if (length < kShortFormLimit) {
    U8(kLongLengthByte);
    U16(static_cast<std::uint16_t>(length));
  } else {
    U8(kLongLengthByte);
    U16(kLongerLengthWord);
    U32(static_cast<std::uint32_t>(length));
  }
  Put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Only the first error is kept, so Error() names the cause rather than a later effect.
void TransferReader::Fail(TransferError error) {
  if (error_ == TransferError::kNone) error_ = error;
}

bool TransferReader::Take(std::size_t n, const std::uint8_t** at) {
  if (!Ok()) return false;
  // Comparing against Remaining() rather than computing position_ + n means a huge n cannot
  // overflow.
  if (n > Remaining()) {
    Fail(TransferError::kEndOfData);
    return false;
  }
  *at = bytes_.data() + position_;
  position_ += n;
  return true;
}

bool TransferReader::U8(std::uint8_t* value) {
  const std::uint8_t* at = nullptr;
  if (!Take(1, &at)) return false;
  *value = at[0];
  return true;
}

bool TransferReader::U16(std::uint16_t* value) {
  const std::uint8_t* at = nullptr;
  if (!Take(2, &at)) return false;
  *value = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
  return true;
}

bool TransferReader::U32(std::uint32_t* value) {
  const std::uint8_t* at = nullptr;
  if (!Take(4, &at)) return false;
  *value = 0;
  // The bytes are taken from the highest down, so at[0] ends up as the lowest byte.
  for (int i = 3; i >= 0; --i) *value = (*value << 8) | at[i];
  return true;
}

bool TransferReader::I32(std::int32_t* value) {
  std::uint32_t bits = 0;
  if (!U32(&bits)) return false;
  *value = static_cast<std::int32_t>(bits);
  return true;
}

bool TransferReader::Double(double* value) {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  if (!U32(&low) || !U32(&high)) return false;
  *value = std::bit_cast<double>((std::uint64_t{high} << 32) | low);
  return true;
}

bool TransferReader::String(std::string* text) {
  std::uint8_t shortLength = 0;
  if (!U8(&shortLength)) return false;
  std::uint32_t length = shortLength;
  if (shortLength == kLongLengthByte) {
    std::uint16_t middleLength = 0;
    if (!U16(&middleLength)) return false;
    length = middleLength;
    if (middleLength == kLongerLengthWord && !U32(&length)) return false;
  }
  const std::uint8_t* at = nullptr;
  // The claimed length is checked against the remaining bytes before anything is allocated. A
  // length larger than the input ends with kEndOfData.
  if (!Take(length, &at)) return false;
  try {
    text->assign(reinterpret_cast<const char*>(at), length);
  } catch (const std::bad_alloc&) {
    Fail(TransferError::kOutOfMemory);
    return false;
  }
  return true;
}

bool WriteTransferStream(std::span<const CEvent> events, std::vector<std::uint8_t>& out) {
  TransferWriter writer(out);
  writer.U32(static_cast<std::uint32_t>(events.size()));
  if (!writer.Ok()) return false;
  for (const CEvent& event : events) {
    // Each event appends straight to `out`; a failed event leaves its partial bytes there.
    if (!event.WriteTransfer(out)) return false;
  }
  return true;
}

TransferStreamResult ReadTransferStream(std::span<const std::uint8_t> bytes) {
  TransferStreamResult result;
  TransferReader reader(bytes);
  std::uint32_t count = 0;
  if (!reader.U32(&count)) {
    result.error = reader.Error();
    return result;
  }
  // No reserve by `count`: it comes from outside and may claim billions.
  for (std::uint32_t i = 0; i < count; ++i) {
    CEvent event(CEvent::ForLoading{}, 0);
    // The loop stops at the first event that does not read; the reader's sticky error becomes the
    // result below.
    if (!event.ReadTransfer(reader)) break;
    try {
      result.events.push_back(std::move(event));
    } catch (const std::bad_alloc&) {
      result.error = TransferError::kOutOfMemory;
      return result;
    }
  }
  // kNone only when all `count` events were read.
  result.error = reader.Error();
  return result;
}

}  // namespace nv
