/*
 * Tests how the recurrence dialog's fields become a confirmed pattern. ValidateRecurrenceDialog
 * either returns a recurrence word, an interval word and a possibly moved start, or refuses with a
 * message and the field to focus. Every case starts from ValidFields and changes only what it
 * tests. The fixture's TestPlatform records message boxes and returns preset answers, so a test
 * can script the question asked for days above 28 and check that refusals show no box. The
 * remaining tests cover ApplyRecurrence, InitialRecurrenceFields, reopening a stored pattern
 * unchanged, the weekday box order and ParseDialogNumber.
 */
#include "core/recurrencevalidation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/event.h"
#include "core/recurrence.h"
#include "platform/testing/testplatform.h"

namespace nv {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;

// Bit 0 is not a weekday: Sunday starts at 0x2. That is why the refusal case that sets weekdayBits
// to 0x1 counts as no weekday ticked.
constexpr std::uint32_t kSun = 0x2, kMon = 0x4, kWed = 0x10, kThu = 0x20, kFri = 0x40;
// List positions: weekdays Monday 0 ... Sunday 6, ordinals first 0 ... last 4.
constexpr int kMondayChoice = 0, kThursdayChoice = 3, kFridayChoice = 4, kSundayChoice = 6;
// kFourthChoice is 3 because the ordinal list has five entries, first through last, and the last
// one is 4.
constexpr int kFirstChoice = 0, kFourthChoice = 3, kLastChoice = 4;
// Month lists are zero-based, but At() takes one-based months. So kNovember is 10, and the
// last-Sunday case's yearlyOrdinalMonth of 11 is December.
constexpr int kJanuary = 0, kFebruary = 1, kMarch = 2, kApril = 3, kNovember = 10;

// Seconds are always zero. A date that cannot exist is built directly with DateTime in the refusal
// cases, not through this helper.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
  return DateTime(year, month, day, hour, minute, 0);
}

// Wednesday 14 January 2009 at 10:30, every field of every kind filled in
// validly, so each case changes only what it is about.
RecurrenceDialogFields ValidFields(RecurrenceKind kind) {
  RecurrenceDialogFields fields;
  fields.kind = kind;
  fields.dailyInterval = "1";
  fields.weeklyInterval = "1";
  // Wednesday is the start date's own weekday, so a weekly pattern built from these fields keeps
  // the start unmoved.
  fields.weekdayBits = kWed;
  // Equal to the start's day, so the monthly-on-a-day case with no other edit keeps 14 January.
  fields.monthlyDay = "14";
  fields.monthlyDayInterval = "1";
  // First Monday is the default ordinal choice. The first-Monday case relies on it and sets only
  // the interval and start.
  fields.monthlyOrdinal = kFirstChoice;
  fields.monthlyWeekday = kMondayChoice;
  fields.monthlyOrdinalInterval = "1";
  fields.yearlyMonth = kJanuary;
  fields.yearlyDay = "14";
  fields.yearlyOrdinal = kFirstChoice;
  fields.yearlyWeekday = kMondayChoice;
  fields.yearlyOrdinalMonth = kJanuary;
  fields.startDate = At(2009, 1, 14);
  // Only the time of day is read from this field. Every expected start carries 10:30 from it,
  // combined with startDate's day.
  fields.startTime = At(1899, 12, 30, 10, 30);
  return fields;
}

// Event() builds a fresh "Meeting" event whose 30-minute duration is shorter than any kind's
// shortest period. So the duration check never interferes unless a test replaces it.
class RecurrenceValidationTest : public ::testing::Test {
 protected:
  CEvent Event() const {
    CEvent event;
    event.typeName = "Meeting";
    event.duration = MakeTimeSetting(kUnitMinutes, 30);
    return event;
  }
  // Tests preset answers on its messageBoxes before a validation and read back the boxes that were
  // shown.
  testing::TestPlatform platform_;
};

TEST_F(RecurrenceValidationTest, ConfirmedPatterns) {
  // One table row per pattern: the edit applied on top of valid daily fields, then the expected
  // recurrence word, interval word and start. Each edit sets the kind itself because the base
  // fields are always daily.
  struct Case {
    const char* what;
    std::function<void(RecurrenceDialogFields&)> edit;
    std::uint32_t word;
    std::uint32_t interval;
    DateTime start;
  } const cases[] = {
      {"daily every 999 days keeps the start", [](auto& f) { f.kind = RecurrenceKind::kDaily, f.dailyInterval = "999"; },
       0x1100, 999, At(2009, 1, 14, 10, 30)},
      {"weekly: the start moves on to the next ticked weekday",
       [](auto& f) { f.kind = RecurrenceKind::kWeekly, f.weeklyInterval = "2", f.weekdayBits = kMon | kFri; },
       0x1200 | kMon | kFri, 2, At(2009, 1, 16, 10, 30)},
      {"weekly: six days on at most, to the Sunday ending the week",
       [](auto& f) {
         // The start is Monday 12 with only Sunday ticked. The next ticked day is Sunday 18, six
         // days on, which is the furthest a weekly start can move.
         f.kind = RecurrenceKind::kWeekly, f.weekdayBits = kSun, f.startDate = At(2009, 1, 12);
       },
       0x1200 | kSun, 1, At(2009, 1, 18, 10, 30)},
      {"weekly: a ticked start weekday stays",
       [](auto& f) { f.kind = RecurrenceKind::kWeekly, f.weekdayBits = kWed | kThu; }, 0x1200 | kWed | kThu, 1,
       At(2009, 1, 14, 10, 30)},
      {"monthly day 31 started in April becomes 30 April",
       [](auto& f) {
         // April has 30 days, so a start on 10 April moves to 30 April. The interval word still
         // records 31, so months with 31 days keep their 31st.
         f.kind = RecurrenceKind::kMonthly, f.monthlyDay = "31", f.startDate = At(2009, 4, 10);
       },
       0x1400, MakeIntervalWord(31, 1), At(2009, 4, 30, 10, 30)},
      {"monthly day already past this month moves N months on",
       [](auto& f) {
         // Day 5 has passed when the start is 20 January. The start moves by the interval of 3
         // months to 5 April, not to 5 February.
         f.kind = RecurrenceKind::kMonthly, f.monthlyDay = "5", f.monthlyDayInterval = "3",
         f.startDate = At(2009, 1, 20);
       },
       0x1400, MakeIntervalWord(5, 3), At(2009, 4, 5, 10, 30)},
      {"monthly day equal to the start's day stays, whatever the time",
       [](auto& f) { f.kind = RecurrenceKind::kMonthly; }, 0x1400, MakeIntervalWord(14, 1), At(2009, 1, 14, 10, 30)},
      {"last Friday already past in January: February's, D follows it",
       [](auto& f) {
         // January 2009's last Friday is the 30th, before the 31 January start, so February's last
         // Friday, the 27th, is taken. The interval word records 27 as its day.
         f.kind = RecurrenceKind::kMonthly, f.monthlyVariant = MonthlyVariant::kOrdinalWeekday,
         f.monthlyOrdinal = kLastChoice, f.monthlyWeekday = kFridayChoice, f.startDate = At(2009, 1, 31);
       },
       0x2400 | kOrdinalLast | kFri, MakeIntervalWord(27, 1), At(2009, 2, 27, 10, 30)},
      {"first Monday on the start's own day stays",
       [](auto& f) {
         // 5 January 2009 is itself the first Monday, so the start stays. The interval of 6 goes
         // into the interval word next to day 5.
         f.kind = RecurrenceKind::kMonthly, f.monthlyVariant = MonthlyVariant::kOrdinalWeekday,
         f.monthlyOrdinalInterval = "6", f.startDate = At(2009, 1, 5);
       },
       0x2400 | kOrdinalFirst | kMon, MakeIntervalWord(5, 6), At(2009, 1, 5, 10, 30)},
      {"yearly date earlier in the year moves the start back",
       [](auto& f) { f.kind = RecurrenceKind::kYearly, f.yearlyMonth = kMarch, f.yearlyDay = "3"; }, 0x1800, 1,
       At(2009, 3, 3, 10, 30)},
      {"yearly ordinal already past this year: next year's",
       [](auto& f) {
         // The fourth Thursday of November 2009 is the 26th, already past on the 28th. The start
         // moves a year to the fourth Thursday of November 2010, the 25th. The yearly ordinal
         // interval is always 12.
         f.kind = RecurrenceKind::kYearly, f.yearlyVariant = YearlyVariant::kOrdinalWeekday,
         f.yearlyOrdinal = kFourthChoice, f.yearlyWeekday = kThursdayChoice, f.yearlyOrdinalMonth = kNovember,
         f.startDate = At(2009, 11, 28);
       },
       0x2800 | kOrdinalFourth | kThu, 12, At(2010, 11, 25, 10, 30)},
      {"yearly ordinal in February from a start on the 31st",
       [](auto& f) {
         // The first Monday of February 2009 is the 2nd. Moving from a start on 31 January must
         // land on it, not on a clamped or overflowing day.
         f.kind = RecurrenceKind::kYearly, f.yearlyVariant = YearlyVariant::kOrdinalWeekday,
         f.yearlyOrdinalMonth = kFebruary, f.startDate = At(2009, 1, 31);
       },
       0x2800 | kOrdinalFirst | kMon, 12, At(2009, 2, 2, 10, 30)},
      {"last Sunday of the year, across the year end",
       [](auto& f) {
         // The last Sunday of December 2009 is the 27th, before the 31st start. So the start
         // crosses into 2010 to 26 December.
         f.kind = RecurrenceKind::kYearly, f.yearlyVariant = YearlyVariant::kOrdinalWeekday,
         f.yearlyOrdinal = kLastChoice, f.yearlyWeekday = kSundayChoice, f.yearlyOrdinalMonth = 11,
         f.startDate = At(2009, 12, 31);
       },
       0x2800 | kOrdinalLast | kSun, 12, At(2010, 12, 26, 10, 30)},
  };
  // Each case gets fresh fields, so one edit cannot leak into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecurrenceDialogFields fields = ValidFields(RecurrenceKind::kDaily);
    c.edit(fields);
    const RecurrenceValidation result = ValidateRecurrenceDialog(fields, Event());
    // ASSERT stops this case when validation refuses, and prints the refusal message instead of
    // comparing an empty pattern.
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.pattern.recurrenceWord, c.word);
    EXPECT_EQ(result.pattern.intervalWord, c.interval);
    EXPECT_EQ(result.pattern.start, c.start);
  }
}

TEST_F(RecurrenceValidationTest, RefusalsNameTheFieldToFocus) {
  // Copied into a std::string once, so every table row and the comparison at the end use string
  // equality.
  const std::string notValid = kPatternNotValidText;
  // One table row per refusal: the kind the fields start from, one edit, the field expected to
  // take focus and the expected message. The start date 30 February and the hour 25 stand for
  // unreadable date and time inputs. "000" is refused as zero. "1000" and weekly "100" exceed the
  // digit limits, which are three digits for daily and two for weekly. "-1" is not digits. 29
  // February is refused even in 2008, a leap year.
  struct Case {
    const char* what;
    RecurrenceKind kind;
    std::function<void(RecurrenceDialogFields&)> edit;
    RecurrenceField focus;
    std::string message;
  } const cases[] = {
      {"no start date", RecurrenceKind::kDaily, [](auto& f) { f.startDate = DateTime(2009, 2, 30); },
       RecurrenceField::kStartDate, notValid},
      {"no start time", RecurrenceKind::kDaily, [](auto& f) { f.startTime = DateTime(2009, 1, 1, 25, 0); },
       RecurrenceField::kStartTime, notValid},
      {"daily interval empty", RecurrenceKind::kDaily, [](auto& f) { f.dailyInterval = ""; },
       RecurrenceField::kDailyInterval, notValid},
      {"daily interval zero", RecurrenceKind::kDaily, [](auto& f) { f.dailyInterval = "000"; },
       RecurrenceField::kDailyInterval, notValid},
      {"daily interval of four digits", RecurrenceKind::kDaily, [](auto& f) { f.dailyInterval = "1000"; },
       RecurrenceField::kDailyInterval, notValid},
      {"daily interval not a number", RecurrenceKind::kDaily, [](auto& f) { f.dailyInterval = "-1"; },
       RecurrenceField::kDailyInterval, notValid},
      {"weekly interval of three digits", RecurrenceKind::kWeekly, [](auto& f) { f.weeklyInterval = "100"; },
       RecurrenceField::kWeeklyInterval, notValid},
      {"weekly without a weekday", RecurrenceKind::kWeekly, [](auto& f) { f.weekdayBits = 0x1; },
       RecurrenceField::kWeekdayBoxes, notValid},
      {"monthly day 0", RecurrenceKind::kMonthly, [](auto& f) { f.monthlyDay = "0"; }, RecurrenceField::kMonthlyDay,
       notValid},
      {"monthly day 32", RecurrenceKind::kMonthly, [](auto& f) { f.monthlyDay = "32"; },
       RecurrenceField::kMonthlyDay, notValid},
      {"monthly interval 0", RecurrenceKind::kMonthly, [](auto& f) { f.monthlyDayInterval = "0"; },
       RecurrenceField::kMonthlyDayInterval, notValid},
      {"monthly ordinal not chosen", RecurrenceKind::kMonthly,
       [](auto& f) { f.monthlyVariant = MonthlyVariant::kOrdinalWeekday, f.monthlyOrdinal = kNoChoice; },
       RecurrenceField::kMonthlyOrdinal, notValid},
      {"monthly weekday not chosen", RecurrenceKind::kMonthly,
       [](auto& f) { f.monthlyVariant = MonthlyVariant::kOrdinalWeekday, f.monthlyWeekday = kNoChoice; },
       RecurrenceField::kMonthlyWeekday, notValid},
      {"monthly ordinal interval empty", RecurrenceKind::kMonthly,
       [](auto& f) { f.monthlyVariant = MonthlyVariant::kOrdinalWeekday, f.monthlyOrdinalInterval = ""; },
       RecurrenceField::kMonthlyOrdinalInterval, notValid},
      {"yearly month not chosen", RecurrenceKind::kYearly, [](auto& f) { f.yearlyMonth = kNoChoice; },
       RecurrenceField::kYearlyMonth, notValid},
      {"yearly 29 February, even in a leap year", RecurrenceKind::kYearly,
       [](auto& f) { f.yearlyMonth = kFebruary, f.yearlyDay = "29", f.startDate = At(2008, 1, 1); },
       RecurrenceField::kYearlyDay, notValid},
      {"yearly 31 April", RecurrenceKind::kYearly, [](auto& f) { f.yearlyMonth = kApril, f.yearlyDay = "31"; },
       RecurrenceField::kYearlyDay, notValid},
      {"yearly ordinal not chosen", RecurrenceKind::kYearly,
       [](auto& f) { f.yearlyVariant = YearlyVariant::kOrdinalWeekday, f.yearlyOrdinal = kNoChoice; },
       RecurrenceField::kYearlyOrdinal, notValid},
      {"yearly weekday not chosen", RecurrenceKind::kYearly,
       [](auto& f) { f.yearlyVariant = YearlyVariant::kOrdinalWeekday, f.yearlyWeekday = kNoChoice; },
       RecurrenceField::kYearlyWeekday, notValid},
      {"yearly ordinal month not chosen", RecurrenceKind::kYearly,
       [](auto& f) { f.yearlyVariant = YearlyVariant::kOrdinalWeekday, f.yearlyOrdinalMonth = kNoChoice; },
       RecurrenceField::kYearlyOrdinalMonth, notValid},
      {"end date the day before the start", RecurrenceKind::kDaily,
       [](auto& f) { f.endsOnDate = true, f.endDate = At(2009, 1, 13); }, RecurrenceField::kEndDate,
       kEndBeforeStartText},
      {"end date before the moved start", RecurrenceKind::kWeekly,
       [](auto& f) { f.weekdayBits = kFri, f.endsOnDate = true, f.endDate = At(2009, 1, 15); },
       RecurrenceField::kEndDate, kEndBeforeStartText},
      {"no end date", RecurrenceKind::kDaily, [](auto& f) { f.endsOnDate = true, f.endDate = DateTime(2009, 13, 1); },
       RecurrenceField::kEndDate, kEndBeforeStartText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The kind comes from the table because the base fields differ per kind only in which group of
    // fields the validator reads.
    RecurrenceDialogFields fields = ValidFields(c.kind);
    c.edit(fields);
    // The event is rebuilt per case with its 30-minute duration, so only the edited field can
    // cause the refusal.
    const RecurrenceValidation result = ValidateRecurrenceDialog(fields, Event());
    // All refusals are expected to return ok false, and the message is compared as text rather
    // than shown.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.focus, c.focus);
    EXPECT_EQ(result.message, c.message);
  }
  // None of the refusals shows a message box. The dialog itself is left to show result.message.
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
}

// A meeting that lasts as long as its period would overlap the next one.
TEST_F(RecurrenceValidationTest, DurationMustBeShorterThanTheShortestPeriod) {
  // Expected outcomes, row by row. Daily allows 23 hours, but one day equals the period and is
  // refused, unless the interval is 2. Monday and Friday every two weeks refuses 3 days, because
  // Friday to Monday is three days whatever the interval. Monthly refuses 4 weeks, the length of a
  // 28-day February. Yearly allows 47 weeks but refuses 48.
  struct Case {
    RecurrenceKind kind;
    std::function<void(RecurrenceDialogFields&)> edit;
    TimeSetting duration;
    bool ok;
    RecurrenceField focus;
  } const cases[] = {
      {RecurrenceKind::kDaily, [](auto&) {}, MakeTimeSetting(kUnitHours, 23), true, RecurrenceField::kNone},
      {RecurrenceKind::kDaily, [](auto&) {}, MakeTimeSetting(kUnitDays, 1), false, RecurrenceField::kDailyInterval},
      {RecurrenceKind::kDaily, [](auto& f) { f.dailyInterval = "2"; }, MakeTimeSetting(kUnitDays, 1), true,
       RecurrenceField::kNone},
      // Monday and Friday every two weeks: 3 days counts, as for every week.
      {RecurrenceKind::kWeekly, [](auto& f) { f.weeklyInterval = "2", f.weekdayBits = kMon | kFri; },
       MakeTimeSetting(kUnitDays, 3), false, RecurrenceField::kWeekdayBoxes},
      {RecurrenceKind::kMonthly, [](auto&) {}, MakeTimeSetting(kUnitWeeks, 4), false,
       RecurrenceField::kMonthlyDayInterval},
      {RecurrenceKind::kYearly, [](auto&) {}, MakeTimeSetting(kUnitWeeks, 47), true, RecurrenceField::kNone},
      {RecurrenceKind::kYearly, [](auto&) {}, MakeTimeSetting(kUnitWeeks, 48), false, RecurrenceField::kYearlyMonth},
  };
  for (const Case& c : cases) {
    // The kind prints as its underlying integer and the duration as a hex TimeSetting, since
    // neither has a printer.
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " duration " << std::hex << c.duration);
    RecurrenceDialogFields fields = ValidFields(c.kind);
    c.edit(fields);
    CEvent event = Event();
    // Only the duration differs from the base event, so a refusal here can only come from the
    // period comparison.
    event.duration = c.duration;
    const RecurrenceValidation result = ValidateRecurrenceDialog(fields, event);
    EXPECT_EQ(result.ok, c.ok);
    // Accepted rows check nothing more. Refused ones must carry the duration message and focus the
    // field that sets the shortest period.
    if (!c.ok) {
      EXPECT_EQ(result.message, kDurationLongerThanPatternText);
      EXPECT_EQ(result.focus, c.focus);
    }
  }
}

TEST_F(RecurrenceValidationTest, DayBeyondTwentyEightIsConfirmedFirst) {
  RecurrenceDialogFields fields = ValidFields(RecurrenceKind::kMonthly);
  fields.monthlyDay = "28";
  // Day 28 exists in every month, so no question is asked.
  EXPECT_TRUE(ValidateRecurrenceDialog(fields, Event()).ok);
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());

  fields.monthlyDay = "29";
  // The answer is preset before the call because validation asks the question synchronously
  // through the platform.
  platform_.messageBoxes.Answer(MessageAnswer::kCancel);
  const RecurrenceValidation cancelled = ValidateRecurrenceDialog(fields, Event());
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(cancelled.message, "");  // the dialog stays open without a further message
  EXPECT_EQ(cancelled.focus, RecurrenceField::kMonthlyDay);
  // Exactly one box, so a cancelled question is not followed by a second notice.
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  EXPECT_EQ(platform_.messageBoxes.LastText(), "Some months have fewer than 29 days. Last day of month will be used.");
  EXPECT_EQ(platform_.messageBoxes.Shown().back().buttons, MessageButtons::kOkCancel);

  // Same fields, now answered OK. The day 29 pattern is confirmed and the start moves from 14 to
  // 29 January.
  platform_.messageBoxes.Answer(MessageAnswer::kOk);
  const RecurrenceValidation confirmed = ValidateRecurrenceDialog(fields, Event());
  EXPECT_TRUE(confirmed.ok);
  EXPECT_EQ(confirmed.pattern.intervalWord, MakeIntervalWord(29, 1));
  EXPECT_EQ(confirmed.pattern.start, At(2009, 1, 29, 10, 30));
}

TEST_F(RecurrenceValidationTest, OptionsBecomeFlagsAndEndDate) {
  RecurrenceDialogFields fields = ValidFields(RecurrenceKind::kYearly);
  fields.calculateAge = true;
  fields.skipWhenTimeIsOver = true;
  fields.endsOnDate = true;
  // The end date carries 08:00 although the start is 10:30 on the same day. It is still accepted.
  fields.endDate = At(2009, 1, 14, 8, 0);  // the start's own day, before its time
  RecurrenceValidation result = ValidateRecurrenceDialog(fields, Event());
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_TRUE(result.pattern.ageFromStart);
  EXPECT_TRUE(result.pattern.skipWhenTimeIsOver);
  EXPECT_TRUE(result.pattern.hasEndDate);
  // Only the day of the end date is stored, and its 08:00 is dropped.
  EXPECT_EQ(result.pattern.endDate, At(2009, 1, 14));

  // The age belongs to yearly patterns only; "Does not end" drops the date.
  fields.kind = RecurrenceKind::kMonthly;
  // calculateAge stays true in the fields, yet the monthly pattern's ageFromStart comes back
  // false.
  fields.endsOnDate = false;
  result = ValidateRecurrenceDialog(fields, Event());
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_FALSE(result.pattern.ageFromStart);
  EXPECT_FALSE(result.pattern.hasEndDate);
}

// Confirming a new pattern on an event that was shown, accepted and snoozed.
TEST_F(RecurrenceValidationTest, ApplyStoresThePatternAndForgetsTheOldSchedule) {
  CEvent event = Event();
  // Starts with every state bit a previous schedule could leave, to show which ones
  // ApplyRecurrence clears and which it keeps.
  event.flags = kFlagSnoozed | kFlagLastShownSet | kFlagAccepted | kFlagHasEndDate | kFlagAgeFromStart |
                kFlagDisabled;
  event.lastShown = At(2009, 1, 10, 10, 30);
  ConfirmedRecurrence pattern;
  pattern.recurrenceWord = 0x1200 | kFri;
  pattern.intervalWord = 2;
  pattern.start = At(2009, 1, 16, 10, 30);
  pattern.skipWhenTimeIsOver = true;
  ApplyRecurrence(event, pattern);
  EXPECT_EQ(event.recurrenceWord, 0x1200u | kFri);
  EXPECT_EQ(event.intervalWord, 2u);
  EXPECT_EQ(event.start, pattern.start);
  // Snoozed and disabled survive. Last shown, accepted, end date and age are cleared because this
  // pattern has no end date or age. Recurring and skip-when-over are set.
  EXPECT_EQ(event.flags, kFlagSnoozed | kFlagRecurring | kFlagSkipWhenOver | kFlagDisabled);

  // Applying again with an end date sets kFlagHasEndDate and copies the date, on an event already
  // carrying the earlier pattern.
  pattern.hasEndDate = true;
  pattern.endDate = At(2009, 6, 30);
  ApplyRecurrence(event, pattern);
  EXPECT_TRUE(event.Has(kFlagHasEndDate));
  EXPECT_EQ(event.endDate, At(2009, 6, 30));
}

TEST_F(RecurrenceValidationTest, InitialFieldsOfAnEventWithoutPattern) {
  CEvent event = Event();
  event.start = At(2009, 1, 30, 9, 15);  // the fifth Friday of January
  RecurrenceDialogFields fields = InitialRecurrenceFields(event, false);
  EXPECT_EQ(fields.kind, RecurrenceKind::kDaily);
  EXPECT_EQ(fields.dailyInterval, "1");
  EXPECT_EQ(fields.weekdayBits, kFri);
  EXPECT_EQ(fields.monthlyDay, "30");
  // The 30th is the fifth Friday, so the ordinal list starts at "last" rather than at a fifth
  // position it does not have.
  EXPECT_EQ(fields.monthlyOrdinal, kLastChoice);
  EXPECT_EQ(fields.monthlyWeekday, kFridayChoice);
  EXPECT_EQ(fields.yearlyMonth, kJanuary);
  EXPECT_EQ(fields.yearlyDay, "30");
  EXPECT_EQ(fields.startDate, At(2009, 1, 30));
  EXPECT_FALSE(fields.endsOnDate);
  // The boolean argument picks weekly rather than daily as the kind shown first.
  EXPECT_EQ(InitialRecurrenceFields(event, true).kind, RecurrenceKind::kWeekly);
  EXPECT_EQ(RecurrenceDialogTitle(event), "Recurrence - Meeting");
}

// Opening the dialog on a stored pattern and pressing OK changes nothing.
TEST_F(RecurrenceValidationTest, ReconfirmingAStoredPatternKeepsIt) {
  // Each stored pattern must survive a round trip through InitialRecurrenceFields and
  // ValidateRecurrenceDialog unchanged. Day 31 on a 30 April start must be read from the interval
  // word, not the start. A yearly start decades in the past is not moved forward.
  struct Case {
    std::uint32_t word, interval;
    DateTime start;
  } const cases[] = {
      {0x1100, 17, At(2009, 1, 14, 10, 30)},
      {0x1200 | kMon | kWed | kSun, 3, At(2009, 1, 14, 10, 30)},
      {0x1400, MakeIntervalWord(31, 2), At(2009, 4, 30, 10, 30)},
      {0x2400 | kOrdinalLast | kFri, MakeIntervalWord(27, 1), At(2009, 2, 27, 10, 30)},
      {0x1800, 1, At(1970, 5, 10, 8, 0)},
      {0x2800 | kOrdinalFourth | kThu, 12, At(2008, 11, 27, 9, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.word);
    CEvent event = Event();
    event.start = c.start;
    // SetRecurrence stores the word and interval on the event, as ApplyRecurrence would have.
    event.SetRecurrence(c.word, c.interval);
    event.SetFlag(kFlagHasEndDate, true);
    event.endDate = At(2030, 1, 1);
    const RecurrenceDialogFields fields = InitialRecurrenceFields(event, false);
    // The end date flag maps to endsOnDate, so the validated pattern is expected to keep the 2030
    // end date.
    EXPECT_TRUE(fields.endsOnDate);
    const RecurrenceValidation result = ValidateRecurrenceDialog(fields, event);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.pattern.recurrenceWord, c.word);
    EXPECT_EQ(result.pattern.intervalWord, c.interval);
    EXPECT_EQ(result.pattern.start, c.start);
    EXPECT_EQ(result.pattern.endDate, At(2030, 1, 1));
  }
}

TEST_F(RecurrenceValidationTest, WeekdayBoxesFollowTheFirstDayOfTheWeek) {
  // The values are weekday numbers with 1 for Sunday. Argument 0 puts Monday first and 6 puts
  // Sunday first.
  EXPECT_EQ(WeekdayBoxOrder(0), (std::array<int, 7>{2, 3, 4, 5, 6, 7, 1}));  // Monday first
  EXPECT_EQ(WeekdayBoxOrder(6), (std::array<int, 7>{1, 2, 3, 4, 5, 6, 7}));  // Sunday first
}

TEST_F(RecurrenceValidationTest, DialogNumbers) {
  // The second argument is the most digits allowed. Leading zeros are accepted ("07" is 7), while
  // a leading space, a letter, an empty field or one digit too many gives -1.
  EXPECT_EQ(ParseDialogNumber("7", 2), 7);
  EXPECT_EQ(ParseDialogNumber("07", 2), 7);
  EXPECT_EQ(ParseDialogNumber("999", 3), 999);
  EXPECT_EQ(ParseDialogNumber("100", 2), -1);
  EXPECT_EQ(ParseDialogNumber("", 2), -1);
  EXPECT_EQ(ParseDialogNumber(" 7", 2), -1);
  EXPECT_EQ(ParseDialogNumber("7a", 3), -1);
}

}  // namespace
}  // namespace nv
