/*
 * Checks the reminder timing rules against hand-picked situations and against a simulated run of
 * the program's loop. DueReminder decides, for an event at a moment t, whether a reminder is due
 * and for which reminder time. With "Check week-end events" it can shift a fixed-day occurrence on
 * rest days to midnight of the last work day. The answer functions Accept, Snooze, WakeUp,
 * ResetSchedule and PrepareNewEvent rewrite lastShown, the snooze and the flags that DueReminder
 * later reads; they take "now" from the fixture's fake clock. Schedule and calendar settings are
 * process-wide, so the fixture restores the defaults around every test. The last tests walk
 * generated patterns hour by hour, accepting each reminder, and require each occurrence to be
 * reminded exactly once.
 */
#include "core/remindertiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/event.h"
#include "core/recurrence.h"
#include "core/schedulesettings.h"
#include "platform/testing/testplatform.h"

namespace nv {

// Readable dates in failure messages.
void PrintTo(const DateTime& t, std::ostream* out) {
  // Found by GoogleTest through argument-dependent lookup in namespace nv, so failing EXPECTs
  // print DateTimes as readable dates. 32 characters hold the 19-character format with room to
  // spare.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(),
                t.Hour(), t.Minute(), t.Second());
  *out << text;
}

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// Reuses PrintTo, so traces and failure messages show the same format.
std::string Text(const DateTime& t) {
  std::ostringstream out;
  PrintTo(t, &out);
  return out.str();
}

DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return DateTime(year, month, day, hour, minute, second);
}

// The last second of t's day: where the event list builds its due set.
DateTime HorizonOf(const DateTime& t) {
  // One day minus one second after the date's midnight. For example, 14 January at 15:00 gives 14
  // January 23:59:59.
  return DateTime::DateOnly(t) + DateTimeSpan(1, 0, 0, -1);
}

bool SameMoment(const DateTime& a, const DateTime& b) {
  // Linear() counts days, so half a second is 0.5/86400 of one. Times built by span arithmetic can
  // differ by rounding and still count as the same moment.
  constexpr double kHalfSecond = 0.5 / 86400;
  return std::fabs(a.Linear() - b.Linear()) < kHalfSecond;
}

TimeSetting Minutes(std::uint32_t n) { return MakeTimeSetting(kUnitMinutes, n); }
TimeSetting Hours(std::uint32_t n) { return MakeTimeSetting(kUnitHours, n); }
TimeSetting Days(std::uint32_t n) { return MakeTimeSetting(kUnitDays, n); }

// Kind and variant bits combined. The weekly word still needs weekday bits ORed in, and the
// ordinal words need an ordinal bit and a weekday bit.
constexpr std::uint32_t kDaily = kKindDaily | kVariantFixed;
constexpr std::uint32_t kWeekly = kKindWeekly | kVariantFixed;
constexpr std::uint32_t kMonthlyOnDay = kKindMonthly | kVariantFixed;
constexpr std::uint32_t kMonthlyOrdinal = kKindMonthly | kVariantOrdinal;
constexpr std::uint32_t kYearlyOnDay = kKindYearly | kVariantFixed;
constexpr std::uint32_t kYearlyOrdinal = kKindYearly | kVariantOrdinal;
// Sunday is 1 through Saturday 7, the numbering that WeekdayBit and DayOfWeek use in this file.
enum Day { kSun = 1, kMon, kTue, kWed, kThu, kFri, kSat };
constexpr int kMondayToFriday = 0b0111110;

// Advance 0 means the reminder is due at the occurrence itself. The interval word's meaning
// depends on the kind in word.
CEvent Pattern(const DateTime& start, std::uint32_t word, std::uint32_t intervalWord,
               TimeSetting advance = 0) {
  CEvent event;
  event.start = start;
  event.advance = advance;
  event.SetRecurrence(word, intervalWord);
  return event;
}

// Day 0 in the interval word and every N days as its interval. For example, every = 2 reminds
// every other day from start.
CEvent Daily(const DateTime& start, TimeSetting advance = 0, std::uint32_t every = 1) {
  return Pattern(start, kDaily, MakeIntervalWord(0, every), advance);
}

CEvent MonthlyOn15th(const DateTime& start, TimeSetting advance = 0) {
  return Pattern(start, kMonthlyOnDay, MakeIntervalWord(15, 1), advance);
}

// No SetRecurrence call, so the event stays one-time.
CEvent OneTime(const DateTime& start, TimeSetting advance = 0) {
  CEvent event;
  event.start = start;
  event.advance = advance;
  return event;
}

// MarkShown sets lastShown and its flag together. The "last shown without its flag" case shows
// that the date alone is ignored.
CEvent ShownAt(CEvent event, const DateTime& lastShown) {
  event.MarkShown(lastShown);
  return event;
}

CEvent WithFlag(CEvent event, std::uint32_t flag) {
  event.SetFlag(flag, true);
  return event;
}

// Five minutes is recorded as the snooze choice. The tests only read the end moment.
CEvent SnoozedUntil(CEvent event, const DateTime& until) {
  event.Snooze(until, kUnitMinutes, 5);
  return event;
}

// The date and its flag are set together, as an end date without the flag is not read.
CEvent EndingOn(CEvent event, const DateTime& endDate) {
  event.endDate = endDate;
  event.SetFlag(kFlagHasEndDate, true);
  return event;
}

// The schedule settings and the work week are process-wide: every test
// starts from the defaults and leaves them so. The clock is the test's.
class ReminderTimingTest : public ::testing::Test {
 protected:
  // Also restored in TearDown, so a test that fails midway cannot change the settings seen by the
  // next one.
  void SetUp() override { RestoreDefaults(); }
  void TearDown() override { RestoreDefaults(); }

  static void RestoreDefaults() {
    SetScheduleSettings(ScheduleSettings{});
    SetCalendarSettings(CalendarSettings{});
  }
  // Turns on the weekend rule with a Monday-to-Friday work week. Both settings are needed: with
  // every day a work day nothing is shifted.
  static void CheckWeekendEventsMondayToFriday() {
    ScheduleSettings schedule;
    schedule.checkWeekendEvents = true;
    SetScheduleSettings(schedule);
    CalendarSettings calendar;
    calendar.workWeekMask = kMondayToFriday;
    SetCalendarSettings(calendar);
  }
  // Accept and the snooze functions stamp lastShown from this clock, so tests set it before
  // answering.
  void SetNow(const DateTime& t) {
    platform_.clock.Set(t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
  }

  testing::TestPlatform platform_;
};

// reminderTime and shifted are compared only when the case expects a due reminder.
struct DueCase {
  const char* situation;
  CEvent event;
  DateTime t;
  bool due;
  DateTime reminderTime = DateTime();  // when due
  bool shifted = false;
};

void ExpectDecisions(const std::vector<DueCase>& cases) {
  for (const DueCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.situation << " at " << Text(c.t));
    const DueDecision decision = DueReminder(c.event, c.t);
    EXPECT_EQ(decision.due, c.due);
    // A mismatch in due was already reported above, and comparing the times of a reminder that is
    // not due would only add noise.
    if (!c.due || !decision.due) continue;
    EXPECT_PRED2(SameMoment, decision.reminderTime, c.reminderTime);
    EXPECT_EQ(decision.shifted, c.shifted);
  }
}

// ---- DueReminder --------------------------------------------------------

TEST_F(ReminderTimingTest, DueAroundTheDayAndAMissedOccurrence) {
  const CEvent daily = Daily(At(2009, 1, 1, 10, 0));
  // Yesterday's occurrence was shown, so the next reminder is today's at 10:00 and it is not due
  // before then.
  const CEvent shownYesterday = ShownAt(daily, At(2009, 1, 13, 10, 0));
  // The 13th was missed. At 9:00 on the 14th it is not due, because today's own occurrence
  // supersedes it.
  const CEvent shownTwoDaysAgo = ShownAt(daily, At(2009, 1, 12, 10, 0));
  // Every 2 days from Friday 2 January: Saturday 10th, Monday 12th, Wednesday 14th.
  const CEvent everyOther = Daily(At(2009, 1, 2, 10, 0), 0, 2);
  // A 15-minute advance makes the reminder time 9:45. Last shown is the 13th's reminder at 9:45.
  const CEvent early = ShownAt(Daily(At(2009, 1, 1, 10, 0), Minutes(15)), At(2009, 1, 13, 9, 45));
  CEvent staleLastShown = daily;
  // Without kFlagLastShownSet the date is ignored and the event counts as never shown, so today's
  // 10:00 is due.
  staleLastShown.lastShown = At(2009, 1, 20);  // left over from an earlier pattern, flag clear

  ExpectDecisions({
      {"today's reminder is later today", shownYesterday, At(2009, 1, 14, 9, 0), false},
      {"today's reminder at its time", shownYesterday, At(2009, 1, 14, 10, 0), true, At(2009, 1, 14, 10, 0)},
      {"today's reminder late in the evening", shownYesterday, At(2009, 1, 14, 23, 0), true,
       At(2009, 1, 14, 10, 0)},
      {"yesterday's missed reminder gives way to today's", shownTwoDaysAgo, At(2009, 1, 14, 9, 0), false},
      {"then today's comes", shownTwoDaysAgo, At(2009, 1, 14, 10, 0), true, At(2009, 1, 14, 10, 0)},
      {"Monday's missed occurrence on Tuesday", ShownAt(everyOther, At(2009, 1, 10, 10, 0)),
       At(2009, 1, 13, 9, 0), true, At(2009, 1, 12, 10, 0)},
      {"Monday's occurrence shown", ShownAt(everyOther, At(2009, 1, 12, 10, 0)), At(2009, 1, 13, 9, 0),
       false},
      {"a minute before the advance", early, At(2009, 1, 14, 9, 44), false},
      {"at the advance", early, At(2009, 1, 14, 9, 45), true, At(2009, 1, 14, 9, 45)},
      {"disabled", WithFlag(shownYesterday, kFlagDisabled), At(2009, 1, 14, 10, 0), false},
      {"last shown without its flag means never", staleLastShown, At(2009, 1, 14, 10, 0), true,
       At(2009, 1, 14, 10, 0)},
  });
}

TEST_F(ReminderTimingTest, DueForOneTimeAndSnoozedEvents) {
  const CEvent once = OneTime(At(2009, 1, 14, 10, 0), Minutes(15));
  // A daily event shown on the 12th, snoozed until 12:00 on the 14th, and ending on the 13th. The
  // snooze still fires after the end day.
  const CEvent recurringSnoozed = EndingOn(
      SnoozedUntil(ShownAt(Daily(At(2009, 1, 1, 10, 0)), At(2009, 1, 12, 10, 0)), At(2009, 1, 14, 12, 0)),
      At(2009, 1, 13));

  ExpectDecisions({
      {"before the advance", once, At(2009, 1, 14, 9, 44), false},
      {"at the advance", once, At(2009, 1, 14, 9, 45), true, At(2009, 1, 14, 9, 45)},
      {"days later", once, At(2009, 2, 1), true, At(2009, 1, 14, 9, 45)},
      {"accepted", WithFlag(once, kFlagAccepted), At(2009, 1, 14, 10, 0), false},
      {"disabled", WithFlag(once, kFlagDisabled), At(2009, 1, 14, 10, 0), false},
      {"snoozed, before the snooze ends", SnoozedUntil(once, At(2009, 1, 14, 11, 0)), At(2009, 1, 14, 10, 30),
       false},
      {"snoozed, when it ends", SnoozedUntil(once, At(2009, 1, 14, 11, 0)), At(2009, 1, 14, 11, 0), true,
       At(2009, 1, 14, 11, 0)},
      {"recurring snooze before it ends", recurringSnoozed, At(2009, 1, 14, 11, 59), false},
      // A snooze ends when it ends, even after the end date.
      {"recurring snooze when it ends", recurringSnoozed, At(2009, 1, 14, 12, 0), true, At(2009, 1, 14, 12, 0)},
  });
}

// The recurrence dialog stores the end date as the end day at 00:00; the
// occurrences on that day are still reminded.
TEST_F(ReminderTimingTest, EndDateCountsTheWholeEndDay) {
  // The end date is 14 January at 00:00, yet the 14th's 10:00 occurrence is reminded. A missed one
  // is still reminded on the 15th.
  const CEvent endsOn14th = EndingOn(Daily(At(2009, 1, 1, 10, 0)), At(2009, 1, 14));
  // An imported record may carry a time of day; the day still decides.
  const CEvent endsLateOn14th = EndingOn(Daily(At(2009, 1, 1, 10, 0), Hours(12)), At(2009, 1, 14, 23, 59));

  ExpectDecisions({
      {"on the end day", ShownAt(endsOn14th, At(2009, 1, 13, 10, 0)), At(2009, 1, 14, 10, 0), true,
       At(2009, 1, 14, 10, 0)},
      {"the day after", ShownAt(endsOn14th, At(2009, 1, 14, 10, 0)), At(2009, 1, 15, 10, 0), false},
      {"missed end-day occurrence the day after", ShownAt(endsOn14th, At(2009, 1, 13, 10, 0)),
       At(2009, 1, 15, 9, 0), true, At(2009, 1, 14, 10, 0)},
      {"reminder on the end day for the day after", ShownAt(endsLateOn14th, At(2009, 1, 13, 22, 0)),
       At(2009, 1, 14, 22, 0), false},
  });
}

// An event at 00:30 reminded an hour ahead: the reminder of each occurrence
// is at 23:30 the evening before, not at midnight.
TEST_F(ReminderTimingTest, AdvanceReachingBackOverMidnightIsDueTheEveningBefore) {
  const CEvent halfPastMidnight = Daily(At(2009, 1, 1, 0, 30), Hours(1));
  // Last shown at 23:30 on the 13th is the reminder of the 14th's 00:30 occurrence. The next is
  // due at 23:30 on the 14th.
  const CEvent todayShown = ShownAt(halfPastMidnight, At(2009, 1, 13, 23, 30));
  // The 14th's occurrence, reminded at 23:30 on the 13th, was never shown. During the 14th that
  // missed reminder is due.
  const CEvent todayMissed = ShownAt(halfPastMidnight, At(2009, 1, 12, 23, 30));
  // The 15th's occurrence was already reminded at 23:30 on the 14th. Nothing is due until 23:30 on
  // the 15th.
  const CEvent tomorrowShown = ShownAt(halfPastMidnight, At(2009, 1, 14, 23, 30));
  // Ends on the 14th: the 15th's reminder on the evening of the 14th never comes.
  const CEvent endsToday = EndingOn(todayMissed, At(2009, 1, 14));

  ExpectDecisions({
      {"a minute before", todayShown, At(2009, 1, 14, 23, 29), false},
      {"at the reminder", todayShown, At(2009, 1, 14, 23, 30), true, At(2009, 1, 14, 23, 30)},
      {"at the due-set horizon", todayShown, HorizonOf(At(2009, 1, 14)), true, At(2009, 1, 14, 23, 30)},
      {"after midnight, still unanswered", todayShown, At(2009, 1, 15, 0, 10), true, At(2009, 1, 14, 23, 30)},
      {"after midnight, answered", tomorrowShown, At(2009, 1, 15, 0, 10), false},
      {"answered, through the next day", tomorrowShown, At(2009, 1, 15, 23, 29), false},
      {"answered, the next evening", tomorrowShown, At(2009, 1, 15, 23, 30), true, At(2009, 1, 15, 23, 30)},
      {"today's missed, during the day", todayMissed, At(2009, 1, 14, 10, 0), true, At(2009, 1, 13, 23, 30)},
      // The evening's reminder supersedes the missed one.
      {"today's missed, in the evening", todayMissed, At(2009, 1, 14, 23, 45), true, At(2009, 1, 14, 23, 30)},
      {"today's missed, ending today", endsToday, At(2009, 1, 14, 23, 45), true, At(2009, 1, 13, 23, 30)},
  });
}

TEST_F(ReminderTimingTest, CheckWeekendEventsRemindsOnTheLastWorkDay) {
  CheckWeekendEventsMondayToFriday();
  // Monthly on the 15th at 10:00; 15 August 2009 is a Saturday, 15 November a Sunday.
  const CEvent monthly = MonthlyOn15th(At(2009, 1, 15, 10, 0));
  // July was shown, so August 15, a Saturday, is next. On Friday morning the decision is a shifted
  // one at midnight of Friday.
  const CEvent julyShown = ShownAt(monthly, At(2009, 7, 15, 10, 0));
  // The same rule reaches over two rest days: Sunday 15 November is reminded at midnight of Friday
  // the 13th.
  const CEvent octoberShown = ShownAt(monthly, At(2009, 10, 15, 10, 0));

  ExpectDecisions({
      {"Friday before a Saturday occurrence", julyShown, At(2009, 8, 14, 8, 0), true, At(2009, 8, 14), true},
      {"Thursday before it", julyShown, At(2009, 8, 13, 8, 0), false},
      {"Friday before a Sunday occurrence", octoberShown, At(2009, 11, 13, 8, 0), true, At(2009, 11, 13), true},
      {"July's missed occurrence comes first", ShownAt(monthly, At(2009, 6, 15, 10, 0)), At(2009, 8, 14, 8, 0),
       true, At(2009, 7, 15, 10, 0)},
  });

  // Accepting on Friday accepts Saturday's occurrence ahead.
  CEvent event = julyShown;
  // Accepting at 8:05 on Friday stamps the Saturday occurrence itself, not the clock time, so the
  // reminder does not return over the weekend.
  SetNow(At(2009, 8, 14, 8, 5));
  Accept(event);
  EXPECT_PRED2(SameMoment, event.lastShown, At(2009, 8, 15, 10, 0));
  for (const DateTime& t : {At(2009, 8, 14, 12, 0), At(2009, 8, 15, 9, 0), At(2009, 8, 15, 10, 0),
                            At(2009, 8, 15, 23, 0), At(2009, 8, 16, 12, 0)}) {
    EXPECT_FALSE(DueReminder(event, t).due) << Text(t);
  }
  // The stamp lies ahead of now, but belongs to a fixed day over rest days, so ShownInFuture
  // leaves it alone.
  EXPECT_FALSE(ShownInFuture(event, At(2009, 8, 14, 8, 5)));
}

TEST_F(ReminderTimingTest, WithoutCheckWeekendEventsTheRestDayKeepsItsReminder) {
  // Only the work week is set. With checkWeekendEvents at its default, the Saturday occurrence is
  // reminded at its own time.
  CalendarSettings calendar;
  calendar.workWeekMask = kMondayToFriday;
  SetCalendarSettings(calendar);
  const CEvent julyShown = ShownAt(MonthlyOn15th(At(2009, 1, 15, 10, 0)), At(2009, 7, 15, 10, 0));
  ExpectDecisions({
      {"Friday", julyShown, At(2009, 8, 14, 8, 0), false},
      {"Saturday at the reminder", julyShown, At(2009, 8, 15, 10, 0), true, At(2009, 8, 15, 10, 0)},
  });
}

TEST_F(ReminderTimingTest, WeekendShiftAppliesOnlyToFixedDaysOverRestDays) {
  CheckWeekendEventsMondayToFriday();
  const DateTime friday = At(2009, 8, 14, 8, 0);
  const DateTime saturday = At(2009, 8, 15, 10, 0);
  const DateTime sunday = At(2009, 8, 16, 10, 0);
  const CEvent monthly = MonthlyOn15th(At(2009, 1, 15, 10, 0));
  const CEvent yearly = Pattern(At(2008, 8, 15, 10, 0), kYearlyOnDay, MakeIntervalWord(0, 1));
  // A weekly pattern on Saturdays, used to show the shift is refused for weekly kinds.
  const CEvent weeklySaturday = Pattern(At(2009, 1, 3, 10, 0), kWeekly | WeekdayBit(kSat), MakeIntervalWord(0, 1));
  // The third Saturday of every month.
  const CEvent ordinal = Pattern(At(2009, 1, 17, 10, 0), kMonthlyOrdinal | kOrdinalThird | WeekdayBit(kSat),
                                 MakeIntervalWord(17, 1));
  // WeekendShift(event, t, r) takes the moment t and the reminder time r. It applies only to
  // fixed-day monthly and yearly patterns, when t falls on the last work day before r, only rest
  // days lie between them, and r is not already shown.
  const struct {
    const char* situation;
    CEvent event;
    DateTime t;
    DateTime r;
    bool applies;
  } cases[] = {
      {"monthly on a day, Friday to Saturday", monthly, friday, saturday, true},
      {"yearly on a day", yearly, friday, saturday, true},
      {"Friday to Sunday", monthly, friday, sunday, true},
      {"Friday to Monday crosses a work day", monthly, friday, At(2009, 8, 17, 10, 0), false},
      {"Thursday is not the last work day", monthly, At(2009, 8, 13, 8, 0), saturday, false},
      {"a week ahead", monthly, friday, At(2009, 8, 22, 10, 0), false},
      {"the same day", monthly, At(2009, 8, 15, 8, 0), saturday, false},
      {"weekly", weeklySaturday, friday, saturday, false},
      {"ordinal weekday", ordinal, friday, saturday, false},
      {"already shown", ShownAt(monthly, saturday), friday, saturday, false},
  };
  for (const auto& c : cases) {
    const WeekendShiftResult shift = WeekendShift(c.event, c.t, c.r);
    EXPECT_EQ(shift.applies, c.applies) << c.situation;
    if (shift.applies) {
      // The shifted time is always midnight at the start of t's day, Friday 14 August here.
      EXPECT_PRED2(SameMoment, shift.shiftedTime, At(2009, 8, 14));
    }
  }

  // With the default calendar every day is a work day, so Saturday is not a rest day and nothing
  // shifts.
  SetCalendarSettings(CalendarSettings{});  // every day a work day
  EXPECT_FALSE(WeekendShift(monthly, friday, saturday).applies);
}

// ---- Answers ------------------------------------------------------------

TEST_F(ReminderTimingTest, AcceptEndStates) {
  const DateTime now = At(2009, 1, 14, 10, 5);
  SetNow(now);

  // A one-time event snoozed until its own start. Accept must clear the snooze as well as set
  // accepted.
  CEvent once = SnoozedUntil(OneTime(At(2009, 1, 14, 10, 0)), At(2009, 1, 14, 10, 0));
  Accept(once);
  EXPECT_TRUE(once.Has(kFlagAccepted));
  EXPECT_FALSE(once.Has(kFlagSnoozed));
  EXPECT_TRUE(once.Has(kFlagLastShownSet));
  EXPECT_PRED2(SameMoment, once.lastShown, now);
  // An accepted one-time event is never due again, even years later.
  EXPECT_FALSE(DueReminder(once, At(2030, 1, 1)).due);

  // Recurring events are not marked accepted. lastShown moves to now, which covers today's 10:00
  // occurrence and makes tomorrow's the next.
  CEvent daily = SnoozedUntil(ShownAt(Daily(At(2009, 1, 1, 10, 0)), At(2009, 1, 13, 10, 0)), now);
  Accept(daily);
  EXPECT_FALSE(daily.Has(kFlagAccepted));
  EXPECT_FALSE(daily.Has(kFlagSnoozed));
  EXPECT_PRED2(SameMoment, daily.lastShown, now);
  EXPECT_FALSE(DueReminder(daily, At(2009, 1, 14, 23, 59)).due);
  EXPECT_TRUE(DueReminder(daily, At(2009, 1, 15, 10, 0)).due);
}

TEST_F(ReminderTimingTest, SnoozeBeforeStartNeedsMoreThanAMinuteLeft) {
  const DateTime now = At(2009, 1, 14, 9, 0);
  SetNow(now);
  const CEvent original = OneTime(At(2009, 1, 14, 9, 5));
  // Snoozing "before start" ends the snooze 10 minutes before the occurrence. That end must lie
  // more than a minute after now (9:00). An occurrence at 9:11 ends at 9:01, exactly one minute,
  // and is refused; 9:12 ends at 9:02 and is accepted.
  const struct {
    DateTime occurrence;
    bool ok;
  } cases[] = {
      {At(2009, 1, 14, 9, 5), false},   // 10 minutes before a start 5 minutes ahead
      {At(2009, 1, 14, 9, 11), false},  // would end exactly a minute from now
      {At(2009, 1, 14, 9, 12), true},
      {At(2009, 1, 14, 9, 30), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Text(c.occurrence));
    CEvent event = original;
    // The fourth argument selects "before start". The window size 0 asks for the default window.
    const SnoozeResult result = SnoozeFromWindow(event, c.occurrence, "10 minutes", true, 0);
    EXPECT_EQ(result.Ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(result.outcome, SnoozeOutcome::kBeforeStart);
      EXPECT_EQ(result.message,
                "The snooze period for an occurrence cannot be set to appear before start.\n"
                "Shorten the snooze time or remove \"before start\".");
      // A refusal leaves the event unsnoozed, so the window can be answered again.
      EXPECT_FALSE(event.Has(kFlagSnoozed));
      continue;
    }
    EXPECT_TRUE(event.Has(kFlagSnoozed));
    EXPECT_PRED2(SameMoment, event.snoozeUntil, c.occurrence + DateTimeSpan(0, 0, -10, 0));
    // The before-start choice is remembered as the minutes value with kBeforeStartBit ORed in, so
    // the next window can offer it again.
    EXPECT_EQ(event.lastSnoozeChoice, MakeTimeSetting(kUnitMinutes, 10 | kBeforeStartBit));
    EXPECT_PRED2(SameMoment, event.lastShown, now);
  }
}

TEST_F(ReminderTimingTest, SnoozeMayEndAtTheNextReminderButNotAfterIt) {
  // At 10:00, the 09:00 reminder of a daily event at 09:00.
  SetNow(At(2009, 1, 14, 10, 0));
  const CEvent daily = ShownAt(Daily(At(2009, 1, 1, 9, 0)), At(2009, 1, 13, 9, 0));
  const DateTime occurrence = At(2009, 1, 14, 9, 0);

  CEvent refused = daily;
  // From 10:00 on the 14th, 24 hours ends at 10:00 on the 15th, after the next reminder at 9:00.
  const SnoozeResult tooLong = SnoozeFromWindow(refused, occurrence, "24 hours", false, 0);
  EXPECT_EQ(tooLong.outcome, SnoozeOutcome::kAfterNextOccurrence);
  EXPECT_EQ(tooLong.message,
            "The snooze period for an occurrence cannot be set to appear after the next occurrence.\n"
            "Shorten the snooze time.");
  // The refused snooze changes neither flags nor lastShown.
  EXPECT_EQ(refused.flags, daily.flags);
  EXPECT_EQ(refused.lastShown, daily.lastShown);

  CEvent snoozed = daily;
  // 23 hours ends at 9:00 on the 15th, exactly the next reminder, which is still allowed. The
  // snooze is due then.
  ASSERT_TRUE(SnoozeFromWindow(snoozed, occurrence, "23 hours", false, 0).Ok());
  EXPECT_PRED2(SameMoment, snoozed.snoozeUntil, At(2009, 1, 15, 9, 0));
  EXPECT_EQ(snoozed.lastSnoozeChoice, Hours(23));
  EXPECT_TRUE(DueReminder(snoozed, At(2009, 1, 15, 9, 0)).due);

  // A one-time event has no next occurrence to collide with.
  CEvent once = OneTime(occurrence);
  EXPECT_TRUE(SnoozeFromWindow(once, occurrence, "3 weeks", false, 0).Ok());
}

// The evening reminder of an event at 00:30 with a one-hour advance can be
// snoozed; the next reminder is the following evening's.
TEST_F(ReminderTimingTest, SnoozeAfterAnEveningReminderCountsToTheNextEvening) {
  SetNow(At(2009, 1, 14, 23, 31));
  // The reminder at 23:30 on the 14th for the 15th's 00:30 occurrence. Now is 23:31.
  const CEvent event = ShownAt(Daily(At(2009, 1, 1, 0, 30), Hours(1)), At(2009, 1, 13, 23, 30));
  const DateTime occurrence = At(2009, 1, 15, 0, 30);
  CEvent a = event;
  EXPECT_TRUE(SnoozeFromWindow(a, occurrence, "5", false, 0).Ok());
  CEvent b = event;
  // 1439 minutes from 23:31 ends at 23:30 on the 15th, the next evening's reminder, so it is
  // allowed. One day ends a minute past it and is refused.
  EXPECT_TRUE(SnoozeFromWindow(b, occurrence, "1439", false, 0).Ok());
  CEvent c = event;
  EXPECT_EQ(SnoozeFromWindow(c, occurrence, "1 day", false, 0).outcome, SnoozeOutcome::kAfterNextOccurrence);
}

TEST_F(ReminderTimingTest, SnoozeFieldThatDoesNotParseChangesNothing) {
  SetNow(At(2009, 1, 14, 10, 0));
  const CEvent original = OneTime(At(2009, 1, 14, 10, 0));
  const struct {
    const char* text;
    SnoozeOutcome outcome;
    const char* message;
  } cases[] = {
      {"40000", SnoozeOutcome::kTooLong, "Please enter a shorter duration."},
      {"1 fortnight", SnoozeOutcome::kNotValid, "The duration you entered is not valid."},
      {"10 minutes before start", SnoozeOutcome::kNotValid, "The duration you entered is not valid."},
  };
  for (const auto& c : cases) {
    // Each text is tried on a fresh copy, and flags must match the original afterwards.
    CEvent event = original;
    const SnoozeResult result = SnoozeFromWindow(event, original.start, c.text, false, 0);
    EXPECT_EQ(result.outcome, c.outcome) << c.text;
    EXPECT_EQ(result.message, c.message) << c.text;
    EXPECT_EQ(event.flags, original.flags) << c.text;
  }
}

TEST_F(ReminderTimingTest, SnoozeKeepsTheWindowSizeWordUnlessUnread) {
  SetNow(At(2009, 1, 14, 10, 0));
  CEvent sized = OneTime(At(2009, 1, 14, 10, 0));
  // The window size word is stored as given. The tests only check whether it is kept, cleared or
  // replaced.
  sized.reminderWindowSize = 0x00C80190;
  sized.SetFlag(kFlagWindowSizeSet, true);
  const DateTimeSpan fiveMinutes(0, 0, 5, 0);

  CEvent unread = sized;
  // kWindowSizeUnread keeps both the stored size and its flag untouched.
  ASSERT_TRUE(Snooze(unread, sized.start, fiveMinutes, kUnitMinutes, 5, kWindowSizeUnread).Ok());
  EXPECT_EQ(unread.reminderWindowSize, 0x00C80190u);
  EXPECT_TRUE(unread.Has(kFlagWindowSizeSet));

  CEvent defaultSize = sized;
  // Passing 0 asks for the default size: the stored size is cleared to 0 and its flag cleared.
  ASSERT_TRUE(Snooze(defaultSize, sized.start, fiveMinutes, kUnitMinutes, 5, 0).Ok());
  EXPECT_EQ(defaultSize.reminderWindowSize, 0u);
  EXPECT_FALSE(defaultSize.Has(kFlagWindowSizeSet));

  CEvent resized = OneTime(At(2009, 1, 14, 10, 0));
  // A non-zero size is stored and flagged, even on an event that had no size before.
  ASSERT_TRUE(Snooze(resized, sized.start, fiveMinutes, kUnitMinutes, 5, 0x012C0258).Ok());
  EXPECT_EQ(resized.reminderWindowSize, 0x012C0258u);
  EXPECT_TRUE(resized.Has(kFlagWindowSizeSet));
}

TEST_F(ReminderTimingTest, WakeUpBringsTheLatestReminderBack) {
  const DateTime horizon = HorizonOf(At(2009, 1, 14));
  // Daily 10:00, shown at 10:05 today, then snoozed until 12:00.
  CEvent daily = SnoozedUntil(ShownAt(Daily(At(2009, 1, 1, 10, 0)), At(2009, 1, 14, 10, 5)),
                              At(2009, 1, 14, 12, 0));
  // WakeUp drops the snooze and moves lastShown back before today's 10:00 reminder. Today's
  // reminder becomes due again with reminder time 10:00.
  WakeUp(daily, horizon);
  EXPECT_FALSE(daily.Has(kFlagSnoozed));
  EXPECT_TRUE(daily.Has(kFlagLastShownSet));
  EXPECT_PRED2(SameMoment, daily.lastShown, At(2009, 1, 13, 9, 59));
  const DueDecision decision = DueReminder(daily, At(2009, 1, 14, 15, 0));
  EXPECT_TRUE(decision.due);
  EXPECT_PRED2(SameMoment, decision.reminderTime, At(2009, 1, 14, 10, 0));

  CEvent once = SnoozedUntil(ShownAt(WithFlag(OneTime(At(2009, 1, 14, 10, 0)), kFlagAccepted),
                                     At(2009, 1, 14, 10, 0)),
                             At(2009, 1, 14, 11, 0));
  // On an accepted one-time event, WakeUp clears the last-shown flag together with the snooze but
  // keeps accepted.
  WakeUp(once, horizon);
  EXPECT_FALSE(once.Has(kFlagSnoozed));
  EXPECT_FALSE(once.Has(kFlagLastShownSet));
  EXPECT_TRUE(once.Has(kFlagAccepted));
}

TEST_F(ReminderTimingTest, ResetScheduleForgetsOccurrencesMissedBeforeToday) {
  // Mondays at 10:00, last shown in December; edited on Wednesday 14 January.
  const CEvent mondays = ShownAt(Pattern(At(2009, 1, 5, 10, 0), kWeekly | WeekdayBit(kMon), MakeIntervalWord(0, 1)),
                                 At(2008, 12, 29, 10, 0));
  const DateTime wednesday = At(2009, 1, 14, 15, 0);
  // Shown on 29 December, the event missed Monday the 12th, so it is due on Wednesday.
  ASSERT_TRUE(DueReminder(mondays, wednesday).due);  // Monday 12th was missed

  CEvent edited = SnoozedUntil(mondays, At(2009, 1, 14, 16, 0));
  // ResetSchedule stamps lastShown with the latest occurrence before today (Monday 12th, 10:00).
  // Missed occurrences are forgotten and the snooze is dropped.
  ResetSchedule(edited, HorizonOf(wednesday));
  EXPECT_FALSE(edited.Has(kFlagSnoozed));
  EXPECT_PRED2(SameMoment, edited.lastShown, At(2009, 1, 12, 10, 0));
  EXPECT_FALSE(DueReminder(edited, wednesday).due);
  EXPECT_TRUE(DueReminder(edited, At(2009, 1, 19, 10, 0)).due);

  CEvent once = SnoozedUntil(ShownAt(OneTime(At(2009, 1, 20, 10, 0)), At(2009, 1, 13)), At(2009, 1, 14));
  // For a one-time event, ResetSchedule clears the shown flag instead, so its future start is
  // reminded normally.
  ResetSchedule(once, HorizonOf(wednesday));
  EXPECT_FALSE(once.Has(kFlagSnoozed));
  EXPECT_FALSE(once.Has(kFlagLastShownSet));
}

// ---- Time over, overdue, shown window ----------------------------------

TEST_F(ReminderTimingTest, TimeOverAndOverdue) {
  const CEvent once = OneTime(At(2009, 1, 14, 10, 0));  // 30 minutes long
  const CEvent daily = Daily(At(2009, 1, 1, 10, 0));
  const CEvent evening = Daily(At(2009, 1, 1, 0, 30), Hours(1));
  // IsTimeOver(event, t) is true when the occurrence whose reminder is current has ended unshown.
  // The event's duration, 30 minutes here, sets that end. A shown occurrence, or a moment before
  // the first occurrence, is never over.
  const struct {
    const char* situation;
    CEvent event;
    DateTime t;
    bool over;
  } cases[] = {
      {"one-time, at its end", once, At(2009, 1, 14, 10, 30), false},
      {"one-time, after its end", once, At(2009, 1, 14, 10, 31), true},
      {"today's, not shown, running", ShownAt(daily, At(2009, 1, 13, 10, 0)), At(2009, 1, 14, 10, 20), false},
      {"today's, not shown, ended", ShownAt(daily, At(2009, 1, 13, 10, 0)), At(2009, 1, 14, 10, 31), true},
      {"today's, shown", ShownAt(daily, At(2009, 1, 14, 10, 0)), At(2009, 1, 14, 10, 31), false},
      {"yesterday's missed, before today's", ShownAt(daily, At(2009, 1, 12, 10, 0)), At(2009, 1, 14, 9, 0), true},
      {"yesterday's shown, before today's", ShownAt(daily, At(2009, 1, 13, 10, 0)), At(2009, 1, 14, 9, 0), false},
      {"before the first occurrence", daily, At(2008, 12, 31, 9, 0), false},
      // Today's 00:30 missed: at 23:45 the reminder is tomorrow's, which has not ended.
      {"evening reminder", ShownAt(evening, At(2009, 1, 12, 23, 30)), At(2009, 1, 14, 23, 45), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsTimeOver(c.event, c.t), c.over) << c.situation;
  }

  // IsOverdue(start, duration, t) is true only when t is strictly past start plus duration. 10:30
  // is not overdue and 10:31 is. A one-day duration runs to 10:00 the next day.
  EXPECT_FALSE(IsOverdue(At(2009, 1, 14, 10, 0), Minutes(30), At(2009, 1, 14, 10, 30)));
  EXPECT_TRUE(IsOverdue(At(2009, 1, 14, 10, 0), Minutes(30), At(2009, 1, 14, 10, 31)));
  EXPECT_FALSE(IsOverdue(At(2009, 1, 14, 10, 0), Days(1), At(2009, 1, 15, 9, 0)));
}

TEST_F(ReminderTimingTest, OccurrenceShownIsTheOneTheReminderBelongsTo) {
  const DateTime horizon = HorizonOf(At(2009, 1, 14));
  const CEvent daily = ShownAt(Daily(At(2009, 1, 1, 10, 0)), At(2009, 1, 12, 10, 0));
  const CEvent evening = ShownAt(Daily(At(2009, 1, 1, 0, 30), Hours(1)), At(2009, 1, 12, 23, 30));
  // OccurrenceShown reads now from the clock, so each case sets it first. The horizon is the day's
  // last second.
  const struct {
    const char* situation;
    CEvent event;
    DateTime now;
    DateTime shown;
  } cases[] = {
      {"today's, after its reminder", daily, At(2009, 1, 14, 10, 5), At(2009, 1, 14, 10, 0)},
      {"yesterday's, missed", daily, At(2009, 1, 14, 9, 0), At(2009, 1, 13, 10, 0)},
      {"tonight's reminder for tomorrow", evening, At(2009, 1, 14, 23, 30), At(2009, 1, 15, 0, 30)},
      {"today's, missed", evening, At(2009, 1, 14, 15, 0), At(2009, 1, 14, 0, 30)},
  };
  for (const auto& c : cases) {
    SetNow(c.now);
    // At 23:30 the evening reminder belongs to the 00:30 occurrence of the next day, not to
    // today's.
    EXPECT_PRED2(SameMoment, OccurrenceShown(c.event, horizon), c.shown) << c.situation;
  }

  CheckWeekendEventsMondayToFriday();
  SetNow(At(2009, 8, 14, 8, 0));
  const CEvent monthly = ShownAt(MonthlyOn15th(At(2009, 1, 15, 10, 0)), At(2009, 7, 15, 10, 0));
  // With the weekend rule, on Friday morning the reminder belongs to Saturday's occurrence on the
  // 15th.
  EXPECT_PRED2(SameMoment, OccurrenceShown(monthly, HorizonOf(At(2009, 8, 14))), At(2009, 8, 15, 10, 0));
}

// ---- Shown at a future date ---------------------------------------------

TEST_F(ReminderTimingTest, ShownInFutureSparesRemindersAcceptedAheadOfRestDays) {
  CalendarSettings calendar;
  calendar.workWeekMask = kMondayToFriday;
  SetCalendarSettings(calendar);
  const DateTime t = At(2009, 8, 12, 12, 0);  // a Wednesday
  const CEvent daily = Daily(At(2009, 1, 1, 10, 0));
  const CEvent monthly = MonthlyOn15th(At(2009, 1, 15, 10, 0));
  // ShownInFuture(event, t) flags lastShown stamps ahead of t. Twenty hours ahead is tolerated. A
  // fixed-day occurrence on a rest day up to the weekend ahead is spared as an accept-ahead; a
  // daily event on Saturday is not spared. One-time events, events starting after t and
  // never-shown events are not flagged.
  const struct {
    const char* situation;
    CEvent event;
    bool flagged;
  } cases[] = {
      {"three days ahead", ShownAt(daily, At(2009, 8, 15, 12, 0)), true},
      {"twenty hours ahead", ShownAt(daily, At(2009, 8, 13, 8, 0)), false},
      {"fixed day on a Saturday three days ahead", ShownAt(monthly, At(2009, 8, 15, 10, 0)), false},
      {"fixed day on a Friday two days ahead", ShownAt(monthly, At(2009, 8, 14, 12, 0)), true},
      {"fixed day on a Saturday ten days ahead", ShownAt(monthly, At(2009, 8, 22, 12, 0)), true},
      {"daily on a Saturday", ShownAt(daily, At(2009, 8, 15, 12, 0)), true},
      {"one-time", ShownAt(OneTime(At(2009, 1, 1)), At(2009, 8, 20)), false},
      {"starts later", ShownAt(Daily(At(2009, 8, 13, 10, 0)), At(2009, 8, 20)), false},
      {"never shown", daily, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownInFuture(c.event, t), c.flagged) << c.situation;
    CEvent corrected = c.event;
    // CorrectShownInFuture returns the same verdict and, when it flags, sets lastShown back to t.
    // Otherwise it leaves lastShown as it was.
    EXPECT_EQ(CorrectShownInFuture(corrected, t), c.flagged) << c.situation;
    EXPECT_EQ(corrected.lastShown, c.flagged ? t : c.event.lastShown) << c.situation;
  }
}

// ---- Checks of the editor -----------------------------------------------

TEST_F(ReminderTimingTest, CheckAdvanceOfRecurringEventsAgainstTheShortestPeriod) {
  // Mondays and Fridays weekly: the shortest gap is Friday to Monday, three days. A 2-day advance
  // passes and 3 days is refused.
  const CEvent mondayFriday =
      Pattern(At(2009, 1, 5, 10, 0), kWeekly | WeekdayBit(kMon) | WeekdayBit(kFri), MakeIntervalWord(0, 1));
  const struct {
    CEvent event;
    TimeSetting advance;
    bool ok;
  } cases[] = {
      {Daily(At(2009, 1, 1, 10, 0)), Hours(23), true},
      {Daily(At(2009, 1, 1, 10, 0)), Days(1), false},
      {Daily(At(2009, 1, 1, 10, 0)), Minutes(1440), false},
      {mondayFriday, Days(2), true},
      {mondayFriday, Days(3), false},
  };
  for (const auto& c : cases) {
    CEvent event = c.event;
    event.advance = c.advance;
    const CheckResult result = CheckAdvance(event);
    EXPECT_EQ(result.ok, c.ok) << c.advance;
    if (c.ok) continue;
    EXPECT_EQ(result.message,
              "The reminder for an occurrence cannot be set to appear before the previous occurrence.\n"
              "Shorten the reminder time or lengthen the recurrence period.");
    EXPECT_EQ(result.focus, EditorField::kAdvance);
  }
  // The refusals return their text, and no message box is shown.
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
}

TEST_F(ReminderTimingTest, CheckAdvanceAsksToAcceptAOneTimeReminderWhoseTimeHasPassed) {
  const DateTime now = At(2009, 1, 14, 10, 0);
  SetNow(now);
  // Starts at 10:10 with a 15-minute advance, so the reminder time 9:55 is already past at 10:00.
  const CEvent passed = OneTime(At(2009, 1, 14, 10, 10), Minutes(15));

  // Answer No: the check fails with an empty message and focus on the advance, and the event stays
  // unaccepted.
  platform_.messageBoxes.Answer(MessageAnswer::kNo);
  CEvent declined = passed;
  const CheckResult no = CheckAdvance(declined);
  EXPECT_FALSE(no.ok);
  EXPECT_EQ(no.message, "");
  EXPECT_EQ(no.focus, EditorField::kAdvance);
  EXPECT_FALSE(declined.Has(kFlagAccepted));
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  const platform::MessageRequest& question = platform_.messageBoxes.Shown()[0];
  EXPECT_EQ(question.text, "Impossible create the reminder because its time has passed.\nMark the event as accepted?");
  EXPECT_EQ(question.caption, "Norvantis Pro");
  EXPECT_EQ(question.icon, MessageIcon::kWarning);
  EXPECT_EQ(question.buttons, MessageButtons::kYesNo);
  // The question suspends reminders while it is open.
  EXPECT_TRUE(question.suspendReminders);

  // Answer Yes: the check passes and the event is accepted, with lastShown stamped at now.
  platform_.messageBoxes.Answer(MessageAnswer::kYes);
  CEvent accepted = passed;
  EXPECT_TRUE(CheckAdvance(accepted).ok);
  EXPECT_TRUE(accepted.Has(kFlagAccepted));
  EXPECT_PRED2(SameMoment, accepted.lastShown, now);

  platform_.messageBoxes.Clear();
  CEvent storedAccepted = WithFlag(passed, kFlagAccepted);
  storedAccepted.recordKey = 7;
  // An event already accepted is not asked about again.
  EXPECT_TRUE(CheckAdvance(storedAccepted).ok);
  CEvent ahead = OneTime(At(2009, 1, 14, 10, 20), Minutes(15));
  // A reminder time of 10:05 lies after now, so the check passes without a question.
  EXPECT_TRUE(CheckAdvance(ahead).ok);
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
}

TEST_F(ReminderTimingTest, CheckDurationParsesChecksAndStores) {
  const CEvent daily = Daily(At(2009, 1, 1, 10, 0));
  const struct {
    CEvent event;
    const char* text;
    const char* message;  // empty when it passes
    // stored is the duration expected after a pass. On failure the event's duration must stay as
    // it was.
    TimeSetting stored;
  } cases[] = {
      {daily, "23 hours", "", Hours(23)},
      {daily, "1 day", "The duration of the event cannot be longer than selected recurrence pattern.\n"
                       "Shorten the duration time or lengthen the recurrence period.", 0},
      {daily, "40000", "Please enter a shorter duration.", 0},
      {daily, "1 fortnight", "The duration you entered is not valid.", 0},
      {OneTime(At(2009, 1, 1)), "3 weeks", "", MakeTimeSetting(kUnitWeeks, 3)},
  };
  for (const auto& c : cases) {
    CEvent event = c.event;
    const CheckResult result = CheckDuration(event, std::string(c.text));
    const bool passes = std::string(c.message).empty();
    EXPECT_EQ(result.ok, passes) << c.text;
    EXPECT_EQ(result.message, c.message) << c.text;
    // CheckDuration writes the parsed duration into the event only when it passes. One day equals
    // the daily period and is refused, while a one-time event accepts three weeks.
    EXPECT_EQ(event.duration, passes ? c.stored : c.event.duration) << c.text;
    if (!passes) {
      EXPECT_EQ(result.focus, EditorField::kDuration) << c.text;
    }
  }
}

// ---- Events created outside the editor ----------------------------------

// A weekly event for Mondays from the 19th, created (say by a paste) on
// Wednesday the 14th: never shown, it would be due at once for Monday the
// 12th, a week before it starts.
TEST_F(ReminderTimingTest, PreparedNewEventIsNeverRemindedBeforeItsStart) {
  const DateTime created = At(2009, 1, 14, 15, 0);
  const CEvent fresh =
      Pattern(At(2009, 1, 19, 10, 0), kWeekly | WeekdayBit(kMon), MakeIntervalWord(0, 1), Minutes(30));
  // Never shown and created on the Wednesday, the fresh event is due at once for Monday the 12th,
  // a week before its start.
  ASSERT_TRUE(DueReminder(fresh, created).due);

  CEvent prepared = SnoozedUntil(fresh, created);
  // PrepareNewEvent resets the schedule at the creation day's horizon and drops the snooze, so
  // nothing is due before the first reminder.
  EXPECT_TRUE(PrepareNewEvent(prepared, HorizonOf(created)).ok);
  EXPECT_FALSE(prepared.Has(kFlagSnoozed));
  // Sampled every 20 minutes up to 9:30 on the 19th, which is the 10:00 start minus the 30-minute
  // advance.
  for (DateTime t = created; t < At(2009, 1, 19, 9, 30); t += DateTimeSpan(0, 0, 20, 0)) {
    ASSERT_FALSE(DueReminder(prepared, t).due) << Text(t);
  }
  const DueDecision first = DueReminder(prepared, At(2009, 1, 19, 9, 30));
  EXPECT_TRUE(first.due);
  EXPECT_PRED2(SameMoment, first.reminderTime, At(2009, 1, 19, 9, 30));
}

TEST_F(ReminderTimingTest, PrepareNewEventReportsWhatTheEditorWouldRefuse) {
  const DateTime created = At(2009, 1, 14, 15, 0);
  CEvent longAdvance = Daily(At(2009, 1, 20, 10, 0), Days(2));
  // The 2-day advance exceeds the daily period and is reported with focus on the advance, yet the
  // schedule is reset all the same.
  const CheckResult advance = PrepareNewEvent(longAdvance, HorizonOf(created));
  EXPECT_FALSE(advance.ok);
  EXPECT_EQ(advance.focus, EditorField::kAdvance);
  EXPECT_TRUE(longAdvance.Has(kFlagLastShownSet));  // the schedule is reset all the same

  CEvent longDuration = Daily(At(2009, 1, 20, 10, 0), Days(2));
  longDuration.duration = Days(1);
  // Both the advance and the duration are too long here, and the duration is the one reported.
  EXPECT_EQ(PrepareNewEvent(longDuration, HorizonOf(created)).focus, EditorField::kDuration);

  CEvent once = SnoozedUntil(OneTime(At(2009, 1, 20, 10, 0), Days(2)), created);
  // A one-time event has no period to exceed, so a 2-day advance passes and the snooze is still
  // dropped.
  EXPECT_TRUE(PrepareNewEvent(once, HorizonOf(created)).ok);
  EXPECT_FALSE(once.Has(kFlagSnoozed));
}

// ---- Walking the days ---------------------------------------------------

// The program's patterns, as the recurrence dialog creates them, with
// starts on the hour and advances below the shortest period.
class PatternGenerator {
 public:
  // A fixed seed makes the generated patterns, and so any failure, the same on every run.
  explicit PatternGenerator(unsigned seed) : random_(seed) {}

  CEvent Next(std::uint32_t kind) {
    // Days stop at 28 so that the picked date exists in every month.
    DateTime day(Pick(2008, 2011), Pick(1, 12), Pick(1, 28));
    CEvent event;
    switch (kind) {
      case kDaily:
        event = Pattern(day, kDaily, MakeIntervalWord(0, Pick(1, 3)));
        break;
      case kWeekly: {
        // A random set of weekday bits shifted past bit 0, plus the start's own weekday, so the
        // start is always an occurrence.
        const std::uint32_t weekdays = (static_cast<std::uint32_t>(Pick(0, 127)) << 1) | WeekdayBit(day.DayOfWeek());
        event = Pattern(day, kWeekly | weekdays, MakeIntervalWord(0, Pick(1, 3)));
        break;
      }
      case kMonthlyOnDay: {
        const int d = Pick(1, 31);
        // The start is placed with AddMonthsClamped using the picked day d and zero months. d then
        // goes into the interval word as the monthly day.
        AddMonthsClamped(day, d, 0);
        event = Pattern(day, kMonthlyOnDay, MakeIntervalWord(d, Pick(1, 3)));
        break;
      }
      case kMonthlyOrdinal: {
        const std::uint32_t word = kMonthlyOrdinal | OrdinalBit() | WeekdayBit(Pick(1, 7));
        // The start moves to the nth weekday of its month, and its day goes into the interval
        // word, as the recurrence dialog stores it.
        NthWeekdayOfMonth(day, word);
        event = Pattern(day, word, MakeIntervalWord(day.Day(), Pick(1, 2)));
        break;
      }
      case kYearlyOnDay:
        // The start is set back to the 1st of its month before AddMonthsClamped applies the picked
        // day.
        day = DateTime(day.Year(), day.Month(), 1);
        AddMonthsClamped(day, Pick(1, 31), 0);
        event = Pattern(day, kYearlyOnDay, MakeIntervalWord(0, 1));
        break;
      case kYearlyOrdinal: {
        const std::uint32_t word = kYearlyOrdinal | OrdinalBit() | WeekdayBit(Pick(1, 7));
        NthWeekdayOfMonth(day, word);
        event = Pattern(day, word, MakeIntervalWord(0, 12));
        break;
      }
    }
    // Starts are whole hours between 00:00 and 23:00, so midnight starts with an advance reaching
    // back over midnight are covered.
    event.start = day + DateTimeSpan(0, Pick(0, 23), 0, 0);
    // The advance is kept below the shortest period, as CheckAdvance requires of any event the
    // editor accepts.
    event.advance = AdvanceBelow(MinimumPeriod(event));
    return event;
  }

 private:
  // Both bounds are inclusive. For example, Pick(1, 3) draws from the three values 1, 2 and 3.
  int Pick(int low, int high) { return low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1)); }

  // Shifting kOrdinalFirst by 0 to 4 selects one of the five ordinals, first through last.
  std::uint32_t OrdinalBit() { return kOrdinalFirst << Pick(0, 4); }

  // Every advance longer than the start's time of day reaches back over
  // midnight.
  TimeSetting AdvanceBelow(const DateTimeSpan& period) {
    // The list mixes units for equal spans (Hours(1) with Minutes(120), Minutes(1380)) so that
    // both unit paths are walked. Zero passes against any positive period, so the retry loop ends.
    static const TimeSetting kAdvances[] = {0,        Hours(1), Minutes(120), Hours(10), Minutes(1380),
                                            Days(1), Days(2), Days(6), MakeTimeSetting(kUnitWeeks, 2)};
    for (;;) {
      const TimeSetting advance = kAdvances[Pick(0, 8)];
      if (SpanOfSetting(advance) < period) return advance;
    }
  }

  std::mt19937 random_;
};

// at is the walk's tick when the reminder was accepted. occurrence is the occurrence it was for.
// shifted says the reminder came at midnight ahead of rest days.
struct Reminded {
  DateTime at;
  DateTime occurrence;
  bool shifted;
};

// Runs the program's loop over the event, on a tick every hour: the due
// set is built at each midnight up to the day's horizon, a due reminder in
// it is accepted at once, and an accepted event rejoins the set when it is
// due again by the horizon. With "Check week-end events" the scheduler asks
// at the horizon, as it does.
std::vector<Reminded> WalkAndAccept(CEvent event, const DateTime& from, long days,
                                    testing::FakeClock& clock) {
  std::vector<Reminded> reminded;
  // With the weekend rule the walk asks DueReminder at the horizon, where a midnight shift for an
  // occurrence later in the day becomes visible.
  const bool atHorizon = GetScheduleSettings().checkWeekendEvents;
  // The due set is built once at creation and then again at each midnight tick, as the program
  // builds it.
  bool inDueSet = DueReminder(event, HorizonOf(from)).due;
  const long ticks = days * 24;
  for (long i = 0; i < ticks; ++i) {
    const DateTime t = from + DateTimeSpan(0, static_cast<double>(i), 0, 0);
    const DateTime horizon = HorizonOf(t);
    // The ticks fall on whole hours from a start on the hour, so exactly one tick per day meets
    // midnight.
    if (SameMoment(t, DateTime::DateOnly(t))) inDueSet = DueReminder(event, horizon).due;
    const DueDecision now = DueReminder(event, t);
    if (!inDueSet) {
      // Without the weekend rule, a reminder that DueReminder finds due at t but that is missing
      // from the set would be lost.
      EXPECT_FALSE(now.due && !atHorizon) << "due outside the due set at " << Text(t);
      continue;
    }
    const DueDecision decision = atHorizon ? DueReminder(event, horizon) : now;
    // A shifted reminder is taken as soon as the tick reaches its midnight. Any other waits until
    // its reminder time.
    if (!decision.due || decision.reminderTime > t) continue;
    // A shifted reminder time is midnight, not occurrence minus advance, so its occurrence is
    // looked up from t instead.
    const DateTime occurrence = decision.shifted ? OccurrenceOnOrAfter(event, t)
                                                 : decision.reminderTime + SpanOfSetting(event.advance);
    reminded.push_back({t, occurrence, decision.shifted});
    // Accept stamps lastShown from the clock, so the clock is set to the tick first.
    clock.Set(t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
    Accept(event);
    // Rejoins the set only if the next reminder is due by today's horizon, as for an accepted
    // event in the program.
    inDueSet = DueReminder(event, horizon).due;
  }
  return reminded;
}

long WalkDays(const CEvent& event) {
  const long n = IntervalOf(event.intervalWord);
  switch (event.recurrenceWord & kKindMask) {
    case kKindDaily: return 30;
    // Three periods plus a week, covering every ticked weekday at least three times. For example,
    // interval 2 walks 49 days.
    case kKindWeekly: return 7 * 3 * n + 7;
    case kKindMonthly: return 31 * 4 * n;
    // Yearly patterns are walked just over two and a half years, enough for two or three
    // occurrences.
    default: return 366 * 2 + 180;
  }
}

std::vector<CEvent> GeneratedPatterns(std::initializer_list<std::uint32_t> kinds) {
  PatternGenerator generator(20090114);
  std::vector<CEvent> events;
  for (std::uint32_t kind : kinds) {
    // Only 4 yearly patterns per kind, because each walks about 900 days of hourly ticks. The
    // other kinds get 10.
    const int count = (kind & kKindMask) == kKindYearly ? 4 : 10;
    for (int i = 0; i < count; ++i) events.push_back(generator.Next(kind));
  }
  return events;
}

// Month ends, 29 February and midnight, which random picks rarely meet.
std::vector<CEvent> EdgePatterns() {
  // Covered here: a yearly 29 February, a monthly 31st with short and long advances, the last
  // Friday with a day's advance, two-weekly Monday and Sunday at midnight, and a daily event with
  // a 23-hour advance.
  return {
      Pattern(At(2008, 2, 29, 0, 0), kYearlyOnDay, MakeIntervalWord(0, 1), Hours(1)),
      Pattern(At(2009, 1, 31, 0, 0), kMonthlyOnDay, MakeIntervalWord(31, 1), Hours(1)),
      Pattern(At(2009, 1, 31, 0, 0), kMonthlyOnDay, MakeIntervalWord(31, 1), Days(6)),
      Pattern(At(2009, 1, 30, 0, 0), kMonthlyOrdinal | kOrdinalLast | WeekdayBit(kFri), MakeIntervalWord(30, 1),
              Days(1)),
      Pattern(At(2008, 12, 29, 0, 0), kWeekly | WeekdayBit(kMon) | WeekdayBit(kSun), MakeIntervalWord(0, 2),
              Hours(1)),
      Daily(At(2008, 12, 31, 0, 0), Hours(23)),
  };
}

// Every occurrence from the start on is reminded exactly once, in order, at
// its reminder time (or, with "Check week-end events", at midnight of the
// last work day before rest days), and none before the start: over events
// prepared as every path that creates an event outside the editor must.
void CheckEveryOccurrenceRemindedOnce(const std::vector<CEvent>& events, testing::FakeClock& clock) {
  // Read once per call, because the walk decides on the same setting how to ask and whether a
  // shift is allowed.
  const bool weekendRule = GetScheduleSettings().checkWeekendEvents;
  for (std::size_t i = 0; i < events.size(); ++i) {
    CEvent event = events[i];
    const DateTimeSpan advance = SpanOfSetting(event.advance);
    SCOPED_TRACE(::testing::Message() << "pattern " << std::hex << event.recurrenceWord << " interval "
                                      << event.intervalWord << " advance " << event.advance << std::dec
                                      << " start " << Text(event.start));
    // Created some days before the first reminder, on the hour.
    const DateTime created = DateTime::DateOnly(event.start - advance) +
                             DateTimeSpan(-1.0 - i % 5, static_cast<double>(i % 3), 0, 0);
    // Creation is on the hour so the walk's hourly ticks stay on whole hours.
    clock.Set(created.Year(), created.Month(), created.Day(), created.Hour(), 0, 0);
    // Every generated advance is below the period, so preparing must pass.
    ASSERT_TRUE(PrepareNewEvent(event, HorizonOf(created)).ok);

    const long days = WalkDays(event);
    const DateTime end = created + DateTimeSpan(static_cast<double>(days), 0, 0, 0);
    // A reminder after the walk may have come ahead of its rest day in it.
    std::vector<Reminded> reminded;
    // Reminders shifted ahead of rest days can fire inside the walk for occurrences whose own
    // reminder time lies past its end. Those are dropped to match the expected list.
    for (const Reminded& r : WalkAndAccept(event, created, days, clock)) {
      if (r.occurrence - advance < end) reminded.push_back(r);
    }

    std::vector<DateTime> expected;
    // Expected occurrences run from the start through NextOccurrence while their reminder time
    // falls inside the walk.
    for (DateTime o = event.start; o - advance < end; o = NextOccurrence(event, o)) expected.push_back(o);
    // Equal counts mean no occurrence was skipped or reminded twice, since each accepted reminder
    // advances lastShown.
    ASSERT_EQ(reminded.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "occurrence " << Text(expected[k]) << " reminded at "
                                        << Text(reminded[k].at));
      EXPECT_PRED2(SameMoment, reminded[k].occurrence, expected[k]);
      const DateTime r = expected[k] - advance;
      if (!reminded[k].shifted) {
        EXPECT_PRED2(SameMoment, reminded[k].at, r);
        continue;
      }
      EXPECT_TRUE(weekendRule);
      // A shifted reminder must come at midnight of a day 1 to 6 days before its reminder time,
      // which itself falls on a rest day.
      const long daysAhead = (DateTime::DateOnly(r) - reminded[k].at).WholeDays();
      EXPECT_PRED2(SameMoment, reminded[k].at, DateTime::DateOnly(reminded[k].at));
      EXPECT_GT(daysAhead, 0);
      EXPECT_LT(daysAhead, 7);
      EXPECT_TRUE(IsRestDay(r.DayOfWeek()));
    }
  }
}

TEST_F(ReminderTimingTest, EveryOccurrenceIsRemindedOnceAtItsReminderTime) {
  // Without the weekend rule every reminder must come exactly at occurrence minus advance.
  CheckEveryOccurrenceRemindedOnce(
      GeneratedPatterns({kDaily, kWeekly, kMonthlyOnDay, kMonthlyOrdinal, kYearlyOnDay, kYearlyOrdinal}),
      platform_.clock);
  CheckEveryOccurrenceRemindedOnce(EdgePatterns(), platform_.clock);
}

// Only patterns on a fixed day of the month or year are moved.
TEST_F(ReminderTimingTest, EveryOccurrenceIsRemindedOnceWithCheckWeekendEvents) {
  CheckWeekendEventsMondayToFriday();
  // Only fixed-day kinds can shift, so only those are generated. The edge patterns also mix in
  // kinds that must never shift.
  CheckEveryOccurrenceRemindedOnce(GeneratedPatterns({kMonthlyOnDay, kYearlyOnDay}), platform_.clock);
  CheckEveryOccurrenceRemindedOnce(EdgePatterns(), platform_.clock);
}

}  // namespace
}  // namespace nv
