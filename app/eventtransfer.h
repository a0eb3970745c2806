#pragma once

// Events handed to the running program by other programs: a transfer block
// (core/transferblock.h) arrives over the local socket under its data
// identifier, is checked field by field and stored as a new event. The
// sender hears success or failure.

#include <cstdint>
#include <span>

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

// Handles one data message of the local socket. Stores nothing unless the
// whole block passed every check.
[[nodiscard]] TransferResult ReceiveEventTransfer(CEventList& events, const CEventTypeList& types,
                                                  std::uint32_t dataId,
                                                  std::span<const std::uint8_t> block);

}  // namespace nv
