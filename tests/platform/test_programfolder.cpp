/*
 * Tests how LinuxProgramFolder picks the folder the program keeps its files in. The order it
 * checks is: a home override variable first, then the executable's own folder when that folder is
 * writable, then a per-user data folder under XDG_DATA_HOME or ~/.local/share, and finally an
 * empty path when none of these works. Each test runs in a fresh temporary folder with the
 * override unset.
 */
#include "platform/linux/linuxprogramfolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace nv::platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  // The old value is copied before setenv runs, because the pointer getenv returned may be
  // overwritten once the variable changes; a null value unsets the variable, which is distinct
  // from setting it to "".
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value != nullptr) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (saved_) setenv(name_, saved_->c_str(), 1); else unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Keeps the caller's pointer rather than a copy, so the name must outlive the object; every use
  // here passes a literal.
  const char* name_;
  std::optional<std::string> saved_;
};

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nv-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    temp_ = pattern;
  }
  void TearDown() override { fs::remove_all(temp_); }

  std::string temp_;
  // Unsetting the override for the fixture's whole lifetime keeps a value from the shell out of
  // every test; scoped changes made inside a test unwind back to this state.
  ScopedEnvironment noHome_{"NORVANTIS_HOME", nullptr};
};

std::string ExecutableFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

TEST_F(ProgramFolderTest, NorvantisHomeWinsAndGetsATrailingSlash) {
  ScopedEnvironment home("NORVANTIS_HOME", (temp_ + "/portable").c_str());
  EXPECT_EQ(LinuxProgramFolder().Path(), temp_ + "/portable/");
  ScopedEnvironment homeWithSlash("NORVANTIS_HOME", (temp_ + "/").c_str());
  EXPECT_EQ(LinuxProgramFolder().Path(), temp_ + "/");
}

TEST_F(ProgramFolderTest, AnEmptyNorvantisHomeCountsAsUnset) {
  ScopedEnvironment home("NORVANTIS_HOME", "");
  EXPECT_EQ(LinuxProgramFolder().Path(), ExecutableFolder());  // the build tree is writable
}

TEST_F(ProgramFolderTest, AWritableExecutableFolderIsUsed) {
  EXPECT_EQ(LinuxProgramFolder().Path(), ExecutableFolder());
  fs::create_directories(temp_ + "/app");
  // An explicit executable path gives its folder, temp_/app/ for temp_/app/norvantis, once that
  // folder exists and is writable.
  EXPECT_EQ(LinuxProgramFolder(temp_ + "/app/norvantis").Path(), temp_ + "/app/");
}

TEST_F(ProgramFolderTest, OtherwiseThePerUserDataFolderIsCreated) {
  // An installed program: its folder is a system folder, or one the user
  // cannot write to (simulated by a folder that does not exist).
  ScopedEnvironment dataHome("XDG_DATA_HOME", (temp_ + "/data").c_str());
  // The first pass creates the data folder; the later passes find it already there and must still
  // return it, and the empty path falls through the same way.
  for (const std::string executable : {"/usr/bin/norvantis", "/nonexistent/bin/norvantis", ""}) {
    SCOPED_TRACE(executable);
    EXPECT_EQ(LinuxProgramFolder(executable).Path(), temp_ + "/data/Norvantis Pro/");
    EXPECT_TRUE(fs::is_directory(temp_ + "/data/Norvantis Pro"));
  }
}

TEST_F(ProgramFolderTest, TheDataFolderDefaultsToLocalShareInHome) {
  ScopedEnvironment dataHome("XDG_DATA_HOME", "relative/is/ignored");
  ScopedEnvironment home("HOME", temp_.c_str());
  EXPECT_EQ(LinuxProgramFolder("/usr/bin/norvantis").Path(), temp_ + "/.local/share/Norvantis Pro/");
}

TEST_F(ProgramFolderTest, NothingUsableGivesAnEmptyPath) {
  // The data folder cannot be created: its parent is a plain file.
  const std::string blocker = temp_ + "/file";
  { FILE* f = fopen(blocker.c_str(), "w"); ASSERT_NE(f, nullptr); fclose(f); }
  // A plain file as the data root makes creating the subfolder fail, which Path() reports as an
  // empty string.
  ScopedEnvironment dataHome("XDG_DATA_HOME", blocker.c_str());
  EXPECT_EQ(LinuxProgramFolder("/usr/bin/norvantis").Path(), "");
}

}  // namespace
}  // namespace nv::platform
