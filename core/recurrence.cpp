#include "core/recurrence.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <optional>

#include "core/calendar.h"
#include "core/event.h"
#include "core/schedulesettings.h"
#include "platform/api/services.h"

// Occurrences are found by arithmetic, never by walking the pattern from its
// start: the event list asks for every event's next occurrence on every
// rebuild, and birthdays started decades ago are common. Each kind jumps to
// the period that holds the queried date (days modulo N, weeks modulo 7N,
// months rounded down to a multiple of N) and looks at most one period on.
//
// Weekly patterns always run Monday to Sunday, whatever first day of the
// week the calendar options show; "position" below is the place of a day in
// that week, Monday 0 ... Sunday 6.

namespace nv {
namespace {

constexpr int kMonthsPerYear = 12;
constexpr int kNoPosition = -1;

// Lower bounds of the distance between occurrences. They limit the advance,
// the duration and the snooze, so erring short is safe: February is the
// shortest month, and twelve of it make the shortest "year".
constexpr long kShortestMonthDays = 28;
constexpr long kShortestYearDays = 336;

// The "last" weekday of a month is its fifth when the month holds five of
// them, else its fourth.
constexpr long kFifthWeekDays = 28;
constexpr long kFourthWeekDays = 21;

// Texts of the pattern descriptions.
constexpr const char* kEveryDayText = "Every day";
constexpr const char* kEveryNDaysFormat = "Every %d days";
constexpr const char* kEveryWeekText = "Every ";
constexpr const char* kEveryNWeeksFormat = "Every %d weeks on ";
constexpr const char* kDayNamesSeparator = ", ";
constexpr const char* kDayOfEveryMonthFormat = "Day %d of every month";
constexpr const char* kDayOfEveryNMonthsFormat = "Day %d of every %d months";
constexpr const char* kOrdinalOfEveryMonthFormat = "The %s %s of every month";
constexpr const char* kOrdinalOfEveryNMonthsFormat = "The %s %s of every %d months";
constexpr const char* kEveryYearFormat = "Every %s %d";
constexpr const char* kOrdinalOfMonthFormat = "The %s %s of %s";
constexpr const char* kAgeFormat = "%d";

std::string Printf(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// --- Weekday positions -------------------------------------------------

std::uint32_t BitOfPosition(int position) { return WeekdayBit(DayOfWeekAt(position)); }

int FirstSelectedFrom(std::uint32_t weekdays, int position) {
  for (int p = position; p < kDaysPerWeek; ++p) {
    if (weekdays & BitOfPosition(p)) return p;
  }
  return kNoPosition;
}

int LastSelectedBefore(std::uint32_t weekdays, int position) {
  for (int p = position - 1; p >= 0; --p) {
    if (weekdays & BitOfPosition(p)) return p;
  }
  return kNoPosition;
}

// --- Date arithmetic ---------------------------------------------------

DateTime AddDays(const DateTime& date, long days) {
  return date + DateTimeSpan(static_cast<double>(days), 0, 0, 0);
}

long DaysFromTo(const DateTime& from, const DateTime& to) { return (to - from).WholeDays(); }

DateTime AtStartTime(const DateTime& date, const DateTime& start) {
  return date + (start - DateTime::DateOnly(start));
}

[[nodiscard]] bool IsOrdinal(std::uint32_t word) { return (word & kVariantOrdinal) != 0; }

[[nodiscard]] bool IsKnownKind(std::uint32_t word) {
  switch (word & kKindMask) {
    case kKindDaily:
    case kKindWeekly:
    case kKindMonthly:
    case kKindYearly: return true;
    default: return false;
  }
}

// One step of a monthly or yearly pattern: n months on to `wantedDay`
// (clamped to the month's end), then, for the ordinal variants, to the
// pattern's weekday in that month.
bool StepMonths(DateTime& date, int wantedDay, long n, std::uint32_t word) {
  if (!AddMonthsClamped(date, wantedDay, static_cast<int>(n))) return false;
  if (IsOrdinal(word)) NthWeekdayOfMonth(date, word);
  return true;
}

// --- First occurrence on or after x (x and s are dates, x >= s) ---------

std::optional<DateTime> DailyOnOrAfter(const DateTime& s, const DateTime& x, long n) {
  if (n == 0) return std::nullopt;
  const long behind = DaysFromTo(s, x) % n;
  return behind == 0 ? x : AddDays(x, n - behind);
}

std::optional<DateTime> WeeklyOnOrAfter(const DateTime& s, const DateTime& x, std::uint32_t weekdays,
                                        long n) {
  if (n == 0 || weekdays == 0) return std::nullopt;
  const long cycle = kDaysPerWeek * n;
  const DateTime firstMonday = AddDays(s, -WeekPositionOf(s.DayOfWeek()));
  // Days since the Monday of the last active week that starts on or before x.
  const long intoCycle = DaysFromTo(firstMonday, x) % cycle;
  if (intoCycle < kDaysPerWeek) {
    const int later = FirstSelectedFrom(weekdays, static_cast<int>(intoCycle));
    if (later != kNoPosition) return AddDays(x, later - intoCycle);
  }
  return AddDays(x, cycle - intoCycle + FirstSelectedFrom(weekdays, 0));
}

// Monthly patterns and the yearly ordinal one (N = 12). `wantedDay` is the
// day every step aims at before clamping.
std::optional<DateTime> MonthlyOnOrAfter(const DateTime& s, const DateTime& x, int wantedDay, long n,
                                         std::uint32_t word) {
  if (n == 0) return std::nullopt;
  long months = kMonthsPerYear * (x.Year() - s.Year()) + x.Month() - s.Month();
  months -= months % n;
  DateTime y = s;
  if (!StepMonths(y, wantedDay, months, word)) return std::nullopt;
  if (y >= x) return y;
  if (!StepMonths(y, wantedDay, n, word)) return std::nullopt;
  return y;
}

// The anniversary in the given year. A start on 29 February falls on
// 28 February in common years, as the steps of AddMonthsClamped do: building
// the exact day would fail there and leave three years in four without a
// birthday.
std::optional<DateTime> AnniversaryIn(int year, const DateTime& start) {
  DateTime y(year, start.Month(), 1);
  if (!y.IsValid() || !AddMonthsClamped(y, start.Day(), 0)) return std::nullopt;
  return y;
}

std::optional<DateTime> YearlyOnOrAfter(const DateTime& start, const DateTime& x) {
  std::optional<DateTime> y = AnniversaryIn(x.Year(), start);
  if (!y || *y >= x) return y;
  if (!AddMonthsClamped(*y, start.Day(), kMonthsPerYear)) return std::nullopt;
  return y;
}

// --- Neighbouring occurrences --------------------------------------------

DateTime PreviousWeekly(const DateTime& x, std::uint32_t weekdays, long n) {
  const int position = WeekPositionOf(x.DayOfWeek());
  const int earlier = LastSelectedBefore(weekdays, position);
  if (earlier != kNoPosition) return AddDays(x, earlier - position);
  const int last = std::max(LastSelectedBefore(weekdays, kDaysPerWeek), 0);
  return AddDays(x, last - position - kDaysPerWeek * n);
}

DateTime NextWeekly(const DateTime& x, std::uint32_t weekdays, long n) {
  const int position = WeekPositionOf(x.DayOfWeek());
  const int later = FirstSelectedFrom(weekdays, position + 1);
  if (later != kNoPosition) return AddDays(x, later - position);
  const int first = std::max(FirstSelectedFrom(weekdays, 0), 0);
  return AddDays(x, first - position + kDaysPerWeek * n);
}

// The occurrence one step before (direction -1) or after (+1) `occurrence`.
DateTime StepOccurrence(const CEvent& event, const DateTime& occurrence, int direction) {
  if (!event.Has(kFlagRecurring)) return event.start;
  const std::uint32_t word = event.recurrenceWord;
  if (!IsKnownKind(word)) return event.start;
  const long n = IntervalOf(event.intervalWord);
  DateTime y = DateTime::DateOnly(occurrence);
  if (n == 0) return AtStartTime(y, event.start);
  switch (word & kKindMask) {
    case kKindDaily:
      y = AddDays(y, direction * n);
      break;
    case kKindWeekly:
      y = direction < 0 ? PreviousWeekly(y, word & kWeekdayMask, n) : NextWeekly(y, word & kWeekdayMask, n);
      break;
    case kKindMonthly:
      StepMonths(y, IsOrdinal(word) ? event.start.Day() : MonthlyDayOf(event), direction * n, word);
      break;
    case kKindYearly:
      StepMonths(y, event.start.Day(), direction * (IsOrdinal(word) ? n : kMonthsPerYear), word);
      break;
  }
  return AtStartTime(y, event.start);
}

// --- Descriptions --------------------------------------------------------

std::string DayName(int dayOfWeek) {
  const platform::LocaleInfo* locale = platform::Current().locale;
  return locale ? locale->DayName(dayOfWeek, false) : std::string();
}

std::string MonthName(int month) {
  const platform::LocaleInfo* locale = platform::Current().locale;
  return locale ? locale->MonthName(month, false) : std::string();
}

std::string SelectedDayNames(std::uint32_t weekdays) {
  std::string names;
  for (int p = 0; p < kDaysPerWeek; ++p) {
    if (!(weekdays & BitOfPosition(p))) continue;
    if (!names.empty()) names += kDayNamesSeparator;
    names += DayName(DayOfWeekAt(p));
  }
  return names;
}

std::string DescribeWeekly(std::uint32_t word, int n) {
  const std::string lead = n == 1 ? std::string(kEveryWeekText) : Printf(kEveryNWeeksFormat, n);
  return lead + SelectedDayNames(word & kWeekdayMask);
}

std::string DescribeMonthly(const CEvent& event, int n) {
  if (!IsOrdinal(event.recurrenceWord)) {
    const int day = MonthlyDayOf(event);
    return n == 1 ? Printf(kDayOfEveryMonthFormat, day) : Printf(kDayOfEveryNMonthsFormat, day, n);
  }
  const char* ordinal = OrdinalWord(event.recurrenceWord);
  const std::string weekday = DayName(event.start.DayOfWeek());
  return n == 1 ? Printf(kOrdinalOfEveryMonthFormat, ordinal, weekday.c_str())
                : Printf(kOrdinalOfEveryNMonthsFormat, ordinal, weekday.c_str(), n);
}

std::string DescribeYearly(const CEvent& event) {
  const std::string month = MonthName(event.start.Month());
  if (!IsOrdinal(event.recurrenceWord)) return Printf(kEveryYearFormat, month.c_str(), event.start.Day());
  return Printf(kOrdinalOfMonthFormat, OrdinalWord(event.recurrenceWord),
                DayName(event.start.DayOfWeek()).c_str(), month.c_str());
}

long WeeklyMinimumGap(std::uint32_t weekdays, long n) {
  const int first = FirstSelectedFrom(weekdays, 0);
  const int last = LastSelectedBefore(weekdays, kDaysPerWeek);
  // One weekday (or none) repeats only with the week interval.
  if (first == last) return kDaysPerWeek * n;
  // With several, N does not enter: the gap from the week's last selected
  // day to the first of the following week counts as if every week were
  // active, which errs short for N > 1.
  long gap = kDaysPerWeek - last + first;
  for (int p = first, next; (next = FirstSelectedFrom(weekdays, p + 1)) != kNoPosition; p = next) {
    gap = std::min<long>(gap, next - p);
  }
  return gap;
}

}  // namespace

void NthWeekdayOfMonth(DateTime& date, std::uint32_t word) {
  const std::uint32_t weekdays = word & kWeekdayMask;
  if (weekdays == 0) return;
  int weekday = 1;
  while (!(weekdays & WeekdayBit(weekday))) ++weekday;

  DateTime y(date.Year(), date.Month(), 1);
  if (!y.IsValid()) return;
  long shift = weekday - y.DayOfWeek();
  if (shift < 0) shift += kDaysPerWeek;
  y = AddDays(y, shift);

  switch (word & kOrdinalMask) {
    case kOrdinalSecond: y = AddDays(y, 7); break;
    case kOrdinalThird: y = AddDays(y, 14); break;
    case kOrdinalFourth: y = AddDays(y, 21); break;
    case kOrdinalLast: {
      const DateTime fifth = AddDays(y, kFifthWeekDays);
      y = fifth.Month() == y.Month() ? fifth : AddDays(y, kFourthWeekDays);
      break;
    }
    default: break;  // first, or an ordinal the dialogs never store
  }
  date = y;
}

DateTime OccurrenceOnOrAfter(const CEvent& event, const DateTime& date) {
  const DateTime s = DateTime::DateOnly(event.start);
  const DateTime x = DateTime::DateOnly(date);
  if (!event.Has(kFlagRecurring) || !x.IsValid() || x < s) return event.start;

  const std::uint32_t word = event.recurrenceWord;
  const long n = IntervalOf(event.intervalWord);
  std::optional<DateTime> found;
  switch (word & kKindMask) {
    case kKindDaily:
      found = DailyOnOrAfter(s, x, n);
      break;
    case kKindWeekly:
      found = WeeklyOnOrAfter(s, x, word & kWeekdayMask, n);
      break;
    case kKindMonthly:
      found = MonthlyOnOrAfter(s, x, IsOrdinal(word) ? s.Day() : MonthlyDayOf(event), n, word);
      break;
    case kKindYearly:
      if (!IsOrdinal(word)) {
        found = YearlyOnOrAfter(event.start, x);
      } else if (n == kMonthsPerYear) {
        found = MonthlyOnOrAfter(s, x, s.Day(), n, word);
      }
      break;
    default:
      break;
  }
  return found ? AtStartTime(*found, event.start) : event.start;
}

DateTime PreviousOccurrence(const CEvent& event, const DateTime& occurrence) {
  return StepOccurrence(event, occurrence, -1);
}

DateTime NextOccurrence(const CEvent& event, const DateTime& occurrence) {
  return StepOccurrence(event, occurrence, +1);
}

DateTimeSpan MinimumPeriod(std::uint32_t recurrenceWord, std::uint32_t intervalWord) {
  const long n = IntervalOf(intervalWord);
  long days = 0;
  switch (recurrenceWord & kKindMask) {
    case kKindDaily: days = n; break;
    case kKindWeekly: days = WeeklyMinimumGap(recurrenceWord & kWeekdayMask, n); break;
    case kKindMonthly: days = kShortestMonthDays * n; break;
    case kKindYearly: days = kShortestYearDays; break;
    default: break;
  }
  return DateTimeSpan(static_cast<double>(days), 0, 0, 0);
}

DateTimeSpan MinimumPeriod(const CEvent& event) {
  if (!event.Has(kFlagRecurring)) return DateTimeSpan();
  return MinimumPeriod(event.recurrenceWord, event.intervalWord);
}

int MonthlyDayOf(const CEvent& event) {
  const int day = static_cast<int>(DayOfMonthOf(event.intervalWord));
  return day != 0 ? day : event.start.Day();
}

const char* OrdinalWord(std::uint32_t recurrenceWord) {
  switch (recurrenceWord & kOrdinalMask) {
    case kOrdinalFirst: return "first";
    case kOrdinalSecond: return "second";
    case kOrdinalThird: return "third";
    case kOrdinalFourth: return "fourth";
    case kOrdinalLast: return "last";
    default: return "";
  }
}

std::string DescribeRecurrence(const CEvent& event) {
  if (!event.Has(kFlagRecurring)) return {};
  const int n = static_cast<int>(IntervalOf(event.intervalWord));
  switch (event.recurrenceWord & kKindMask) {
    case kKindDaily: return n == 1 ? std::string(kEveryDayText) : Printf(kEveryNDaysFormat, n);
    case kKindWeekly: return DescribeWeekly(event.recurrenceWord, n);
    case kKindMonthly: return DescribeMonthly(event, n);
    case kKindYearly: return DescribeYearly(event);
    default: return {};
  }
}

std::string AgeText(const CEvent& event, const DateTime& date) {
  if ((event.recurrenceWord & kKindMask) != kKindYearly || !event.Has(kFlagAgeFromStart)) return {};
  int age = date.Year() - event.start.Year();
  // The birthday of someone born on 29 February counts on 28 February in
  // common years, where its occurrence falls.
  const std::optional<DateTime> anniversary = AnniversaryIn(date.Year(), event.start);
  const int birthdayMonth = event.start.Month();
  const int birthdayDay = anniversary ? anniversary->Day() : event.start.Day();
  if (date.Month() < birthdayMonth || (date.Month() == birthdayMonth && date.Day() < birthdayDay)) --age;
  // "CurrentAge": an occurrence still ahead shows the age the person has now.
  if (GetScheduleSettings().currentAge && date > DateTime::Now()) --age;
  return Printf(kAgeFormat, std::max(age, 0));
}

}  // namespace nv
