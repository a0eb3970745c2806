/*
 * Tests the recurrence functions that find an event's occurrences from its start, recurrence word
 * and interval word, together with the minimum gap between occurrences, the pattern description
 * and the age text. Hand-checked golden cases fix exact dates for daily, weekly, monthly by day or
 * ordinal weekday, and yearly by date or ordinal weekday, including month-end clamping and leap
 * years. A seeded generator then builds thousands of patterns the way the recurrence dialog, a
 * type's yearly default and a text import do. Each answer is checked against MatchesPattern, a
 * calendar check that does not use the stepping code. The fixture resets the global schedule
 * settings before and after each test.
 */
#include "core/recurrence.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/event.h"
#include "core/recurrencevalidation.h"
#include "core/schedulesettings.h"
#include "platform/testing/testplatform.h"

namespace nv {
namespace {

// Weekday bits, for readable patterns.
constexpr std::uint32_t kSun = 0x2, kMon = 0x4, kTue = 0x8, kWed = 0x10, kThu = 0x20, kFri = 0x40, kSat = 0x80;

// Each kind combined with its variant, as stored in the recurrence word.
constexpr std::uint32_t kDaily = kVariantFixed | kKindDaily;
constexpr std::uint32_t kWeekly = kVariantFixed | kKindWeekly;
constexpr std::uint32_t kMonthlyDay = kVariantFixed | kKindMonthly;
constexpr std::uint32_t kMonthlyNth = kVariantOrdinal | kKindMonthly;
constexpr std::uint32_t kYearlyDate = kVariantFixed | kKindYearly;
constexpr std::uint32_t kYearlyNth = kVariantOrdinal | kKindYearly;

// Seconds are zero, matching the minute resolution that Show compares.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
  return DateTime(year, month, day, hour, minute, 0);
}

CEvent Recurring(std::uint32_t word, std::uint32_t interval, const DateTime& start) {
  CEvent event;
  event.start = start;
  // SetRecurrence is used rather than setting the fields directly, so the flags are set as the
  // program's own paths set them.
  event.SetRecurrence(word, interval);
  return event;
}

// Prints to the minute, so failures compare readable dates and any seconds are ignored.
std::string Show(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute());
  return text;
}

class RecurrenceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScheduleSettings(ScheduleSettings{}); }
  void TearDown() override { SetScheduleSettings(ScheduleSettings{}); }
  testing::TestPlatform platform_;
};

// --- Golden lists ------------------------------------------------------------

struct GoldenCase {
  const char* what;
  std::uint32_t word;
  std::uint32_t interval;
  DateTime start;
  DateTime query;
  DateTime onOrAfter;  // of the query; previous and next are of this occurrence
  DateTime previous;
  DateTime next;
};

TEST_F(RecurrenceTest, GoldenOccurrences) {
  // Example for the first case: every 3 days from 30 December 10:00 gives 30 December, 2 January
  // and 5 January. A query at 1 January 23:59 therefore finds 2 January 10:00. In the second case,
  // a query at 2 January 00:00 finds the same day's 10:00.
  const GoldenCase cases[] = {
      {"daily every 3 days across the new year", kDaily, 3, At(2008, 12, 30, 10), At(2009, 1, 1, 23, 59),
       At(2009, 1, 2, 10), At(2008, 12, 30, 10), At(2009, 1, 5, 10)},
      {"daily on the query day itself", kDaily, 3, At(2008, 12, 30, 10), At(2009, 1, 2), At(2009, 1, 2, 10),
       At(2008, 12, 30, 10), At(2009, 1, 5, 10)},
      {"daily every 7 days started 80 years back", kDaily, 7, At(1950, 1, 1, 8), At(2030, 6, 15),
       At(2030, 6, 16, 8), At(2030, 6, 9, 8), At(2030, 6, 23, 8)},
      {"daily every 999 days started 80 years back", kDaily, 999, At(1950, 1, 1, 8), At(2030, 6, 15),
       At(2032, 1, 21, 8), At(2029, 4, 27, 8), At(2034, 10, 16, 8)},

      {"weekly Mon+Fri every 2 weeks, query in an idle part of the week", kWeekly | kMon | kFri, 2,
       At(2009, 1, 5, 9), At(2009, 1, 14), At(2009, 1, 19, 9), At(2009, 1, 9, 9), At(2009, 1, 23, 9)},
      {"weekly Wed+Sun every 3 weeks, active week spans the new year", kWeekly | kWed | kSun, 3,
       At(2008, 12, 10, 18, 30), At(2009, 1, 1), At(2009, 1, 4, 18, 30), At(2008, 12, 31, 18, 30),
       At(2009, 1, 21, 18, 30)},
      {"weekly Wed+Sun every 3 weeks, query in an idle week", kWeekly | kWed | kSun, 3, At(2008, 12, 10, 18, 30),
       At(2009, 1, 5), At(2009, 1, 21, 18, 30), At(2009, 1, 4, 18, 30), At(2009, 1, 25, 18, 30)},
      {"weekly Sunday every 2 weeks: Sunday ends the Monday week", kWeekly | kSun, 2, At(2008, 12, 28, 7),
       At(2008, 12, 29), At(2009, 1, 11, 7), At(2008, 12, 28, 7), At(2009, 1, 25, 7)},
      {"weekly Mon-Fri started 60 years back", kWeekly | kMon | kTue | kWed | kThu | kFri, 1, At(1969, 3, 3, 7),
       At(2029, 3, 3), At(2029, 3, 5, 7), At(2029, 3, 2, 7), At(2029, 3, 6, 7)},

      {"monthly day 31 from 30 April: clamps and recovers", kMonthlyDay, MakeIntervalWord(31, 1),
       At(2009, 4, 30, 10), At(2009, 5, 1), At(2009, 5, 31, 10), At(2009, 4, 30, 10), At(2009, 6, 30, 10)},
      {"monthly day 31 reaches 31 July after 30 June", kMonthlyDay, MakeIntervalWord(31, 1), At(2009, 4, 30, 10),
       At(2009, 7, 1), At(2009, 7, 31, 10), At(2009, 6, 30, 10), At(2009, 8, 31, 10)},
      {"monthly day 31 every 2 months: 5 months round down to 4", kMonthlyDay, MakeIntervalWord(31, 2),
       At(2009, 1, 31, 10), At(2009, 6, 15), At(2009, 7, 31, 10), At(2009, 5, 31, 10), At(2009, 9, 30, 10)},
      {"monthly day 31 in a leap February", kMonthlyDay, MakeIntervalWord(31, 1), At(2008, 1, 31, 10),
       At(2008, 2, 1), At(2008, 2, 29, 10), At(2008, 1, 31, 10), At(2008, 3, 31, 10)},
      {"monthly day 31 in a common February", kMonthlyDay, MakeIntervalWord(31, 1), At(2008, 1, 31, 10),
       At(2009, 2, 1), At(2009, 2, 28, 10), At(2009, 1, 31, 10), At(2009, 3, 31, 10)},
      {"monthly day 15 every 5 months across years, 40 years on", kMonthlyDay, MakeIntervalWord(15, 5),
       At(1990, 11, 15, 12), At(2030, 1, 16), At(2030, 6, 15, 12), At(2030, 1, 15, 12), At(2030, 11, 15, 12)},
      {"monthly without a stored day (text import) uses the start's day", kMonthlyDay, 1, At(2009, 1, 31, 10),
       At(2009, 2, 1), At(2009, 2, 28, 10), At(2009, 1, 31, 10), At(2009, 3, 31, 10)},

      {"first Sunday of every month", kMonthlyNth | kOrdinalFirst | kSun, MakeIntervalWord(4, 1), At(2009, 1, 4, 11),
       At(2009, 1, 5), At(2009, 2, 1, 11), At(2009, 1, 4, 11), At(2009, 3, 1, 11)},
      {"second Tuesday of every 2 months", kMonthlyNth | kOrdinalSecond | kTue, MakeIntervalWord(13, 2),
       At(2009, 1, 13, 11), At(2009, 1, 14), At(2009, 3, 10, 11), At(2009, 1, 13, 11), At(2009, 5, 12, 11)},
      {"third Wednesday across the new year", kMonthlyNth | kOrdinalThird | kWed, MakeIntervalWord(17, 1),
       At(2008, 12, 17, 11), At(2008, 12, 18), At(2009, 1, 21, 11), At(2008, 12, 17, 11), At(2009, 2, 18, 11)},
      {"last Friday: fifth in January, fourth in February", kMonthlyNth | kOrdinalLast | kFri,
       MakeIntervalWord(30, 1), At(2009, 1, 30, 11), At(2009, 1, 31), At(2009, 2, 27, 11), At(2009, 1, 30, 11),
       At(2009, 3, 27, 11)},

      {"fourth Thursday of November, yearly", kYearlyNth | kOrdinalFourth | kThu, 12, At(2008, 11, 27, 9),
       At(2008, 11, 28), At(2009, 11, 26, 9), At(2008, 11, 27, 9), At(2010, 11, 25, 9)},
      {"last Monday of May, started 50 years back", kYearlyNth | kOrdinalLast | kMon, 12, At(1980, 5, 26, 9),
       At(2030, 1, 1), At(2030, 5, 27, 9), At(2029, 5, 28, 9), At(2031, 5, 26, 9)},

      {"birthday, query before this year's", kYearlyDate, 1, At(1970, 5, 10, 8), At(2009, 1, 1),
       At(2009, 5, 10, 8), At(2008, 5, 10, 8), At(2010, 5, 10, 8)},
      {"birthday, query the day after this year's", kYearlyDate, 1, At(1970, 5, 10, 8), At(2009, 5, 11),
       At(2010, 5, 10, 8), At(2009, 5, 10, 8), At(2011, 5, 10, 8)},
      {"birthday before 1900 (negative day counts)", kYearlyDate, 1, At(1890, 3, 3, 8), At(2009, 1, 1),
       At(2009, 3, 3, 8), At(2008, 3, 3, 8), At(2010, 3, 3, 8)},
      // A 29 February start (a type with a yearly default on a leap day) has
      // an occurrence every year: 28 February in common years.
      {"29 February in a common year", kYearlyDate, 1, At(2008, 2, 29, 8), At(2009, 1, 1), At(2009, 2, 28, 8),
       At(2008, 2, 29, 8), At(2010, 2, 28, 8)},
      {"29 February back in a leap year", kYearlyDate, 1, At(2008, 2, 29, 8), At(2011, 3, 1), At(2012, 2, 29, 8),
       At(2011, 2, 28, 8), At(2013, 2, 28, 8)},
  };
  // Previous and next are taken from the occurrence found, not from the query.
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CEvent event = Recurring(c.word, c.interval, c.start);
    const DateTime occurrence = OccurrenceOnOrAfter(event, c.query);
    EXPECT_EQ(Show(occurrence), Show(c.onOrAfter));
    EXPECT_EQ(Show(PreviousOccurrence(event, occurrence)), Show(c.previous));
    EXPECT_EQ(Show(NextOccurrence(event, occurrence)), Show(c.next));
  }
}

TEST_F(RecurrenceTest, StartIsTheAnswerWhenThereIsNoPatternToFollow) {
  const DateTime start = At(2009, 3, 10, 14, 30);
  CEvent once;
  once.start = start;
  // Without a pattern, all three functions give back the start for any date.
  EXPECT_EQ(OccurrenceOnOrAfter(once, At(2010, 1, 1)), start);
  EXPECT_EQ(PreviousOccurrence(once, At(2010, 1, 1)), start);
  EXPECT_EQ(NextOccurrence(once, At(2010, 1, 1)), start);

  // A query before the start's date gives the start, whatever the pattern.
  const CEvent daily = Recurring(kDaily, 1, start);
  EXPECT_EQ(OccurrenceOnOrAfter(daily, At(2009, 3, 9, 23, 59)), start);
  // On the start's own date, earlier in the day, the start is the answer too.
  EXPECT_EQ(OccurrenceOnOrAfter(daily, At(2009, 3, 10, 1)), start);

  // Kinds and intervals the program never stores.
  EXPECT_EQ(OccurrenceOnOrAfter(Recurring(0x300 | kVariantFixed, 1, start), At(2010, 1, 1)), start);
  EXPECT_EQ(OccurrenceOnOrAfter(Recurring(kDaily, 0, start), At(2010, 1, 1)), start);
  EXPECT_EQ(OccurrenceOnOrAfter(Recurring(kWeekly, 1, start), At(2010, 1, 1)), start);  // no weekday
  EXPECT_EQ(OccurrenceOnOrAfter(Recurring(kYearlyNth | kOrdinalFirst | kMon, 1, start), At(2010, 1, 1)), start);
  // A monthly step with N = 0 stays where it is.
  const CEvent monthlyZero = Recurring(kMonthlyDay, MakeIntervalWord(10, 0), start);
  EXPECT_EQ(OccurrenceOnOrAfter(monthlyZero, At(2010, 1, 1)), start);
  // Stepping zero months returns the given date's day at the start's time of day.
  EXPECT_EQ(NextOccurrence(monthlyZero, At(2010, 1, 10)), At(2010, 1, 10, 14, 30));
}

// --- NthWeekdayOfMonth -----------------------------------------------------------

TEST_F(RecurrenceTest, NthWeekdayOfMonth) {
  struct Case {
    int year, month;
    std::uint32_t word;
    int expectedDay;
  } const cases[] = {
      {2009, 1, kOrdinalFirst | kThu, 1},    // the 1st is the weekday itself
      {2009, 1, kOrdinalFirst | kWed, 7},    // the weekday just before the 1st
      {2009, 1, kOrdinalSecond | kFri, 9},
      {2009, 1, kOrdinalThird | kSun, 18},
      {2009, 1, kOrdinalFourth | kSat, 24},
      {2009, 1, kOrdinalLast | kFri, 30},    // five Fridays
      {2009, 2, kOrdinalLast | kFri, 27},    // four Fridays
      {2009, 2, kOrdinalLast | kSun, 22},    // February 2009 has exactly four weeks
      {2008, 2, kOrdinalLast | kFri, 29},    // the leap day is the fifth Friday
      {2009, 8, kOrdinalLast | kMon, 31},
      {2009, 8, kOrdinalFourth | kMon, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << " word " << std::hex << c.word);
    // The day is 17 and the time 15:45, to show the function replaces both: the result lands at
    // midnight on the found day.
    DateTime date = At(c.year, c.month, 17, 15, 45);
    NthWeekdayOfMonth(date, c.word);
    EXPECT_EQ(Show(date), Show(At(c.year, c.month, c.expectedDay)));
  }
}

TEST_F(RecurrenceTest, NthWeekdayOfMonthWithoutOneWeekday) {
  // No weekday: the date stays. Several: the first in Sunday-to-Saturday order.
  DateTime date = At(2009, 1, 17, 15, 45);
  NthWeekdayOfMonth(date, kOrdinalFirst);
  EXPECT_EQ(date, At(2009, 1, 17, 15, 45));
  NthWeekdayOfMonth(date, kOrdinalFirst | kMon | kSun);
  // The time is cleared here too. Sunday is taken because its bit comes first in
  // Sunday-to-Saturday order.
  EXPECT_EQ(date, At(2009, 1, 4));
}

// --- Minimum period and descriptions --------------------------------------------

TEST_F(RecurrenceTest, MinimumPeriod) {
  struct Case {
    std::uint32_t word, interval;
    double days;
  } const cases[] = {
      {kDaily, 3, 3},
      {kWeekly | kWed, 2, 14},
      {kWeekly | kMon | kFri, 1, 3},               // Friday to the next Monday
      {kWeekly | kMon | kWed | kSun, 1, 1},        // Sunday to the next Monday
      {kWeekly | kTue | kWed | kFri, 1, 1},
      // N does not enter with several weekdays: every 2 weeks the shortest
      // real gap is 4 days, but 3 is kept, which errs on the safe side.
      {kWeekly | kMon | kFri, 2, 3},
      {kMonthlyDay, MakeIntervalWord(31, 2), 56},
      {kMonthlyNth | kOrdinalLast | kFri, MakeIntervalWord(30, 1), 28},
      {kYearlyDate, 1, 336},
      {kYearlyNth | kOrdinalFirst | kMon, 12, 336},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.word);
    EXPECT_EQ(MinimumPeriod(c.word, c.interval).TotalDays(), c.days);
    if (c.word != 0) {
      // The event overload must agree with the overload taking the words.
      EXPECT_EQ(MinimumPeriod(Recurring(c.word, c.interval, At(2009, 1, 5))).TotalDays(), c.days);
    }
  }
}

TEST_F(RecurrenceTest, DescribeRecurrence) {
  struct Case {
    std::uint32_t word, interval;
    DateTime start;
    const char* expected;
  } const cases[] = {
      {kDaily, 1, At(2009, 1, 5), "Every day"},
      {kDaily, 12, At(2009, 1, 5), "Every 12 days"},
      {kWeekly | kMon | kWed, 1, At(2009, 1, 5), "Every Monday, Wednesday"},
      // Sunday comes last: the weeks run Monday to Sunday.
      {kWeekly | kSun | kMon | kSat, 3, At(2009, 1, 5), "Every 3 weeks on Monday, Saturday, Sunday"},
      {kMonthlyDay, MakeIntervalWord(31, 1), At(2009, 4, 30), "Day 31 of every month"},
      {kMonthlyDay, MakeIntervalWord(15, 4), At(2009, 4, 15), "Day 15 of every 4 months"},
      {kMonthlyNth | kOrdinalLast | kFri, MakeIntervalWord(30, 1), At(2009, 1, 30), "The last Friday of every month"},
      {kMonthlyNth | kOrdinalSecond | kTue, MakeIntervalWord(13, 2), At(2009, 1, 13),
       "The second Tuesday of every 2 months"},
      {kYearlyDate, 1, At(1970, 5, 10), "Every May 10"},
      {kYearlyNth | kOrdinalFourth | kThu, 12, At(2008, 11, 27), "The fourth Thursday of November"},
      {kYearlyNth | kThu, 12, At(2008, 11, 27), "The  Thursday of November"},  // no ordinal stored
      {0x300, 1, At(2009, 1, 5), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(DescribeRecurrence(Recurring(c.word, c.interval, c.start)), c.expected);
  }
  CEvent once;
  EXPECT_EQ(DescribeRecurrence(once), "");
}

TEST_F(RecurrenceTest, AgeText) {
  // The clock only matters when currentAge is set.
  platform_.clock.Set(2009, 1, 15, 12, 0);
  struct Case {
    const char* what;
    DateTime start;
    DateTime date;
    bool currentAge;
    const char* expected;
  } const cases[] = {
      {"the day before the birthday", At(1970, 5, 10), At(2009, 5, 9), false, "38"},
      {"on the birthday", At(1970, 5, 10), At(2009, 5, 10), false, "39"},
      {"CurrentAge: a birthday still ahead shows today's age", At(1970, 5, 10), At(2009, 5, 10), true, "38"},
      {"CurrentAge: a birthday already past is as without it", At(1970, 1, 10), At(2009, 1, 10), true, "39"},
      {"CurrentAge counts from the clock, to the minute", At(1970, 1, 15, 12, 1), At(2009, 1, 15, 12, 1), true,
       "38"},
      {"never negative", At(2009, 5, 10), At(2009, 5, 9), true, "0"},
      {"29 February: the birthday counts on 28 February in common years", At(2008, 2, 29), At(2009, 2, 28), false,
       "1"},
      {"29 February: in a leap year the 28th is still the day before", At(2008, 2, 29), At(2012, 2, 28), false,
       "3"},
      {"29 February: the leap day itself", At(2008, 2, 29), At(2012, 2, 29), false, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleSettings settings;
    settings.currentAge = c.currentAge;
    SetScheduleSettings(settings);
    CEvent event = Recurring(kYearlyDate, 1, c.start);
    // Without this flag AgeText gives an empty text, as the next test shows.
    event.SetFlag(kFlagAgeFromStart, true);
    EXPECT_EQ(AgeText(event, c.date), c.expected);
  }
}

TEST_F(RecurrenceTest, AgeTextOnlyForYearlyEventsCountingFromTheStart) {
  CEvent yearly = Recurring(kYearlyDate, 1, At(1970, 5, 10));
  // Both conditions are needed, the yearly kind and kFlagAgeFromStart. With either missing the
  // text is empty.
  EXPECT_EQ(AgeText(yearly, At(2009, 5, 10)), "");
  CEvent monthly = Recurring(kMonthlyDay, MakeIntervalWord(10, 1), At(1970, 5, 10));
  monthly.SetFlag(kFlagAgeFromStart, true);
  EXPECT_EQ(AgeText(monthly, At(2009, 5, 10)), "");
}

// --- Properties over generated patterns ---------------------------------------------

int DaysInMonth(int year, int month) {
  using namespace std::chrono;
  // Computed with std::chrono, independently of the code's own calendar.
  return static_cast<int>(static_cast<unsigned>(
      year_month_day_last(std::chrono::year(year), month_day_last(std::chrono::month(month))).day()));
}

long DaysBetween(const DateTime& a, const DateTime& b) {
  // Whole calendar days between the dates, ignoring the time of day. The result is negative when b
  // comes first.
  return (DateTime::DateOnly(b) - DateTime::DateOnly(a)).WholeDays();
}

int MonthsBetween(const DateTime& a, const DateTime& b) {
  return 12 * (b.Year() - a.Year()) + b.Month() - a.Month();
}

bool OrdinalHolds(std::uint32_t word, const DateTime& o) {
  if (!(word & WeekdayBit(o.DayOfWeek()))) return false;
  // Days 1 to 7 are week 0, days 8 to 14 week 1, and so on.
  const int week = (o.Day() - 1) / 7;
  switch (word & kOrdinalMask) {
    case kOrdinalFirst: return week == 0;
    case kOrdinalSecond: return week == 1;
    case kOrdinalThird: return week == 2;
    case kOrdinalFourth: return week == 3;
    // Last means another week would leave the month. For example, 30 January 2009 gives 37 > 31.
    case kOrdinalLast: return o.Day() + 7 > DaysInMonth(o.Year(), o.Month());
    default: return false;
  }
}

// Whether `o` is a day of the pattern, checked from the calendar rather than
// by the stepping the code does.
bool MatchesPattern(const CEvent& event, const DateTime& o) {
  const DateTime& s = event.start;
  const std::uint32_t word = event.recurrenceWord;
  const long n = IntervalOf(event.intervalWord);
  const bool ordinal = (word & kVariantOrdinal) != 0;
  switch (word & kKindMask) {
    // The start is day 0, so every multiple of N days matches.
    case kKindDaily: return DaysBetween(s, o) % n == 0;
    case kKindWeekly: {
      // Moving both dates back to the first day of their week turns the gap into whole weeks from
      // the start's week, which must be a multiple of 7N.
      const long mondayGap = DaysBetween(s, o) + WeekPositionOf(s.DayOfWeek()) - WeekPositionOf(o.DayOfWeek());
      return (word & WeekdayBit(o.DayOfWeek())) && mondayGap % (7 * n) == 0;
    }
    case kKindMonthly:
      // The months since the start must be a multiple of N. The day is then the stored day,
      // clamped to the month's length, or the ordinal weekday.
      if (MonthsBetween(s, o) % n != 0) return false;
      return ordinal ? OrdinalHolds(word, o)
                     : o.Day() == std::min(MonthlyDayOf(event), DaysInMonth(o.Year(), o.Month()));
    case kKindYearly:
      // Yearly ignores the interval word. The month must be the start's month, and the date form
      // clamps the start's day, so 29 February matches 28 February in common years.
      if (o.Month() != s.Month()) return false;
      return ordinal ? OrdinalHolds(word, o) : o.Day() == std::min(s.Day(), DaysInMonth(o.Year(), o.Month()));
    default: return false;
  }
}

class PatternGenerator {
 public:
  // Seeded with std::mt19937, so the same patterns come back on each run with a given standard
  // library.
  explicit PatternGenerator(unsigned seed) : random_(seed) {}

  // An event as one of the program's own paths leaves it: the recurrence
  // dialog (every kind and variant), a type's yearly default, a text import.
  CEvent Next() {
    const DateTime start = RandomStart();
    // Paths 8 and 9 skip the dialog. Of the rest, weekly and monthly by day each take two paths,
    // and path 7 falls to the default case, which is yearly ordinal.
    const int path = Uniform(0, 9);
    if (path == 8) return Recurring(kYearlyDate, 1, start);  // a type's yearly default
    if (path == 9) return Recurring(kMonthlyDay, 1, start);  // a text import's monthly default
    RecurrenceDialogFields fields;
    fields.startDate = DateTime::DateOnly(start);
    fields.startTime = start;
    switch (path) {
      case 0:
        fields.kind = RecurrenceKind::kDaily;
        // One daily interval in four is drawn from 1 to 999, the rest from 1 to 10.
        fields.dailyInterval = std::to_string(Uniform(0, 3) == 0 ? Uniform(1, 999) : Uniform(1, 10));
        break;
      case 1:
      case 2:
        fields.kind = RecurrenceKind::kWeekly;
        fields.weeklyInterval = std::to_string(Uniform(1, 5));
        while ((fields.weekdayBits & kWeekdayMask) == 0) fields.weekdayBits = Uniform(0, 255) & kWeekdayMask;
        break;
      case 3:
      case 4:
        fields.kind = RecurrenceKind::kMonthly;
        // One day in three is drawn from 28 to 31, so clamping to shorter months comes up often.
        fields.monthlyDay = std::to_string(Uniform(0, 2) == 0 ? Uniform(28, 31) : Uniform(1, 31));
        fields.monthlyDayInterval = std::to_string(Uniform(1, 14));
        break;
      case 5:
        fields.kind = RecurrenceKind::kMonthly;
        fields.monthlyVariant = MonthlyVariant::kOrdinalWeekday;
        fields.monthlyOrdinal = Uniform(0, 4);
        fields.monthlyWeekday = Uniform(0, 6);
        fields.monthlyOrdinalInterval = std::to_string(Uniform(1, 14));
        break;
      case 6:
        fields.kind = RecurrenceKind::kYearly;
        fields.yearlyMonth = Uniform(0, 11);
        // Days up to 28 exist in every month.
        fields.yearlyDay = std::to_string(Uniform(1, 28));
        break;
      default:
        fields.kind = RecurrenceKind::kYearly;
        fields.yearlyVariant = YearlyVariant::kOrdinalWeekday;
        fields.yearlyOrdinal = Uniform(0, 4);
        fields.yearlyWeekday = Uniform(0, 6);
        fields.yearlyOrdinalMonth = Uniform(0, 11);
        break;
    }
    CEvent event;
    event.duration = MakeTimeSetting(kUnitMinutes, 30);
    // Every generated field set must pass validation. The pattern reaches the event only through
    // ApplyRecurrence, as it does from the dialog.
    const RecurrenceValidation result = ValidateRecurrenceDialog(fields, event);
    EXPECT_TRUE(result.ok) << result.message;
    ApplyRecurrence(event, result.pattern);
    return event;
  }

  DateTime RandomQuery(const DateTime& start) {
    // One query in five falls within 40 days either side of the start. The rest fall up to about
    // 60 years on, each at a random time of day.
    const long days = Uniform(0, 4) == 0 ? Uniform(-40, 40) : Uniform(0, 60 * 366);
    return DateTime::DateOnly(start) + DateTimeSpan(days, Uniform(0, 23), Uniform(0, 59), 0);
  }

 private:
  // One start in eight on a month's last day, where clamping happens
  // (29 February among them).
  DateTime RandomStart() {
    // Starts are spread over 100 × 365 days from 1930.
    DateTime day = At(1930, 1, 1) + DateTimeSpan(Uniform(0, 100 * 365), 0, 0, 0);
    if (Uniform(0, 7) == 0) day = At(day.Year(), day.Month(), DaysInMonth(day.Year(), day.Month()));
    return At(day.Year(), day.Month(), day.Day(), Uniform(0, 23), Uniform(0, 59));
  }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937 random_;
};

// The invariants that every pattern the program creates must keep; a failure
// means a reminder on the wrong day or one that never comes.
TEST_F(RecurrenceTest, GeneratedPatternsKeepTheirInvariants) {
  // A fixed seed keeps the 3000 cases the same on each run.
  PatternGenerator generator(20090114);
  const DateTimeSpan oneDay(1, 0, 0, 0);
  for (int i = 0; i < 3000; ++i) {
    const CEvent event = generator.Next();
    const DateTime query = generator.RandomQuery(event.start);
    SCOPED_TRACE(::testing::Message() << "pattern " << std::hex << event.recurrenceWord << " interval "
                                    << event.intervalWord << std::dec << " start " << Show(event.start)
                                    << " query " << Show(query));
    const DateTime o = OccurrenceOnOrAfter(event, query);
    // A query on a date before the start's date gives the start.
    if (DateTime::DateOnly(query) < DateTime::DateOnly(event.start)) {
      ASSERT_EQ(o, event.start);
    }
    // The start itself is an occurrence.
    ASSERT_TRUE(MatchesPattern(event, event.start));
    ASSERT_EQ(OccurrenceOnOrAfter(event, event.start), event.start);

    // The answer matches the pattern, is not before the start or the query's date, keeps the
    // start's time of day, and is its own answer when used as a query.
    ASSERT_TRUE(MatchesPattern(event, o)) << Show(o);
    ASSERT_GE(o, event.start);
    ASSERT_GE(DateTime::DateOnly(o), DateTime::DateOnly(query));
    ASSERT_EQ(o.Hour() * 60 + o.Minute(), event.start.Hour() * 60 + event.start.Minute());
    ASSERT_EQ(OccurrenceOnOrAfter(event, o), o);

    // It is the first on or after the query: the one before lies before the
    // query's date (for the first occurrence, before the start).
    const DateTime previous = PreviousOccurrence(event, o);
    ASSERT_LT(DateTime::DateOnly(previous), std::max(DateTime::DateOnly(query), DateTime::DateOnly(event.start)))
        << Show(previous);
    ASSERT_EQ(NextOccurrence(event, previous), o) << Show(previous);
    // For the first occurrence, the one before lies before the start, so it is only checked
    // against the pattern when it is on or after the start.
    if (previous >= event.start) {
      ASSERT_TRUE(MatchesPattern(event, previous)) << Show(previous);
      ASSERT_EQ(OccurrenceOnOrAfter(event, previous), previous);
    }

    const DateTime next = NextOccurrence(event, o);
    ASSERT_GT(DateTime::DateOnly(next), DateTime::DateOnly(o)) << Show(next);
    ASSERT_TRUE(MatchesPattern(event, next)) << Show(next);
    ASSERT_EQ(PreviousOccurrence(event, next), o) << Show(next);
    // Querying from one day after o must land on next, so no occurrence falls between them.
    ASSERT_EQ(OccurrenceOnOrAfter(event, o + oneDay), next);

    // No two neighbours come closer than the minimum period.
    ASSERT_GE((next - o).TotalDays(), MinimumPeriod(event).TotalDays());
  }
}

}  // namespace
}  // namespace nv
