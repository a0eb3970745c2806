#include "app/mainframe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <string>

#include "app/commandids.h"
#include "app/reminderdlg.h"
#include "core/calendar.h"
#include "core/remindertiming.h"
#include "core/schedulesettings.h"
#include "platform/testing/faketimechangewatcher.h"
#include "platform/testing/testplatform.h"
#include "settings/appsettings.h"
#include "tests/app/frametesting.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "storage/libraryfile.h"
#include "storage/quickreminders.h"
#include "tests/storage/eventlisttesting.h"

namespace nv {
namespace {

using testing::DailyEvent;
using testing::OneTimeEvent;

[[maybe_unused]] const auto* const kQt = testing::InstallOffscreenApplication();

// Quiet events: no sound of their own, so the windows play nothing.
CEvent Quiet(CEvent event) {
  event.typeName = "Alarm";
  event.SetFlag(kFlagCustomSound, true);
  event.soundWord = kSoundNone;
  return event;
}

// The frame over an in-memory library, on Wednesday 14 January 2009, 09:00.
class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScheduleSettings(ScheduleSettings{});
    SetCalendarSettings(CalendarSettings{});
    platform_.clock.Set(2009, 1, 14, 9, 0);
    ASSERT_TRUE(types_.Load());
    events_.SetTypes(&types_);
    ASSERT_EQ(events_.Open(platform_.programFolder.Path() + kLibraryFileName), kLibOk);
  }

  void TearDown() override {
    if (frame_) frame_->Close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void Store(const CEvent& event) {
    auto owned = testing::Owned(Quiet(event));
    ASSERT_EQ(events_.Add(owned), kLibOk);
  }

  void CreateFrame() {
    FrameParts parts;
    parts.events = &events_;
    parts.types = &types_;
    parts.quickReminders = &quickReminders_;
    parts.settings = &settings_;
    parts.timeChanges = &timeChanges_;
    parts.withTrayIcon = false;
    frame_ = std::make_unique<CMainFrame>(parts);
    ASSERT_EQ(frame_->Create(), kLibOk);
    platform_.messageBoxes.Clear();
  }

  [[nodiscard]] bool InDueSet(const std::string& name) const {
    for (const auto& due : events_.DueEvents()) {
      if (due->name == name) return true;
    }
    return false;
  }
  [[nodiscard]] int WindowsFor(const std::string& name) {
    return frame_->ReminderWindowFor(testing::KeyOf(events_, name)) != nullptr ? 1 : 0;
  }
  [[nodiscard]] CEvent Stored(const std::string& name) {
    return testing::StoredEvent(events_, testing::KeyOf(events_, name));
  }

  testing::TestPlatform platform_;
  testing::FakeTimeChangeWatcher timeChanges_;
  CEventTypeList types_;
  CQuickReminderList quickReminders_;
  CEventList events_;
  AppSettings settings_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameTest, TwoEventsDueInTheSameTickOpenTwoWindows) {
  Store(OneTimeEvent("Call the bank", DateTime(2009, 1, 14, 8, 59)));
  Store(OneTimeEvent("Team meeting", DateTime(2009, 1, 14, 9, 0)));
  Store(OneTimeEvent("Lunch", DateTime(2009, 1, 14, 12, 30)));
  CreateFrame();
  ASSERT_EQ(events_.DueEvents().size(), 3u);

  EXPECT_EQ(frame_->ReminderTick(), kLibOk);

  EXPECT_EQ(frame_->OpenReminderWindows().size(), 2u);
  EXPECT_EQ(WindowsFor("Call the bank"), 1);
  EXPECT_EQ(WindowsFor("Team meeting"), 1);
  EXPECT_FALSE(InDueSet("Call the bank"));
  EXPECT_FALSE(InDueSet("Team meeting"));
  EXPECT_TRUE(InDueSet("Lunch")) << "not due before 12:30";
}

// The due set was rebuilt while the reminder was still on screen, so the
// event is due again; the open window answers for it.
TEST_F(MainFrameTest, AnEventThatStaysDueGetsNoSecondWindow) {
  Store(OneTimeEvent("Team meeting", DateTime(2009, 1, 14, 9, 0)));
  CreateFrame();
  ASSERT_EQ(frame_->ReminderTick(), kLibOk);
  CReminderDlg* first = frame_->ReminderWindowFor(testing::KeyOf(events_, "Team meeting"));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(events_.Rebuild(), kLibOk);
  ASSERT_TRUE(InDueSet("Team meeting"));

  platform_.clock.Set(2009, 1, 14, 9, 1);
  EXPECT_EQ(frame_->ReminderTick(), kLibOk);

  EXPECT_EQ(frame_->OpenReminderWindows().size(), 1u);
  EXPECT_EQ(frame_->ReminderWindowFor(testing::KeyOf(events_, "Team meeting")), first);
  EXPECT_FALSE(InDueSet("Team meeting"));
}

// The computer was off while the occurrence came and went; an event that
// asks not to be shown once its time is over is accepted instead.
TEST_F(MainFrameTest, AnOccurrenceThatEndedUnseenIsAcceptedWithoutAWindow) {
  CEvent oneTime = OneTimeEvent("Webinar", DateTime(2009, 1, 14, 7, 0));
  oneTime.duration = MakeTimeSetting(kUnitHours, 1);
  oneTime.SetFlag(kFlagSkipWhenOver, true);
  Store(oneTime);
  CEvent daily = DailyEvent("Stand-up", DateTime(2009, 1, 1, 8, 0), DateTime(2009, 1, 13, 8, 0));
  daily.duration = MakeTimeSetting(kUnitMinutes, 15);
  daily.SetFlag(kFlagSkipWhenOver, true);
  Store(daily);
  CEvent stillOn = OneTimeEvent("Workshop", DateTime(2009, 1, 14, 8, 0));
  stillOn.duration = MakeTimeSetting(kUnitHours, 2);
  stillOn.SetFlag(kFlagSkipWhenOver, true);
  Store(stillOn);
  CreateFrame();

  EXPECT_EQ(frame_->ReminderTick(), kLibOk);

  EXPECT_EQ(WindowsFor("Webinar"), 0);
  EXPECT_TRUE(Stored("Webinar").Has(kFlagAccepted));
  EXPECT_EQ(WindowsFor("Stand-up"), 0);
  EXPECT_FALSE(DueReminder(Stored("Stand-up"), DateTime::Now()).due) << "today's stand-up counts as seen";
  EXPECT_FALSE(InDueSet("Webinar"));
  EXPECT_FALSE(InDueSet("Stand-up")) << "the next stand-up is tomorrow";
  EXPECT_EQ(WindowsFor("Workshop"), 1) << "still running until 10:00";
  EXPECT_EQ(frame_->OpenReminderWindows().size(), 1u);
}

struct TimeJump {
  const char* what;
  int day;
  int hour;
  const char* event;  // stored for 10:00 on its own day
  bool dueBefore;
  bool dueAfter;
};

class TimeChangeTest : public MainFrameTest, public ::testing::WithParamInterface<TimeJump> {};

// The clock jumps under the running program; the due set is the one of the
// new day before any tick, a day back as well as a day ahead.
TEST_P(TimeChangeTest, RebuildsTheDueSetAtOnce) {
  const TimeJump& jump = GetParam();
  Store(OneTimeEvent("Wednesday", DateTime(2009, 1, 14, 10, 0)));
  Store(OneTimeEvent("Thursday", DateTime(2009, 1, 15, 10, 0)));
  CreateFrame();
  ASSERT_EQ(InDueSet(jump.event), jump.dueBefore);
  ASSERT_TRUE(timeChanges_.Watching());

  platform_.clock.Set(2009, 1, jump.day, jump.hour, 0);
  timeChanges_.Fire();

  EXPECT_EQ(InDueSet(jump.event), jump.dueAfter);
  EXPECT_EQ(events_.Horizon(), DateTime(2009, 1, jump.day, 23, 59, 59));
  EXPECT_FALSE(frame_->IsClosing());
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, TimeChangeTest,
    ::testing::Values(TimeJump{"ForwardPastMidnight", 15, 0, "Thursday", false, true},
                      TimeJump{"BackADay", 13, 9, "Wednesday", true, false}),
    [](const auto& info) { return std::string(info.param.what); });

// The library cannot be read when the clock changed: the program says why
// and ends, instead of running on with a due set of the wrong day.
TEST_F(MainFrameTest, AStorageErrorOnATimeChangeEndsTheProgram) {
  Store(OneTimeEvent("Wednesday", DateTime(2009, 1, 14, 10, 0)));
  CreateFrame();
  QSignalSpy closed(frame_.get(), &CMainFrame::closed);
  platform_.files.ShortRead(1);

  timeChanges_.Fire();
  QApplication::processEvents();

  ASSERT_EQ(closed.count(), 1);
  EXPECT_NE(closed.front().front().toInt(), kLibOk);
  EXPECT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  EXPECT_TRUE(frame_->IsClosing());
}

// Timer 3: the first check comes one to ten minutes after start-up.
TEST_F(MainFrameTest, TheStartUpDelayIsKeptBetweenOneAndTenMinutes) {
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {4, 4}, {10, 10}, {25, 10}, {-3, 1}};
  for (const auto& [setting, minutes] : cases) {
    SCOPED_TRACE(setting);
    settings_.startupDelayMinutes = setting;
    frame_.reset();
    CreateFrame();
    const auto* timer3 = frame_->findChild<QTimer*>(QStringLiteral("timer3"));
    ASSERT_NE(timer3, nullptr);
    EXPECT_TRUE(timer3->isActive());
    EXPECT_TRUE(timer3->isSingleShot());
    EXPECT_EQ(timer3->interval(), minutes * 60 * 1000);
    EXPECT_FALSE(frame_->ReminderTickRunning());
  }
}

// While an import runs, the tick leaves the due set alone; afterwards the
// reminder shows.
TEST_F(MainFrameTest, TicksAreSkippedWhileAnImportRuns) {
  Store(OneTimeEvent("Team meeting", DateTime(2009, 1, 14, 9, 0)));
  CreateFrame();

  frame_->BeginImportExport();
  frame_->ReminderTimerFired();
  EXPECT_TRUE(frame_->OpenReminderWindows().empty());
  EXPECT_TRUE(InDueSet("Team meeting"));

  frame_->EndImportExport();
  frame_->ReminderTimerFired();
  EXPECT_EQ(WindowsFor("Team meeting"), 1);
}

// "&Enable Norvantis" unchecked: nothing shows, but the reminder waits in
// the due set and shows once reminders are on again.
TEST_F(MainFrameTest, DisabledRemindersWaitInTheDueSet) {
  Store(OneTimeEvent("Team meeting", DateTime(2009, 1, 14, 9, 0)));
  CreateFrame();

  frame_->OnCommand(cmd::kToggleReminders);
  EXPECT_FALSE(frame_->RemindersEnabled());
  EXPECT_FALSE(frame_->IsCommandChecked(cmd::kToggleReminders));
  EXPECT_EQ(frame_->ReminderTick(), kLibOk);
  EXPECT_TRUE(frame_->OpenReminderWindows().empty());
  EXPECT_TRUE(InDueSet("Team meeting"));

  frame_->OnCommand(cmd::kToggleReminders);
  EXPECT_EQ(frame_->ReminderTick(), kLibOk);
  EXPECT_EQ(WindowsFor("Team meeting"), 1);
}

// A tick that runs inside the creation of a reminder window (a message box
// in it runs the event loop) is refused; the program goes on and the next
// tick shows the reminder.
TEST_F(MainFrameTest, ATickDuringAWindowCreationWaitsForTheNextOne) {
  Store(OneTimeEvent("Team meeting", DateTime(2009, 1, 14, 9, 0)));
  CreateFrame();
  events_.SetCreatingReminderWindow(true);

  EXPECT_EQ(frame_->ReminderTick(), kLibBusy);
  frame_->ReminderTimerFired();
  QApplication::processEvents();
  EXPECT_FALSE(frame_->IsClosing());
  EXPECT_TRUE(platform_.messageBoxes.Shown().empty());
  EXPECT_TRUE(InDueSet("Team meeting"));

  events_.SetCreatingReminderWindow(false);
  frame_->ReminderTimerFired();
  EXPECT_EQ(WindowsFor("Team meeting"), 1);
}

// Exit closes every reminder window and the library.
TEST_F(MainFrameTest, ExitClosesTheWindowsAndTheLibrary) {
  Store(OneTimeEvent("Call the bank", DateTime(2009, 1, 14, 8, 59)));
  Store(OneTimeEvent("Team meeting", DateTime(2009, 1, 14, 9, 0)));
  CreateFrame();
  ASSERT_EQ(frame_->ReminderTick(), kLibOk);
  ASSERT_EQ(frame_->OpenReminderWindows().size(), 2u);
  QSignalSpy closed(frame_.get(), &CMainFrame::closed);

  frame_->OnCommand(cmd::kExit);

  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(frame_->OpenReminderWindows().empty());
  EXPECT_FALSE(events_.File().IsOpen());
  EXPECT_FALSE(frame_->ReminderTickRunning());
  EXPECT_FALSE(frame_->StartupTimerRunning());
}

}  // namespace
}  // namespace nv
