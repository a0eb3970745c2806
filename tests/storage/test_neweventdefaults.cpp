/*
 * Tests BuildNewEventOfType, which fills a new event from a type in a loaded CEventTypeList for a
 * chosen date and the current time. With index -1 it uses the default type and starts a minute
 * after now with the seconds cleared. Types with a default time, a yearly pattern or a skip flag
 * pass these on to the event. Type edits go through a working copy and ReplaceAll before building.
 */
#include "storage/neweventdefaults.h"

#include <gtest/gtest.h>

#include "core/recurrence.h"
#include "platform/testing/testplatform.h"
#include "storage/eventtypes.h"

namespace nv {
namespace {

// The predefined types, chosen from on Sunday 1 March 2009 at 10:15:30.
class NewEventDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.clock.Set(2009, 3, 1, 10, 15, 30);
    ASSERT_TRUE(types_.Load());
  }

  testing::TestPlatform platform_;
  CEventTypeList types_;
};

TEST_F(NewEventDefaultsTest, NewEventStartsAMinuteFromNowOnTheDateWithTheTypeDefaults) {
  const DateTime now = DateTime::Now();
  const DateTime date(2009, 3, 5);

  // Index -1 selects the list's default type.
  const CEvent event = BuildNewEventOfType(types_, -1, date, now);

  const CEventType& alarm = types_.Get(types_.DefaultIndex());
  // Now is 10:15:30; dropping the seconds and adding a minute gives 10:16 on the given date.
  EXPECT_EQ(event.start, DateTime(2009, 3, 5, 10, 16)) << "seconds cleared, one minute on";
  EXPECT_EQ(event.typeName, alarm.name);
  EXPECT_EQ(event.typeIndex, types_.DefaultIndex());
  EXPECT_EQ(event.duration, alarm.duration);
  EXPECT_EQ(event.advance, alarm.advance);
  EXPECT_EQ(event.soundWord, alarm.soundWord);
  EXPECT_EQ(event.soundFile, alarm.soundFile);
  EXPECT_FALSE(event.Has(kFlagRecurring));
  EXPECT_FALSE(event.Has(kFlagSkipWhenOver));
}

TEST_F(NewEventDefaultsTest, NewEventTakesTheTypesTimeYearlyPatternAndSkipFlag) {
  EventTypeCatalogue edited = types_.WorkingCopy();
  const int birthday = edited.FindByName("Birthday");
  const int meeting = edited.FindByName("Meeting");
  // The edit is made on a working copy and takes effect only through ReplaceAll below.
  edited.types[static_cast<std::size_t>(meeting)].flags |= kTypeFlagDefaultTime | kTypeFlagSkipWhenOver;
  // With 9 in the upper 16 bits and 30 in the lower, this is expected to start the meeting at
  // 9:30, as the assertion below checks.
  edited.types[static_cast<std::size_t>(meeting)].defaultTime = (9u << 16) | 30;
  ASSERT_TRUE(types_.ReplaceAll(edited));
  const DateTime date(2009, 3, 5);

  const CEvent birthdayEvent = BuildNewEventOfType(types_, birthday, date, DateTime::Now());
  const CEvent meetingEvent = BuildNewEventOfType(types_, meeting, date, DateTime::Now());

  // Birthdays start at their default time, midnight, and come back yearly.
  EXPECT_EQ(birthdayEvent.start, DateTime(2009, 3, 5, 0, 0));
  EXPECT_EQ(birthdayEvent.recurrenceWord, kKindYearly | kVariantFixed);
  EXPECT_EQ(IntervalOf(birthdayEvent.intervalWord), 1u);
  EXPECT_TRUE(birthdayEvent.Has(kFlagRecurring));
  EXPECT_EQ(meetingEvent.start, DateTime(2009, 3, 5, 9, 30));
  EXPECT_TRUE(meetingEvent.Has(kFlagSkipWhenOver));
  // The skip flag is passed on without making the event recurring.
  EXPECT_FALSE(meetingEvent.Has(kFlagRecurring));
}

}  // namespace
}  // namespace nv
