#pragma once

// Helpers shared by the shell's tests: a QApplication on the offscreen
// platform for the whole test program, the hidden frame over a library on
// the in-memory disk, and the library's events as a test reads them back.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "app/mainframe.h"
#include "app/reminderapp.h"
#include "core/schedulesettings.h"
#include "platform/testing/testplatform.h"
#include "settings/appsettings.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "storage/quickreminders.h"
#include "tests/storage/eventlisttesting.h"

namespace nv::testing {

// Widgets need an application; the offscreen platform needs no display.
// A test program registers it once:
//   [[maybe_unused]] const auto* const kQt = InstallOffscreenApplication();
class OffscreenApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "nv_app_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QApplication> application_;
};

inline ::testing::Environment* InstallOffscreenApplication() {
  return ::testing::AddGlobalTestEnvironment(new OffscreenApplication);
}

// Every stored event, in the library's order.
inline std::vector<CEvent> StoredEvents(CEventList& list) {
  std::vector<CEvent> events;
  (void)list.ForEach([&](std::uint16_t key) {
    events.push_back(StoredEvent(list, key));
    return static_cast<int>(kLibOk);
  });
  return events;
}

// The predefined types and an empty library on the in-memory disk; the
// frame over them once a test starts it (after it has set up what the
// frame reads at creation).
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScheduleSettings(ScheduleSettings{});
    ASSERT_TRUE(types_.Load());
    events_.SetTypes(&types_);
    ASSERT_EQ(events_.Open(platform_.programFolder.Path() + kLibraryFileName), kLibOk);
  }

  void TearDown() override {
    if (!frame_) return;
    frame_->Close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame_.reset();  // while what a derived fixture installed still exists
  }

  void StartFrame() {
    FrameParts parts;
    parts.events = &events_;
    parts.types = &types_;
    parts.quickReminders = &quickReminders_;
    parts.settings = &settings_;
    parts.withTrayIcon = false;
    frame_ = std::make_unique<CMainFrame>(parts);
    ASSERT_EQ(frame_->Create(), kLibOk);
    QObject::connect(frame_.get(), &CMainFrame::commandHandled,
                     [this](int id) { commands_.push_back(id); });
  }

  TestPlatform platform_;
  CEventTypeList types_;
  CQuickReminderList quickReminders_;
  CEventList events_;
  AppSettings settings_;
  std::unique_ptr<CMainFrame> frame_;
  // Every command the frame carried out, in order.
  std::vector<int> commands_;
};

}  // namespace nv::testing
