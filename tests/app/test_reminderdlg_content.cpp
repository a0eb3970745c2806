/*
 * Tests the helpers that decide what a reminder window shows and plays, without opening a window.
 * SoundMayPlay combines the global sound switch with an optional range of hours. OfferedSnooze
 * picks the amount preset in the snooze box. ReminderSound chooses between the type's sound and
 * the event's own sound, and gives the delay between repeats.
 */
#include "app/remindercontent.h"

#include <gtest/gtest.h>

#include "core/event.h"
#include "platform/testing/testplatform.h"

namespace nv {
namespace {

// "PST" packs the first time in the low bytes and the second in the high
// ones (hour above minute): 08:00 .. 17:00 is 0x11000800.
constexpr std::uint32_t kOfficeHours = 0x11000800;
constexpr std::uint32_t kOvernight = 0x06001600;  // 22:00 .. 06:00

struct SoundWindowCase {
  const char* situation;
  bool soundEnabled;
  bool onlyInWindow;
  std::uint32_t window;
  DateTime now;
  bool plays;
};

// The hours include both end minutes, so 17:00:59 still plays and 17:01 does not. A range whose
// end comes before its start wraps past midnight. Without the hours option, any time plays while
// sound is on.
TEST(ReminderContentTest, SoundPlaysOnlyWhenSoundIsOnAndInsideTheChosenHours) {
  const SoundWindowCase cases[] = {
      {"sound off", false, false, kOfficeHours, DateTime(2009, 1, 14, 12, 0), false},
      {"no hours chosen", true, false, kOfficeHours, DateTime(2009, 1, 14, 3, 0), true},
      {"first minute of the hours", true, true, kOfficeHours, DateTime(2009, 1, 14, 8, 0), true},
      {"last minute of the hours", true, true, kOfficeHours, DateTime(2009, 1, 14, 17, 0, 59), true},
      {"a minute after", true, true, kOfficeHours, DateTime(2009, 1, 14, 17, 1), false},
      {"before the hours", true, true, kOfficeHours, DateTime(2009, 1, 14, 7, 59), false},
      {"overnight, late evening", true, true, kOvernight, DateTime(2009, 1, 14, 23, 30), true},
      {"overnight, early morning", true, true, kOvernight, DateTime(2009, 1, 14, 5, 0), true},
      {"overnight, midday", true, true, kOvernight, DateTime(2009, 1, 14, 12, 0), false},
  };
  for (const SoundWindowCase& c : cases) {
    EXPECT_EQ(SoundMayPlay(c.soundEnabled, c.onlyInWindow, c.window, c.now), c.plays) << c.situation;
  }
}

struct OfferCase {
  const char* situation;
  bool snoozed;
  bool remember;
  std::uint32_t lastChoice;
  TimeSetting expected;
};

// An unsnoozed event without "remember" gets the default. Otherwise the last choice is offered,
// except that a before-start choice or an unknown unit falls back to 5 minutes.
TEST(ReminderContentTest, OfferedSnoozeAmount) {
  const TimeSetting defaultSnooze = MakeTimeSetting(kUnitMinutes, 15);
  const OfferCase cases[] = {
      {"a fresh reminder gets the default", false, false, MakeTimeSetting(kUnitHours, 2), defaultSnooze},
      {"a snoozed one its last choice", true, false, MakeTimeSetting(kUnitHours, 2),
       MakeTimeSetting(kUnitHours, 2)},
      {"\"Remember snooze period\" the last choice", false, true, MakeTimeSetting(kUnitDays, 1),
       MakeTimeSetting(kUnitDays, 1)},
      {"a \"before start\" choice falls back to 5 minutes", true, false,
       MakeTimeSetting(kUnitMinutes, 10 | kBeforeStartBit), MakeTimeSetting(kUnitMinutes, 5)},
      {"an unknown unit falls back to 5 minutes", true, false, MakeTimeSetting(4, 1),
       MakeTimeSetting(kUnitMinutes, 5)},
  };
  for (const OfferCase& c : cases) {
    CEvent event;
    event.SetFlag(kFlagSnoozed, c.snoozed);
    event.lastSnoozeChoice = c.lastChoice;
    // The flags and the last choice are the only inputs varied; every other field keeps its
    // default.
    EXPECT_EQ(OfferedSnooze(event, c.remember, defaultSnooze), c.expected) << c.situation;
  }
}

// Without the custom-sound flag, the type's file and its pause (5, giving 5000 ms) are used. With
// its own sound, the event repeats every 60000 ms until the pause flag makes its own pause count,
// and a plain file sound plays only once.
TEST(ReminderContentTest, EventsOwnSoundRepeatsAfterAMinuteUnlessItChoseAPause) {
  // Kept alive for the whole test while the ReminderSound calls run.
  testing::TestPlatform platform;
  const SoundSetting typeSound{0x00010002, "/sounds/Type.wav", 5};
  CEvent event;
  EXPECT_EQ(ReminderSound(event, typeSound).soundFile, "/sounds/Type.wav");
  EXPECT_EQ(ReminderSound(event, typeSound).RepeatDelayMs(), 5000);

  event.SetFlag(kFlagCustomSound, true);
  event.soundWord = 0x00010002;
  event.soundFile = "/sounds/Own.wav";
  event.repeatPause = 0x00020003;
  EXPECT_EQ(ReminderSound(event, typeSound).soundFile, "/sounds/Own.wav");
  EXPECT_EQ(ReminderSound(event, typeSound).RepeatDelayMs(), 60000) << "no pause chosen";
  event.SetFlag(kFlagRepeatPauseSet, true);
  EXPECT_EQ(ReminderSound(event, typeSound).RepeatDelayMs(), 123000);
  event.soundWord = kSoundFile;
  EXPECT_EQ(ReminderSound(event, typeSound).RepeatDelayMs(), 0) << "plays once";
}

}  // namespace
}  // namespace nv
