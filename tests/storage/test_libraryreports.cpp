/*
 * Tests ReportLibError and ReportOpenError against a fresh TestPlatform, checking the message box
 * each one shows and whether it beeps. ReportLibError maps library error codes to texts. Several
 * codes show nothing, codes the table does not name (5 and 99 here) fall back to the unknown-error
 * text with a beep, and every box shown uses the same caption, error icon, OK button and
 * keep-on-top setting. ReportOpenError puts the reason for a failed open before the path.
 */
#include "storage/libraryreports.h"

#include <gtest/gtest.h>

#include "platform/testing/testplatform.h"
#include "storage/liberror.h"

namespace nv {
namespace {

using platform::MessageButtons;
using platform::MessageIcon;

// A null text means the code must show no box and give no beep.
struct LibErrorCase {
  int code;
  const char* text;  // nullptr: nothing is shown
  bool beep;
};

TEST(LibraryReportsTest, EachCodeShowsItsMessageWithTheBeepWhereOneBelongs) {
  const char* const kUnknown = "An unknown error has occurred.";
  const char* const kNoResources = "Not enough resources in system.\nProgram will be unloaded";
  const LibErrorCase cases[] = {
      {0, nullptr, false},
      {1, nullptr, false},
      {2, nullptr, false},
      {3, nullptr, false},
      {4, nullptr, false},
      {6, kUnknown, true},
      {9, nullptr, false},
      {10, kNoResources, false},
      {11, kNoResources, false},
      {12, "The library is corrupted.", false},
      {14, nullptr, false},
      {15, "The library version is not recognized.", false},
      {20, "Library is full", false},
      {21, "Unexpected file format.", false},
      {22, "Invalid library version", false},
      {23, nullptr, false},
      {24, nullptr, false},
      {25, nullptr, false},
      {26, "Internal application error.", false},
      {27, "Function not implemented.", false},
      {31, "Seek error.", false},
      {33, kUnknown, true},
      {34, kUnknown, true},
      {80, "Not enough storage is available to complete this operation.", false},
      {5, kUnknown, true},
      {99, kUnknown, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A new platform per case starts with no boxes and no beeps, so each case counts only its own.
    testing::TestPlatform platform;
    ReportLibError(c.code);
    if (c.text == nullptr) {
      EXPECT_TRUE(platform.messageBoxes.Shown().empty());
      EXPECT_EQ(platform.messageBoxes.Beeps(), 0);
      continue;
    }
    ASSERT_EQ(platform.messageBoxes.Shown().size(), 1u);
    const platform::MessageRequest& box = platform.messageBoxes.Shown()[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, "Norvantis Pro");
    EXPECT_EQ(box.icon, MessageIcon::kError);
    EXPECT_EQ(box.buttons, MessageButtons::kOk);
    EXPECT_TRUE(box.keepOnTop);
    // Reminders are not suspended unless the caller asks for it.
    EXPECT_FALSE(box.suspendReminders);
    EXPECT_EQ(platform.messageBoxes.Beeps(), c.beep ? 1 : 0);
  }
}

// A storage error met while reminder windows are open (a failed snooze, say).
TEST(LibraryReportsTest, SuspendFlagIsPassedToTheBox) {
  testing::TestPlatform platform;
  // The second argument asks for reminders to be suspended while the box is open.
  ReportLibError(kLibCorrupted, true);
  ASSERT_EQ(platform.messageBoxes.Shown().size(), 1u);
  EXPECT_TRUE(platform.messageBoxes.Shown()[0].suspendReminders);
}

struct OpenErrorCase {
  int error;
  const char* reason;
};

TEST(LibraryReportsTest, OpenErrorNamesTheReasonThenThePath) {
  // The will-create case adds a second line to the file-not-found text. Path-not-found shares that
  // text, and disk-full shares the generic text used for other errors.
  const OpenErrorCase cases[] = {
      {kOpenErrorWillCreate, "The system cannot find the file specified.\nFile will be created.\n"},
      {platform::kFileNotFound, "The system cannot find the file specified.\n"},
      {platform::kPathNotFound, "The system cannot find the file specified.\n"},
      {platform::kAccessDenied, "Access is denied.\n"},
      {platform::kSharingViolation,
       "The process cannot access the file because it is being used by another process.\n"},
      {platform::kDiskFull, "The system cannot open the file.\n"},
      {platform::kOtherError, "The system cannot open the file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    testing::TestPlatform platform;
    ReportOpenError(c.error, "/home/u/Norvant.VR0");
    ASSERT_EQ(platform.messageBoxes.Shown().size(), 1u);
    const platform::MessageRequest& box = platform.messageBoxes.Shown()[0];
    EXPECT_EQ(box.text, std::string(c.reason) + "/home/u/Norvant.VR0");
    EXPECT_EQ(box.caption, "Norvantis Pro");
    EXPECT_EQ(box.icon, MessageIcon::kError);
    EXPECT_TRUE(box.keepOnTop);
    // Open errors never beep.
    EXPECT_EQ(platform.messageBoxes.Beeps(), 0);
  }
}

}  // namespace
}  // namespace nv
