#include "app/dateformats.h"

#include <QLocale>
#include <QString>

#include <cstdio>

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

[[nodiscard]] std::string Separator(const QString& text, const char* fallback) {
  const std::string s = text.toStdString();
  return s.empty() || s.size() > kMaxSeparatorLength ? fallback : s;
}

// The text between the first two fields of a Qt date or time format.
[[nodiscard]] QString FirstSeparator(const QString& format) {
  QString separator;
  bool afterField = false;
  bool inQuote = false;
  for (const QChar c : format) {
    if (c == QLatin1Char('\'')) {
      inQuote = !inQuote;
      continue;
    }
    if (!inQuote && c.isLetter()) {
      if (afterField && !separator.isEmpty()) return separator.trimmed().isEmpty() ? separator : separator.trimmed();
      afterField = true;
      continue;
    }
    if (afterField) separator += c;
  }
  return {};
}

[[nodiscard]] LocaleDateFacts::Order OrderOf(const QString& format) {
  const qsizetype d = format.indexOf(QLatin1Char('d'));
  const qsizetype m = format.indexOf(QLatin1Char('M'));
  const qsizetype y = format.indexOf(QLatin1Char('y'));
  if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d)) return LocaleDateFacts::Order::kYearMonthDay;
  if (d >= 0 && m >= 0 && d < m) return LocaleDateFacts::Order::kDayMonthYear;
  return LocaleDateFacts::Order::kMonthDayYear;
}

}  // namespace

LocaleDateFacts SystemLocaleDateFacts() { return LocaleDateFactsOf(QLocale::system()); }

LocaleDateFacts LocaleDateFactsOf(const QLocale& locale) {
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  const QString time = locale.timeFormat(QLocale::ShortFormat);
  LocaleDateFacts facts;
  facts.order = OrderOf(date);
  facts.fourDigitYear = date.contains(QStringLiteral("yyyy"));
  facts.dayLeadingZero = date.contains(QStringLiteral("dd"));
  facts.monthLeadingZero = date.contains(QStringLiteral("MM"));
  facts.clock24 = !time.contains(QStringLiteral("AP"), Qt::CaseInsensitive);
  facts.hourLeadingZero = time.contains(QStringLiteral("HH")) || time.contains(QStringLiteral("hh"));
  facts.dateSeparator = Separator(FirstSeparator(date), "/");
  facts.timeSeparator = Separator(FirstSeparator(time), ":");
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
