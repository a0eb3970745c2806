#include "core/eventuid.h"

#include <cstring>

#include "core/crc32.h"
#include "core/event.h"
#include "core/recordbuffer.h"

namespace nv {
namespace {

// A checksum of 0 would read as "no uid yet" and the event would be given a
// new uid on some later store; 1 in 2^32 events get this one instead.
constexpr std::uint32_t kUidInsteadOfZero = 1;

}  // namespace

std::optional<std::uint32_t> ComputeEventUid(const CEvent& event, const DateTime& now,
                                             std::uint32_t tickCount) {
  RecordBuffer record;
  if (!event.Write(record)) return std::nullopt;
  // The uid must not depend on a uid the event may already carry.
  std::memset(record.Data() + kRecordUidOffset, 0, sizeof event.uid);
  std::uint32_t uid = Crc32(record.Data(), record.Position());
  uid = Crc32ContinueDouble(uid, now.Value());
  uid = Crc32ContinueU32(uid, tickCount);
  return uid != 0 ? uid : kUidInsteadOfZero;
}

}  // namespace nv
