#pragma once

#include <cstdint>

namespace nv {

class DateTimeSpan;

// A local wall-clock date and time: days since 30 December 1899 00:00 with
// the time of day as the fraction (the OLE convention), plus a status.
//
// Values before the epoch keep the OLE convention: the integer part counts
// days backwards while the fraction still runs forward (-1.25 is
// 29 December 1899 06:00), so arithmetic and comparisons go through a
// linear day count. A zeroed value is valid and means "never" in records.
// The program works to the second; valid years are 100 to 9999.
class DateTime {
 public:
  enum Status : std::int32_t { kValid = 0, kInvalid = 1, kNull = 2 };

  // The years the day-count conversion covers.
  static constexpr int kMinYear = 100;
  static constexpr int kMaxYear = 9999;
  // What every field getter gives for a value outside those years (or not a
  // number at all, as a damaged record may hold).
  static constexpr int kFieldError = -1;

  DateTime() = default;
  explicit DateTime(double oleValue) : value_(oleValue) {}
  // Builds the given date and time; on bad fields the result is invalid.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // Replaces the value by the given date and time. Fails without touching the
  // value (only the status becomes invalid) when a field is out of range,
  // the day does not exist in that month, or the year is outside 100-9999.
  // Callers probe month ends with it (31, 30, 29 ... until it succeeds).
  bool Set(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // From the installed platform clock, to the second; invalid when no clock
  // is installed.
  [[nodiscard]] static DateTime Now();
  // An invalid date-time holding `value`, for results that have no date.
  [[nodiscard]] static DateTime Invalid(double value = 0.0);
  // The same calendar day at 00:00:00; an invalid x gives an invalid result.
  [[nodiscard]] static DateTime DateOnly(const DateTime& x);

  [[nodiscard]] double Value() const { return value_; }
  [[nodiscard]] Status GetStatus() const { return status_; }
  [[nodiscard]] bool IsValid() const { return status_ == kValid; }

  // The getters read the value whatever the status, so after a failed Set
  // they still describe the value that was kept. Times are rounded to the
  // nearest second.
  [[nodiscard]] int Year() const;
  [[nodiscard]] int Month() const;      // 1-12
  [[nodiscard]] int Day() const;        // 1-31
  [[nodiscard]] int Hour() const;
  [[nodiscard]] int Minute() const;
  [[nodiscard]] int Second() const;
  [[nodiscard]] int DayOfWeek() const;  // 1 = Sunday ... 7 = Saturday
  [[nodiscard]] int DayOfYear() const;  // 1-based

  // The value as a day count that runs forward in time across the epoch.
  [[nodiscard]] double Linear() const;
  // Rounded to the nearest second, so that sums of whole-second values
  // compare equal to the same time built from its fields. Invalid outside
  // the years kMinYear-kMaxYear.
  [[nodiscard]] static DateTime FromLinear(double linearDays);

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.Linear() == b.Linear(); }
  friend bool operator!=(const DateTime& a, const DateTime& b) { return !(a == b); }
  friend bool operator<(const DateTime& a, const DateTime& b) { return a.Linear() < b.Linear(); }
  friend bool operator<=(const DateTime& a, const DateTime& b) { return a.Linear() <= b.Linear(); }
  friend bool operator>(const DateTime& a, const DateTime& b) { return a.Linear() > b.Linear(); }
  friend bool operator>=(const DateTime& a, const DateTime& b) { return a.Linear() >= b.Linear(); }

  // Results are rounded to the second (see FromLinear); an invalid operand
  // or a result outside the supported years makes the result invalid.
  DateTime& operator+=(const DateTimeSpan& span);
  DateTime& operator-=(const DateTimeSpan& span);

 private:
  double value_ = 0.0;
  Status status_ = kValid;
};

// A signed span in days; the fraction is the part of a day.
class DateTimeSpan {
 public:
  DateTimeSpan() = default;
  explicit DateTimeSpan(double days) : value_(days) {}
  DateTimeSpan(double days, double hours, double minutes, double seconds);
  // The difference of an invalid date-time.
  [[nodiscard]] static DateTimeSpan Invalid();

  [[nodiscard]] double TotalDays() const { return value_; }
  // Truncated toward zero.
  [[nodiscard]] long WholeDays() const;
  // 0-23 and 0-59, read with a tolerance of half a second so that spans built
  // from minutes do not lose one to rounding. A negative span gives the
  // components of its length; the sign stays with TotalDays and WholeDays.
  [[nodiscard]] int HoursComponent() const;
  [[nodiscard]] int MinutesComponent() const;
  [[nodiscard]] bool IsValid() const { return status_ == 0; }

  friend bool operator==(const DateTimeSpan& a, const DateTimeSpan& b) { return a.value_ == b.value_; }
  friend bool operator!=(const DateTimeSpan& a, const DateTimeSpan& b) { return a.value_ != b.value_; }
  friend bool operator<(const DateTimeSpan& a, const DateTimeSpan& b) { return a.value_ < b.value_; }
  friend bool operator<=(const DateTimeSpan& a, const DateTimeSpan& b) { return a.value_ <= b.value_; }
  friend bool operator>(const DateTimeSpan& a, const DateTimeSpan& b) { return a.value_ > b.value_; }
  friend bool operator>=(const DateTimeSpan& a, const DateTimeSpan& b) { return a.value_ >= b.value_; }
  DateTimeSpan operator-() const { return DateTimeSpan(-value_); }

 private:
  double value_ = 0.0;
  std::int32_t status_ = 0;
};

DateTime operator+(DateTime x, const DateTimeSpan& span);
DateTime operator-(DateTime x, const DateTimeSpan& span);
// Rounded to the second; invalid when either side is invalid.
DateTimeSpan operator-(const DateTime& a, const DateTime& b);

}  // namespace nv
