#pragma once

// Events handed to the running program by other programs: a transfer block
// (core/transferblock.h) arrives over the local socket under its data
// identifier, is checked field by field and stored as a new event. The
// sender hears success or failure.

#include <cstdint>
#include <optional>
#include <span>

#include "core/datetime.h"
#include "core/timesetting.h"
#include "core/transferblock.h"

namespace nv {

class CEventList;
class CEventTypeList;

// What became of a transfer.
enum class TransferOutcome {
  kStored,         // a new event was added
  kAlreadyStored,  // an event of that name and start was there; nothing added
  kUnknownData,    // the data identifier is not that of a transfer block
  kRefused,        // the block failed a check
  kStoreFailed,    // the library could not take the event
};

struct TransferResult {
  TransferOutcome outcome = TransferOutcome::kRefused;
  // Why a block was refused (kRefused only).
  TransferBlockError blockError = TransferBlockError::kNone;
  // The library's error (kStoreFailed only).
  int libError = 0;

  // What the sender is told: an event already there counts as delivered.
  [[nodiscard]] bool Succeeded() const {
    return outcome == TransferOutcome::kStored || outcome == TransferOutcome::kAlreadyStored;
  }
};

// The amount a transferred duration or advance stands for. The span goes
// through the same text the lists show and is read back, so it lands in
// the unit a user would have picked ("2 hours", not 120 minutes). Spans
// that text cannot carry ("1.5 hours" does not read back) are kept in the
// largest unit that holds them whole (90 minutes). Nothing for a span below
// zero or beyond the longest amount, or one that is not a whole number of
// minutes and has no text either.
[[nodiscard]] std::optional<TimeSetting> TimeSettingOfSpan(const DateTimeSpan& span);

// Handles one data message of the local socket. Stores nothing unless the
// whole block passed every check.
[[nodiscard]] TransferResult ReceiveEventTransfer(CEventList& events, const CEventTypeList& types,
                                                  std::uint32_t dataId,
                                                  std::span<const std::uint8_t> block);

}  // namespace nv
