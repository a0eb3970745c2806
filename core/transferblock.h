#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/event.h"
#include "core/timesetting.h"

namespace nv {

// The block another program sends to hand the running program one new
// event, and the data identifier it travels under. Archive format, integers
// little-endian (transferstream.h):
//
//   1. magic, 32 bits: kTransferBlockMagic
//   2. version, 32 bits: kTransferBlockVersion
//   3. two 32-bit words the sender may fill; never read
//   4. start: 32-bit status (0 valid), then the day count as a double
//   5. duration, then advance: each a span archived the same way
//   6. name, notes and type name: archive strings
//
// Bytes after the type name are ignored. The block is outside input: every
// read stays inside it, and a start or span that is not a valid, finite
// value within the calendar's years refuses the whole block.

inline constexpr std::uint32_t kTransferBlockMagic = kEventMagic;
inline constexpr std::uint32_t kTransferBlockDataId = kTransferBlockMagic;
inline constexpr std::uint32_t kTransferBlockVersion = 1;
// The status word of an archived date or span that holds a value.
inline constexpr std::int32_t kArchivedValid = DateTime::kValid;

struct TransferBlock {
  DateTime start;
  DateTimeSpan duration;
  DateTimeSpan advance;
  std::string name;
  std::string notes;
  std::string typeName;
};

enum class TransferBlockError {
  kNone,
  kTruncated,    // a field or a string runs past the end of the block
  kBadMagic,
  kBadVersion,
  kBadStart,     // not valid, not a number, or outside the calendar's years
  kBadSpan,      // not valid, not a number, or below zero
  kOutOfMemory,
};

struct TransferBlockResult {
  std::optional<TransferBlock> block;
  TransferBlockError error = TransferBlockError::kNone;
};

[[nodiscard]] TransferBlockResult ReadTransferBlock(std::span<const std::uint8_t> bytes);

// The block for `block`'s fields, as a sender writes it. False only when
// memory runs out.
[[nodiscard]] bool WriteTransferBlock(const TransferBlock& block, std::vector<std::uint8_t>& out);

// The amount a transferred duration or advance stands for. The span goes
// through the same text the lists show and is read back, so it lands in
// the unit a user would have picked ("2 hours", not 120 minutes). Spans
// that text cannot carry ("1.5 hours" does not read back) are kept in the
// largest unit that holds them whole (90 minutes). Nothing for a span below
// zero or beyond the longest amount, or one that is not a whole number of
// minutes and has no text either.
[[nodiscard]] std::optional<TimeSetting> TimeSettingOfSpan(const DateTimeSpan& span);

// A short English reason for logs and the command line.
[[nodiscard]] const char* DescribeTransferBlockError(TransferBlockError error);

}  // namespace nv
