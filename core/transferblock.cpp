#include "core/transferblock.h"

#include <cmath>

#include "core/transferstream.h"

namespace nv {

namespace {

TransferBlockError ErrorOfReader(const TransferReader& in) {
  return in.Error() == TransferError::kOutOfMemory ? TransferBlockError::kOutOfMemory
                                                   : TransferBlockError::kTruncated;
}

// A date the calendar can work with: a number whose day lies in the years
// DateTime covers. NaN and infinities fail the first test.
[[nodiscard]] bool UsableDate(double value) {
  return std::isfinite(value) && DateTime(value).Year() != DateTime::kFieldError;
}

[[nodiscard]] bool UsableSpan(double days) { return std::isfinite(days) && days >= 0; }

bool ReadArchivedValue(TransferReader& in, std::int32_t* status, double* value) {
  return in.I32(status) && in.Double(value);
}

}  // namespace

TransferBlockResult ReadTransferBlock(std::span<const std::uint8_t> bytes) {
  TransferReader in(bytes);
  TransferBlockResult result;
  auto fail = [&result](TransferBlockError error) {
    result.error = error;
    return result;
  };

  std::uint32_t magic = 0;
  if (!in.U32(&magic)) return fail(ErrorOfReader(in));
  if (magic != kTransferBlockMagic) return fail(TransferBlockError::kBadMagic);
  std::uint32_t version = 0;
  if (!in.U32(&version)) return fail(ErrorOfReader(in));
  if (version != kTransferBlockVersion) return fail(TransferBlockError::kBadVersion);
  std::uint32_t ignored = 0;
  if (!in.U32(&ignored) || !in.U32(&ignored)) return fail(ErrorOfReader(in));

  TransferBlock block;
  std::int32_t status = 0;
  double value = 0;
  if (!ReadArchivedValue(in, &status, &value)) return fail(ErrorOfReader(in));
  if (status != kArchivedValid || !UsableDate(value)) return fail(TransferBlockError::kBadStart);
  block.start = DateTime(value);

  for (DateTimeSpan* span : {&block.duration, &block.advance}) {
    if (!ReadArchivedValue(in, &status, &value)) return fail(ErrorOfReader(in));
    if (status != kArchivedValid || !UsableSpan(value)) return fail(TransferBlockError::kBadSpan);
    *span = DateTimeSpan(value);
  }

  if (!in.String(&block.name) || !in.String(&block.notes) || !in.String(&block.typeName)) {
    return fail(ErrorOfReader(in));
  }
  result.block = std::move(block);
  return result;
}

bool WriteTransferBlock(const TransferBlock& block, std::vector<std::uint8_t>& out) {
  TransferWriter writer(out);
  writer.U32(kTransferBlockMagic);
  writer.U32(kTransferBlockVersion);
  writer.U32(0);
  writer.U32(0);
  writer.I32(block.start.GetStatus());
  writer.Double(block.start.Value());
  for (const DateTimeSpan& span : {block.duration, block.advance}) {
    writer.I32(span.IsValid() ? kArchivedValid : DateTime::kInvalid);
    writer.Double(span.TotalDays());
  }
  writer.String(block.name);
  writer.String(block.notes);
  writer.String(block.typeName);
  return writer.Ok();
}

const char* DescribeTransferBlockError(TransferBlockError error) {
  switch (error) {
    case TransferBlockError::kNone: return "no error";
    case TransferBlockError::kTruncated: return "the block ends inside a field";
    case TransferBlockError::kBadMagic: return "the block does not start with the transfer magic";
    case TransferBlockError::kBadVersion: return "the block has an unknown version";
    case TransferBlockError::kBadStart: return "the start is not a usable date and time";
    case TransferBlockError::kBadSpan: return "a duration or advance is not a usable amount";
    case TransferBlockError::kOutOfMemory: return "out of memory";
  }
  return "unknown error";
}

}  // namespace nv
