#include "core/transferblock.h"

#include <cmath>

#include "core/amounttext.h"
#include "core/transferstream.h"

namespace nv {

namespace {

// The largest count an amount holds; the bit above it marks "before start"
// in snooze choices.
constexpr double kMaxAmountCount = 0x7FFF;
constexpr double kDaysPerWeek = 7;
// Nothing longer than the longest amount, 32767 weeks, can be stored; the
// text of such a span is never made (its minute count would not even fit
// the integers the text is built from).
constexpr double kLongestAmountDays = kMaxAmountCount * kDaysPerWeek;
// Spans built from whole minutes come out a hair off in floating point.
constexpr double kHalfSecondInDays = 0.5 / 86400;

struct AmountUnit {
  TimeUnit unit;
  double days;
};
// Largest first: the first unit that holds a span whole reads best
// ("36 hours" rather than "2160 minutes").
constexpr AmountUnit kAmountUnits[] = {
    {kUnitWeeks, kDaysPerWeek}, {kUnitDays, 1}, {kUnitHours, 1.0 / 24}, {kUnitMinutes, 1.0 / 1440}};

std::optional<TimeSetting> WholeCountOfSpan(double days) {
  for (const AmountUnit& amount : kAmountUnits) {
    const double count = std::round(days / amount.days);
    if (count > kMaxAmountCount) continue;
    if (std::fabs(days - count * amount.days) <= kHalfSecondInDays) {
      return MakeTimeSetting(amount.unit, static_cast<std::uint32_t>(count));
    }
  }
  return std::nullopt;
}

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

std::optional<TimeSetting> TimeSettingOfSpan(const DateTimeSpan& span) {
  const double days = span.TotalDays();
  if (!span.IsValid() || !std::isfinite(days) || days < 0 || days > kLongestAmountDays) {
    return std::nullopt;
  }
  const ParsedTimeSetting parsed = ParseTimeSetting(FormatSpan(span), false);
  if (parsed.Ok()) return parsed.Setting();
  return WholeCountOfSpan(days);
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
