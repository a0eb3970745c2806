#include "core/calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nv {
namespace {

enum Day { kSun = 1, kMon, kTue, kWed, kThu, kFri, kSat };

// The calendar settings are process-wide; every test starts from the
// defaults and leaves them so.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCalendarSettings(CalendarSettings{}); }
  void TearDown() override { SetCalendarSettings(CalendarSettings{}); }

  static void Use(int firstDayOfWeek, int firstWeekRule, int workWeekMask = 127) {
    SetCalendarSettings(CalendarSettings{workWeekMask, firstDayOfWeek, firstWeekRule});
  }
};

struct Ymd {
  int year, month, day;
};

// --- AddMonthsClamped ---

TEST_F(CalendarTest, AddMonthsClampsToTheLastDayAndCarriesTheYear) {
  struct Case {
    DateTime from;
    int wantedDay;
    int n;
    Ymd expected;
  };
  const Case cases[] = {
      {DateTime(2009, 1, 31), 31, 1, {2009, 2, 28}},
      {DateTime(2009, 1, 15), 31, -1, {2008, 12, 31}},
      {DateTime(2008, 1, 31), 31, 1, {2008, 2, 29}},
      {DateTime(2009, 3, 31), 31, 1, {2009, 4, 30}},
      {DateTime(2009, 12, 5), 5, 1, {2010, 1, 5}},
      {DateTime(2009, 1, 5), 5, -1, {2008, 12, 5}},
      {DateTime(2009, 2, 10), 31, 0, {2009, 2, 28}},       // n = 0 still moves the day
      {DateTime(2008, 2, 29), 29, 12, {2009, 2, 28}},
      {DateTime(2008, 2, 29), 29, 48, {2012, 2, 29}},
      {DateTime(2009, 5, 20), 20, -125, {1998, 12, 20}},
      {DateTime(2009, 5, 20), 1000, 1, {2009, 6, 30}},     // any day past 31 is a month end
      {DateTime(1899, 12, 29, 6, 0, 0), 31, 2, {1900, 2, 28}},
      {DateTime(9999, 11, 30), 31, 1, {9999, 12, 31}},
      {DateTime(100, 2, 1), 31, -1, {100, 1, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.Year() << "-" << c.from.Month() << "-" << c.from.Day()
                                      << " day " << c.wantedDay << " n " << c.n);
    DateTime date = c.from;
    ASSERT_TRUE(AddMonthsClamped(date, c.wantedDay, c.n));
    EXPECT_EQ(date, DateTime(c.expected.year, c.expected.month, c.expected.day));  // at 00:00:00
    EXPECT_TRUE(date.IsValid());
  }
}

TEST_F(CalendarTest, AddMonthsFailsWithoutTouchingTheDate) {
  struct Case {
    DateTime from;
    int wantedDay;
    int n;
  };
  const Case cases[] = {
      {DateTime(2009, 1, 31, 8, 0, 0), 0, 1},
      {DateTime(2009, 1, 31, 8, 0, 0), -5, 0},
      {DateTime(9999, 12, 1, 8, 0, 0), 1, 1},
      {DateTime(100, 1, 31, 8, 0, 0), 31, -1},
      {DateTime(2009, 1, 31, 8, 0, 0), 1, 2000000000},
      {DateTime(2009, 1, 31, 8, 0, 0), 1, -2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "day " << c.wantedDay << " n " << c.n);
    DateTime date = c.from;
    EXPECT_FALSE(AddMonthsClamped(date, c.wantedDay, c.n));
    EXPECT_EQ(date.Value(), c.from.Value());
    EXPECT_TRUE(date.IsValid());
  }
}

// --- work week ---

TEST_F(CalendarTest, RestDaysAndLastWorkDaysFollowTheMask) {
  struct Case {
    int mask;
    std::vector<int> restDays;
    std::vector<int> lastWorkDays;
  };
  const Case cases[] = {
      {127, {}, {}},                                        // the default: every day a work day
      {0b0111110, {kSun, kSat}, {kFri}},                    // Monday to Friday
      {0b0111111, {kSat}, {kFri}},                          // Sunday to Friday
      {0b1111110, {kSun}, {kSat}},                          // Saturday is followed by Sunday
      {0b1110111, {kWed}, {kTue}},                          // a free day mid-week
      {0b0011110 | 0b1000000, {kSun, kFri}, {kThu, kSat}},  // two separate breaks
      {0, {kSun, kMon, kTue, kWed, kThu, kFri, kSat}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mask " << c.mask);
    Use(0, 0, c.mask);
    for (int day = kSun; day <= kSat; ++day) {
      const bool rest = std::find(c.restDays.begin(), c.restDays.end(), day) != c.restDays.end();
      const bool last = std::find(c.lastWorkDays.begin(), c.lastWorkDays.end(), day) != c.lastWorkDays.end();
      EXPECT_EQ(IsRestDay(day), rest) << "day " << day;
      EXPECT_EQ(IsLastWorkDay(day), last) << "day " << day;
    }
  }
}

TEST_F(CalendarTest, DaysOutsideTheWeekAreNeitherRestNorLastWorkDays) {
  Use(0, 0, 0b0111110);
  for (int day : {0, 8, -1, DateTime::kFieldError}) {
    EXPECT_FALSE(IsRestDay(day)) << day;
    EXPECT_FALSE(IsLastWorkDay(day)) << day;
  }
}

// --- settings ---

TEST_F(CalendarTest, LocaleValuesMapOntoOurRules) {
  struct Case {
    int localeFirstDay, localeFirstWeek, firstDay, rule;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {6, 1, 6, 2}, {0, 2, 0, 1}, {3, 3, 3, 0}, {9, -1, 6, 0},
  };
  for (const Case& c : cases) {
    const CalendarSettings s = CalendarSettingsFromLocale(c.localeFirstDay, c.localeFirstWeek);
    EXPECT_EQ(s.firstDayOfWeek, c.firstDay) << c.localeFirstDay;
    EXPECT_EQ(s.firstWeekRule, c.rule) << c.localeFirstWeek;
    EXPECT_EQ(s.workWeekMask, 127);
  }
}

TEST_F(CalendarTest, StoredValuesOutOfRangeAreCapped) {
  // An edited settings file may hold anything.
  SetCalendarSettings(CalendarSettings{0x1FF, 12, 5});
  EXPECT_EQ(GetCalendarSettings().workWeekMask, 127);
  EXPECT_EQ(GetCalendarSettings().firstDayOfWeek, 6);
  EXPECT_EQ(GetCalendarSettings().firstWeekRule, 2);
}

// --- week numbers ---

TEST_F(CalendarTest, FirstFourDayWeekFromMondayIsIso8601) {
  // ISO week numbers written by make_ole_dates.py with Python's isocalendar,
  // including every day around ten year ends.
  Use(0, 1);
  std::ifstream in(std::string(NV_TEST_DATA_DIR) + "/ole_dates.csv");
  std::string line;
  std::getline(in, line);
  int checked = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(cell);
    if (cells.size() < 10) continue;
    const DateTime date(std::atoi(cells[0].c_str()), std::atoi(cells[1].c_str()), std::atoi(cells[2].c_str()),
                        std::atoi(cells[3].c_str()), 0, 0);
    const int year = date.Year();
    // The first days of year 100 belong to a week of year 99, which has no
    // day count to number it from.
    if (year == DateTime::kMinYear && date.DayOfYear() < 4) continue;
    EXPECT_EQ(WeekNumber(date), std::atoi(cells[9].c_str())) << line;
    ++checked;
  }
  EXPECT_GT(checked, 450);
}

TEST_F(CalendarTest, WeekNumbersForEveryRuleAndFirstDay) {
  struct Case {
    int firstDay;  // 0 = Monday ... 6 = Sunday
    int rule;      // 0 Jan 1, 1 first 4-day week, 2 first full week
    Ymd date;
    int week;
  };
  const Case cases[] = {
      // Monday first. 1 January 2009 is a Thursday: week 1 under rules 0
      // and 1, the last week of 2008 under rule 2.
      {0, 1, {2009, 1, 1}, 1},
      {0, 2, {2009, 1, 1}, 52},
      {0, 2, {2009, 1, 4}, 52},
      {0, 2, {2009, 1, 5}, 1},
      {0, 2, {2008, 1, 6}, 53},  // 2007 began on a Monday, so has 53 full weeks
      {0, 2, {2008, 1, 7}, 1},
      {0, 0, {2008, 12, 28}, 52},
      {0, 0, {2009, 1, 1}, 1},
      {0, 0, {2009, 1, 5}, 2},
      // Sunday first.
      {6, 0, {2009, 1, 3}, 1},
      {6, 0, {2009, 1, 4}, 2},
      {6, 0, {2011, 1, 1}, 1},
      {6, 0, {2011, 12, 31}, 53},
      {6, 1, {2009, 1, 1}, 53},  // only Thursday to Saturday in 2009
      {6, 1, {2008, 12, 28}, 53},
      {6, 1, {2010, 1, 2}, 52},
      {6, 1, {2010, 1, 3}, 1},
      {6, 2, {2012, 1, 1}, 1},
      {6, 2, {2012, 1, 7}, 1},
      {6, 2, {2012, 1, 8}, 2},
      {6, 2, {2011, 1, 1}, 52},
      {6, 2, {2010, 1, 2}, 52},
      // Saturday, Wednesday and Thursday first.
      {5, 1, {2009, 1, 1}, 53},
      {5, 1, {2009, 1, 3}, 1},
      {5, 0, {2009, 1, 2}, 1},
      {5, 2, {2009, 1, 3}, 1},
      {2, 1, {2009, 1, 1}, 1},
      {2, 1, {2009, 1, 6}, 1},
      {2, 1, {2009, 1, 7}, 2},
      {3, 2, {2009, 1, 1}, 1},
      {3, 2, {2009, 12, 31}, 53},
      // December days of a week that is week 1 of the next year carry its
      // number, as its January days do.
      {0, 0, {2008, 12, 31}, 1},
      {2, 1, {2008, 12, 31}, 1},
      {3, 0, {2009, 12, 31}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day << " first day "
                                      << c.firstDay << " rule " << c.rule);
    Use(c.firstDay, c.rule);
    EXPECT_EQ(WeekNumber(DateTime(c.date.year, c.date.month, c.date.day, 15, 30, 0)), c.week);
  }
}

TEST_F(CalendarTest, EveryDayOfAWeekHasTheSameNumber) {
  // A week spanning the new year must not change its number on 1 January,
  // whatever the first day of the week and the rule.
  for (int firstDay = 0; firstDay <= 6; ++firstDay) {
    for (int rule = 0; rule <= 2; ++rule) {
      Use(firstDay, rule);
      for (int year : {2008, 2009, 2010, 2011, 2012, 2015}) {
        DateTime day(year, 12, 20);
        for (int i = 0; i < 21; ++i, day += DateTimeSpan(1, 0, 0, 0)) {
          const DateTime lastOfWeek = [&] {  // the day before the first day of the week
            DateTime d = day;
            while (d.DayOfWeek() != firstDay + 1) d += DateTimeSpan(1, 0, 0, 0);
            return d;
          }();
          ASSERT_EQ(WeekNumber(day), WeekNumber(lastOfWeek))
              << year << " +" << i << " first day " << firstDay << " rule " << rule;
        }
      }
    }
  }
}

TEST_F(CalendarTest, TheLastWeekOfYear9999IsNumberedFromTheWeekBefore) {
  // Its last day would fall in year 10000, which has no day count.
  Use(0, 1);
  EXPECT_EQ(WeekNumber(DateTime(9999, 12, 31)), 52);
  EXPECT_EQ(WeekNumber(DateTime(9999, 12, 26)), 51);
  EXPECT_EQ(WeekNumber(DateTime(1e9)), DateTime::kFieldError);
}

}  // namespace
}  // namespace nv
