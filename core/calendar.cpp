#include "core/calendar.h"

#include <algorithm>

namespace nv {
namespace {

constexpr int kDaysPerWeek = 7;
constexpr int kMonthsPerYear = 12;
// No month is longer; a larger wanted day clamps the same way as 31.
constexpr int kLongestMonth = 31;
// Every day a work day.
constexpr int kAllDaysMask = 127;
constexpr int kLastFirstDayOfWeek = 6;  // Sunday
enum FirstWeekRule { kStartsOnJan1 = 0, kFirst4DayWeek = 1, kFirstFullWeek = 2 };

CalendarSettings& Settings() {
  static CalendarSettings settings;
  return settings;
}

bool IsWorkDay(int dayOfWeek) { return (Settings().workWeekMask >> (dayOfWeek - 1) & 1) != 0; }

bool IsDayOfWeek(int dayOfWeek) { return dayOfWeek >= 1 && dayOfWeek <= kDaysPerWeek; }

// How far into its week 1 January may lie (0 = on the first day of the week)
// for that week to be week 1 of the year.
int LatestWeekOneStart(int rule) {
  switch (rule) {
    case kFirst4DayWeek: return 3;  // four or more of its days in January
    case kFirstFullWeek: return 0;  // all seven days in January
    default: return kDaysPerWeek;   // any week holding 1 January
  }
}

// The week number of `lastDayOfWeek`, which must be the last day of a week:
// counting 7-day steps from 1 January then counts the week ends so far.
int WeekOfLastDay(const DateTime& lastDayOfWeek, const CalendarSettings& s) {
  const DateTime january1(lastDayOfWeek.Year(), 1, 1);
  if (!january1.IsValid()) return 1;
  int january1Position = january1.DayOfWeek() + 5 - s.firstDayOfWeek;
  if (january1Position >= kDaysPerWeek) january1Position -= kDaysPerWeek;
  const int weekEnds = (lastDayOfWeek.DayOfYear() - 1) / kDaysPerWeek + 1;
  if (january1Position <= LatestWeekOneStart(s.firstWeekRule)) return weekEnds;
  // The week holding 1 January still belongs to the previous year.
  if (weekEnds - 1 > 0) return weekEnds - 1;
  return WeekOfLastDay(lastDayOfWeek - DateTimeSpan(kDaysPerWeek, 0, 0, 0), s) + 1;
}

}  // namespace

bool AddMonthsClamped(DateTime& date, int wantedDay, int n) {
  if (date.Year() == DateTime::kFieldError) return false;
  const long long months = static_cast<long long>(date.Year()) * kMonthsPerYear + (date.Month() - 1) + n;
  const long long year = months >= 0 ? months / kMonthsPerYear : (months - (kMonthsPerYear - 1)) / kMonthsPerYear;
  const int month = static_cast<int>(months - year * kMonthsPerYear) + 1;
  if (year < DateTime::kMinYear || year > DateTime::kMaxYear) return false;

  DateTime probe;
  for (int day = std::min(wantedDay, kLongestMonth); day >= 1; --day) {
    if (probe.Set(static_cast<int>(year), month, day)) {
      date = probe;
      return true;
    }
  }
  return false;
}

const CalendarSettings& GetCalendarSettings() { return Settings(); }

void SetCalendarSettings(const CalendarSettings& settings) {
  // Stored options may come from an older or edited settings file; the week
  // rules index by these values, so they are brought into range here once.
  CalendarSettings& s = Settings();
  s.workWeekMask = settings.workWeekMask & kAllDaysMask;
  s.firstDayOfWeek = std::clamp(settings.firstDayOfWeek, 0, kLastFirstDayOfWeek);
  s.firstWeekRule = std::clamp(settings.firstWeekRule, 0, static_cast<int>(kFirstFullWeek));
}

CalendarSettings CalendarSettingsFromLocale(int localeFirstDay, int localeFirstWeek) {
  // The locale numbers its first-week values 0 "holds 1 January", 1 "first
  // full week", 2 "first four-day week"; ours swap the last two.
  CalendarSettings settings;
  settings.firstDayOfWeek = std::clamp(localeFirstDay, 0, kLastFirstDayOfWeek);
  switch (localeFirstWeek) {
    case 1: settings.firstWeekRule = kFirstFullWeek; break;
    case 2: settings.firstWeekRule = kFirst4DayWeek; break;
    default: settings.firstWeekRule = kStartsOnJan1; break;
  }
  return settings;
}

bool IsRestDay(int dayOfWeek) { return IsDayOfWeek(dayOfWeek) && !IsWorkDay(dayOfWeek); }

bool IsLastWorkDay(int dayOfWeek) {
  if (!IsDayOfWeek(dayOfWeek)) return false;
  const int following = dayOfWeek % kDaysPerWeek + 1;  // Saturday is followed by Sunday
  return IsWorkDay(dayOfWeek) && !IsWorkDay(following);
}

int WeekNumber(const DateTime& date) {
  const CalendarSettings& s = Settings();
  const DateTime day(date.Value());  // numbers the kept value even after a failed Set
  const int dayOfWeek = day.DayOfWeek();
  if (dayOfWeek == DateTime::kFieldError) return DateTime::kFieldError;
  int toLastDay = s.firstDayOfWeek - dayOfWeek + 1;
  if (toLastDay < 0) toLastDay += kDaysPerWeek;

  // A week carries one number, that of its last day, even when its first
  // days still lie in December: under "First 4-day week" the week of
  // 29 December 2008 - 4 January 2009 is week 1 on all seven days.
  const DateTime lastDay = day + DateTimeSpan(toLastDay, 0, 0, 0);
  if (lastDay.IsValid()) return WeekOfLastDay(lastDay, s);
  // The week runs past 9999: number it on from the week before.
  return WeekOfLastDay(day + DateTimeSpan(toLastDay - kDaysPerWeek, 0, 0, 0), s) + 1;
}

}  // namespace nv
