#pragma once

#include <cstdint>
#include <string>

#include "core/datetime.h"
#include "core/timesetting.h"

namespace nv {

// Texts of the amounts the user picks for advances, durations and snoozes
// ("15 minutes", "2 hours  before start") and the parser of what is typed
// into those fields.

enum class ParseCode {
  kOk = 0,
  kTooLarge = 1,  // the number does not fit the 15 bits of a count
  kNotValid = 2,  // the word after the number is no unit we know
};

struct ParsedTimeSetting {
  ParseCode code = ParseCode::kOk;
  std::uint32_t unit = kUnitMinutes;
  // May carry kBeforeStartBit when the parser was allowed to read it.
  std::uint32_t count = 0;

  [[nodiscard]] bool Ok() const { return code == ParseCode::kOk; }
  [[nodiscard]] TimeSetting Setting() const { return MakeTimeSetting(unit, count); }
};

// Reads "90", "2 h", "1 day", "10 minutes before start" (the last only with
// allowBeforeStart). The number comes first; the word after it may be any
// beginning of "minutes", "hours", "days" or "weeks", and none means minutes.
[[nodiscard]] ParsedTimeSetting ParseTimeSetting(const std::string& text, bool allowBeforeStart);

// The warning shown when an amount field does not parse; empty for kOk.
[[nodiscard]] std::string ParseFailureText(ParseCode code);

// The text of an amount in the drop-down lists: "1 hour", "15 minutes",
// "10 minutes  before start". Empty for an unknown unit.
[[nodiscard]] std::string FormatTimeSetting(std::uint32_t unit, std::uint32_t count);

// The shortest natural text of a span: "1 week", "1.5 hours", "45 minutes".
[[nodiscard]] std::string FormatSpan(const DateTimeSpan& span);

// A stored amount as the lists and the information page show it.
[[nodiscard]] std::string DescribeTimeSetting(TimeSetting setting);

}  // namespace nv
