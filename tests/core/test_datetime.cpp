/*
 * Tests DateTime and DateTimeSpan against a reference table in ole_dates.csv and against
 * hand-picked cases. Value 0 is 30 Dec 1899 at midnight. The whole part of the value counts days
 * from there, and the fraction is always the time of day counted forward, even below zero. For
 * example, -1.25 is 29 Dec 1899 at 06:00, and its Linear count is -0.75. Ordering, differences and
 * FromLinear work on that continuous count. The tests cover years 100 to 9999, field errors for
 * values outside that range, a failed Set that keeps the old value, and sums that match times
 * built from fields bit for bit.
 */
#include "core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/testing/testplatform.h"

namespace nv {
namespace {

// Plain fields with no checks, so rows can describe dates that do not exist in order to test
// rejection.
struct Fields {
  int year, month, day, hour, minute, second;
};

// Checks each getter separately so that a failure names the field that went wrong.
void ExpectFields(const DateTime& x, const Fields& f) {
  EXPECT_EQ(x.Year(), f.year);
  EXPECT_EQ(x.Month(), f.month);
  EXPECT_EQ(x.Day(), f.day);
  EXPECT_EQ(x.Hour(), f.hour);
  EXPECT_EQ(x.Minute(), f.minute);
  EXPECT_EQ(x.Second(), f.second);
}

// Builds through the six-field constructor; IsValid on the result tells whether the fields were
// accepted.
DateTime Make(const Fields& f) { return DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second); }

// One line of tests/data/ole_dates.csv, written by make_ole_dates.py from
// Python's calendar.
struct ReferenceDate {
  Fields fields;
  double ole;
  // Uses the same numbering as DateTime::DayOfWeek, where 1 is Sunday and 2 is Monday.
  int dayOfWeek;
  int dayOfYear;
};

// Skips the header, splits each line on commas and reads columns 0 to 5 as fields, 6 as the OLE
// value, 7 as day of week and 8 as day of year. A missing file yields an empty vector rather than
// an error.
std::vector<ReferenceDate> LoadReferenceDates() {
  std::ifstream in(std::string(NV_TEST_DATA_DIR) + "/ole_dates.csv");
  std::vector<ReferenceDate> dates;
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(cell);
    // Short lines, such as a trailing blank one, are dropped instead of being read past the end of
    // cells.
    if (cells.size() < 9) continue;
    auto number = [&](int i) { return std::atoi(cells[i].c_str()); };
    dates.push_back({{number(0), number(1), number(2), number(3), number(4), number(5)},
                     std::strtod(cells[6].c_str(), nullptr),
                     number(7),
                     number(8)});
  }
  return dates;
}

TEST(DateTimeReference, BuildsTheSameDayCountAsAnIndependentCalendar) {
  const auto dates = LoadReferenceDates();
  // Stops a missing or truncated data file from letting every loop below pass with nothing
  // checked.
  ASSERT_GT(dates.size(), 400u);
  for (const auto& ref : dates) {
    SCOPED_TRACE(::testing::Message() << ref.fields.year << "-" << ref.fields.month << "-" << ref.fields.day
                                      << " " << ref.fields.hour << ":" << ref.fields.minute << ":"
                                      << ref.fields.second);
    const DateTime built = Make(ref.fields);
    ASSERT_TRUE(built.IsValid());
    EXPECT_EQ(built.Value(), ref.ole);  // bit for bit, not merely close
    ExpectFields(DateTime(ref.ole), ref.fields);
    EXPECT_EQ(DateTime(ref.ole).DayOfWeek(), ref.dayOfWeek);
    EXPECT_EQ(DateTime(ref.ole).DayOfYear(), ref.dayOfYear);
    // Converting to the linear count and back must give the stored value exactly.
    EXPECT_EQ(DateTime::FromLinear(built.Linear()).Value(), ref.ole);
  }
}

TEST(DateTimeReference, ComparisonsFollowTimeAcrossTheEpoch) {
  // Before the epoch the raw values run backwards within a day (-1.75 is
  // later than -1.25), so ordering must go through the linear count.
  const auto dates = LoadReferenceDates();
  // Compares each pair of neighbouring rows both ways, so the result does not depend on how the
  // file is sorted.
  for (std::size_t i = 0; i + 1 < dates.size(); ++i) {
    const Fields& a = dates[i].fields;
    const Fields& b = dates[i + 1].fields;
    const auto ta = std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second);
    const auto tb = std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
    SCOPED_TRACE(::testing::Message() << dates[i].ole << " vs " << dates[i + 1].ole);
    EXPECT_EQ(DateTime(dates[i].ole) < DateTime(dates[i + 1].ole), ta < tb);
    EXPECT_EQ(DateTime(dates[i].ole) == DateTime(dates[i + 1].ole), ta == tb);
    EXPECT_EQ(DateTime(dates[i].ole) >= DateTime(dates[i + 1].ole), ta >= tb);
  }
}

// Checks each of the 86400 seconds at the two ends of the range, on the day before the epoch and
// on an ordinary day.
TEST(DateTimeRoundTrip, EverySecondOfADaySurvivesTheGetters) {
  // A time built to the second must read back as the same second on days
  // where the double has the least precision (the ends of the range) and
  // where the fraction runs against the whole days (before the epoch).
  const Fields days[] = {{100, 1, 1, 0, 0, 0}, {1899, 12, 29, 0, 0, 0}, {2009, 6, 15, 0, 0, 0},
                         {9999, 12, 31, 0, 0, 0}};
  for (const Fields& d : days) {
    for (int s = 0; s < 86400; ++s) {
      const Fields f{d.year, d.month, d.day, s / 3600, s / 60 % 60, s % 60};
      const DateTime x = Make(f);
      // Day is checked too, so that a second rounded up into the next midnight is caught.
      if (x.Hour() != f.hour || x.Minute() != f.minute || x.Second() != f.second || x.Day() != f.day ||
          DateTime::FromLinear(x.Linear()).Value() != x.Value()) {
        ADD_FAILURE() << d.year << "-" << d.month << "-" << d.day << " second " << s;
        // Stops at the first bad second of a day instead of reporting thousands of them.
        break;
      }
    }
  }
}

TEST(DateTimeConstruction, BadFieldsFailAndKeepTheValue) {
  // 1900 is rejected on 29 Feb because it is divisible by 100 but not by 400. Years 99 and 10000
  // lie outside the range.
  const Fields bad[] = {
      {2009, 2, 29, 0, 0, 0},  {1900, 2, 29, 0, 0, 0},  {2009, 4, 31, 0, 0, 0}, {2009, 1, 32, 0, 0, 0},
      {2009, 1, 0, 0, 0, 0},   {2009, 0, 1, 0, 0, 0},   {2009, 13, 1, 0, 0, 0}, {2009, 1, 1, 24, 0, 0},
      {2009, 1, 1, 0, 60, 0},  {2009, 1, 1, 0, 0, 60},  {2009, 1, 1, -1, 0, 0}, {10000, 1, 1, 0, 0, 0},
      {99, 12, 31, 23, 59, 59}, {-1, 1, 1, 0, 0, 0},
  };
  for (const Fields& f : bad) {
    SCOPED_TRACE(::testing::Message() << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":"
                                      << f.minute << ":" << f.second);
    // Starts from a valid value, so that the test can check that a failed Set leaves the number
    // untouched while the status becomes kInvalid.
    DateTime x(2009, 1, 15, 8, 30, 0);
    const double before = x.Value();
    EXPECT_FALSE(x.Set(f.year, f.month, f.day, f.hour, f.minute, f.second));
    EXPECT_EQ(x.GetStatus(), DateTime::kInvalid);
    EXPECT_EQ(x.Value(), before);
    EXPECT_FALSE(Make(f).IsValid());
  }
}

TEST(DateTimeConstruction, ProbingBackFromDay31FindsTheMonthEnd) {
  // Callers try day 31, 30, 29 ... and take the first that builds.
  struct Case {
    int year, month, lastDay;
  };
  const Case cases[] = {{2008, 2, 29}, {2009, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2009, 4, 30}, {2009, 12, 31}};
  for (const Case& c : cases) {
    DateTime x;
    // For example, February 2009 fails at 31, 30 and 29, and the loop ends at 28.
    int day = 31;
    while (!x.Set(c.year, c.month, day)) --day;
    EXPECT_EQ(day, c.lastDay) << c.year << "-" << c.month;
    EXPECT_TRUE(x.IsValid());
    EXPECT_EQ(x.Day(), c.lastDay);
  }
}

TEST(DateTimeBeforeEpoch, FractionRunsForwardWhileDaysRunBack) {
  // The whole part -1 is 29 Dec and the fraction .25 is 06:00. The linear count is -1 + 0.25 =
  // -0.75, which is why -1.75 (18:00) sorts after it.
  const DateTime sixAm(-1.25);
  ExpectFields(sixAm, {1899, 12, 29, 6, 0, 0});
  EXPECT_EQ(sixAm.Linear(), -0.75);
  EXPECT_LT(DateTime(-1.0), sixAm);         // 29 Dec 00:00 < 29 Dec 06:00
  EXPECT_LT(sixAm, DateTime(-1.75));        // ... < 29 Dec 18:00
  EXPECT_LT(DateTime(-1.75), DateTime(0.0));
  // Both values have whole part 0, that is 30 Dec, and 0.5 of a day is noon.
  EXPECT_EQ(DateTime(-0.5), DateTime(0.5));  // both are 30 Dec 12:00
  // Adding one day to linear -0.75 gives 0.25, which is 30 Dec at 06:00.
  EXPECT_EQ((sixAm + DateTimeSpan(1, 0, 0, 0)).Value(), 0.25);
  EXPECT_EQ((DateTime(-1.75) + DateTimeSpan(0, 12, 0, 0)).Value(), 0.25);
  EXPECT_EQ((DateTime(0.25) - DateTimeSpan(0, 12, 0, 0)).Value(), -1.75);
  EXPECT_EQ(DateTime(0.25) - sixAm, DateTimeSpan(1, 0, 0, 0));
  EXPECT_EQ(DateTime::DateOnly(sixAm).Value(), -1.0);
}

TEST(DateTimeArithmetic, WholeSecondResultsEqualTheSameTimeBuiltFromFields) {
  // Schedules compare sums such as start + advance with times built from
  // fields; an error in the last bit would flip an "is it due" answer.
  struct Case {
    Fields start;
    DateTimeSpan span;
    Fields expected;
  };
  const Case cases[] = {
      {{2009, 1, 1, 10, 0, 0}, DateTimeSpan(0, 1, 0, 0), {2009, 1, 1, 11, 0, 0}},
      {{2009, 1, 1, 10, 0, 0}, DateTimeSpan(0, 0, 90, 0), {2009, 1, 1, 11, 30, 0}},
      {{2009, 1, 31, 23, 59, 59}, DateTimeSpan(0, 0, 0, 1), {2009, 2, 1, 0, 0, 0}},
      {{2008, 2, 28, 12, 0, 0}, DateTimeSpan(1, 0, 0, 0), {2008, 2, 29, 12, 0, 0}},
      {{2009, 3, 1, 9, 15, 0}, DateTimeSpan(-1, 0, -15, 0), {2009, 2, 28, 9, 0, 0}},
      {{1899, 12, 29, 23, 0, 0}, DateTimeSpan(0, 2, 0, 0), {1899, 12, 30, 1, 0, 0}},
      {{1900, 1, 1, 0, 0, 0}, DateTimeSpan(-3, 0, 0, 0), {1899, 12, 29, 0, 0, 0}},
      {{9999, 12, 31, 0, 0, 0}, DateTimeSpan(0, 23, 59, 59), {9999, 12, 31, 23, 59, 59}},
      {{2009, 6, 15, 8, 0, 0}, DateTimeSpan(0, 0, 7 * 1440 + 1, 0), {2009, 6, 22, 8, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start.year << "-" << c.start.month << "-" << c.start.day << " + "
                                      << c.span.TotalDays());
    const DateTime start = Make(c.start);
    const DateTime sum = start + c.span;
    EXPECT_TRUE(sum.IsValid());
    EXPECT_EQ(sum, Make(c.expected));
    EXPECT_EQ(sum.Value(), Make(c.expected).Value());
    // Subtraction must undo the sum exactly, in both its forms.
    EXPECT_EQ(sum - c.span, start);
    EXPECT_EQ(sum - start, c.span);
  }
}

TEST(DateTimeArithmetic, DifferencesCountWholeDaysExactly) {
  // Recurrence steps count whole days between dates that carry times.
  const DateTime monday(2009, 1, 12, 10, 0, 0);
  for (int days = -400; days <= 400; ++days) {
    const DateTime later = monday + DateTimeSpan(days, 0, 0, 0);
    ASSERT_EQ((later - monday).WholeDays(), days);
    // WholeDays truncates toward zero. One extra second keeps a positive count, but it lifts a
    // negative one by a day: -5 days plus 1 s is -4.99998 days, which reads as -4.
    ASSERT_EQ((later + DateTimeSpan(0, 0, 0, 1) - monday).WholeDays(), days < 0 ? days + 1 : days);
  }
}

TEST(DateTimeArithmetic, SixDaysBackFromASundayIsTheMondayOfItsWeek) {
  const DateTime sunday(2009, 1, 18, 17, 45, 0);
  // 18 Jan 2009 is a Sunday, which DayOfWeek numbers 1.
  ASSERT_EQ(sunday.DayOfWeek(), 1);
  const DateTime monday = sunday + DateTimeSpan(-6, 0, 0, 0);
  EXPECT_EQ(monday.DayOfWeek(), 2);
  ExpectFields(monday, {2009, 1, 12, 17, 45, 0});
}

TEST(DateTimeArithmetic, LeavingTheRangeOrAnInvalidOperandGivesInvalid) {
  // One second past 23:59:59 on 31 Dec 9999, or one second before the first instant of year 100,
  // leaves the range.
  EXPECT_FALSE((DateTime(9999, 12, 31, 23, 59, 59) + DateTimeSpan(0, 0, 0, 1)).IsValid());
  EXPECT_FALSE((DateTime(100, 1, 1) - DateTimeSpan(0, 0, 0, 1)).IsValid());
  EXPECT_TRUE((DateTime(100, 1, 1, 0, 0, 1) - DateTimeSpan(0, 0, 0, 1)).IsValid());

  DateTime failed(2009, 1, 1);
  // Set fails on 30 Feb and keeps the value, but the kInvalid status then carries through +, - and
  // DateOnly.
  failed.Set(2009, 2, 30);
  EXPECT_FALSE((failed + DateTimeSpan(1.0)).IsValid());
  EXPECT_FALSE((failed - DateTime(2009, 1, 1)).IsValid());
  EXPECT_FALSE((DateTime(2009, 1, 1) - failed).IsValid());
  EXPECT_FALSE(DateTime::DateOnly(failed).IsValid());
  EXPECT_FALSE((DateTime(2009, 1, 1) + DateTimeSpan::Invalid()).IsValid());
}

TEST(DateTimeGetters, ValuesOutsideTheRangeReadAsFieldErrors) {
  // A damaged record may hold any eight bytes.
  const double values[] = {-657435.0, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    const DateTime x(v);
    EXPECT_EQ(x.Year(), DateTime::kFieldError) << v;
    EXPECT_EQ(x.DayOfWeek(), DateTime::kFieldError) << v;
    EXPECT_EQ(x.Second(), DateTime::kFieldError) << v;
    EXPECT_FALSE(DateTime::DateOnly(x).IsValid()) << v;
  }
  // The first day of the range reads in full, including its afternoon,
  // although -657434.5 lies below the first whole day count.
  ExpectFields(DateTime(-657434.5), {100, 1, 1, 12, 0, 0});
}

TEST(DateTimeGetters, AFailedSetStillDescribesTheKeptValue) {
  // A failed Set leaves the status kInvalid but does not disturb the getters. A later successful
  // Set restores kValid.
  DateTime x(2009, 5, 31, 7, 0, 0);
  EXPECT_FALSE(x.Set(2009, 6, 31));
  ExpectFields(x, {2009, 5, 31, 7, 0, 0});
  EXPECT_TRUE(x.Set(2009, 6, 30));
  EXPECT_EQ(x.GetStatus(), DateTime::kValid);
}

TEST(DateTimeGetters, DateOnlyDropsTheTimeAndTellsTheSameDay) {
  const DateTime morning(2009, 3, 8, 0, 0, 1);
  const DateTime evening(2009, 3, 8, 23, 59, 59);
  EXPECT_EQ(DateTime::DateOnly(morning), DateTime::DateOnly(evening));
  EXPECT_NE(DateTime::DateOnly(evening), DateTime::DateOnly(evening + DateTimeSpan(0, 0, 0, 1)));
  EXPECT_EQ(DateTime::DateOnly(evening).Value(), DateTime(2009, 3, 8).Value());
  // 23:59:59.8 reads as the next day's midnight, and DateOnly agrees.
  const DateTime almostMidnight(DateTime(2009, 3, 9).Value() - 0.2 / 86400);
  EXPECT_EQ(almostMidnight.Day(), 9);
  EXPECT_EQ(DateTime::DateOnly(almostMidnight).Day(), 9);
}

TEST(DateTimeNow, ReadsThePlatformClockToTheSecond) {
  // TestPlatform supplies the clock that DateTime::Now reads, and clock.Set fixes its fields.
  testing::TestPlatform platform;
  platform.clock.Set({2009, 1, 14, 9, 5, 7, 999});
  ExpectFields(DateTime::Now(), {2009, 1, 14, 9, 5, 7});  // milliseconds dropped, not rounded up
  // Second 60 reads as 59 so that the result stays a valid time.
  platform.clock.Set({2008, 12, 31, 23, 59, 60, 500});    // a leap second
  ExpectFields(DateTime::Now(), {2008, 12, 31, 23, 59, 59});
}

TEST(DateTimeSpanTest, ComponentsReadHoursAndMinutesOfTheLastDay) {
  struct Case {
    DateTimeSpan span;
    long wholeDays;
    int hours;
    int minutes;
  };
  // A span a hair under one day keeps WholeDays at 0 and still reads as 0 hours and 0 minutes, not
  // 23:59.
  const Case cases[] = {
      {DateTimeSpan(0, 1, 30, 0), 0, 1, 30},
      {DateTimeSpan(2, 0, 0, 0), 2, 0, 0},
      {DateTimeSpan(0, 0, 90, 0), 0, 1, 30},
      {DateTimeSpan(1, 23, 59, 0), 1, 23, 59},
      {DateTimeSpan(0, 0, 0, 59), 0, 0, 0},
      {DateTimeSpan(0, 36, 0, 0), 1, 12, 0},
      // A hair below 45 minutes, as a sum of doubles may leave it, still
      // reads as 45 thanks to the half-second tolerance.
      {DateTimeSpan(45.0 / 1440 - 1e-12), 0, 0, 45},
      {DateTimeSpan(1.0 - 1e-9), 0, 0, 0},
      // Negative spans: the sign stays with the days, the components give
      // the length.
      {DateTimeSpan(0, -1, -30, 0), 0, 1, 30},
      {DateTimeSpan(-2, -3, 0, 0), -2, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span.TotalDays());
    EXPECT_EQ(c.span.WholeDays(), c.wholeDays);
    EXPECT_EQ(c.span.HoursComponent(), c.hours);
    EXPECT_EQ(c.span.MinutesComponent(), c.minutes);
  }
}

TEST(DateTimeSpanTest, BuildsFromMixedSignedFields) {
  // Fields of mixed sign are summed: one day minus twelve hours is 0.5 days, and 86400 seconds is
  // exactly 1.0 day.
  EXPECT_EQ(DateTimeSpan(1, -12, 0, 0), DateTimeSpan(0.5));
  EXPECT_EQ(DateTimeSpan(0, 0, -90, 0), -DateTimeSpan(0, 1, 30, 0));
  EXPECT_EQ(DateTimeSpan(0, 0, 0, 86400).TotalDays(), 1.0);
  EXPECT_LT(DateTimeSpan(0, 23, 59, 59), DateTimeSpan(1, 0, 0, 0));
}

}  // namespace
}  // namespace nv
