/*
 * Tests AppSettings, the program's options kept in the main section of the settings store that
 * TestPlatform provides. Load fills defaults for missing values and brings stored ones back into
 * range, taking the calendar defaults from its two locale arguments. Save writes the values back,
 * and ApplyToLogic copies part of them into the global schedule and calendar settings, which
 * TearDown resets.
 */
#include "settings/appsettings.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/schedulesettings.h"
#include "platform/testing/testplatform.h"

namespace nv {
namespace {

class AppSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // ApplyToLogic changes process-wide state, so without this reset one test's values would reach
    // the next.
    SetScheduleSettings(ScheduleSettings{});
    SetCalendarSettings(CalendarSettings{});
  }
  void Store(const char* name, int value) { platform_.settings.SetInt(kMainSettingsSection, name, value); }

  testing::TestPlatform platform_;
};

// A fresh user: every value has its default, the calendar ones from the locale.
TEST_F(AppSettingsTest, AnEmptyStoreGivesTheDefaults) {
  // The two arguments are the locale's values and are used here only because the store is empty.
  const AppSettings s = AppSettings::Load(/*first day*/ 6, /*first week*/ 1);
  EXPECT_TRUE(s.showListAtStartup);
  EXPECT_TRUE(s.traySingleClickCalendar);
  EXPECT_TRUE(s.soundEnabled);
  EXPECT_FALSE(s.hideWhenTimeIsOver);
  EXPECT_EQ(s.listViewMode, 3);
  EXPECT_EQ(s.workWeekMask, 127);
  EXPECT_EQ(s.firstDayOfWeek, 6);
  EXPECT_EQ(s.firstWeekOfYear, 2) << "the locale's first full week is our rule 2";
  EXPECT_EQ(s.DefaultSnooze(), MakeTimeSetting(kUnitMinutes, 5));
  EXPECT_TRUE(s.grabFocus);
  EXPECT_FALSE(s.bringToTop);
  EXPECT_EQ(s.soundWindow, 0x11000800u);
  EXPECT_EQ(s.rightToLeft, -1);
  for (std::uint16_t key : s.hotKeys) EXPECT_EQ(key, 0);
}

TEST_F(AppSettingsTest, TheStoredSnoozeBecomesAWholeUnit) {
  // The stored minutes become the largest unit they divide evenly: 120 gives 2 hours and 1440 one
  // day, while 90 and 1439 stay minutes. Values under 5 give the 5-minute default, and values
  // above a day or below zero give one day.
  const std::pair<int, TimeSetting> cases[] = {
      {0, MakeTimeSetting(kUnitMinutes, 5)},    {3, MakeTimeSetting(kUnitMinutes, 5)},
      {5, MakeTimeSetting(kUnitMinutes, 5)},    {10, MakeTimeSetting(kUnitMinutes, 10)},
      {90, MakeTimeSetting(kUnitMinutes, 90)},  {120, MakeTimeSetting(kUnitHours, 2)},
      {1439, MakeTimeSetting(kUnitMinutes, 1439)}, {1440, MakeTimeSetting(kUnitDays, 1)},
      {5000, MakeTimeSetting(kUnitDays, 1)},   {-1, MakeTimeSetting(kUnitDays, 1)},
  };
  for (const auto& [stored, expected] : cases) {
    Store("Snooze", stored);
    EXPECT_EQ(AppSettings::Load(0, 0).DefaultSnooze(), expected) << stored;
  }
}

// A hand-edited store cannot push the values the rules rely on out of range.
TEST_F(AppSettingsTest, ValuesOutOfRangeAreBroughtBack) {
  Store("FirstWeekOfYear", 7);
  Store("FirstDayOfWeek", 9);
  Store("ListViewMode", 12);
  Store("WorkWeek", 0x1FF);
  Store("PST", static_cast<int>(0x3C4B1F63u));  // 60:75 .. 31:99
  const AppSettings s = AppSettings::Load(0, 0);
  // Out-of-range values are not rejected but brought to 2, 6 and 3, and the work-week bits above
  // 127 are dropped from 0x1FF.
  EXPECT_EQ(s.firstWeekOfYear, 2);
  EXPECT_EQ(s.firstDayOfWeek, 6);
  EXPECT_EQ(s.listViewMode, 3);
  EXPECT_EQ(s.workWeekMask, 127);
  EXPECT_EQ(s.soundWindow, 0x173B173Bu) << "23:59 .. 23:59";
}

// "Bring window to top" only applies when the window does not grab the focus.
TEST_F(AppSettingsTest, BringToTopCountsOnlyWithoutGrabbingTheFocus) {
  // GTF is unset here, so focus grabbing keeps its default of on and the stored BTT is ignored
  // until GTF is stored as 0.
  Store("BTT", 1);
  EXPECT_FALSE(AppSettings::Load(0, 0).bringToTop);
  Store("GTF", 0);
  EXPECT_TRUE(AppSettings::Load(0, 0).bringToTop);
}

TEST_F(AppSettingsTest, SavedSettingsReadBackAndReachTheScheduleRules) {
  AppSettings s = AppSettings::Load(0, 0);
  s.soundEnabled = false;
  s.hotKeys = {0x0241, 0, 0, 0x0652, 0, 0x0120};
  s.checkWeekendEvents = true;
  s.currentAge = true;
  s.snoozeMinutes = 120;
  s.workWeekMask = 0x3E;
  s.firstDayOfWeek = 6;
  s.firstWeekOfYear = 1;
  s.lockClockPosition = true;
  s.Save();

  const AppSettings back = AppSettings::Load(0, 0);
  EXPECT_FALSE(back.soundEnabled);
  EXPECT_EQ(back.hotKeys, s.hotKeys);
  EXPECT_TRUE(back.lockClockPosition);
  // The fourth hot key is read straight from the store, which pins the name HKMA that Save writes
  // it under.
  EXPECT_EQ(platform_.settings.Int(kMainSettingsSection, "HKMA", -1), 0x0652);

  // Called on the reloaded copy, so the schedule rules receive values that have passed through the
  // store.
  back.ApplyToLogic();
  EXPECT_TRUE(GetScheduleSettings().checkWeekendEvents);
  EXPECT_TRUE(GetScheduleSettings().currentAge);
  EXPECT_EQ(GetScheduleSettings().defaultSnoozeMinutes, 120u);
  EXPECT_EQ(GetCalendarSettings().workWeekMask, 0x3E);
  EXPECT_EQ(GetCalendarSettings().firstDayOfWeek, 6);
  EXPECT_EQ(GetCalendarSettings().firstWeekRule, 1);
}

}  // namespace
}  // namespace nv
