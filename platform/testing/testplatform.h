#pragma once

#include "platform/api/services.h"
#include "platform/testing/fakeclock.h"
#include "platform/testing/fakelocale.h"
#include "platform/testing/fixedprogramfolder.h"
#include "platform/testing/memoryfilesystem.h"
#include "platform/testing/memorysettings.h"
#include "platform/testing/recordingsounddevice.h"
#include "platform/testing/scriptedmessageboxes.h"

namespace nv::testing {

// Every platform double in one place, installed for the object's lifetime:
//   TestPlatform platform;            // doubles are now the services
//   platform.clock.Set(2009, 1, 14, 9, 0);
class TestPlatform {
 public:
  TestPlatform();
  ~TestPlatform();
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  FakeClock clock;
  FakeLocale locale;
  MemorySettings settings;
  ScriptedMessageBoxes messageBoxes;
  RecordingSoundDevice sound;
  FixedProgramFolder programFolder{"/nonexistent/norvantis-test/"};
  // Holds the program folder from the start, as a real install would.
  MemoryFileSystem files;

 private:
  platform::Services saved_;
};

}  // namespace nv::testing
