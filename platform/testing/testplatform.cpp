/*
 * Installs the test doubles as the current platform services on construction and puts the earlier
 * services back on destruction.
 */
#include "platform/testing/testplatform.h"

namespace nv::testing {

TestPlatform::TestPlatform() : saved_(platform::Current()) {
  platform::Services& services = platform::Current();
  services.clock = &clock;
  services.locale = &locale;
  services.settings = &settings;
  services.messageBoxes = &messageBoxes;
  services.programFolder = &programFolder;
  services.files = &files;
  services.sound = &sound;
  // Open needs an existing parent folder, so the program folder is made here.
  files.MakeFolders(programFolder.Path());
}

TestPlatform::~TestPlatform() { platform::Current() = saved_; }

}  // namespace nv::testing
