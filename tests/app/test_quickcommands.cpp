#include "app/newevent.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "app/appsettings.h"
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/reminderapp.h"
#include "core/recurrence.h"
#include "core/remindertiming.h"
#include "core/schedulesettings.h"
#include "platform/testing/testplatform.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "storage/liberror.h"
#include "storage/quickreminders.h"

namespace nv {
namespace {

// Widgets need an application; the offscreen platform needs no display.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_quickcommands";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QApplication> application_;
};
[[maybe_unused]] const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

CQuickReminder CallBackTemplate() {
  CQuickReminder reminder;
  reminder.delay = MakeTimeSetting(kUnitMinutes, 15);
  reminder.soundWord = 0x00010002;
  reminder.repeatPause = 0x00000014;
  reminder.typeName = "Phone Call";
  reminder.menuItem = "Call back in 15 minutes";
  reminder.description = "Call back";
  reminder.soundFile = "/snd/ring.wav";
  return reminder;
}

// The frame over an in-memory library with one quick reminder, on Sunday
// 1 March 2009 at 10:15:30.
class QuickCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScheduleSettings(ScheduleSettings{});
    platform_.clock.Set(2009, 3, 1, 10, 15, 30);
    ASSERT_TRUE(types_.Load());
    IconList icons(IconList::kSmall);
    ASSERT_TRUE(icons.Add(Icon(IconList::kSmall, IconList::kSmall)));
    ASSERT_TRUE(quickReminders_.ReplaceAll({CallBackTemplate()}, icons));
    events_.SetTypes(&types_);
    ASSERT_EQ(events_.Open(platform_.programFolder.Path() + kLibraryFileName), kLibOk);
    FrameParts parts;
    parts.events = &events_;
    parts.types = &types_;
    parts.quickReminders = &quickReminders_;
    parts.settings = &settings_;
    parts.withTrayIcon = false;
    frame_ = std::make_unique<CMainFrame>(parts);
    ASSERT_EQ(frame_->Create(), kLibOk);
    platform_.messageBoxes.Clear();
  }

  void TearDown() override {
    frame_->Close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::vector<CEvent> Stored() {
    std::vector<CEvent> stored;
    EXPECT_EQ(events_.ForEach([&](std::uint16_t key) {
      CEvent event(CEvent::ForLoading{}, key);
      const int result = events_.Read(event);
      stored.push_back(event);
      return result;
    }),
              kLibOk);
    return stored;
  }

  testing::TestPlatform platform_;
  CEventTypeList types_;
  CQuickReminderList quickReminders_;
  CEventList events_;
  AppSettings settings_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(QuickCommandTest, FifteenMinuteQuickReminderStartsThenWithNoAdvanceAndShowsThen) {
  ASSERT_TRUE(frame_->IsCommandEnabled(cmd::kFirstQuickReminder));
  frame_->OnCommand(cmd::kFirstQuickReminder);

  const std::vector<CEvent> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  const CEvent& event = stored[0];
  EXPECT_EQ(event.name, "Call back");
  EXPECT_EQ(event.start, DateTime(2009, 3, 1, 10, 30, 30));
  EXPECT_EQ(event.advance, 0u);
  EXPECT_FALSE(event.Has(kFlagRecurring));
  EXPECT_TRUE(event.Has(kFlagCustomSound));
  EXPECT_EQ(event.soundFile, "/snd/ring.wav");
  EXPECT_EQ(event.typeIndex, types_.FindByName("Phone Call"));
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());

  frame_->StartReminderTickNow();
  platform_.clock.Set(2009, 3, 1, 10, 30, 29);
  ASSERT_EQ(frame_->ReminderTick(), kLibOk);
  EXPECT_TRUE(frame_->OpenReminderWindows().empty()) << "shown a second early";
  platform_.clock.Set(2009, 3, 1, 10, 30, 30);
  ASSERT_EQ(frame_->ReminderTick(), kLibOk);
  EXPECT_EQ(frame_->OpenReminderWindows().size(), 1u);
}

// The tray menu was built before the quick reminders were edited down.
TEST_F(QuickCommandTest, QuickReminderBeyondTheListDoesNothing) {
  frame_->OnCommand(cmd::kFirstQuickReminder + 1);

  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
}

TEST_F(QuickCommandTest, FailedStoreIsReportedAndLeavesNoEvent) {
  platform_.files.FailWrite(1);

  frame_->OnCommand(cmd::kFirstQuickReminder);

  EXPECT_TRUE(Stored().empty());
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  EXPECT_EQ(platform_.messageBoxes.LastText(), MessageForLibError(kLibWrite).text);
}

// ---- New event of a type ----

TEST_F(QuickCommandTest, NewEventCommandsNameTheirTypes) {
  EXPECT_EQ(TypeOfNewEventCommand(types_, cmd::kNewEventOfDefaultType), types_.DefaultIndex());
  EXPECT_EQ(TypeOfNewEventCommand(types_, cmd::kFirstNewEventOfType + 3), 3);
  EXPECT_EQ(TypeOfNewEventCommand(types_, cmd::kFirstNewEventOfType + types_.Count()), std::nullopt);
  // Nothing opens them until the event editor exists.
  EXPECT_FALSE(frame_->IsCommandEnabled(cmd::kNewEventOfDefaultType));
}

TEST_F(QuickCommandTest, NewEventStartsAMinuteFromNowOnTheDateWithTheTypeDefaults) {
  const DateTime now = DateTime::Now();
  const DateTime date(2009, 3, 5);

  const CEvent event = BuildNewEventOfType(types_, -1, date, now);

  const CEventType& alarm = types_.Get(types_.DefaultIndex());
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

TEST_F(QuickCommandTest, NewEventTakesTheTypesTimeYearlyPatternAndSkipFlag) {
  EventTypeCatalogue edited = types_.WorkingCopy();
  const int birthday = edited.FindByName("Birthday");
  const int meeting = edited.FindByName("Meeting");
  edited.types[static_cast<std::size_t>(meeting)].flags |= kTypeFlagDefaultTime | kTypeFlagSkipWhenOver;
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
  EXPECT_FALSE(meetingEvent.Has(kFlagRecurring));
}

}  // namespace
}  // namespace nv
