#include "app/dateformats.h"

#include <QLocale>
#include <QString>

#include <cstdio>
#include <vector>

#include "platform/api/services.h"

namespace nv {

namespace {

// A user separator longer than this is not a separator but a phrase; the
// default is used instead.
constexpr std::size_t kMaxSeparatorLength = 3;
constexpr int kHoursPerHalfDay = 12;

constexpr const char* kEnglishDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
constexpr const char* kEnglishMonths[] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};

DateFormats& Formats() {
  static DateFormats formats = DateFormats::Build(LocaleDateFacts{});
  return formats;
}

[[nodiscard]] std::string DayPart(const LocaleDateFacts& f) { return f.dayLeadingZero ? "%d" : "%#d"; }
[[nodiscard]] std::string MonthPart(const LocaleDateFacts& f) {
  return f.monthLeadingZero ? "%m" : "%#m";
}
[[nodiscard]] std::string YearPart(const LocaleDateFacts& f) { return f.fourDigitYear ? "%Y" : "%y"; }

[[nodiscard]] std::string DateFormat(const LocaleDateFacts& f, const std::string& separator) {
  const std::string d = DayPart(f);
  const std::string m = MonthPart(f);
  const std::string y = YearPart(f);
  switch (f.order) {
    case LocaleDateFacts::Order::kDayMonthYear: return d + separator + m + separator + y;
    case LocaleDateFacts::Order::kYearMonthDay: return y + separator + m + separator + d;
    case LocaleDateFacts::Order::kMonthDayYear: break;
  }
  return m + separator + d + separator + y;
}

[[nodiscard]] std::string TimeFormat(const LocaleDateFacts& f, const std::string& separator) {
  if (f.clock24) return (f.hourLeadingZero ? "%H" : "%#H") + separator + "%M";
  return (f.hourLeadingZero ? "%I" : "%#I") + separator + "%M %p";
}

[[nodiscard]] std::string PickerPicture(const LocaleDateFacts& f) {
  const std::string separator = "'" + f.neutralTimeSeparator + "'";
  if (f.clock24) return (f.hourLeadingZero ? "HH" : "H") + separator + "mm";
  return (f.hourLeadingZero ? "hh" : "h") + separator + "mm' 'AP";
}

[[nodiscard]] std::string Number(int value, bool leadingZero, int width = 2) {
  char text[16];
  if (leadingZero) {
    std::snprintf(text, sizeof text, "%0*d", width, value);
  } else {
    std::snprintf(text, sizeof text, "%d", value);
  }
  return text;
}

[[nodiscard]] std::string DayName(int dayOfWeek, bool abbreviated) {
  if (const platform::LocaleInfo* locale = platform::Current().locale) {
    std::string name = locale->DayName(dayOfWeek, abbreviated);
    if (!name.empty()) return name;
  }
  const std::string english = kEnglishDays[dayOfWeek - 1];
  return abbreviated ? english.substr(0, 3) : english;
}

[[nodiscard]] std::string MonthName(int month, bool abbreviated) {
  if (const platform::LocaleInfo* locale = platform::Current().locale) {
    std::string name = locale->MonthName(month, abbreviated);
    if (!name.empty()) return name;
  }
  const std::string english = kEnglishMonths[month - 1];
  return abbreviated ? english.substr(0, 3) : english;
}

[[nodiscard]] int TwelveHour(int hour) {
  const int h = hour % kHoursPerHalfDay;
  return h == 0 ? kHoursPerHalfDay : h;
}

// One conversion; `noZero` is the "#" flag.
[[nodiscard]] std::string Conversion(char c, bool noZero, const DateTime& t) {
  const bool zero = !noZero;
  switch (c) {
    case 'd': return Number(t.Day(), zero);
    case 'm': return Number(t.Month(), zero);
    case 'y': return Number(t.Year() % 100, zero);
    case 'Y': return Number(t.Year(), false);
    case 'H': return Number(t.Hour(), zero);
    case 'I': return Number(TwelveHour(t.Hour()), zero);
    case 'M': return Number(t.Minute(), zero);
    case 'S': return Number(t.Second(), zero);
    case 'j': return Number(t.DayOfYear(), zero, 3);
    case 'w': return Number(t.DayOfWeek() - 1, false);
    case 'a': return DayName(t.DayOfWeek(), true);
    case 'A': return DayName(t.DayOfWeek(), false);
    case 'b': return MonthName(t.Month(), true);
    case 'B': return MonthName(t.Month(), false);
    case 'p': return t.Hour() < kHoursPerHalfDay ? GetDateFormats().amText : GetDateFormats().pmText;
    case '%': return "%";
    default: return std::string("%") + c;  // unknown: kept as written
  }
}

// One run of a Qt date or time format: a field ("dd", "MMM", "h") or the
// literal text between two fields, quotes removed.
struct FormatRun {
  QChar letter;  // the field letter, or null for literal text
  qsizetype length = 0;
  QString text;
};

[[nodiscard]] std::vector<FormatRun> SplitFormat(const QString& format) {
  std::vector<FormatRun> runs;
  bool inQuote = false;
  for (const QChar c : format) {
    if (c == QLatin1Char('\'')) {
      inQuote = !inQuote;
      continue;
    }
    const bool field = !inQuote && c.isLetter();
    FormatRun* last = runs.empty() ? nullptr : &runs.back();
    if (field && last && last->letter == c) {
      ++last->length;
    } else if (!field && last && last->letter.isNull()) {
      last->text += c;
    } else {
      runs.push_back(field ? FormatRun{c, 1, {}} : FormatRun{QChar(), 0, QString(c)});
    }
  }
  return runs;
}

// Day, month and year as numbers; "ddd" and "dddd" are weekday names and do
// not take part in the order.
[[nodiscard]] bool IsDateField(const FormatRun& run) {
  if (run.letter == QLatin1Char('d')) return run.length <= 2;
  return run.letter == QLatin1Char('M') || run.letter == QLatin1Char('y');
}

[[nodiscard]] bool IsHourField(const FormatRun& run) {
  return run.letter == QLatin1Char('h') || run.letter == QLatin1Char('H');
}

[[nodiscard]] const FormatRun* FindField(const std::vector<FormatRun>& runs, QChar letter) {
  for (const FormatRun& run : runs) {
    if (run.letter == letter && (letter != QLatin1Char('d') || run.length <= 2)) return &run;
  }
  return nullptr;
}

// The literal text between the first field that `first` accepts and the
// next field that `second` accepts.
template <typename FirstField, typename SecondField>
[[nodiscard]] QString TextBetween(const std::vector<FormatRun>& runs, FirstField first,
                                  SecondField second) {
  QString between;
  bool afterFirst = false;
  for (const FormatRun& run : runs) {
    if (!afterFirst) {
      afterFirst = first(run);
    } else if (run.letter.isNull()) {
      between += run.text;
    } else if (second(run)) {
      return between;
    }
  }
  return {};
}

// The locale's separator with blanks and direction marks taken away. Only
// punctuation makes a separator: C's "d MMM yyyy" has a blank between its
// fields, which between numbers would read as "12 12 2026"; a letter or a
// phrase is no separator either. Those give the fallback.
[[nodiscard]] std::string Separator(const QString& text, const char* fallback) {
  QString kept;
  for (const QChar c : text) {
    if (c.isSpace() || c.category() == QChar::Other_Format) continue;
    if (c.isLetterOrNumber()) return fallback;
    kept += c;
  }
  const std::string s = kept.toStdString();
  return s.empty() || s.size() > kMaxSeparatorLength ? fallback : s;
}

[[nodiscard]] LocaleDateFacts::Order OrderOf(const std::vector<FormatRun>& runs) {
  for (const FormatRun& run : runs) {
    if (!IsDateField(run)) continue;
    if (run.letter == QLatin1Char('y')) return LocaleDateFacts::Order::kYearMonthDay;
    if (run.letter == QLatin1Char('d')) return LocaleDateFacts::Order::kDayMonthYear;
    return LocaleDateFacts::Order::kMonthDayYear;
  }
  return LocaleDateFacts::Order::kMonthDayYear;
}

// In Qt's formats the AM/PM field, not the case of the hour, makes a 12-hour
// clock: "h" without it counts to 23.
[[nodiscard]] bool HasAmPm(const std::vector<FormatRun>& runs) {
  for (const FormatRun& run : runs) {
    if (run.letter == QLatin1Char('A') || run.letter == QLatin1Char('a')) return true;
  }
  return false;
}

// "MM" is a number with a leading zero; "MMM" and longer are month names,
// which say nothing about zeros, so the number goes without one.
[[nodiscard]] bool HasLeadingZero(const FormatRun* field) { return field && field->length == 2; }

}  // namespace

LocaleDateFacts SystemLocaleDateFacts() { return LocaleDateFactsOf(QLocale::system()); }

LocaleDateFacts LocaleDateFactsOf(const QLocale& locale) {
  const std::vector<FormatRun> date = SplitFormat(locale.dateFormat(QLocale::ShortFormat));
  const std::vector<FormatRun> time = SplitFormat(locale.timeFormat(QLocale::ShortFormat));
  const FormatRun* hour = FindField(time, QLatin1Char('H'));
  if (!hour) hour = FindField(time, QLatin1Char('h'));
  LocaleDateFacts facts;
  facts.order = OrderOf(date);
  // Short formats often shorten the year to two digits ("dd.MM.yy"); reminders
  // carry birth dates and anniversaries a century apart, where "12.12.26"
  // could be either, so the year is always written in full.
  facts.fourDigitYear = true;
  facts.dayLeadingZero = HasLeadingZero(FindField(date, QLatin1Char('d')));
  facts.monthLeadingZero = HasLeadingZero(FindField(date, QLatin1Char('M')));
  facts.clock24 = !HasAmPm(time);
  facts.hourLeadingZero = HasLeadingZero(hour);
  facts.dateSeparator = Separator(TextBetween(date, IsDateField, IsDateField), "/");
  const auto isMinute = [](const FormatRun& run) { return run.letter == QLatin1Char('m'); };
  facts.timeSeparator = Separator(TextBetween(time, IsHourField, isMinute), ":");
  // The neutral separators do not depend on the user; these are the ones
  // that every reader of our texts accepts.
  facts.neutralDateSeparator = "/";
  facts.neutralTimeSeparator = ":";
  if (!locale.amText().isEmpty()) facts.amText = locale.amText().toStdString();
  if (!locale.pmText().isEmpty()) facts.pmText = locale.pmText().toStdString();
  return facts;
}

DateFormats DateFormats::Build(const LocaleDateFacts& facts) {
  DateFormats f;
  f.shortDate = DateFormat(facts, facts.dateSeparator);
  f.neutralShortDate = DateFormat(facts, facts.neutralDateSeparator);
  const bool dayFirst = facts.order == LocaleDateFacts::Order::kDayMonthYear;
  f.dayMonth = dayFirst ? DayPart(facts) + facts.dateSeparator + MonthPart(facts) + " "
                        : MonthPart(facts) + facts.dateSeparator + DayPart(facts) + " ";
  f.time = TimeFormat(facts, facts.timeSeparator);
  f.neutralTime = TimeFormat(facts, facts.neutralTimeSeparator);
  f.weekdayDateTime = "%a " + f.shortDate + " " + f.time;
  f.pickerPicture = PickerPicture(facts);
  f.amText = facts.amText;
  f.pmText = facts.pmText;
  return f;
}

const DateFormats& GetDateFormats() { return Formats(); }

void SetDateFormats(const DateFormats& formats) { Formats() = formats; }

std::string FormatDateTime(const std::string& format, const DateTime& t) {
  if (!t.IsValid()) return {};
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    bool noZero = false;
    if (format[i + 1] == '#' && i + 2 < format.size()) {
      noZero = true;
      ++i;
    }
    out += Conversion(format[i + 1], noZero, t);
    ++i;
  }
  return out;
}

std::string FormatDateTimeShort(const DateTime& t, bool dateOnlyAtMidnight) {
  const bool midnight = t.IsValid() && t.Hour() == 0 && t.Minute() == 0 && t.Second() == 0;
  if (dateOnlyAtMidnight && midnight) return FormatDateTime("%a " + GetDateFormats().shortDate, t);
  return FormatDateTime(GetDateFormats().weekdayDateTime, t);
}

std::string FormatShortDate(const DateTime& t) { return FormatDateTime(GetDateFormats().shortDate, t); }

std::string FormatNeutralShortDate(const DateTime& t) {
  return FormatDateTime(GetDateFormats().neutralShortDate, t);
}

std::string FormatTime(const DateTime& t) { return FormatDateTime(GetDateFormats().time, t); }

std::string FormatNeutralTime(const DateTime& t) {
  return FormatDateTime(GetDateFormats().neutralTime, t);
}

}  // namespace nv
