// Event records and transfer streams arrive from outside the program: a
// library file may be damaged, the clipboard and other programs hand over
// arbitrary bytes. Neither parser may crash, read outside its input or
// allocate more than the input could describe, whatever the bytes say.
// Whatever parses must also survive being written and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/event.h"
#include "core/recordbuffer.h"
#include "core/transferstream.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void FuzzRecord(std::span<const std::uint8_t> bytes) {
  nv::RecordBuffer buffer;
  if (!buffer.Append(bytes.data(), bytes.size())) return;
  buffer.Rewind();
  nv::CEvent event(nv::CEvent::ForLoading{}, 1);
  if (!event.Read(buffer)) return;

  nv::RecordBuffer rewritten;
  Require(event.Write(rewritten));
  rewritten.Rewind();
  nv::CEvent again(nv::CEvent::ForLoading{}, 1);
  Require(again.Read(rewritten));
  Require(again.name == event.name && again.notes == event.notes && again.soundFile == event.soundFile &&
          again.typeName == event.typeName && again.flags == event.flags && again.uid == event.uid);
}

void FuzzTransferStream(std::span<const std::uint8_t> bytes) {
  const nv::TransferStreamResult pasted = nv::ReadTransferStream(bytes);

  std::vector<std::uint8_t> rewritten;
  Require(nv::WriteTransferStream(pasted.events, rewritten));
  const nv::TransferStreamResult again = nv::ReadTransferStream(rewritten);
  Require(again.Complete() && again.events.size() == pasted.events.size());
  for (std::size_t i = 0; i < again.events.size(); ++i) {
    Require(again.events[i].name == pasted.events[i].name && again.events[i].typeName == pasted.events[i].typeName);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  FuzzRecord(bytes);
  FuzzTransferStream(bytes);
  return 0;
}
