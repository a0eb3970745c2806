// Any program of the user may send the running program a transfer block:
// whatever its bytes, reading it must end in a refusal or in fields the
// program can store (a start inside the calendar, spans that are numbers
// and not negative), never in a crash, a hang or an allocation the bytes
// could not describe. What is accepted must survive being written and read
// again unchanged, and turning its spans into amounts must stay defined.

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/transferblock.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nv::TransferBlockResult read = nv::ReadTransferBlock(std::span(data, size));
  Require(read.block.has_value() == (read.error == nv::TransferBlockError::kNone));
  if (!read.block) return 0;

  const nv::TransferBlock& block = *read.block;
  Require(block.start.IsValid() && block.start.Year() != nv::DateTime::kFieldError);
  for (const nv::DateTimeSpan& span : {block.duration, block.advance}) {
    Require(std::isfinite(span.TotalDays()) && span.TotalDays() >= 0);
    (void)nv::TimeSettingOfSpan(span);
  }

  std::vector<std::uint8_t> written;
  Require(nv::WriteTransferBlock(block, written));
  const nv::TransferBlockResult again = nv::ReadTransferBlock(written);
  Require(again.block.has_value());
  Require(again.block->start.Value() == block.start.Value());
  Require(again.block->duration == block.duration && again.block->advance == block.advance);
  Require(again.block->name == block.name && again.block->notes == block.notes &&
          again.block->typeName == block.typeName);
  return 0;
}
