/*
 * Turns the recurrence dialog's fields into a confirmed pattern, and an event back into dialog
 * fields. ValidateRecurrenceDialog checks the start date and time, then CheckPattern hands the
 * fields to one Check function per kind and variant. Each one parses its fields and either
 * refuses, naming the field to focus, or confirms a recurrence word, an interval word and a start
 * moved onto the first occurrence. The caller then checks the result against the event's duration
 * and the end date, and ApplyRecurrence writes it into the event. InitialRecurrenceFields fills
 * every kind's fields, not only the event's own, so any kind the user switches to shows usable
 * values.
 */
#include "core/recurrencevalidation.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/applicationtitle.h"
#include "core/calendar.h"
#include "core/event.h"
#include "core/recurrence.h"
#include "core/timesetting.h"
#include "platform/api/services.h"

namespace nv {
namespace {

constexpr int kMaxDayOfMonth = 31;
constexpr int kMonthsPerYear = 12;
constexpr int kFebruary = 2;
// Every month has this many days; a monthly day beyond it is clamped to the
// month's end in the shorter months, which the user confirms first.
constexpr int kDaysEveryMonthHas = 28;
// A yearly date in February stops at the 28th: a 29 February birthday would
// have no exact day in three years of four.
constexpr int kLastYearlyFebruaryDay = 28;
// Yearly patterns store N: 1 for a fixed date, 12 months for an ordinal weekday.
constexpr std::uint32_t kYearlyFixedInterval = 1;
// OccurrenceOnOrAfter handles a yearly ordinal pattern only when N is 12, stepping it through
// MonthlyOnOrAfter; any other N would leave the event without a next occurrence.
constexpr std::uint32_t kYearlyOrdinalInterval = 12;

// The caption of the program's message boxes.
constexpr const char* kDialogTitlePrefix = "Recurrence - ";

// The ordinal lists: "first", "second", "third", "fourth", "last".
constexpr std::array<std::uint32_t, 5> kOrdinalBits = {kOrdinalFirst, kOrdinalSecond, kOrdinalThird,
                                                       kOrdinalFourth, kOrdinalLast};

// The empty message that CheckMonthlyDay passes after a declined warning refuses without showing a
// second text.
RecurrenceValidation Refuse(RecurrenceField focus, const char* message = kPatternNotValidText) {
  RecurrenceValidation result;
  result.message = message;
  result.focus = focus;
  return result;
}

// The start is still a bare date here; ValidateRecurrenceDialog adds the time of day after the
// pattern is confirmed.
RecurrenceValidation Confirm(std::uint32_t recurrenceWord, std::uint32_t intervalWord, const DateTime& startDay) {
  RecurrenceValidation result;
  result.ok = true;
  result.pattern.recurrenceWord = recurrenceWord;
  result.pattern.intervalWord = intervalWord;
  result.pattern.start = startDay;
  return result;
}

// Rejects negative indexes, so kNoChoice from OrdinalChoiceOf or WeekdayChoiceOf never reaches
// kOrdinalBits.
bool IsChoice(int choice, std::size_t count) { return choice >= 0 && static_cast<std::size_t>(choice) < count; }

// A positive interval typed into a field of `maxDigits` digits; 0 when not.
int PositiveNumber(const std::string& text, int maxDigits) { return std::max(ParseDialogNumber(text, maxDigits), 0); }

DateTime AddDays(const DateTime& date, int days) { return date + DateTimeSpan(days, 0, 0, 0); }

// The ordinal weekday of `word` in the month of `month`, or in the month
// `monthsOn` later when that comes before `notBefore`.
std::optional<DateTime> OrdinalWeekdayFrom(DateTime month, const DateTime& notBefore, std::uint32_t word,
                                           int monthsOn) {
  // Example: the first Monday of the start's month falls before a start on the 20th, so the search
  // goes to the 1st of the month `monthsOn` later and takes that month's first Monday.
  NthWeekdayOfMonth(month, word);
  if (month < notBefore) {
    if (!AddMonthsClamped(month, 1, monthsOn)) return std::nullopt;
    NthWeekdayOfMonth(month, word);
  }
  return month;
}

bool ConfirmShortMonths(int day) {
  platform::MessageBoxes* boxes = platform::Current().messageBoxes;
  // Without a message box service the warning counts as accepted.
  if (boxes == nullptr) return true;
  char text[128];
  std::snprintf(text, sizeof text, kShortMonthsWarningFormat, day);
  platform::MessageRequest request;
  request.text = text;
  request.caption = kApplicationTitle;
  request.icon = platform::MessageIcon::kWarning;
  request.buttons = platform::MessageButtons::kOkCancel;
  request.suspendReminders = true;
  return boxes->Show(request) == platform::MessageAnswer::kOk;
}

// --- One function per kind; `day` is the start's date -----------------------

RecurrenceValidation CheckDaily(const RecurrenceDialogFields& fields, const DateTime& day) {
  const int n = PositiveNumber(fields.dailyInterval, kDailyIntervalDigits);
  // Empty, non-numeric, over-long and typed zero intervals all arrive here as 0.
  if (n == 0) return Refuse(RecurrenceField::kDailyInterval);
  return Confirm(kVariantFixed | kKindDaily, MakeIntervalWord(0, n), day);
}

RecurrenceValidation CheckWeekly(const RecurrenceDialogFields& fields, const DateTime& day) {
  const int n = PositiveNumber(fields.weeklyInterval, kIntervalDigits);
  if (n == 0) return Refuse(RecurrenceField::kWeeklyInterval);
  const std::uint32_t weekdays = fields.weekdayBits & kWeekdayMask;
  // A pattern with no weekday is refused, which also guarantees that the loop below finds a ticked
  // day.
  if (weekdays == 0) return Refuse(RecurrenceField::kWeekdayBoxes);
  // The start moves on to the first ticked weekday, at most six days.
  DateTime start = day;
  while (!(weekdays & WeekdayBit(start.DayOfWeek()))) start = AddDays(start, 1);
  // D stays 0 for weekly and daily patterns; only monthly day patterns read it back.
  return Confirm(kVariantFixed | kKindWeekly | weekdays, MakeIntervalWord(0, n), start);
}

RecurrenceValidation CheckMonthlyDay(const RecurrenceDialogFields& fields, const DateTime& day) {
  const int wantedDay = ParseDialogNumber(fields.monthlyDay, kIntervalDigits);
  if (wantedDay < 1 || wantedDay > kMaxDayOfMonth) return Refuse(RecurrenceField::kMonthlyDay);
  const int n = PositiveNumber(fields.monthlyDayInterval, kIntervalDigits);
  if (n == 0) return Refuse(RecurrenceField::kMonthlyDayInterval);
  // Days 29 to 31 are clamped in shorter months, so the user is warned first; declining refuses
  // with an empty message.
  if (wantedDay > kDaysEveryMonthHas && !ConfirmShortMonths(wantedDay)) {
    return Refuse(RecurrenceField::kMonthlyDay, "");
  }
  DateTime start = day;
  // The start moves to the wanted day of its own month. Example: start 20 April with day 31 gives
  // 30 April, which is kept; day 10 gives 10 April, before the start, so with N = 2 the next line
  // makes it 10 June.
  if (!AddMonthsClamped(start, wantedDay, 0)) return Refuse(RecurrenceField::kStartDate);
  if (start < day && !AddMonthsClamped(start, wantedDay, n)) return Refuse(RecurrenceField::kStartDate);
  return Confirm(kVariantFixed | kKindMonthly, MakeIntervalWord(wantedDay, n), start);
}

RecurrenceValidation CheckMonthlyOrdinal(const RecurrenceDialogFields& fields, const DateTime& day) {
  if (!IsChoice(fields.monthlyOrdinal, kOrdinalBits.size())) return Refuse(RecurrenceField::kMonthlyOrdinal);
  if (!IsChoice(fields.monthlyWeekday, kDaysPerWeek)) return Refuse(RecurrenceField::kMonthlyWeekday);
  const int n = PositiveNumber(fields.monthlyOrdinalInterval, kIntervalDigits);
  if (n == 0) return Refuse(RecurrenceField::kMonthlyOrdinalInterval);
  // List position 0 is Monday: DayOfWeekAt(0) = 2, Monday in the Sunday = 1 numbering of
  // WeekdayBit.
  const std::uint32_t word = kVariantOrdinal | kKindMonthly | kOrdinalBits[fields.monthlyOrdinal] |
                             WeekdayBit(DayOfWeekAt(fields.monthlyWeekday));
  // The start's day is both the month to search and the earliest allowed date, so the result is
  // never before the start.
  const std::optional<DateTime> start = OrdinalWeekdayFrom(day, day, word, n);
  if (!start) return Refuse(RecurrenceField::kStartDate);
  // D keeps the day of the first occurrence, as the records always have.
  return Confirm(word, MakeIntervalWord(start->Day(), n), *start);
}

RecurrenceValidation CheckYearlyDate(const RecurrenceDialogFields& fields, const DateTime& day) {
  if (!IsChoice(fields.yearlyMonth, kMonthsPerYear)) return Refuse(RecurrenceField::kYearlyMonth);
  const int month = fields.yearlyMonth + 1;
  const int wantedDay = ParseDialogNumber(fields.yearlyDay, kIntervalDigits);
  if (wantedDay < 1 || wantedDay > kMaxDayOfMonth) return Refuse(RecurrenceField::kYearlyDay);
  // 29 February is refused outright, as kLastYearlyFebruaryDay explains; day 31 in a 30-day month
  // is refused by IsValid below.
  if (month == kFebruary && wantedDay > kLastYearlyFebruaryDay) return Refuse(RecurrenceField::kYearlyDay);
  const DateTime start(day.Year(), month, wantedDay);
  if (!start.IsValid()) return Refuse(RecurrenceField::kYearlyDay);
  return Confirm(kVariantFixed | kKindYearly, MakeIntervalWord(0, kYearlyFixedInterval), start);
}

RecurrenceValidation CheckYearlyOrdinal(const RecurrenceDialogFields& fields, const DateTime& day) {
  if (!IsChoice(fields.yearlyOrdinal, kOrdinalBits.size())) return Refuse(RecurrenceField::kYearlyOrdinal);
  if (!IsChoice(fields.yearlyWeekday, kDaysPerWeek)) return Refuse(RecurrenceField::kYearlyWeekday);
  if (!IsChoice(fields.yearlyOrdinalMonth, kMonthsPerYear)) return Refuse(RecurrenceField::kYearlyOrdinalMonth);
  const std::uint32_t word = kVariantOrdinal | kKindYearly | kOrdinalBits[fields.yearlyOrdinal] |
                             WeekdayBit(DayOfWeekAt(fields.yearlyWeekday));
  // Any day of the chosen month will do: the weekday search starts at its 1st.
  const DateTime month(day.Year(), fields.yearlyOrdinalMonth + 1, 1);
  // When the chosen month's ordinal weekday in the start's year falls before the start, the same
  // month of the next year is taken.
  const std::optional<DateTime> start = OrdinalWeekdayFrom(month, day, word, kMonthsPerYear);
  if (!start) return Refuse(RecurrenceField::kStartDate);
  return Confirm(word, MakeIntervalWord(0, kYearlyOrdinalInterval), *start);
}

RecurrenceValidation CheckPattern(const RecurrenceDialogFields& fields, const DateTime& day) {
  switch (fields.kind) {
    case RecurrenceKind::kDaily: return CheckDaily(fields, day);
    case RecurrenceKind::kWeekly: return CheckWeekly(fields, day);
    case RecurrenceKind::kMonthly:
      return fields.monthlyVariant == MonthlyVariant::kDayOfMonth ? CheckMonthlyDay(fields, day)
                                                                  : CheckMonthlyOrdinal(fields, day);
    case RecurrenceKind::kYearly:
      return fields.yearlyVariant == YearlyVariant::kMonthAndDay ? CheckYearlyDate(fields, day)
                                                                 : CheckYearlyOrdinal(fields, day);
  }
  // Reached only for a kind outside the enumerators handled above.
  return Refuse(RecurrenceField::kNone);
}

// Where the user lengthens the period when the duration does not fit.
RecurrenceField PeriodField(const RecurrenceDialogFields& fields) {
  switch (fields.kind) {
    case RecurrenceKind::kDaily: return RecurrenceField::kDailyInterval;
    // Weekly patterns have their shortest gap set by the ticked days (WeeklyMinimumGap), so the
    // boxes get the focus rather than the interval.
    case RecurrenceKind::kWeekly: return RecurrenceField::kWeekdayBoxes;
    case RecurrenceKind::kMonthly:
      return fields.monthlyVariant == MonthlyVariant::kDayOfMonth ? RecurrenceField::kMonthlyDayInterval
                                                                  : RecurrenceField::kMonthlyOrdinalInterval;
    case RecurrenceKind::kYearly:
      // A yearly pattern has no interval field, so the month is the field to change.
      return fields.yearlyVariant == YearlyVariant::kMonthAndDay ? RecurrenceField::kYearlyMonth
                                                                 : RecurrenceField::kYearlyOrdinalMonth;
  }
  return RecurrenceField::kNone;
}

// The list position of the start's weekday within its month: the first seven
// days are "first" ... days 29 to 31 "last".
int OrdinalChoiceOf(const DateTime& day) {
  // Example: day 8 gives (8 - 1) / 7 = 1, "second"; day 29 gives 4, "last". Days 22 to 28 give
  // "fourth", even when that weekday is also the month's last.
  return std::min((day.Day() - 1) / kDaysPerWeek, static_cast<int>(kOrdinalBits.size()) - 1);
}

int OrdinalChoiceOf(std::uint32_t word) {
  for (std::size_t i = 0; i < kOrdinalBits.size(); ++i) {
    // Only a word holding exactly one ordinal bit matches; anything else gives kNoChoice.
    if ((word & kOrdinalMask) == kOrdinalBits[i]) return static_cast<int>(i);
  }
  return kNoChoice;
}

// The list position of the pattern's weekday (the first one stored).
int WeekdayChoiceOf(std::uint32_t word) {
  // Searches Monday to Sunday, so with several weekday bits it can pick a different day than
  // NthWeekdayOfMonth, which searches from Sunday.
  for (int position = 0; position < kDaysPerWeek; ++position) {
    if (word & WeekdayBit(DayOfWeekAt(position))) return position;
  }
  return kNoChoice;
}

}  // namespace

int ParseDialogNumber(const std::string& text, int maxDigits) {
  // Returns -1 for empty text, text longer than `maxDigits` or any non-digit character, signs
  // included, so a valid result is never negative.
  if (text.empty() || static_cast<int>(text.size()) > maxDigits) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

RecurrenceValidation ValidateRecurrenceDialog(const RecurrenceDialogFields& fields, const CEvent& event) {
  if (!fields.startDate.IsValid()) return Refuse(RecurrenceField::kStartDate);
  if (!fields.startTime.IsValid()) return Refuse(RecurrenceField::kStartTime);
  const DateTime day = DateTime::DateOnly(fields.startDate);
  // The program sets starts to the minute.
  const DateTimeSpan timeOfDay(0, fields.startTime.Hour(), fields.startTime.Minute(), 0);

  RecurrenceValidation result = CheckPattern(fields, day);
  if (!result.ok) return result;
  ConfirmedRecurrence& pattern = result.pattern;
  // The Check functions work on dates alone, so the time of day is added only after one of them
  // confirms.
  pattern.start = pattern.start + timeOfDay;
  // Ages count only for yearly patterns; the checkbox is ignored for every other kind.
  pattern.ageFromStart = fields.kind == RecurrenceKind::kYearly && fields.calculateAge;

  // A duration equal to the shortest gap is refused too. Example: a daily pattern with N = 1 has a
  // minimum period of 1 day, so a 1-day duration fails; Monday and Wednesday weekly give 2 days.
  if (SpanOfSetting(event.duration) >= MinimumPeriod(pattern.recurrenceWord, pattern.intervalWord)) {
    return Refuse(PeriodField(fields), kDurationLongerThanPatternText);
  }

  if (fields.endsOnDate) {
    // The end date names the last day that counts, so the start's own day
    // is a valid end whatever the start's time.
    if (!fields.endDate.IsValid() || DateTime::DateOnly(fields.endDate) < DateTime::DateOnly(pattern.start)) {
      return Refuse(RecurrenceField::kEndDate, kEndBeforeStartText);
    }
    pattern.hasEndDate = true;
    pattern.endDate = DateTime::DateOnly(fields.endDate);
  }
  pattern.skipWhenTimeIsOver = fields.skipWhenTimeIsOver;
  return result;
}

// SetRecurrence goes first and the start follows, so the event ends up with the start moved onto
// the first occurrence.
void ApplyRecurrence(CEvent& event, const ConfirmedRecurrence& pattern) {
  event.SetRecurrence(pattern.recurrenceWord, pattern.intervalWord);
  event.start = pattern.start;
  event.SetFlag(kFlagAgeFromStart, pattern.ageFromStart);
  event.SetFlag(kFlagHasEndDate, pattern.hasEndDate);
  // Without an end date the stored endDate is left untouched; only its flag is cleared.
  if (pattern.hasEndDate) event.endDate = pattern.endDate;
  event.SetFlag(kFlagSkipWhenOver, pattern.skipWhenTimeIsOver);
}

RecurrenceDialogFields InitialRecurrenceFields(const CEvent& event, bool weeklyWithoutPattern) {
  // A non-recurring event reads as word 0, which falls through to the default kind below.
  const std::uint32_t word = event.Has(kFlagRecurring) ? event.recurrenceWord : 0;
  const std::uint32_t kind = word & kKindMask;
  const bool ordinal = (word & kVariantOrdinal) != 0;
  // N comes from the interval word whatever the kind, but only the event's own kind shows it;
  // every other kind gets "1".
  const std::string n = std::to_string(IntervalOf(event.intervalWord));
  const std::string one = "1";
  const DateTime& start = event.start;

  RecurrenceDialogFields fields;
  switch (kind) {
    case kKindDaily: fields.kind = RecurrenceKind::kDaily; break;
    case kKindWeekly: fields.kind = RecurrenceKind::kWeekly; break;
    case kKindMonthly: fields.kind = RecurrenceKind::kMonthly; break;
    case kKindYearly: fields.kind = RecurrenceKind::kYearly; break;
    default: fields.kind = weeklyWithoutPattern ? RecurrenceKind::kWeekly : RecurrenceKind::kDaily; break;
  }

  fields.dailyInterval = kind == kKindDaily ? n : one;

  fields.weeklyInterval = kind == kKindWeekly ? n : one;
  // Other kinds offer the start's weekday as the ticked box.
  fields.weekdayBits = kind == kKindWeekly ? (word & kWeekdayMask) : WeekdayBit(start.DayOfWeek());

  const bool monthly = kind == kKindMonthly;
  fields.monthlyVariant = monthly && ordinal ? MonthlyVariant::kOrdinalWeekday : MonthlyVariant::kDayOfMonth;
  // A monthly day pattern shows D, falling back to the start's day through MonthlyDayOf; other
  // patterns show the start's day.
  fields.monthlyDay = std::to_string(monthly && !ordinal ? MonthlyDayOf(event) : start.Day());
  fields.monthlyDayInterval = monthly && !ordinal ? n : one;
  fields.monthlyOrdinal = monthly && ordinal ? OrdinalChoiceOf(word) : OrdinalChoiceOf(start);
  fields.monthlyWeekday = monthly && ordinal ? WeekdayChoiceOf(word) : WeekPositionOf(start.DayOfWeek());
  fields.monthlyOrdinalInterval = monthly && ordinal ? n : one;

  const bool yearly = kind == kKindYearly;
  fields.yearlyVariant = yearly && ordinal ? YearlyVariant::kOrdinalWeekday : YearlyVariant::kMonthAndDay;
  // Both yearly month lists always show the start's month, since the start lies in the pattern's
  // month once it is confirmed.
  fields.yearlyMonth = start.Month() - 1;
  fields.yearlyDay = std::to_string(start.Day());
  fields.yearlyOrdinal = yearly && ordinal ? OrdinalChoiceOf(word) : OrdinalChoiceOf(start);
  fields.yearlyWeekday = yearly && ordinal ? WeekdayChoiceOf(word) : WeekPositionOf(start.DayOfWeek());
  fields.yearlyOrdinalMonth = start.Month() - 1;

  fields.startDate = DateTime::DateOnly(start);
  fields.startTime = start;
  fields.endsOnDate = event.Has(kFlagHasEndDate);
  // Without an end date the field shows the start's day, the earliest end ValidateRecurrenceDialog
  // accepts.
  fields.endDate = fields.endsOnDate ? event.endDate : DateTime::DateOnly(start);
  fields.calculateAge = event.Has(kFlagAgeFromStart);
  fields.skipWhenTimeIsOver = event.Has(kFlagSkipWhenOver);
  return fields;
}

std::string RecurrenceDialogTitle(const CEvent& event) { return kDialogTitlePrefix + event.typeName; }

// `firstDayOfWeek` is a Monday-based position and the result holds Sunday = 1 day numbers.
// Example: 6 (Sunday) gives 1 in box 0, then 2 (Monday) in box 1, and so on.
std::array<int, 7> WeekdayBoxOrder(int firstDayOfWeek) {
  std::array<int, 7> order{};
  for (int box = 0; box < kDaysPerWeek; ++box) order[box] = DayOfWeekAt((firstDayOfWeek + box) % kDaysPerWeek);
  return order;
}

}  // namespace nv
