#pragma once

#include <cstdint>
#include <string>

#include "core/datetime.h"

namespace nv {

class CEvent;

// The recurrence word: kind, variant, ordinal and weekdays.
enum RecurrenceBits : std::uint32_t {
  kKindMask = 0x00000F00,
  kKindDaily = 0x100,
  kKindWeekly = 0x200,
  kKindMonthly = 0x400,
  kKindYearly = 0x800,

  kVariantMask = 0x0000F000,
  kVariantFixed = 0x1000,    // a day of the month or of the year; also daily and weekly
  kVariantOrdinal = 0x2000,  // first ... fourth or last given weekday

  kOrdinalMask = 0x001F0000,
  kOrdinalFirst = 0x10000,
  kOrdinalSecond = 0x20000,
  kOrdinalThird = 0x40000,
  kOrdinalFourth = 0x80000,
  kOrdinalLast = 0x100000,

  // 1 << dayOfWeek with 1 = Sunday: 0x2 Sunday ... 0x80 Saturday.
  kWeekdayMask = 0x000000FE,
};

[[nodiscard]] constexpr std::uint32_t WeekdayBit(int dayOfWeek) { return 1u << dayOfWeek; }
// Weekly patterns, and the weekday lists of the recurrence dialog, run
// Monday to Sunday whatever the calendar's first day of the week: position
// 0 = Monday ... 6 = Sunday.
inline constexpr int kDaysPerWeek = 7;
[[nodiscard]] constexpr int WeekPositionOf(int dayOfWeek) { return (dayOfWeek + 5) % kDaysPerWeek; }
[[nodiscard]] constexpr int DayOfWeekAt(int position) { return (position + 1) % kDaysPerWeek + 1; }
// The interval word: low 16 bits N, high 16 bits the day of month D.
[[nodiscard]] constexpr std::uint32_t IntervalOf(std::uint32_t intervalWord) { return intervalWord & 0xFFFF; }
[[nodiscard]] constexpr std::uint32_t DayOfMonthOf(std::uint32_t intervalWord) { return intervalWord >> 16; }
[[nodiscard]] constexpr std::uint32_t MakeIntervalWord(std::uint32_t day, std::uint32_t interval) {
  return (day << 16) | (interval & 0xFFFF);
}

// Moves `date` within its month to the weekday and ordinal of `word`, at
// 00:00. A word without a weekday leaves the date as it is; with several
// weekdays the first in Sunday-to-Saturday order counts, and an unknown
// ordinal counts as "first". The dialogs never store such words, but imported
// and converted records may hold them.
void NthWeekdayOfMonth(DateTime& date, std::uint32_t word);

// The first occurrence on or after the date of `date`, at the start's time of
// day; the start itself for a non-recurring event, an unknown kind or a date
// before the start's date.
[[nodiscard]] DateTime OccurrenceOnOrAfter(const CEvent& event, const DateTime& date);
// The occurrence before / after `occurrence`, at the start's time of day.
[[nodiscard]] DateTime PreviousOccurrence(const CEvent& event, const DateTime& occurrence);
[[nodiscard]] DateTime NextOccurrence(const CEvent& event, const DateTime& occurrence);
// The shortest distance between two occurrences, in whole days.
[[nodiscard]] DateTimeSpan MinimumPeriod(const CEvent& event);
// The same for a pattern not yet stored in an event (the recurrence dialog
// checks the duration against the pattern being confirmed).
[[nodiscard]] DateTimeSpan MinimumPeriod(std::uint32_t recurrenceWord, std::uint32_t intervalWord);

// The day a monthly "day D" pattern falls on: D, or the start's day when a
// record carries no day (text imports store the interval alone).
[[nodiscard]] int MonthlyDayOf(const CEvent& event);

// "first", "second", "third", "fourth", "last" for the single ordinal bit of
// `recurrenceWord`; empty for anything else.
[[nodiscard]] const char* OrdinalWord(std::uint32_t recurrenceWord);

// "Every 2 days", "The last Friday of every month", ...; day and month names
// from the platform locale. Empty without a pattern.
[[nodiscard]] std::string DescribeRecurrence(const CEvent& event);
// The age shown for a yearly event's occurrence on `date`; empty unless the
// event counts its age from the start.
[[nodiscard]] std::string AgeText(const CEvent& event, const DateTime& date);

}  // namespace nv
