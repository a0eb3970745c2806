#pragma once

// The process-wide date and time formats, built once from the user's locale
// when the frame is created, and the formatter that expands them.
//
// The formats are strftime-style strings with one extension the locale's
// preferences need: "#" after "%" drops the leading zero of a number
// ("%#d" gives "7", "%d" gives "07"). We expand them ourselves rather than
// through the C library so the "#" flag, the day and month names and the
// AM/PM texts come from the same locale on every system.

#include <string>

#include "core/datetime.h"

class QLocale;

namespace nv {

// The user's preferences for writing dates and times.
struct LocaleDateFacts {
  enum class Order { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };

  Order order = Order::kMonthDayYear;
  bool fourDigitYear = true;
  bool dayLeadingZero = false;
  bool monthLeadingZero = false;
  bool clock24 = false;
  bool hourLeadingZero = false;
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  // Separators independent of the user's choice, for texts that programs read
  // back (the date-time picker's picture, exported columns).
  std::string neutralDateSeparator = "/";
  std::string neutralTimeSeparator = ":";
  std::string amText = "AM";
  std::string pmText = "PM";
};

// Reads the facts from the desktop's locale, or from `locale`: its short
// date and time formats tell the order, the separators and the zeros.
[[nodiscard]] LocaleDateFacts SystemLocaleDateFacts();
[[nodiscard]] LocaleDateFacts LocaleDateFactsOf(const QLocale& locale);

struct DateFormats {
  std::string shortDate;         // "%#m/%#d/%Y"
  std::string neutralShortDate;  // the same with the neutral separator
  std::string dayMonth;          // "%#m/%#d " (trailing blank on purpose)
  std::string time;              // "%#I:%M %p"
  std::string neutralTime;
  std::string weekdayDateTime;   // "%a " + short date + " " + time
  // The display format of time-picker controls (QDateTimeEdit), with the
  // neutral separator quoted: "h':'mm' 'AP".
  std::string pickerPicture;
  std::string amText = "AM";
  std::string pmText = "PM";

  [[nodiscard]] static DateFormats Build(const LocaleDateFacts& facts);
};

// The formats in use; until SetDateFormats runs they are those of the default
// facts (United States style).
[[nodiscard]] const DateFormats& GetDateFormats();
void SetDateFormats(const DateFormats& formats);

// Expands `format` for `t`: %d %m %y %Y %H %I %M %S with the "#" flag, %a %A
// %b %B (names from the platform locale), %p, %j, %w and %%. An invalid `t`
// gives an empty text.
[[nodiscard]] std::string FormatDateTime(const std::string& format, const DateTime& t);

// With `dateOnlyAtMidnight` and a time of exactly 00:00: "%a " + short date;
// otherwise weekday, date and time.
[[nodiscard]] std::string FormatDateTimeShort(const DateTime& t, bool dateOnlyAtMidnight);
[[nodiscard]] std::string FormatShortDate(const DateTime& t);
[[nodiscard]] std::string FormatNeutralShortDate(const DateTime& t);
[[nodiscard]] std::string FormatTime(const DateTime& t);
[[nodiscard]] std::string FormatNeutralTime(const DateTime& t);

}  // namespace nv
