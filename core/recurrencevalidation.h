#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/datetime.h"

namespace nv {

class CEvent;

// The rules of the recurrence dialog ("Recurrence - " and the type name),
// kept apart from the widgets: the dialog fills RecurrenceDialogFields,
// calls ValidateRecurrenceDialog on OK and either shows the message and
// focuses the field named, or applies the result to its copy of the event.

// The number fields hold at most this many digits.
inline constexpr int kDailyIntervalDigits = 3;  // "E&very" N "day(s)"
inline constexpr int kIntervalDigits = 2;       // every other interval and day

inline constexpr const char* kPatternNotValidText = "The recurrence pattern is not valid.";
// Asked with OK and Cancel when a monthly day beyond 28 is confirmed.
inline constexpr const char* kShortMonthsWarningFormat =
    "Some months have fewer than %d days. Last day of month will be used.";
inline constexpr const char* kEndBeforeStartText = "The end date cannot be less than the start date.";
// Also the editor's text when a typed duration does not fit the pattern.
inline constexpr const char* kDurationLongerThanPatternText =
    "The duration of the event cannot be longer than selected recurrence pattern.\n"
    "Shorten the duration time or lengthen the recurrence period.";

enum class RecurrenceKind { kDaily, kWeekly, kMonthly, kYearly };
enum class MonthlyVariant { kDayOfMonth, kOrdinalWeekday };  // "D&ay", "Th&e"
enum class YearlyVariant { kMonthAndDay, kOrdinalWeekday };   // "E&very", "Th&e"

// The control that gets the focus when the dialog refuses.
enum class RecurrenceField {
  kNone,
  kStartDate,
  kStartTime,
  kDailyInterval,
  kWeeklyInterval,
  kWeekdayBoxes,
  kMonthlyDay,
  kMonthlyDayInterval,
  kMonthlyOrdinal,
  kMonthlyWeekday,
  kMonthlyOrdinalInterval,
  kYearlyMonth,
  kYearlyDay,
  kYearlyOrdinal,
  kYearlyWeekday,
  kYearlyOrdinalMonth,
  kEndDate,
};

// A drop-down list with nothing chosen.
inline constexpr int kNoChoice = -1;

// What the dialog's controls hold. List choices are positions in the lists:
// ordinals 0 "first" ... 4 "last"; weekdays 0 Monday ... 6 Sunday; months
// 0 January ... 11 December. Number fields are the texts as typed.
struct RecurrenceDialogFields {
  RecurrenceKind kind = RecurrenceKind::kDaily;

  std::string dailyInterval;

  std::string weeklyInterval;
  std::uint32_t weekdayBits = 0;  // 0x2 Sunday ... 0x80 Saturday, as stored

  MonthlyVariant monthlyVariant = MonthlyVariant::kDayOfMonth;
  std::string monthlyDay;
  std::string monthlyDayInterval;
  int monthlyOrdinal = kNoChoice;
  int monthlyWeekday = kNoChoice;
  std::string monthlyOrdinalInterval;

  YearlyVariant yearlyVariant = YearlyVariant::kMonthAndDay;
  int yearlyMonth = kNoChoice;
  std::string yearlyDay;
  int yearlyOrdinal = kNoChoice;
  int yearlyWeekday = kNoChoice;
  int yearlyOrdinalMonth = kNoChoice;

  // An invalid DateTime stands for a picker without a valid value; only the
  // date of startDate and endDate and the time of startTime count.
  DateTime startDate;
  DateTime startTime;
  bool endsOnDate = false;  // "Ends on:" rather than "Does not end"
  DateTime endDate;

  bool calculateAge = false;        // "Calculate a&ge using start date"
  bool skipWhenTimeIsOver = false;  // "Don't sho&w the reminder window when the time is over"
};

// A confirmed pattern, ready to store with ApplyRecurrence.
struct ConfirmedRecurrence {
  std::uint32_t recurrenceWord = 0;
  std::uint32_t intervalWord = 0;
  DateTime start;                   // moved onto the pattern's first occurrence
  bool ageFromStart = false;        // flag 0x800
  bool hasEndDate = false;          // flag 0x200
  DateTime endDate;                 // the end day at 00:00, when hasEndDate
  bool skipWhenTimeIsOver = false;  // flag 0x40
};

struct RecurrenceValidation {
  bool ok = false;
  ConfirmedRecurrence pattern;  // when ok
  // When refused: the text to show, empty when the user cancelled the
  // short-months warning (the dialog then just stays open), and the control
  // to focus.
  std::string message;
  RecurrenceField focus = RecurrenceField::kNone;
};

// Checks the fields in the dialog's order and works out the stored pattern.
// The warning about months shorter than the chosen day is asked here,
// through the platform message boxes, so a refusal or a confirmed pattern is
// always the whole answer; the duration is the event's own.
[[nodiscard]] RecurrenceValidation ValidateRecurrenceDialog(const RecurrenceDialogFields& fields,
                                                            const CEvent& event);

// Stores a confirmed pattern: SetRecurrence (which forgets last shown, the
// accepted mark and the end date), the moved start, then the dialog's flags.
void ApplyRecurrence(CEvent& event, const ConfirmedRecurrence& pattern);

// The fields the dialog opens with. The kind follows the event's pattern; an
// event without one opens as daily every 1 day, or weekly when
// `weeklyWithoutPattern` (the user's setting). Fields of the other kinds are
// prefilled from the start so that switching kinds offers its day, weekday
// and month. "&Remove recurrence" is enabled exactly when the event recurs.
[[nodiscard]] RecurrenceDialogFields InitialRecurrenceFields(const CEvent& event, bool weeklyWithoutPattern);

// "Recurrence - " followed by the event's type name.
[[nodiscard]] std::string RecurrenceDialogTitle(const CEvent& event);

// The weekday boxes follow the calendar's first day of the week
// (0 = Monday ... 6 = Sunday): the day of week (1 = Sunday ... 7 = Saturday)
// each of the seven boxes stands for, in order.
[[nodiscard]] std::array<int, 7> WeekdayBoxOrder(int firstDayOfWeek);

// The dialog's number fields: only digits, 1 to `maxDigits` of them.
// Returns -1 when the text is not such a number.
[[nodiscard]] int ParseDialogNumber(const std::string& text, int maxDigits);

}  // namespace nv
