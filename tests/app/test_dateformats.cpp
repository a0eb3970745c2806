/*
 * Tests how locale date facts become strftime-like format strings, and the formatter that applies
 * them. Hand-built facts for four locales go through DateFormats::Build, and each derived string
 * is compared with the expected one. SetDateFormats installs one set as process-wide state that
 * FormatDateTimeShort reads, so each text case installs its set first and the fixture resets it
 * afterwards. Other tests feed the formatter raw patterns, and read facts straight from QLocale,
 * both alone and through Build down to the final title text.
 */
#include "app/dateformats.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <string>

#include "platform/testing/testplatform.h"

namespace nv {
namespace {

using Order = LocaleDateFacts::Order;

// Default-constructed facts are the US case: month first, no leading zeros, a 12-hour clock and
// "/" between numbers, as the first row of the format table shows.
LocaleDateFacts UnitedStates() { return LocaleDateFacts{}; }

LocaleDateFacts Germany() {
  LocaleDateFacts facts;
  facts.order = Order::kDayMonthYear;
  facts.dayLeadingZero = true;
  facts.monthLeadingZero = true;
  facts.clock24 = true;
  facts.hourLeadingZero = true;
  facts.dateSeparator = ".";
  return facts;
}

LocaleDateFacts Sweden() {
  LocaleDateFacts facts;
  facts.order = Order::kYearMonthDay;
  facts.dayLeadingZero = true;
  facts.monthLeadingZero = true;
  facts.clock24 = true;
  facts.dateSeparator = "-";
  facts.timeSeparator = ".";
  return facts;
}

// Leading zeros stay off for day and month but on for the hour, and the year has two digits, so
// the table expects "%#d/%#m/%y" next to "%I:%M %p".
LocaleDateFacts UnitedKingdomShortYear() {
  LocaleDateFacts facts;
  facts.order = Order::kDayMonthYear;
  facts.fourDigitYear = false;
  facts.hourLeadingZero = true;
  return facts;
}

class DateFormatsTest : public ::testing::Test {
 protected:
  // SetDateFormats is global, so every test leaves the default-built set behind for whatever runs
  // next.
  void TearDown() override { SetDateFormats(DateFormats::Build(LocaleDateFacts{})); }
  testing::TestPlatform platform_;  // English day and month names
};

// One row per locale, holding the expected Build results; a "#" after "%" drops the leading zero,
// and the neutral forms use "/" and ":" in place of the locale's separators.
struct FormatCase {
  const char* locale;
  LocaleDateFacts facts;
  const char* shortDate;
  const char* neutralShortDate;
  const char* dayMonth;
  const char* time;
  const char* neutralTime;
  const char* picker;
};

TEST_F(DateFormatsTest, FormatsFollowTheLocalesPreferences) {
  const FormatCase cases[] = {
      {"US", UnitedStates(), "%#m/%#d/%Y", "%#m/%#d/%Y", "%#m/%#d ", "%#I:%M %p", "%#I:%M %p",
       "h':'mm' 'AP"},
      {"DE", Germany(), "%d.%m.%Y", "%d/%m/%Y", "%d.%m ", "%H:%M", "%H:%M", "HH':'mm"},
      {"SE", Sweden(), "%Y-%m-%d", "%Y/%m/%d", "%m-%d ", "%#H.%M", "%#H:%M", "H':'mm"},
      {"GB", UnitedKingdomShortYear(), "%#d/%#m/%y", "%#d/%#m/%y", "%#d/%#m ", "%I:%M %p",
       "%I:%M %p", "hh':'mm' 'AP"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.locale);
    const DateFormats formats = DateFormats::Build(c.facts);
    EXPECT_EQ(formats.shortDate, c.shortDate);
    EXPECT_EQ(formats.neutralShortDate, c.neutralShortDate);
    EXPECT_EQ(formats.dayMonth, c.dayMonth);
    EXPECT_EQ(formats.time, c.time);
    EXPECT_EQ(formats.neutralTime, c.neutralTime);
    // The combined format is derived rather than listed: "%a ", the short date, a blank and the
    // time. For the German row that gives "%a %d.%m.%Y %H:%M".
    EXPECT_EQ(formats.weekdayDateTime, std::string("%a ") + c.shortDate + " " + c.time);
    EXPECT_EQ(formats.pickerPicture, c.picker);
  }
}

struct TextCase {
  const char* locale;
  LocaleDateFacts facts;
  DateTime t;
  bool dateOnlyAtMidnight;
  const char* expected;
};

TEST_F(DateFormatsTest, FormatDateTimeShortWritesWeekdayDateAndTime) {
  // The midnight rows show that the flag only matters at exactly 00:00. 00:30 and noon keep the
  // time, and DateTime(2009, 1, 7) without the flag prints "12:00 AM".
  const TextCase cases[] = {
      {"US morning", UnitedStates(), DateTime(2009, 1, 7, 9, 5), true, "Wed 1/7/2009 9:05 AM"},
      {"US afternoon", UnitedStates(), DateTime(2009, 1, 7, 13, 30), false, "Wed 1/7/2009 1:30 PM"},
      {"US noon", UnitedStates(), DateTime(2009, 1, 7, 12, 0), true, "Wed 1/7/2009 12:00 PM"},
      {"US half past midnight", UnitedStates(), DateTime(2009, 1, 7, 0, 30), true,
       "Wed 1/7/2009 12:30 AM"},
      {"US midnight, date only", UnitedStates(), DateTime(2009, 1, 7), true, "Wed 1/7/2009"},
      {"US midnight, with time", UnitedStates(), DateTime(2009, 1, 7), false,
       "Wed 1/7/2009 12:00 AM"},
      {"DE", Germany(), DateTime(2009, 1, 7, 9, 5), true, "Wed 07.01.2009 09:05"},
      {"SE", Sweden(), DateTime(2009, 11, 27, 9, 5), true, "Fri 2009-11-27 9.05"},
      {"GB", UnitedKingdomShortYear(), DateTime(2009, 1, 7, 21, 5), true, "Wed 7/1/09 09:05 PM"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.locale);
    // Each case installs its own set, because FormatDateTimeShort takes no formats argument.
    SetDateFormats(DateFormats::Build(c.facts));
    EXPECT_EQ(FormatDateTimeShort(c.t, c.dateOnlyAtMidnight), c.expected);
  }
}

TEST_F(DateFormatsTest, TheFormatterKnowsNamesNumbersAndEscapes) {
  const DateTime t(2009, 3, 1, 7, 4, 9);  // a Sunday
  const std::pair<const char*, const char*> cases[] = {
      {"%A %#d %B %Y", "Sunday 1 March 2009"},
      {"%a %d %b %y", "Sun 01 Mar 09"},
      {"%H:%M:%S", "07:04:09"},
      {"%#H:%M:%#S", "7:04:9"},
      {"%j/%w", "060/0"},
      {"100%% at %p", "100% at AM"},
      {"%Q stays, so does a lone %", "%Q stays, so does a lone %"},
      {"%#", "%#"},
  };
  // Unknown letters, a trailing "%" and "%#" alone are copied as written, while "%%" gives one
  // "%". "%j" counts days from 1 January, so 1 March 2009 is 31 + 28 + 1 = 060, and "%w" counts
  // Sunday as 0.
  for (const auto& [format, expected] : cases) EXPECT_EQ(FormatDateTime(format, t), expected) << format;
  // An invalid moment formats to the empty string, whatever the pattern.
  EXPECT_EQ(FormatDateTime("%d", DateTime::Invalid()), "");
}

// The facts come from the locale's own short formats.
TEST_F(DateFormatsTest, FactsAreReadFromTheLocalesShortFormats) {
  struct Case {
    const char* locale;
    Order order;
    bool dayLeadingZero;
    bool clock24;
    const char* dateSeparator;
    const char* timeSeparator;
  };
  const Case cases[] = {
      {"en_US", Order::kMonthDayYear, false, false, "/", ":"},
      {"de_DE", Order::kDayMonthYear, true, true, ".", ":"},
      {"sv_SE", Order::kYearMonthDay, true, true, "-", ":"},
      {"fi_FI", Order::kDayMonthYear, false, true, ".", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Facts come from a real QLocale, so these rows rest on Qt's locale data. The neutral
    // separators are the same "/" and ":" for every locale.
    const LocaleDateFacts facts = LocaleDateFactsOf(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(facts.order, c.order);
    EXPECT_EQ(facts.dayLeadingZero, c.dayLeadingZero);
    EXPECT_EQ(facts.clock24, c.clock24);
    EXPECT_EQ(facts.dateSeparator, c.dateSeparator);
    EXPECT_EQ(facts.timeSeparator, c.timeSeparator);
    EXPECT_EQ(facts.neutralDateSeparator, "/");
    EXPECT_EQ(facts.neutralTimeSeparator, ":");
  }
}

// A reminder's title written in the locale the program runs under; the C
// locale (LANG unset) has a textual short date whose blank must not become
// the separator between numbers.
TEST_F(DateFormatsTest, TitlesFollowTheLocaleTheProgramRunsUnder) {
  struct Case {
    const char* locale;
    const char* afternoon;  // Saturday 12 December 2026, 14:26
    const char* morning;    // Saturday 7 March 2026, 09:05
  };
  const Case cases[] = {
      {"C", "Sat 12/12/2026 14:26", "Sat 7/3/2026 09:05"},
      {"de_DE", "Sat 12.12.2026 14:26", "Sat 07.03.2026 09:05"},
      {"en_US", "Sat 12/12/2026 2:26 PM", "Sat 3/7/2026 9:05 AM"},
      {"en_GB", "Sat 12/12/2026 14:26", "Sat 07/03/2026 09:05"},
      {"fr_FR", "Sat 12/12/2026 14:26", "Sat 07/03/2026 09:05"},
      {"ja_JP", "Sat 2026/12/12 14:26", "Sat 2026/03/07 9:05"},
      // Blanks after the separators and the year first.
      {"hu_HU", "Sat 2026.12.12 14:26", "Sat 2026.03.07 9:05"},
      // Quoted letters after the fields are not separators.
      {"bg_BG", "Sat 12.12.2026 14:26", "Sat 7.03.2026 9:05"},
      // AM/PM before the hour: the time separator is still the one between
      // hours and minutes.
      {"ko_KR", "Sat 2026.12.12 2:26 \xEC\x98\xA4\xED\x9B\x84", "Sat 2026.3.7 9:05 \xEC\x98\xA4\xEC\xA0\x84"},
      // Direction marks around the slashes are dropped.
      {"ar_EG", "Sat 12/12/2026 2:26 \xD9\x85", "Sat 7/3/2026 9:05 \xD8\xB5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Goes from locale through Build to the title, with the time always shown because
    // dateOnlyAtMidnight is false.
    SetDateFormats(DateFormats::Build(LocaleDateFactsOf(QLocale(QString::fromLatin1(c.locale)))));
    EXPECT_EQ(FormatDateTimeShort(DateTime(2026, 12, 12, 14, 26), false), c.afternoon);
    EXPECT_EQ(FormatDateTimeShort(DateTime(2026, 3, 7, 9, 5), false), c.morning);
  }
}

}  // namespace
}  // namespace nv
