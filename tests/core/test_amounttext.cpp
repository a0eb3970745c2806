/*
 * Checks the text forms of reminder amounts. ParseTimeSetting reads typed or listed text into a
 * unit, a count and a result code. FormatTimeSetting builds the drop-down texts. FormatSpan and
 * DescribeTimeSetting pick a readable unit for a span. ParseFailureText gives the message for a
 * failing code. The tables pin the count limit of 32767 and the before-start mark, which travels
 * inside the count as kBeforeStartBit. They also pin the different spacing before "before start"
 * in the two formatters. The round-trip test ties formatting to parsing, so every listed text
 * parses back.
 */
#include "core/amounttext.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

struct ParseCase {
  const char* text;
  // The "before start" suffix is read only when this is true; the last table row shows the same
  // text failing as kNotValid when it is false.
  bool allowBeforeStart;
  ParseCode code;
  std::uint32_t unit;
  std::uint32_t count;
};

TEST(ParseTimeSetting, ReadsWhatTheAmountFieldsAccept) {
  // A bare number means minutes, and empty text parses as 0 minutes rather than failing. 32767 is
  // the largest count accepted: 32768, 40000 minutes and a digit string too long for any integer
  // all give kTooLarge, not kNotValid.
  const ParseCase cases[] = {
      {"90", false, ParseCode::kOk, kUnitMinutes, 90},
      {"2 h", false, ParseCode::kOk, kUnitHours, 2},
      {"2h", false, ParseCode::kOk, kUnitHours, 2},
      {"1 hour", false, ParseCode::kOk, kUnitHours, 1},
      {"1 Day", false, ParseCode::kOk, kUnitDays, 1},
      {"3 WEEKS", false, ParseCode::kOk, kUnitWeeks, 3},
      {"5 min", false, ParseCode::kOk, kUnitMinutes, 5},
      // "m" begins "minutes" before anything else is tried.
      {"5 m", false, ParseCode::kOk, kUnitMinutes, 5},
      {"15   ", false, ParseCode::kOk, kUnitMinutes, 15},
      {"", false, ParseCode::kOk, kUnitMinutes, 0},
      {"32767", false, ParseCode::kOk, kUnitMinutes, 32767},
      {"1 fortnight", false, ParseCode::kNotValid, 0, 0},
      {"5 minutesx", false, ParseCode::kNotValid, 0, 0},
      {"5 s", false, ParseCode::kNotValid, 0, 0},
      {"40000 minutes", false, ParseCode::kTooLarge, 0, 0},
      {"32768", false, ParseCode::kTooLarge, 0, 0},
      {"99999999999999999999", false, ParseCode::kTooLarge, 0, 0},
      {"10 minutes before start", true, ParseCode::kOk, kUnitMinutes, 10 | kBeforeStartBit},
      {"2 HOURS Before Start", true, ParseCode::kOk, kUnitHours, 2 | kBeforeStartBit},
      {"10 before start", true, ParseCode::kOk, kUnitMinutes, 10 | kBeforeStartBit},
      {"10 minutes before start", false, ParseCode::kNotValid, 0, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedTimeSetting parsed = ParseTimeSetting(c.text, c.allowBeforeStart);
    EXPECT_EQ(parsed.code, c.code);
    // Failing rows leave unit and count at 0, so they are compared only for kOk rows.
    if (c.code != ParseCode::kOk) continue;
    EXPECT_EQ(parsed.unit, c.unit);
    EXPECT_EQ(parsed.count, c.count);
  }
}

// The drop-down lists show FormatTimeSetting texts and the field parses
// whatever is selected, so every listed amount must read back unchanged.
TEST(ParseTimeSetting, ReadsBackEveryFormattedAmount) {
  // Walks the unit values from kUnitMinutes to kUnitWeeks as consecutive integers.
  for (std::uint32_t unit = kUnitMinutes; unit <= kUnitWeeks; ++unit) {
    for (std::uint32_t count : {0u, 1u, 2u, 15u, 90u, 999u, 32767u}) {
      for (std::uint32_t mark : {0u, kBeforeStartBit}) {
        const std::string text = FormatTimeSetting(unit, count | mark);
        SCOPED_TRACE(text);
        // Passes allowBeforeStart as true because half of the formatted texts carry the
        // before-start mark.
        const ParsedTimeSetting parsed = ParseTimeSetting(text, true);
        ASSERT_TRUE(parsed.Ok());
        EXPECT_EQ(parsed.unit, unit);
        EXPECT_EQ(parsed.count, count | mark);
      }
    }
  }
}

TEST(ParseTimeSetting, FailureTexts) {
  EXPECT_EQ(ParseFailureText(ParseCode::kTooLarge), "Please enter a shorter duration.");
  EXPECT_EQ(ParseFailureText(ParseCode::kNotValid), "The duration you entered is not valid.");
  EXPECT_EQ(ParseFailureText(ParseCode::kOk), "");
}

// FormatTimeSetting puts two spaces before "before start", while DescribeTimeSetting puts one.
// ParseTimeSetting accepts both, as the round-trip test shows. A unit value past the range, such
// as 4, formats as empty text.
TEST(FormatTimeSetting, SingularAtOneAndTwoSpacesBeforeStart) {
  const struct {
    std::uint32_t unit;
    std::uint32_t count;
    const char* text;
  } cases[] = {
      {kUnitMinutes, 1, "1 minute"},
      {kUnitMinutes, 5, "5 minutes"},
      {kUnitMinutes, 0, "0 minutes"},
      {kUnitHours, 1, "1 hour"},
      {kUnitHours, 12, "12 hours"},
      {kUnitDays, 1, "1 day"},
      {kUnitDays, 3, "3 days"},
      {kUnitWeeks, 1, "1 week"},
      {kUnitMinutes, 10 | kBeforeStartBit, "10 minutes  before start"},
      {kUnitHours, 1 | kBeforeStartBit, "1 hour  before start"},
      {4, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTimeSetting(c.unit, c.count), c.text) << c.text;
  }
}

// FormatSpan picks a unit in which the amount is whole or a short decimal. For example, 90 minutes
// gives 1.5 hours, and 216 minutes is 216/1440 = 0.15 days. 61 minutes stays in minutes because
// 61/60 has no short decimal. 13 hours stays in hours because 13/24 has none. 14 days becomes 2
// weeks, but 8 days stays in days.
TEST(FormatSpan, ChoosesTheNaturalUnit) {
  const struct {
    DateTimeSpan span;
    const char* text;
  } cases[] = {
      {DateTimeSpan(0, 0, 1440, 0), "1 day"},
      {DateTimeSpan(0, 0, 10080, 0), "1 week"},
      {DateTimeSpan(0, 0, 90, 0), "1.5 hours"},
      {DateTimeSpan(0, 0, 45, 0), "45 minutes"},
      {DateTimeSpan(0, 36, 0, 0), "1.5 days"},
      {DateTimeSpan(0, 0, 1, 0), "1 minute"},
      {DateTimeSpan(0, 0, 60, 0), "1 hour"},
      {DateTimeSpan(0, 0, 61, 0), "61 minutes"},
      {DateTimeSpan(0, 0, 66, 0), "1.1 hours"},   // a tenth of an hour
      {DateTimeSpan(0, 0, 150, 0), "2.5 hours"},  // a quarter of an hour
      {DateTimeSpan(0, 0, 216, 0), "0.15 days"},  // a multiple of 72 minutes
      {DateTimeSpan(0, 5, 30, 0), "5.5 hours"},
      {DateTimeSpan(1, 0, 30, 0), "24.5 hours"},
      {DateTimeSpan(0, 12, 0, 0), "0.5 days"},
      {DateTimeSpan(0, 18, 0, 0), "0.75 days"},
      {DateTimeSpan(0, 13, 0, 0), "13 hours"},
      {DateTimeSpan(0, 1, 0, 0), "1 hour"},
      {DateTimeSpan(2, 0, 0, 0), "2 days"},
      {DateTimeSpan(8, 0, 0, 0), "8 days"},
      {DateTimeSpan(14, 0, 0, 0), "2 weeks"},
      {DateTimeSpan(0, 0, 0, 0), "0 minutes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatSpan(c.span), c.text) << c.text;
  }
}

// The setting is turned into a span before it is named, so 90 minutes reads as 1.5 hours and 7
// days as 1 week.
TEST(DescribeTimeSetting, SpanTextWithOneSpaceBeforeStart) {
  const struct {
    TimeSetting setting;
    const char* text;
  } cases[] = {
      {MakeTimeSetting(kUnitHours, 2), "2 hours"},
      {MakeTimeSetting(kUnitMinutes, 90), "1.5 hours"},
      {MakeTimeSetting(kUnitMinutes, 1440), "1 day"},
      {MakeTimeSetting(kUnitDays, 7), "1 week"},
      {MakeTimeSetting(kUnitWeeks, 2), "2 weeks"},
      {MakeTimeSetting(kUnitMinutes, 10 | kBeforeStartBit), "10 minutes before start"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeTimeSetting(c.setting), c.text) << c.text;
  }
}

}  // namespace
}  // namespace nv
