#include "core/datetime.h"

#include <cmath>
#include <optional>

#include "platform/api/services.h"

namespace nv {
namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr int kDaysPerWeek = 7;
// Half a second in days: spans read their hour and minute components with
// this much slack so that a value a hair below a whole minute still counts.
constexpr double kHalfSecondInDays = 5.787037037037037e-6;

// Days from 1 January 1970 to the given proleptic Gregorian date. Integer
// only (after H. Hinnant's days_from_civil): the 400-year era splits the
// leap rule into exact divisions, so no floating-point error can creep in
// over the eight thousand years we cover.
constexpr long long DaysFromCivil(long long year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;                               // 0-399
  const long long monthFromMarch = month > 2 ? month - 3 : month + 9;         // 0-11
  const long long dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;       // 0-365
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  int year;
  int month;
  int day;
};

// The inverse of DaysFromCivil.
constexpr CivilDate CivilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;                                        // 0-146096
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthFromMarch = (5 * dayOfYear + 2) / 153;                            // 0-11
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return CivilDate{static_cast<int>(year), month, day};
}

// The OLE epoch, 30 December 1899, in days from 1 January 1970.
constexpr long long kOleEpoch = DaysFromCivil(1899, 12, 30);

// The day count of the value: days since 30 December 1899.
constexpr long long OleDays(int year, int month, int day) {
  return DaysFromCivil(year, month, day) - kOleEpoch;
}

constexpr long long kFirstDay = OleDays(DateTime::kMinYear, 1, 1);
constexpr long long kLastDay = OleDays(DateTime::kMaxYear, 12, 31);
static_assert(kFirstDay == -657434 && kLastDay == 2958465, "the OLE range of years 100-9999");

constexpr long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
constexpr long long FloorMod(long long a, long long b) { return a - FloorDiv(a, b) * b; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool FieldsAreValid(int year, int month, int day, int hour, int minute, int second) {
  if (year < DateTime::kMinYear || year > DateTime::kMaxYear) return false;
  if (month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// A linear day count split into whole days and the second of the day,
// rounded to the nearest second (23:59:59.7 is the next day's 00:00:00),
// with the calendar date of that day.
struct BrokenDown {
  long long day;
  int second;
  CivilDate date;
};

std::optional<BrokenDown> BreakDown(double linear) {
  // Checked before the conversion to an integer, which is undefined for
  // values out of range (and NaN fails both comparisons).
  if (!(linear > kFirstDay - 1.0 && linear < kLastDay + 2.0)) return std::nullopt;
  const long long total = std::llround(linear * kSecondsPerDay);
  const long long day = FloorDiv(total, kSecondsPerDay);
  if (day < kFirstDay || day > kLastDay) return std::nullopt;
  return BrokenDown{day, static_cast<int>(total - day * kSecondsPerDay), CivilFromDays(day + kOleEpoch)};
}

// The OLE value of a day and time: before the epoch the whole days count
// backwards while the time of day still counts forward (-1.25 is
// 29 December 1899 06:00). Computed the same way for every caller, so equal
// times always give bit-identical values.
double OleValue(long long day, int secondOfDay) {
  const double fraction = secondOfDay / static_cast<double>(kSecondsPerDay);
  return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
  Set(year, month, day, hour, minute, second);
}

bool DateTime::Set(int year, int month, int day, int hour, int minute, int second) {
  if (!FieldsAreValid(year, month, day, hour, minute, second)) {
    status_ = kInvalid;
    return false;
  }
  value_ = OleValue(OleDays(year, month, day), (hour * 60 + minute) * 60 + second);
  status_ = kValid;
  return true;
}

DateTime DateTime::Now() {
  const platform::Clock* clock = platform::Current().clock;
  if (clock == nullptr) return DateTime::Invalid(0.0);
  const platform::WallClockTime now = clock->Now();
  // A leap second (:60) has no place in the day count; it reads as :59.
  constexpr int kLastSecond = 59;
  const int second = now.second > kLastSecond ? kLastSecond : now.second;
  return DateTime(now.year, now.month, now.day, now.hour, now.minute, second);
}

DateTime DateTime::Invalid(double value) {
  DateTime result(value);
  result.status_ = kInvalid;
  return result;
}

DateTime DateTime::DateOnly(const DateTime& x) {
  const auto parts = BreakDown(x.Linear());
  if (!parts) return Invalid(x.value_);
  DateTime result(OleValue(parts->day, 0));
  result.status_ = x.status_;
  return result;
}

double DateTime::Linear() const {
  if (value_ >= 0.0) return value_;
  // Before the epoch: whole days back from the epoch, then the time of day
  // forward from the start of that day.
  const double wholeDays = std::ceil(value_);
  return wholeDays + (wholeDays - value_);
}

DateTime DateTime::FromLinear(double linearDays) {
  if (const auto parts = BreakDown(linearDays)) return DateTime(OleValue(parts->day, parts->second));
  if (!std::isfinite(linearDays) || linearDays >= 0.0) return Invalid(linearDays);
  const double day = std::floor(linearDays);
  return Invalid(day - (linearDays - day));
}

int DateTime::Year() const {
  const auto parts = BreakDown(Linear());
  return parts ? parts->date.year : kFieldError;
}

int DateTime::Month() const {
  const auto parts = BreakDown(Linear());
  return parts ? parts->date.month : kFieldError;
}

int DateTime::Day() const {
  const auto parts = BreakDown(Linear());
  return parts ? parts->date.day : kFieldError;
}

int DateTime::Hour() const {
  const auto parts = BreakDown(Linear());
  return parts ? parts->second / 3600 : kFieldError;
}

int DateTime::Minute() const {
  const auto parts = BreakDown(Linear());
  return parts ? parts->second / 60 % 60 : kFieldError;
}

int DateTime::Second() const {
  const auto parts = BreakDown(Linear());
  return parts ? parts->second % 60 : kFieldError;
}

int DateTime::DayOfWeek() const {
  // Day 0, 30 December 1899, was a Saturday (7); day 1 a Sunday (1).
  const auto parts = BreakDown(Linear());
  return parts ? static_cast<int>(FloorMod(parts->day - 1, kDaysPerWeek)) + 1 : kFieldError;
}

int DateTime::DayOfYear() const {
  const auto parts = BreakDown(Linear());
  return parts ? static_cast<int>(parts->day - OleDays(parts->date.year, 1, 1)) + 1 : kFieldError;
}

DateTime& DateTime::operator+=(const DateTimeSpan& span) {
  if (!IsValid() || !span.IsValid()) {
    status_ = kInvalid;
    return *this;
  }
  *this = FromLinear(Linear() + span.TotalDays());
  return *this;
}

DateTime& DateTime::operator-=(const DateTimeSpan& span) { return *this += -span; }

DateTime operator+(DateTime x, const DateTimeSpan& span) { return x += span; }
DateTime operator-(DateTime x, const DateTimeSpan& span) { return x -= span; }

DateTimeSpan operator-(const DateTime& a, const DateTime& b) {
  const double difference = a.Linear() - b.Linear();
  if (!a.IsValid() || !b.IsValid() || !std::isfinite(difference)) return DateTimeSpan::Invalid();
  return DateTimeSpan(0, 0, 0, std::nearbyint(difference * kSecondsPerDay));
}

DateTimeSpan::DateTimeSpan(double days, double hours, double minutes, double seconds)
    // One division of the whole-second count, so whole-second spans have a
    // single spelling however they were built (90 minutes == 1 h 30 min).
    : value_((((days * 24 + hours) * 60 + minutes) * 60 + seconds) / kSecondsPerDay) {}

DateTimeSpan DateTimeSpan::Invalid() {
  DateTimeSpan span;
  span.status_ = 1;
  return span;
}

long DateTimeSpan::WholeDays() const {
  return std::isfinite(value_) ? static_cast<long>(std::trunc(value_)) : 0;
}

int DateTimeSpan::HoursComponent() const {
  constexpr int kHoursPerDay = 24;
  double whole = 0.0;
  const double fraction = std::modf(std::fabs(value_), &whole);
  const int hours = static_cast<int>((fraction + kHalfSecondInDays) * kHoursPerDay);
  return hours >= kHoursPerDay ? 0 : hours;
}

int DateTimeSpan::MinutesComponent() const {
  constexpr int kHoursPerDay = 24;
  constexpr int kMinutesPerHour = 60;
  double whole = 0.0;
  const double fraction = std::modf(std::fabs(value_) * kHoursPerDay, &whole);
  const int minutes = static_cast<int>((fraction + kHalfSecondInDays) * kMinutesPerHour);
  return minutes >= kMinutesPerHour ? 0 : minutes;
}

}  // namespace nv
