/*
 * Tests the tray's quick-reminder and new-event commands on a started frame. One template, a
 * 15-minute call-back, is installed before the frame starts, so the first quick-reminder command
 * refers to it. Running that command stores a one-time event, or reports the library error and
 * stores nothing.
 */
#include "app/newevent.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/commandids.h"
#include "core/recurrence.h"
#include "storage/liberror.h"
#include "tests/app/frametesting.h"

namespace nv {
namespace {

[[maybe_unused]] const auto* const kQt = testing::InstallOffscreenApplication();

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
class QuickCommandTest : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    platform_.clock.Set(2009, 3, 1, 10, 15, 30);
    // ReplaceAll takes the templates together with an icon list, here holding one small icon.
    IconList icons(IconList::kSmall);
    ASSERT_TRUE(icons.Add(Icon(IconList::kSmall, IconList::kSmall)));
    ASSERT_TRUE(quickReminders_.ReplaceAll({CallBackTemplate()}, icons));
    StartFrame();
    platform_.messageBoxes.Clear();
  }

  std::vector<CEvent> Stored() { return testing::StoredEvents(events_); }
};

TEST_F(QuickCommandTest, FifteenMinuteQuickReminderStartsThenWithNoAdvanceAndShowsThen) {
  ASSERT_TRUE(frame_->IsCommandEnabled(cmd::kFirstQuickReminder));
  frame_->OnCommand(cmd::kFirstQuickReminder);

  const std::vector<CEvent> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  const CEvent& event = stored[0];
  EXPECT_EQ(event.name, "Call back");
  // The delay is added to the clock: 10:15:30 plus 15 minutes gives 10:30:30, with the seconds
  // kept.
  EXPECT_EQ(event.start, DateTime(2009, 3, 1, 10, 30, 30));
  EXPECT_EQ(event.advance, 0u);
  EXPECT_FALSE(event.Has(kFlagRecurring));
  EXPECT_TRUE(event.Has(kFlagCustomSound));
  EXPECT_EQ(event.soundFile, "/snd/ring.wav");
  EXPECT_EQ(event.typeIndex, types_.FindByName("Phone Call"));
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());

  // With no advance, the window opens exactly at the start time: a tick at 10:30:29 opens nothing,
  // and one at 10:30:30 opens one.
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
  // Only template index 0 exists, so this command id points past the list.
  frame_->OnCommand(cmd::kFirstQuickReminder + 1);

  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
}

TEST_F(QuickCommandTest, FailedStoreIsReportedAndLeavesNoEvent) {
  // The next write fails, so the add fails and the message for kLibWrite is shown.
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
  // One past the last type index maps to no type.
  EXPECT_EQ(TypeOfNewEventCommand(types_, cmd::kFirstNewEventOfType + types_.Count()), std::nullopt);
  // Nothing opens them until the event editor exists.
  EXPECT_FALSE(frame_->IsCommandEnabled(cmd::kNewEventOfDefaultType));
}

}  // namespace
}  // namespace nv
