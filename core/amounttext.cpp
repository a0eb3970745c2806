#include "core/amounttext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace nv {
namespace {

// A count has 15 bits; the 16th is the "before start" mark of snooze choices.
constexpr std::uint32_t kCountLimit = 0x8000;

// What a snooze choice says after its amount to count back from the start.
// The leading space matters to the parser (it finds the phrase, not a word
// ending in "before") and to the list texts, which keep it after their own
// separating space.
constexpr const char* kBeforeStartPhrase = " before start";

// Half a second in days. Spans built from whole minutes come out a hair
// short in floating point; adding this before truncating keeps 90 minutes
// from reading as 89.
constexpr double kSpanTolerance = 5.787037037037037e-6;

constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 1440;
constexpr int kHoursPerDay = 24;
constexpr int kDaysPerWeek = 7;

// Minute counts at which days or hours read better than minutes: from
// 144 minutes (0.1 day) in steps of 72 (0.05 day) as days, and from an
// hour in steps of a quarter or a tenth of an hour as hours.
constexpr int kMinutesAsDaysFrom = 144;
constexpr int kMinutesAsDaysStep = 72;
constexpr int kMinutesAsHoursFrom = 60;
constexpr int kQuarterHour = 15;
constexpr int kTenthHour = 6;
// Hour counts from half a day in steps of a quarter day read as days.
constexpr int kHoursAsDaysFrom = 12;
constexpr int kHoursAsDaysStep = 6;

struct UnitWords {
  const char* singular;
  const char* plural;
};
// Indexed by TimeUnit; the parser also tries them in this order.
constexpr UnitWords kUnitWords[] = {
    {"minute", "minutes"}, {"hour", "hours"}, {"day", "days"}, {"week", "weeks"}};
constexpr std::uint32_t kUnitCount = sizeof(kUnitWords) / sizeof(kUnitWords[0]);

const char* UnitWord(std::uint32_t unit, double number) {
  return number == 1 ? kUnitWords[unit].singular : kUnitWords[unit].plural;
}

std::string WholeAmount(long number, std::uint32_t unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld %s", number, UnitWord(unit, number));
  return text;
}

// "%g" of the C locale: the shell switches the process to the user's locale,
// which would turn 1.5 into "1,5" in these texts.
std::string FractionalAmount(double number, std::uint32_t unit) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, number,
                                 std::chars_format::general, 6).ptr;
  return std::string(digits, end) + " " + UnitWord(unit, number);
}

std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string TrimmedSpaces(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsBeginningOf(const std::string& part, const char* word) {
  return std::string_view(word).starts_with(part);
}

std::string FormatDays(long days) {
  if (days >= kDaysPerWeek && days % kDaysPerWeek == 0) {
    return WholeAmount(days / kDaysPerWeek, kUnitWeeks);
  }
  return WholeAmount(days, kUnitDays);
}

std::string FormatHours(long hours) {
  if (hours < kHoursAsDaysFrom || hours % kHoursAsDaysStep != 0) {
    return WholeAmount(hours, kUnitHours);
  }
  return FractionalAmount(static_cast<double>(hours) / kHoursPerDay, kUnitDays);
}

std::string FormatMinutes(long minutes) {
  if (minutes >= kMinutesAsDaysFrom && minutes % kMinutesAsDaysStep == 0) {
    return FractionalAmount(static_cast<double>(minutes) / kMinutesPerDay, kUnitDays);
  }
  if (minutes >= kMinutesAsHoursFrom &&
      (minutes % kQuarterHour == 0 || minutes % kTenthHour == 0)) {
    return FractionalAmount(static_cast<double>(minutes) / kMinutesPerHour, kUnitHours);
  }
  return WholeAmount(minutes, kUnitMinutes);
}

}  // namespace

ParsedTimeSetting ParseTimeSetting(const std::string& text, bool allowBeforeStart) {
  ParsedTimeSetting result;
  std::size_t pos = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    result.count = result.count * 10 + static_cast<std::uint32_t>(text[pos] - '0');
    if (result.count >= kCountLimit) {
      result.code = ParseCode::kTooLarge;
      return result;
    }
  }

  std::string rest = Lowered(text.substr(pos));
  if (allowBeforeStart) {
    const auto phrase = rest.find(kBeforeStartPhrase);
    if (phrase != std::string::npos) {
      rest.erase(phrase);
      result.count |= kBeforeStartBit;
    }
  }

  rest = TrimmedSpaces(rest);
  if (rest.empty()) return result;  // a bare number counts minutes
  for (std::uint32_t unit = 0; unit < kUnitCount; ++unit) {
    if (IsBeginningOf(rest, kUnitWords[unit].plural)) {
      result.unit = unit;
      return result;
    }
  }
  result.code = ParseCode::kNotValid;
  return result;
}

std::string ParseFailureText(ParseCode code) {
  switch (code) {
    case ParseCode::kOk: return {};
    case ParseCode::kTooLarge: return "Please enter a shorter duration.";
    case ParseCode::kNotValid: break;
  }
  return "The duration you entered is not valid.";
}

std::string FormatTimeSetting(std::uint32_t unit, std::uint32_t count) {
  if (unit >= kUnitCount) return {};
  const long number = static_cast<long>(count & ~kBeforeStartBit);
  std::string text = WholeAmount(number, unit);
  if (count & kBeforeStartBit) text += std::string(" ") + kBeforeStartPhrase;
  return text;
}

std::string FormatSpan(const DateTimeSpan& span) {
  const double days = span.TotalDays();
  if (span.MinutesComponent() != 0) {
    return FormatMinutes(static_cast<long>(std::trunc(days * kMinutesPerDay + kSpanTolerance)));
  }
  if (span.HoursComponent() != 0) {
    return FormatHours(static_cast<long>(std::trunc(days * kHoursPerDay + kSpanTolerance)));
  }
  const long wholeDays = span.WholeDays();
  if (wholeDays != 0) return FormatDays(wholeDays);
  return WholeAmount(0, kUnitMinutes);
}

std::string DescribeTimeSetting(TimeSetting setting) {
  const bool beforeStart = (setting & kBeforeStartBit) != 0;
  std::string text = FormatSpan(SpanOfSetting(setting & ~kBeforeStartBit));
  if (beforeStart) text += kBeforeStartPhrase;
  return text;
}

}  // namespace nv
