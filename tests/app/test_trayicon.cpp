/*
 * Tests the tray icon and its menu as built by a real CMainFrame over a library with the
 * predefined types and quick reminders. Each test rebuilds the menu, finds actions by command id
 * or by text, and runs commands through the frame's OnCommand. It then checks item order, enabled
 * and checked state, the stored settings, the icon and the reminder windows.
 */
#include "app/trayicon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/reminderdlg.h"
#include "app/traymenu.h"
#include "core/calendar.h"
#include "core/schedulesettings.h"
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

[[maybe_unused]] const auto* const kQt = testing::InstallOffscreenApplication();

// Separators are skipped, so expected lists name only the items.
std::vector<std::string> Texts(const QMenu* menu) {
  std::vector<std::string> texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts.push_back(action->text().toStdString());
  }
  return texts;
}

// Returns null when no item has that text; the tests assert against this.
const QMenu* Submenu(const QMenu* menu, const char* text) {
  for (const QAction* action : menu->actions()) {
    if (action->text() == QLatin1String(text)) return action->menu();
  }
  return nullptr;
}

// The frame with its tray icon, over an in-memory library with the
// predefined types and the standard quick reminders.
class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The schedule and calendar settings are reset to their defaults, so results do not depend on
    // which test ran before.
    SetScheduleSettings(ScheduleSettings{});
    SetCalendarSettings(CalendarSettings{});
    platform_.clock.Set(2009, 1, 14, 9, 0);
    ASSERT_TRUE(types_.Load());
    ASSERT_TRUE(quickReminders_.Load());
    // The types are attached before the library is opened; the frame receives pointers to these
    // members, which is why frame_ is declared last and destroyed first.
    events_.SetTypes(&types_);
    ASSERT_EQ(events_.Open(platform_.programFolder.Path() + kLibraryFileName), kLibOk);
    FrameParts parts;
    parts.events = &events_;
    parts.types = &types_;
    parts.quickReminders = &quickReminders_;
    parts.settings = &settings_;
    frame_ = std::make_unique<CMainFrame>(parts);
    ASSERT_EQ(frame_->Create(), kLibOk);
    ASSERT_NE(frame_->TrayIcon(), nullptr);
  }

  void TearDown() override {
    // Closing the frame and then delivering posted deferred deletes removes its widgets before the
    // members they point at are destroyed.
    frame_->Close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CTrayIcon& Tray() { return *frame_->TrayIcon(); }
  CTrayMenu& Menu() { return Tray().Menu(); }
  QAction* Item(int command) {
    // The menu is rebuilt on every call, so the action reflects the current state; tests fetch
    // items again after each command instead of keeping older pointers.
    Menu().Rebuild();
    return Menu().ActionFor(command);
  }

  testing::TestPlatform platform_;
  CEventTypeList types_;
  CQuickReminderList quickReminders_;
  CEventList events_;
  AppSettings settings_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(TrayTest, TheMenuHoldsEveryItemInOrder) {
  Menu().Rebuild();
  const QMenu* menu = Menu().Menu();
  EXPECT_EQ(Texts(menu),
            (std::vector<std::string>{"&Restore", "&New", "&Quick Reminders", "S&topwatch...",
                                      "&Countdown Timer...", "Synchronize No&w", "Reminder &Sound",
                                      "&Enable Norvantis", "&Minimize All Reminders",
                                      "Restore A&ll Reminders", "&Preferences...", "&Help", "E&xit"}));
  ASSERT_NE(menu->defaultAction(), nullptr);
  EXPECT_EQ(menu->defaultAction()->data().toInt(), cmd::kShowList);
  EXPECT_EQ(Texts(Submenu(menu, "Reminder &Sound")), (std::vector<std::string>{"&Enable", "&Disable"}));
  EXPECT_EQ(Texts(Submenu(menu, "&Help")),
            (std::vector<std::string>{"&Help Topics", "Norvantis on the &Web", "Send &Feedback",
                                      "Subscribe to the Newsletter", "&About..."}));
  // The window-position lock appears only in the menu rebuilt for the desktop clock.
  EXPECT_EQ(Menu().ActionFor(cmd::kLockWindowPosition), nullptr) << "only on the desktop clock's menu";

  Menu().Rebuild(/*fromDesktopClock=*/true);
  EXPECT_NE(Menu().ActionFor(cmd::kLockWindowPosition), nullptr);
}

TEST_F(TrayTest, NewAndQuickRemindersListTheCatalogues) {
  Menu().Rebuild();
  const QMenu* newMenu = Submenu(Menu().Menu(), "&New");
  ASSERT_NE(newMenu, nullptr);
  std::vector<std::string> expected;
  // The New submenu lists each type in catalogue order, followed by one customize item.
  for (int i = 0; i < types_.Count(); ++i) expected.push_back(types_.Get(i).name);
  expected.push_back("&Customize...");
  EXPECT_EQ(Texts(newMenu), expected);
  const QAction* defaultType = Menu().ActionFor(cmd::kFirstNewEventOfType + types_.DefaultIndex());
  ASSERT_NE(defaultType, nullptr);
  // The default type's item is bold and carries an icon.
  EXPECT_TRUE(defaultType->font().bold());
  EXPECT_FALSE(defaultType->icon().isNull());

  const QMenu* quickMenu = Submenu(Menu().Menu(), "&Quick Reminders");
  ASSERT_NE(quickMenu, nullptr);
  // One item per quick reminder, plus one more item.
  EXPECT_EQ(static_cast<int>(Texts(quickMenu).size()), quickReminders_.Count() + 1);
  for (int i = 0; i < quickReminders_.Count(); ++i) {
    EXPECT_NE(Menu().ActionFor(cmd::kFirstQuickReminder + i), nullptr) << i;
  }
}

// Items whose windows are not part of the program yet show greyed.
TEST_F(TrayTest, ItemsWithoutTheirWindowsAreGreyed) {
  for (int command : {cmd::kStopwatch, cmd::kCountdown, cmd::kSynchronizeNow, cmd::kPreferences,
                      cmd::kCustomizeTypes, cmd::kCustomizeQuickReminders, cmd::kHelpTopics,
                      cmd::kWebSite, cmd::kSendFeedback, cmd::kNewsletter}) {
    ASSERT_NE(Item(command), nullptr) << command;
    EXPECT_FALSE(Item(command)->isEnabled()) << command;
  }
  for (int command : {cmd::kShowList, cmd::kToggleReminders, cmd::kMinimizeAllReminders,
                      cmd::kRestoreAllReminders, cmd::kAbout, cmd::kExit}) {
    EXPECT_TRUE(Item(command)->isEnabled()) << command;
  }
}

// A question of the program is up: what it guards waits for the answer.
TEST_F(TrayTest, AnOpenModalDialogDisablesRestoreAndAbout) {
  QWidget dialog;
  // Any widget can be registered as the open modal dialog; while it is set, Restore and About are
  // greyed and Exit stays enabled.
  frame_->SetModalDialog(&dialog);
  EXPECT_FALSE(Item(cmd::kShowList)->isEnabled());
  EXPECT_FALSE(Item(cmd::kAbout)->isEnabled());
  EXPECT_TRUE(Item(cmd::kExit)->isEnabled());
  frame_->SetModalDialog(nullptr);
  EXPECT_TRUE(Item(cmd::kShowList)->isEnabled());
}

TEST_F(TrayTest, SoundOnAndOffIsStoredAtOnce) {
  // Sound starts on, so only Disable is offered.
  EXPECT_FALSE(Item(cmd::kEnableSound)->isEnabled());
  EXPECT_TRUE(Item(cmd::kDisableSound)->isEnabled());

  frame_->OnCommand(cmd::kDisableSound);
  EXPECT_FALSE(frame_->SoundEnabled());
  EXPECT_EQ(platform_.settings.Int(kMainSettingsSection, "SoundEnabled", -1), 0);
  EXPECT_TRUE(Item(cmd::kEnableSound)->isEnabled());
  EXPECT_FALSE(Item(cmd::kDisableSound)->isEnabled());

  frame_->OnCommand(cmd::kDisableSound);  // disabled: nothing happens
  EXPECT_FALSE(frame_->SoundEnabled());
  frame_->OnCommand(cmd::kEnableSound);
  EXPECT_EQ(platform_.settings.Int(kMainSettingsSection, "SoundEnabled", -1), 1);
}

TEST_F(TrayTest, DisablingRemindersSwapsTheIconAndTheCheck) {
  // The icon's cache key changes when a different icon is shown, which proves the image was
  // swapped.
  const qint64 normal = Tray().Icon().icon().cacheKey();
  EXPECT_TRUE(Item(cmd::kToggleReminders)->isChecked());
  EXPECT_EQ(Tray().Icon().toolTip(), QStringLiteral("Norvantis Pro"));

  frame_->OnCommand(cmd::kToggleReminders);
  EXPECT_TRUE(Tray().ShowsDisabledIcon());
  EXPECT_NE(Tray().Icon().icon().cacheKey(), normal);
  EXPECT_FALSE(Item(cmd::kToggleReminders)->isChecked());

  frame_->OnCommand(cmd::kToggleReminders);
  EXPECT_FALSE(Tray().ShowsDisabledIcon());
  EXPECT_TRUE(Item(cmd::kToggleReminders)->isChecked());
}

// A double click opens the list and never the calendar; a single click waits
// for the double-click time first, and only when the setting asks for it.
TEST_F(TrayTest, ClicksOnTheIcon) {
  QSignalSpy handled(frame_.get(), &CMainFrame::commandHandled);
  // Under the default settings a single click only starts a pending action; the double click
  // cancels it and issues exactly one kShowList.
  Tray().OnActivated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(Tray().SingleClickPending());
  Tray().OnActivated(QSystemTrayIcon::DoubleClick);
  EXPECT_FALSE(Tray().SingleClickPending());
  ASSERT_EQ(handled.count(), 1);
  EXPECT_EQ(handled.front().front().toInt(), cmd::kShowList);

  // With the setting off, a single click leaves nothing pending.
  settings_.traySingleClickCalendar = false;
  Tray().OnActivated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(Tray().SingleClickPending());
}

TEST_F(TrayTest, MinimizeAndRestoreAllReminderWindows) {
  for (const char* name : {"Call the bank", "Team meeting"}) {
    // Both events fall due at the clock's time; the custom sound set to none keeps reminders
    // silent.
    CEvent event = testing::OneTimeEvent(name, DateTime(2009, 1, 14, 9, 0));
    event.SetFlag(kFlagCustomSound, true);
    event.soundWord = kSoundNone;
    auto owned = testing::Owned(event);
    ASSERT_EQ(events_.Add(owned), kLibOk);
  }
  ASSERT_EQ(events_.Rebuild(), kLibOk);
  ASSERT_EQ(frame_->ReminderTick(), kLibOk);
  const auto windows = frame_->OpenReminderWindows();
  ASSERT_EQ(windows.size(), 2u);
  // One window is minimized first, so minimize-all must handle windows in both states.
  windows[0]->MinimizeWindow();

  frame_->OnCommand(cmd::kMinimizeAllReminders);
  for (const CReminderDlg* window : windows) EXPECT_TRUE(window->IsMinimized());
  frame_->OnCommand(cmd::kRestoreAllReminders);
  for (const CReminderDlg* window : windows) EXPECT_FALSE(window->IsMinimized());
}

}  // namespace
}  // namespace nv
