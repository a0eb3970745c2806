#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/wavefile.h"

namespace nv::testing {

// One QApplication for the whole test program, on the offscreen platform
// unless the environment names another.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = new QApplication(argc_, argv_);
  }
  void TearDown() override { delete app_; }

 private:
  int argc_ = 1;
  char name_[16] = "nv_sound_tests";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

inline ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Runs the event loop until `done` holds; false when it still does not
// after a generous limit (a hang guard, not a measurement).
inline bool RunEventsUntil(const std::function<bool()>& done) {
  constexpr int kHangGuardMs = 20000;
  constexpr int kCheckEveryMs = 1;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
  check.start(kCheckEveryMs);
  if (!done()) loop.exec();
  return done();
}

// 8-bit mono at 1000 samples a second: a wave of n bytes plays n ms.
inline std::vector<std::uint8_t> WaveOfMs(std::size_t ms) {
  return MakeCanonicalWave(1, 1000, 8, std::vector<std::uint8_t>(ms, 0x80));
}

}  // namespace nv::testing
