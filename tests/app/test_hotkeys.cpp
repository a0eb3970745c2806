/*
 * Tests the global hot keys: first the frame's CHotKeys against a fake service plugged into the
 * platform, then the X11 back end alone. Slot numbers 1 to 6 map to settings_.hotKeys[slot - 1]
 * and to command ids counted up from cmd::kHotKeyShowList. The fake logs every registration and
 * passes presses to the frame, whose resulting commands land in commands_. A failed registration
 * keeps the previous key, startup registers the stored keys, and Close releases them.
 */
#include "app/hotkeys.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commandids.h"
#include "app/reminderdlg.h"
#include "platform/linux/x11hotkeys.h"
#include "platform/testing/fakehotkeys.h"
#include "tests/app/frametesting.h"

namespace nv {
namespace {

using platform::HotKeyWord;
using platform::MakeHotKeyWord;

// Qt widgets need an application object, created once when the test binary loads.
[[maybe_unused]] const auto* const kQt = testing::InstallOffscreenApplication();

// Each key word combines a key with modifier flags; the tests only compare the words and pass them
// to the fake.
constexpr HotKeyWord kCtrlAltR = MakeHotKeyWord('R', platform::kHotKeyControl | platform::kHotKeyAlt);
constexpr HotKeyWord kCtrlAltN = MakeHotKeyWord('N', platform::kHotKeyControl | platform::kHotKeyAlt);
constexpr HotKeyWord kShiftF5 = MakeHotKeyWord(0x74, platform::kHotKeyShift);
constexpr HotKeyWord kSuperM = MakeHotKeyWord('M', platform::kHotKeySuper);

// The frame, with global keys from the double; starting the frame
// registers the settings' hot keys.
class HotKeyTest : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    platform_.clock.Set(2009, 1, 14, 9, 0);
    // The fake must be in place before StartFrame, because starting the frame registers the stored
    // keys.
    platform::Current().hotKeys = &keys_;
  }

  CHotKeys& HotKeys() { return *frame_->HotKeys(); }

  testing::FakeHotKeys keys_;
};

TEST_F(HotKeyTest, SetHotKeyRegistersReplacesAndReleases) {
  StartFrame();

  EXPECT_TRUE(HotKeys().SetHotKey(1, kCtrlAltR));
  EXPECT_EQ(keys_.RegisteredWord(cmd::kHotKeyShowList), kCtrlAltR);
  EXPECT_EQ(HotKeys().Registered(1), kCtrlAltR);

  keys_.ClearLog();
  EXPECT_TRUE(HotKeys().SetHotKey(1, kCtrlAltR));
  // Setting the word a slot already holds leaves the log empty, so no call goes to the service.
  EXPECT_TRUE(keys_.Log().empty()) << "the same word again reaches the system";

  EXPECT_TRUE(HotKeys().SetHotKey(1, kShiftF5));
  EXPECT_EQ(keys_.RegisteredWord(cmd::kHotKeyShowList), kShiftF5);
  // After the replacement the old word is no longer registered, so pressing it is not handled.
  EXPECT_FALSE(keys_.Press(kCtrlAltR)) << "the replaced key still answers";

  // Zero clears the slot and unregisters its id.
  EXPECT_TRUE(HotKeys().SetHotKey(1, 0));
  EXPECT_EQ(keys_.RegisteredWord(cmd::kHotKeyShowList), 0);
  EXPECT_EQ(HotKeys().Registered(1), 0);

  keys_.ClearLog();
  EXPECT_TRUE(HotKeys().SetHotKey(1, 0));
  EXPECT_TRUE(keys_.Log().empty());
}

// The user picks, on the options page, a key another program already uses.
TEST_F(HotKeyTest, KeyHeldElsewhereFailsAndTheOldKeyStaysActive) {
  StartFrame();
  ASSERT_TRUE(HotKeys().SetHotKey(4, kCtrlAltR));
  keys_.HoldElsewhere(kCtrlAltN);

  // The refused key leaves slot 4's current registration in place, and that key still answers
  // presses.
  EXPECT_FALSE(HotKeys().SetHotKey(4, kCtrlAltN));

  EXPECT_EQ(HotKeys().Registered(4), kCtrlAltR);
  EXPECT_EQ(keys_.RegisteredWord(cmd::kHotKeyMinimizeRestoreAll), kCtrlAltR);
  EXPECT_TRUE(keys_.Press(kCtrlAltR));
}

// A Wayland session without XWayland, or no platform service at all.
TEST_F(HotKeyTest, WithoutGlobalKeysEveryRegistrationFails) {
  StartFrame();
  keys_.SetAvailable(false);
  EXPECT_FALSE(HotKeys().SetHotKey(2, kCtrlAltR));
  EXPECT_EQ(HotKeys().Registered(2), 0);

  platform::Current().hotKeys = nullptr;
  EXPECT_FALSE(HotKeys().SetHotKey(2, kCtrlAltR));
  // Clearing a slot succeeds even without a service, while slots 0 and 7 are out of range and
  // refused.
  EXPECT_TRUE(HotKeys().SetHotKey(2, 0));
  EXPECT_FALSE(HotKeys().SetHotKey(0, kCtrlAltR));
  EXPECT_FALSE(HotKeys().SetHotKey(7, kCtrlAltR));
}

TEST_F(HotKeyTest, StartupRegistersStoredKeysInOrderAndExitReleasesThem) {
  // Zero entries are not registered, but slots 1, 3 and 5 are. The log therefore shows three ids
  // two apart, including the attempt for the key held elsewhere.
  settings_.hotKeys = {kCtrlAltR, 0, kCtrlAltN, 0, kShiftF5, 0};
  keys_.HoldElsewhere(kCtrlAltN);

  StartFrame();

  const std::vector<std::string> expected = {"register 125 0x0652", "register 127 0x064e",
                                             "register 129 0x0174"};
  EXPECT_EQ(keys_.Log(), expected);
  EXPECT_EQ(HotKeys().Registered(1), kCtrlAltR);
  EXPECT_EQ(HotKeys().Registered(3), 0) << "a key held elsewhere is simply inactive";
  EXPECT_EQ(settings_.hotKeys[2], kCtrlAltN) << "the setting keeps the user's choice";
  EXPECT_EQ(HotKeys().Registered(5), kShiftF5);

  // Close releases each registered key.
  frame_->Close();
  EXPECT_EQ(keys_.RegisteredCount(), 0u);
}

TEST_F(HotKeyTest, ShowListKeyGivesTheShowListCommand) {
  settings_.hotKeys[0] = kSuperM;
  StartFrame();

  ASSERT_TRUE(keys_.Press(kSuperM));

  EXPECT_EQ(commands_, std::vector<int>{cmd::kShowList});
}

// The "HKMA" key, pressed twice over reminder windows the user left open.
TEST_F(HotKeyTest, MinimizeRestoreAllKeyMinimizesUntilAllAreMinimized) {
  // The settings index is the command id's distance from kHotKeyShowList.
  settings_.hotKeys[cmd::kHotKeyMinimizeRestoreAll - cmd::kHotKeyShowList] = kCtrlAltN;
  StartFrame();
  for (const char* name : {"Call Bob", "Water the plants"}) {
    auto event = testing::Owned(testing::OneTimeEvent(name, DateTime(2009, 1, 14, 8, 55)));
    ASSERT_EQ(events_.Add(event), kLibOk);
  }
  // Both events are due by 09:00, so one tick opens two windows.
  ASSERT_EQ(frame_->ReminderTick(), kLibOk);
  const std::vector<CReminderDlg*> windows = frame_->OpenReminderWindows();
  ASSERT_EQ(windows.size(), 2u);
  auto minimized = [&] {
    std::vector<bool> states;
    for (const CReminderDlg* window : windows) states.push_back(window->IsMinimized());
    return states;
  };

  windows[0]->MinimizeWindow();
  // One minimized window out of two is not all of them, so the command chosen is minimize-all.
  // Once both are minimized, it switches to restore-all.
  EXPECT_EQ(MinimizeOrRestoreAllCommand(*frame_), cmd::kMinimizeAllReminders);
  ASSERT_TRUE(keys_.Press(kCtrlAltN));
  EXPECT_EQ(minimized(), (std::vector<bool>{true, true}));

  EXPECT_EQ(MinimizeOrRestoreAllCommand(*frame_), cmd::kRestoreAllReminders);
  ASSERT_TRUE(keys_.Press(kCtrlAltN));
  EXPECT_EQ(minimized(), (std::vector<bool>{false, false}));
  EXPECT_EQ(commands_,
            (std::vector<int>{cmd::kMinimizeAllReminders, cmd::kRestoreAllReminders}));
}

// ---- The X server's side ----

TEST(X11HotKeysTest, VirtualKeysMapToKeySymbols) {
  using platform::KeysymOfVirtualKey;
  using platform::X11KeyChoice;
  // Letters and digits map to their lower-case keysyms, and F1 to F24 follow 0x70 to 0x87. The
  // second member is true here only for keypad digits and the decimal key.
  const std::pair<std::uint8_t, X11KeyChoice> cases[] = {
      {'A', {XK_a, false}},           {'Z', {XK_z, false}},
      {'0', {XK_0, false}},           {'9', {XK_9, false}},
      {0x70, {XK_F1, false}},         {0x87, {XK_F24, false}},
      {0x25, {XK_Left, false}},       {0x28, {XK_Down, false}},
      {0x21, {XK_Page_Up, false}},    {0x22, {XK_Page_Down, false}},
      {0x24, {XK_Home, false}},       {0x23, {XK_End, false}},
      {0x2D, {XK_Insert, false}},     {0x2E, {XK_Delete, false}},
      {0x20, {XK_space, false}},      {0x60, {XK_KP_0, true}},
      {0x69, {XK_KP_9, true}},        {0x6A, {XK_KP_Multiply, false}},
      {0x6B, {XK_KP_Add, false}},     {0x6D, {XK_KP_Subtract, false}},
      {0x6E, {XK_KP_Decimal, true}},  {0x6F, {XK_KP_Divide, false}},
  };
  for (const auto& [virtualKey, expected] : cases) {
    EXPECT_EQ(KeysymOfVirtualKey(virtualKey), std::optional<X11KeyChoice>(expected))
        << "virtual key " << int{virtualKey};
  }
  // Codes outside the table give no keysym at all.
  for (const std::uint8_t unknown : {0x00, 0x07, 0x1B, 0x5B, 0x88, 0xBA, 0xFF}) {
    EXPECT_FALSE(KeysymOfVirtualKey(unknown).has_value()) << "virtual key " << int{unknown};
  }
}

// The offscreen platform stands for every session without X.
TEST(X11HotKeysTest, WithoutAnXConnectionRegistrationFailsCleanly) {
  // With the offscreen platform there is no X display, so the service reports itself unavailable
  // and Register fails. Unregister on an id that was never registered must still return.
  platform::X11HotKeys keys;
  EXPECT_FALSE(keys.Available());
  EXPECT_FALSE(keys.Register(cmd::kHotKeyShowList, kCtrlAltR));
  keys.Unregister(cmd::kHotKeyShowList);
}

}  // namespace
}  // namespace nv
