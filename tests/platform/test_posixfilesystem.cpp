/*
 * Tests PosixFileSystem against a real temporary folder. It covers opening in each OpenMode with
 * the error codes callers branch on, and an exclusive writer that refuses a second writer from
 * this or another process while shared readers still get in. It also covers short reads at the end
 * of a file, renames that never replace a file, folder creation and removal, and the disk-full and
 * permission errors. Each test gets a fresh folder from mkdtemp in SetUp, and TearDown removes it
 * with everything inside.
 */
#include "platform/linux/posixfilesystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nv::platform {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the array must be writable, and afterwards
    // it holds the new folder's path.
    char pattern[] = "/tmp/nv-posixfs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  // Creates the file and writes all of `content`; a short write fails the test. The file closes
  // when `file` leaves scope, so it is not held open afterwards.
  void MakeFile(const std::string& path, const std::string& content) {
    std::unique_ptr<File> file;
    ASSERT_EQ(files_.Open(path, OpenMode::kCreateExclusive, &file), kNoError);
    std::size_t written = 0;
    ASSERT_EQ(file->Write(content.data(), content.size(), &written), kNoError);
    ASSERT_EQ(written, content.size());
  }

  // Seeks to the start first because the position may lie past earlier writes, then cuts the
  // result to the bytes actually read.
  std::string ReadAll(File& file) {
    std::string content(file.Size(), '\0');
    std::size_t got = 0;
    EXPECT_EQ(file.Seek(0), kNoError);
    EXPECT_EQ(file.Read(content.data(), content.size(), &got), kNoError);
    content.resize(got);
    return content;
  }

  PosixFileSystem files_;
  std::string folder_;
};

// The library is open in the running program; a second copy, or the same
// copy by mistake, tries to open it for writing too.
TEST_F(PosixFileSystemTest, SecondWriterIsRefusedWhileReadersStillGetIn) {
  const std::string path = PathOf("Norvant.VR0");
  MakeFile(path, "library");
  std::unique_ptr<File> writer;
  ASSERT_EQ(files_.Open(path, OpenMode::kReadWriteExclusive, &writer), kNoError);

  std::unique_ptr<File> second;
  // While the writer is open, a second exclusive open and a create are both refused with
  // kSharingViolation, and the pointer stays null.
  EXPECT_EQ(files_.Open(path, OpenMode::kReadWriteExclusive, &second), kSharingViolation);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(files_.Open(path, OpenMode::kCreateExclusive, &second), kSharingViolation);

  std::unique_ptr<File> reader;
  // Shared readers still get in alongside the exclusive writer.
  ASSERT_EQ(files_.Open(path, OpenMode::kReadOnlyShared, &reader), kNoError);
  // The refused create must not have emptied the library on its way.
  EXPECT_EQ(ReadAll(*reader), "library");

  // Closing the writer releases the file, so the next exclusive open succeeds.
  writer.reset();
  EXPECT_EQ(files_.Open(path, OpenMode::kReadWriteExclusive, &second), kNoError);
}

// A second program copy, in its own process, finds the library taken.
TEST_F(PosixFileSystemTest, WriterInAnotherProcessIsRefused) {
  const std::string path = PathOf("Norvant.VR0");
  MakeFile(path, "library");
  std::unique_ptr<File> writer;
  ASSERT_EQ(files_.Open(path, OpenMode::kReadWriteExclusive, &writer), kNoError);

  // The child opens the file through its own PosixFileSystem, so the refusal must hold between
  // processes and not only within one.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child ends with _exit, so it never returns into the test framework or runs the fixture's
  // TearDown on the shared folder.
  if (child == 0) {
    PosixFileSystem files;
    std::unique_ptr<File> file;
    const int writable = files.Open(path, OpenMode::kReadWriteExclusive, &file);
    const int readable = files.Open(path, OpenMode::kReadOnlyShared, &file);
    ::_exit(writable == kSharingViolation && readable == kNoError ? 0 : 1);
  }
  // The child's exit code carries its result: 0 only if it was refused for writing and admitted
  // for reading.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PosixFileSystemTest, MissingFileAndMissingFolderAreToldApart) {
  std::unique_ptr<File> file;
  // A missing file in an existing folder gives kFileNotFound and a missing folder in the path
  // gives kPathNotFound, whatever the mode. Opening the folder itself gives kAccessDenied.
  EXPECT_EQ(files_.Open(PathOf("missing.VR0"), OpenMode::kReadWriteExclusive, &file), kFileNotFound);
  EXPECT_EQ(files_.Open(PathOf("missing.VR0"), OpenMode::kReadOnlyShared, &file), kFileNotFound);
  EXPECT_EQ(files_.Open(PathOf("nofolder/x.VR0"), OpenMode::kReadWriteExclusive, &file),
            kPathNotFound);
  EXPECT_EQ(files_.Open(PathOf("nofolder/x.VR0"), OpenMode::kCreateExclusive, &file),
            kPathNotFound);
  EXPECT_EQ(files_.Open(folder_, OpenMode::kReadOnlyShared, &file), kAccessDenied);
  EXPECT_EQ(file, nullptr);
}

TEST_F(PosixFileSystemTest, ReadsWritesAndCreateTruncates) {
  const std::string path = PathOf("data");
  MakeFile(path, "0123456789");
  std::unique_ptr<File> file;
  ASSERT_EQ(files_.Open(path, OpenMode::kReadWriteExclusive, &file), kNoError);
  EXPECT_EQ(file->Size(), 10u);
  std::size_t n = 0;
  // Writing after seeking to the end appends. Writing after seeking to 3 overwrites one byte in
  // place.
  ASSERT_EQ(file->Seek(10), kNoError);
  ASSERT_EQ(file->Write("AB", 2, &n), kNoError);
  ASSERT_EQ(file->Seek(3), kNoError);
  ASSERT_EQ(file->Write("x", 1, &n), kNoError);
  EXPECT_EQ(file->Flush(), kNoError);
  EXPECT_EQ(ReadAll(*file), "012x456789AB");

  // A read running into the end of the file comes back short, not failed.
  char tail[8] = {};
  ASSERT_EQ(file->Seek(9), kNoError);
  EXPECT_EQ(file->Read(tail, sizeof tail, &n), kNoError);
  // From offset 9 only 9, A and B remain, so 3 of the 8 bytes asked for come back.
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::string(tail, n), "9AB");

  file.reset();
  // Opening an existing, closed file with kCreateExclusive empties it.
  ASSERT_EQ(files_.Open(path, OpenMode::kCreateExclusive, &file), kNoError);
  EXPECT_EQ(file->Size(), 0u);
}

// Converting an old library moves it to the backup folder; an earlier backup
// there must survive, and the move must fail instead.
TEST_F(PosixFileSystemTest, RenameNeverReplacesAnExistingFile) {
  MakeFile(PathOf("Norvant.VR0"), "old library");
  ASSERT_EQ(files_.CreateFolder(PathOf("Backup")), kNoError);
  // Creating a folder that already exists is not an error.
  EXPECT_EQ(files_.CreateFolder(PathOf("Backup")), kNoError);
  EXPECT_TRUE(files_.FolderExists(PathOf("Backup")));
  MakeFile(PathOf("Backup/Norvant.VR3"), "earlier backup");

  // Any error will do, as long as both files survive unchanged.
  EXPECT_NE(files_.Rename(PathOf("Norvant.VR0"), PathOf("Backup/Norvant.VR3")), kNoError);
  EXPECT_TRUE(files_.FileExists(PathOf("Norvant.VR0")));
  std::unique_ptr<File> file;
  ASSERT_EQ(files_.Open(PathOf("Backup/Norvant.VR3"), OpenMode::kReadOnlyShared, &file), kNoError);
  EXPECT_EQ(ReadAll(*file), "earlier backup");

  EXPECT_EQ(files_.Rename(PathOf("Norvant.VR0"), PathOf("Backup/Norvant.VR2")), kNoError);
  EXPECT_FALSE(files_.FileExists(PathOf("Norvant.VR0")));
  EXPECT_TRUE(files_.FileExists(PathOf("Backup/Norvant.VR2")));
  EXPECT_EQ(files_.Rename(PathOf("gone"), PathOf("x")), kFileNotFound);
  // CreateFolder does not create missing parent folders.
  EXPECT_EQ(files_.CreateFolder(PathOf("a/b")), kPathNotFound);
  EXPECT_EQ(files_.Remove(PathOf("Backup/Norvant.VR2")), kNoError);
  // A second remove finds nothing to remove.
  EXPECT_EQ(files_.Remove(PathOf("Backup/Norvant.VR2")), kFileNotFound);
}

// A disk that has no room left: writes say "disk full", not just "failed".
TEST_F(PosixFileSystemTest, FullDiskIsReportedAsSuch) {
  std::unique_ptr<File> file;
  // /dev/full can be opened, but every write to it fails with ENOSPC, which must come back as
  // kDiskFull.
  if (files_.Open("/dev/full", OpenMode::kReadWriteExclusive, &file) != kNoError) {
    GTEST_SKIP() << "/dev/full is not available here";
  }
  std::size_t written = 0;
  EXPECT_EQ(file->Write("block", 5, &written), kDiskFull);
  // A failed write counts no bytes as written.
  EXPECT_EQ(written, 0u);
}

TEST_F(PosixFileSystemTest, ReadOnlyFileIsAccessDenied) {
  // Permission bits do not bind root, so the refusal cannot be observed when running as root.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string path = PathOf("locked");
  MakeFile(path, "x");
  // Mode 0444 lets everyone read the file and nobody write it.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::unique_ptr<File> file;
  EXPECT_EQ(files_.Open(path, OpenMode::kReadWriteExclusive, &file), kAccessDenied);
  EXPECT_EQ(files_.Open(path, OpenMode::kReadOnlyShared, &file), kNoError);
}

}  // namespace
}  // namespace nv::platform
