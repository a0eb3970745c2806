/*
 * Tests the single-instance machinery at three levels: the frame codec, LocalSingleInstance's lock
 * and socket inside one process, and two real program processes started through QProcess. The
 * codec packs each message into a 12-byte little-endian header of kind, id and data length,
 * followed by the data. The frame tests join several frames into one stream and decode them back
 * one at a time, and they also feed cut and forged headers. The in-process tests point several
 * objects at one temporary folder, so the objects contend for one lock and socket; requests are
 * sent from a worker thread while the main thread pumps events. The process tests give every copy
 * the same private home, runtime and config folders through environment variables, then read the
 * first copy's standard error for the lines it logs.
 */
#include "platform/api/singleinstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commandids.h"
#include "app/reminderapp.h"
#include "platform/api/services.h"
#include "platform/linux/localsingleinstance.h"
#include "platform/linux/posixfilesystem.h"
#include "platform/testing/scriptedmessageboxes.h"
#include "storage/libraryfile.h"
#include "tests/app/frametesting.h"

namespace nv {
namespace {

using platform::DecodeInstanceMessage;
using platform::EncodeInstanceMessage;
using platform::FrameStatus;
using platform::InstanceMessage;
using platform::LocalSingleInstance;
using platform::SingleInstance;

// Creates the offscreen application object during static initialisation, so every test here has a
// Qt application for event processing and sockets; the pointer is not read in this file.
[[maybe_unused]] const auto* const kQt = testing::InstallOffscreenApplication();

// Runs the event loop until `done` holds or the deadline passes.
template <typename Condition>
bool SpinUntil(Condition done, int timeoutMs = 20000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    // The condition is tested before the deadline, so a condition that already holds returns true
    // even after the time has run out.
    if (deadline.hasExpired()) return false;
    // Each pass handles events for up to 50 ms, so socket notifications and process output can
    // change what `done` reads; the 5 ms sleep keeps the loop from spinning when nothing is
    // pending.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return true;
}

// ---- Frames -------------------------------------------------------------------

TEST(InstanceFrameTest, CommandsAndDataBlocksSurviveTheRoundTrip) {
  // One message of each kind, so the stream mixes a command frame, a data frame and a reply frame.
  const InstanceMessage messages[] = {
      InstanceMessage::Command(cmd::kShowList),
      InstanceMessage::Data(cmd::kEventTransferDataId, {0x4F, 0x42, 0x4A, 0x03, 0x01}),
      InstanceMessage::Reply(true),
  };
  // All frames share one buffer, which shows that the decoder stops exactly at each frame's end
  // instead of reading into the next frame.
  std::vector<std::uint8_t> stream;
  for (const InstanceMessage& message : messages) {
    const auto bytes = EncodeInstanceMessage(message);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }
  // A command frame is its header alone: three 32-bit words, each stored low byte first.
  // kShowList's bytes 04 80 00 00 read back as 0x8004, which is 32772, and the length word is zero
  // because a command carries no data.
  EXPECT_EQ(std::vector<std::uint8_t>(stream.begin(), stream.begin() + 12),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 0x04, 0x80, 0, 0, 0, 0, 0, 0}))
      << "kind 1, command 32772, no data, little-endian";

  for (const InstanceMessage& expected : messages) {
    InstanceMessage decoded;
    std::size_t consumed = 0;
    // `consumed` reports how many bytes this one frame took from the front of the stream.
    ASSERT_EQ(DecodeInstanceMessage(stream, &decoded, &consumed), FrameStatus::kComplete);
    EXPECT_EQ(decoded.kind, expected.kind);
    EXPECT_EQ(decoded.id, expected.id);
    EXPECT_EQ(decoded.data, expected.data);
    // Dropping the consumed bytes brings the next frame to the front; the stream ending empty
    // proves that the three counts add up to the whole buffer.
    stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(consumed));
  }
  EXPECT_TRUE(stream.empty());
}

// A frame arrives in pieces over the socket; every cut waits for more.
TEST(InstanceFrameTest, AFrameCutAnywhereWaitsForTheRest) {
  // A 12-byte header plus six data bytes, so the cuts below fall both inside the header and inside
  // the data.
  const auto whole = EncodeInstanceMessage(InstanceMessage::Data(7, {1, 2, 3, 4, 5, 6}));
  // Every length from zero up to one byte short of the whole frame must give kNeedMore, never
  // kMalformed or kComplete.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    InstanceMessage decoded;
    std::size_t consumed = 0;
    EXPECT_EQ(DecodeInstanceMessage(cut, &decoded, &consumed), FrameStatus::kNeedMore) << length;
  }
}

// Another local program writes garbage: it must not make us allocate or wait
// for a gigabyte.
TEST(InstanceFrameTest, UnknownKindsAndOversizedBlocksAreRefused) {
  // Builds a bare header of kind, command 32772 and length, each word low byte first, with no data
  // after it.
  auto header = [](std::uint32_t kind, std::uint32_t length) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : {kind, 32772u, length}) {
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return bytes;
  };
  // Kinds 0, 4 and the all-ones word are not accepted. A kind-2 length one past kMaxInstanceData,
  // or the largest 32-bit length, must be refused from the header alone, before any data has
  // arrived, so the reader never waits for or reserves that many bytes.
  const std::vector<std::uint8_t> cases[] = {
      header(0, 0), header(4, 0), header(0xFFFFFFFF, 0),
      header(2, platform::kMaxInstanceData + 1), header(2, 0xFFFFFFFF)};
  for (const auto& bytes : cases) {
    InstanceMessage decoded;
    std::size_t consumed = 0;
    EXPECT_EQ(DecodeInstanceMessage(bytes, &decoded, &consumed), FrameStatus::kMalformed);
  }
}

// ---- Lock and socket in one process ------------------------------------------

class LocalInstanceTest : public ::testing::Test {
 protected:
  // The fresh temporary folder means each test starts with neither a lock file nor a socket file.
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  // Every object made here points at the same two paths, so two objects act like two program
  // copies contending for one lock.
  [[nodiscard]] std::unique_ptr<LocalSingleInstance> Make() const {
    return std::make_unique<LocalSingleInstance>(folder_.filePath("vadoz32").toStdString(),
                                                 folder_.filePath("vadoz32.socket").toStdString());
  }
  QTemporaryDir folder_;
};

TEST_F(LocalInstanceTest, TheLockGoesToOneCopyUntilItIsReleased) {
  auto first = Make();
  auto second = Make();
  EXPECT_EQ(first->Claim(), SingleInstance::Role::kFirst);
  // The second object finds the lock held by the first; the same object may call Claim again once
  // the first releases it.
  EXPECT_EQ(second->Claim(), SingleInstance::Role::kSecond);
  first->Release();
  EXPECT_EQ(second->Claim(), SingleInstance::Role::kFirst);
}

// The first copy is still starting (lock taken, not yet listening): the later
// copy gets no answer and ends.
TEST_F(LocalInstanceTest, NoAnswerWhileTheFirstCopyDoesNotListen) {
  auto first = Make();
  ASSERT_EQ(first->Claim(), SingleInstance::Role::kFirst);
  auto later = Make();
  // Send returns an empty optional when nothing answers within the 2000 ms; the first object has
  // claimed the lock but has not called Listen.
  EXPECT_FALSE(later->Send(InstanceMessage::Command(cmd::kShowList), 2000).has_value());
}

// A socket file left behind by a crashed copy does not keep the next one
// from listening.
TEST_F(LocalInstanceTest, AStaleSocketFileIsReplaced) {
  // An ordinary empty file at the socket path; Listen must still succeed over it.
  QFile stale(folder_.filePath("vadoz32.socket"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  auto first = Make();
  ASSERT_EQ(first->Claim(), SingleInstance::Role::kFirst);
  EXPECT_TRUE(first->Listen([](const InstanceMessage&) { return InstanceMessage::Reply(true); }));
}

TEST_F(LocalInstanceTest, RequestsReachTheHandlerAndItsReplyComesBack) {
  auto first = Make();
  ASSERT_EQ(first->Claim(), SingleInstance::Role::kFirst);
  std::vector<InstanceMessage> received;
  // Records each request and reports success only for commands, so the two replies differ and each
  // can be matched to its own request.
  ASSERT_TRUE(first->Listen([&](const InstanceMessage& request) {
    received.push_back(request);
    return InstanceMessage::Reply(request.kind == InstanceMessage::Kind::kCommand);
  }));

  std::optional<InstanceMessage> commandReply;
  std::optional<InstanceMessage> dataReply;
  std::atomic<bool> done{false};
  // Send blocks until it gets a reply or times out, and the handler runs only while the main
  // thread pumps events in SpinUntil; the sender therefore needs its own thread.
  std::thread later([&] {
    auto sender = Make();
    commandReply = sender->Send(InstanceMessage::Command(cmd::kShowList), 10000);
    dataReply = sender->Send(InstanceMessage::Data(cmd::kEventTransferDataId, {9, 8, 7}), 10000);
    done = true;
  });
  const bool finished = SpinUntil([&] { return done.load(); });
  // Joined before the assertion, so an early return never leaves the thread running over destroyed
  // locals.
  later.join();
  ASSERT_TRUE(finished);

  // `received` is written by the handler on the main thread, and the sender thread has been
  // joined, so it is read here without locking.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].id, static_cast<std::uint32_t>(cmd::kShowList));
  EXPECT_EQ(received[1].data, (std::vector<std::uint8_t>{9, 8, 7}));
  ASSERT_TRUE(commandReply.has_value());
  EXPECT_TRUE(commandReply->Succeeded());
  ASSERT_TRUE(dataReply.has_value());
  EXPECT_FALSE(dataReply->Succeeded());
}

TEST(UninstallArgumentTest, OnlyTheExactArgumentAloneCounts) {
  // Only a single argument spelled exactly "-uninstall" or "/uninstall" counts. A different case,
  // a doubled dash, a trailing space, a missing prefix, an extra argument or an empty list gives
  // false.
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"-uninstall"}, true},
      {{"/uninstall"}, true},
      {{"uninstall"}, false},
      {{"-Uninstall"}, false},
      {{"--uninstall"}, false},
      {{"-uninstall "}, false},
      {{"-uninstall", "-x"}, false},
      {{}, false},
  };
  for (const auto& [arguments, expected] : cases) {
    // The first argument labels a failing case; an empty list prints nothing.
    EXPECT_EQ(IsUninstallRequest(arguments), expected) << (arguments.empty() ? "" : arguments[0]);
  }
}

// ---- Two real program copies ------------------------------------------------

// The program runs in folders of its own: library, settings and runtime.
class TwoCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* folder : {"home", "run", "config"}) ASSERT_TRUE(QDir(root_.path()).mkdir(folder));
    // The XDG base directory specification requires the runtime directory to be accessible by its
    // owner only, so the folder gets exactly the owner's read, write and execute bits.
    QFile::setPermissions(Path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An existing library, so the first start has nothing to ask.
    platform::PosixFileSystem files;
    testing::ScriptedMessageBoxes boxes;
    platform::Services services;
    services.files = &files;
    services.messageBoxes = &boxes;
    // The services are installed for this scope only, long enough for CLibraryFile::Create to
    // reach the file system and the message boxes.
    platform::ScopedServices installed(services);
    CLibraryFile library;
    // The library file sits in the home folder under its standard name, which gives the started
    // copy a library to open.
    ASSERT_EQ(library.Create((Path("home") + "/" + kLibraryFileName).toStdString()), 0);
    library.Close();
  }

  void TearDown() override {
    // Kills a first copy that a test left running, so no process outlives the temporary folders it
    // uses.
    if (first_.state() != QProcess::NotRunning) {
      first_.kill();
      first_.waitForFinished(5000);
    }
  }

  [[nodiscard]] QString Path(const char* folder) const { return root_.filePath(folder); }

  void Prepare(QProcess& process) const {
    // Every copy gets the same folders, so first and later copies share the library, the settings,
    // and the lock and socket paths.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NORVANTIS_HOME", Path("home"));
    environment.insert("XDG_RUNTIME_DIR", Path("run"));
    environment.insert("XDG_CONFIG_HOME", Path("config"));
    // The offscreen platform and the removed WAYLAND_DISPLAY keep the copies off any real display;
    // the logging rule turns on the debug lines the tests read.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "norvantis.instance.debug=true");
    environment.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(NV_PROGRAM_DIR "/norvantis"));
  }

  // Starts a later copy and waits for it to end; its exit code.
  int RunLaterCopy(const QStringList& arguments) const {
    QProcess later;
    Prepare(later);
    later.setArguments(arguments);
    later.start();
    // After 15 s the copy is killed and -1 is returned; a crash also gives -1, so only a normal
    // exit yields its code.
    if (!later.waitForFinished(15000)) {
      later.kill();
      later.waitForFinished();
      return -1;
    }
    return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
  }

  void StartFirstCopy() {
    Prepare(first_);
    first_.start();
    ASSERT_TRUE(first_.waitForStarted(10000));
    const QString socket = Path("run") + "/vadoz32.socket";
    // The socket file appears in the runtime folder once the copy listens; waiting also stops if
    // the process ends, and then its standard error is reported.
    ASSERT_TRUE(SpinUntil([&] { return QFile::exists(socket) || first_.state() == QProcess::NotRunning; }));
    ASSERT_EQ(first_.state(), QProcess::Running) << first_.readAllStandardError().toStdString();
  }

  bool FirstCopyLogged(const QString& line) {
    return SpinUntil([&] {
      // readAllStandardError drains QProcess's buffer, so output is kept in log_ across calls for
      // later checks and for failure messages.
      log_ += QString::fromLocal8Bit(first_.readAllStandardError());
      return log_.contains(line);
    });
  }

  QTemporaryDir root_;
  QProcess first_;
  QString log_;
};

TEST_F(TwoCopiesTest, ASecondStartHandsShowListToTheFirstAndEnds) {
  StartFirstCopy();

  // A later copy with no arguments passes kShowList, which is 32772, to the first copy and exits
  // with 0; the first copy logs the command and keeps running.
  EXPECT_EQ(RunLaterCopy({}), 0);
  EXPECT_TRUE(FirstCopyLogged(QStringLiteral("command 32772 from another start"))) << log_.toStdString();
  EXPECT_EQ(first_.state(), QProcess::Running);

  // "-uninstall" tells the running copy to end.
  EXPECT_EQ(RunLaterCopy({QStringLiteral("-uninstall")}), 0);
  // After "-uninstall" the first copy must end by itself, with a normal exit and code 0.
  EXPECT_TRUE(first_.waitForFinished(15000));
  EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first_.exitCode(), 0);
}

// Logging out ends the program with SIGTERM: it shuts down as "E&xit" does
// and writes its settings, and the next start runs as the first copy.
TEST_F(TwoCopiesTest, TerminationWritesTheSettingsAndFreesTheLock) {
  StartFirstCopy();
  const QString settings = Path("config") + "/Tessaly/Norvantis Pro.conf";

  // On Unix QProcess::terminate sends SIGTERM; a normal exit with code 0 shows that the signal
  // leads to an orderly shutdown rather than a killed process.
  first_.terminate();
  ASSERT_TRUE(first_.waitForFinished(15000));
  EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first_.exitCode(), 0);
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The settings file under the config folder must exist and hold this line, so the settings were
  // written before the process ended.
  EXPECT_TRUE(file.readAll().contains("ShowListAtStartup=int:1"));

  // Starting again succeeds only if the socket appears and the process keeps running, which
  // requires the lock to be free.
  StartFirstCopy();
  EXPECT_EQ(first_.state(), QProcess::Running);
}

// The lock is held but nobody listens (a copy still starting): the new start
// ends at once without doing anything.
TEST_F(TwoCopiesTest, AStartThatFindsTheLockButNoCopyEndsSilently) {
  // Takes the lock at the program's own paths in the runtime folder without listening, the state
  // of a copy that is still starting.
  LocalSingleInstance holder((Path("run") + "/vadoz32").toStdString(),
                             (Path("run") + "/vadoz32.socket").toStdString());
  ASSERT_EQ(holder.Claim(), SingleInstance::Role::kFirst);

  EXPECT_EQ(RunLaterCopy({}), 0);
  // The test reads the absence of this file in the home folder as evidence that the later copy
  // loaded nothing.
  EXPECT_FALSE(QFile::exists(Path("home") + "/Norvant.TP0")) << "it loaded nothing";
}

}  // namespace
}  // namespace nv
