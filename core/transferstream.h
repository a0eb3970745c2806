#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/event.h"

namespace nv {

// The archive byte format that events travel in between processes: the
// clipboard's private format and transfers from other programs. Integers are
// little-endian; a string is a length prefix followed by its bytes without a
// terminator. The prefix is one byte below 0xFF; otherwise 0xFF then a 16-bit
// length; when that is 0xFFFF, a 32-bit length follows.

// Appends little-endian values and archive strings to a byte vector. When
// memory runs out (or a string is too long for the 32-bit prefix) the writer
// stops appending and remembers it, so a caller writes a whole structure and
// asks Ok() once; no exception leaves the core.
class TransferWriter {
 public:
  explicit TransferWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t value);
  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void Double(double value);
  void String(const std::string& text);

  [[nodiscard]] bool Ok() const { return !failed_; }

 private:
  void Put(const std::uint8_t* bytes, std::size_t n);

  std::vector<std::uint8_t>& out_;
  bool failed_ = false;
};

// Why a TransferReader stopped. Sticky: after the first failure every further
// read fails too, so a caller may read a whole structure and look once.
enum class TransferError {
  kNone,
  kEndOfData,    // a value or string runs past the end of the bytes
  kBadFormat,    // the bytes are there but are not what the format expects
  kOutOfMemory,  // a string could not be allocated
};

// Reads little-endian values and archive strings from a byte span it does
// not own. Never reads outside the span, whatever the bytes claim.
class TransferReader {
 public:
  explicit TransferReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] bool U8(std::uint8_t* value);
  [[nodiscard]] bool U16(std::uint16_t* value);
  [[nodiscard]] bool U32(std::uint32_t* value);
  [[nodiscard]] bool I32(std::int32_t* value);
  [[nodiscard]] bool Double(double* value);
  [[nodiscard]] bool String(std::string* text);

  // For format checks made by the caller (a wrong magic, an unknown version).
  void FailFormat() { Fail(TransferError::kBadFormat); }

  [[nodiscard]] TransferError Error() const { return error_; }
  [[nodiscard]] bool Ok() const { return error_ == TransferError::kNone; }
  [[nodiscard]] std::size_t Remaining() const { return bytes_.size() - position_; }

 private:
  [[nodiscard]] bool Take(std::size_t n, const std::uint8_t** at);
  void Fail(TransferError error);

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  TransferError error_ = TransferError::kNone;
};

// A whole transfer stream: a 32-bit count, then each event
// (CEvent::WriteTransfer). False only when memory runs out.
[[nodiscard]] bool WriteTransferStream(std::span<const CEvent> events, std::vector<std::uint8_t>& out);

// What a transfer stream gave. Reading stops at the first event that fails;
// the events before it are complete and stay in `events`, because a paste
// stores every event it could read before it reports the failure.
struct TransferStreamResult {
  std::vector<CEvent> events;
  TransferError error = TransferError::kNone;

  [[nodiscard]] bool Complete() const { return error == TransferError::kNone; }
};

[[nodiscard]] TransferStreamResult ReadTransferStream(std::span<const std::uint8_t> bytes);

}  // namespace nv
