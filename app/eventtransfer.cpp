#include "app/eventtransfer.h"

#include <cstdio>
#include <memory>
#include <new>

#include "core/event.h"
#include "core/remindertiming.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "storage/liberror.h"

namespace nv {

namespace {

// Stops the library walk when the event is found; library errors are positive.
constexpr int kFoundStoredEvent = -1;

// Whether the library holds an event of exactly this name and start (the
// same day count and status; no rounding), as a sender that repeats itself
// after a lost reply would find.
int FindStored(CEventList& events, const TransferBlock& block, bool* found) {
  *found = false;
  const int result = events.ForEach([&](std::uint16_t recordKey) {
    CEvent stored(CEvent::ForLoading{}, recordKey);
    if (const int read = events.Read(stored); read != kLibOk) return read;
    const bool same = stored.name == block.name && stored.start.Value() == block.start.Value() &&
                      stored.start.GetStatus() == block.start.GetStatus();
    return same ? kFoundStoredEvent : kLibOk;
  });
  if (result == kFoundStoredEvent) {
    *found = true;
    return kLibOk;
  }
  return result;
}

// The new event the block stands for, or nothing when an amount has no
// TimeSetting.
std::unique_ptr<CEvent> BuildEvent(const TransferBlock& block, const CEventTypeList& types,
                                   const DateTime& horizon) {
  const std::optional<TimeSetting> duration = TimeSettingOfSpan(block.duration);
  const std::optional<TimeSetting> advance = TimeSettingOfSpan(block.advance);
  if (!duration || !advance) return nullptr;
  auto event = std::make_unique<CEvent>();
  event->SetType(types.FindByName(block.typeName), block.typeName);
  event->duration = *duration;
  event->advance = *advance;
  event->start = block.start;
  event->name = block.name;
  event->notes = block.notes;
  // One-time events pass the editor's checks; this only leaves the schedule
  // as a new event's.
  if (!PrepareNewEvent(*event, horizon).ok) return nullptr;
  return event;
}

TransferResult Refused(TransferBlockError error) {
  TransferResult result;
  result.outcome = TransferOutcome::kRefused;
  result.blockError = error;
  return result;
}

TransferResult StoreFailed(int libError) {
  TransferResult result;
  result.outcome = TransferOutcome::kStoreFailed;
  result.libError = libError;
  return result;
}

TransferResult Store(CEventList& events, const CEventTypeList& types, const TransferBlock& block) {
  bool found = false;
  if (const int result = FindStored(events, block, &found); result != kLibOk) {
    return StoreFailed(result);
  }
  if (found) return TransferResult{TransferOutcome::kAlreadyStored};

  std::unique_ptr<CEvent> event = BuildEvent(block, types, events.Horizon());
  if (!event) return Refused(TransferBlockError::kBadSpan);
  if (const int result = events.Add(event); result != kLibOk) return StoreFailed(result);
  return TransferResult{TransferOutcome::kStored};
}

void LogRefusal(const TransferResult& result) {
  if (result.outcome == TransferOutcome::kRefused) {
    std::fprintf(stderr, "norvantis: refused an event transfer: %s\n",
                 DescribeTransferBlockError(result.blockError));
  } else if (result.outcome == TransferOutcome::kUnknownData) {
    std::fprintf(stderr, "norvantis: ignored data of an unknown kind on the local socket\n");
  } else if (result.outcome == TransferOutcome::kStoreFailed) {
    std::fprintf(stderr, "norvantis: could not store a transferred event (error %d)\n",
                 result.libError);
  }
}

}  // namespace

TransferResult ReceiveEventTransfer(CEventList& events, const CEventTypeList& types,
                                    std::uint32_t dataId, std::span<const std::uint8_t> block) {
  if (dataId != kTransferBlockDataId) return TransferResult{TransferOutcome::kUnknownData};
  TransferResult result;
  try {
    const TransferBlockResult read = ReadTransferBlock(block);
    result = read.block ? Store(events, types, *read.block) : Refused(read.error);
  } catch (const std::bad_alloc&) {
    result = StoreFailed(kLibOutOfMemory);
  }
  LogRefusal(result);
  return result;
}

}  // namespace nv
