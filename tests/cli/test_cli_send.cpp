// norvantis-cli send against a running norvantis, the way a script hands a
// reminder to the program: both run in folders of their own (library,
// settings, runtime folder with the socket), the program on the offscreen
// platform.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <string>
#include <vector>

#include "core/transferblock.h"
#include "platform/api/services.h"
#include "platform/api/singleinstance.h"
#include "platform/linux/localsingleinstance.h"
#include "platform/linux/posixfilesystem.h"
#include "platform/testing/scriptedmessageboxes.h"
#include "storage/libraryfile.h"

namespace nv {
namespace {

// Limit for the program's start, for its socket to appear and for its exit in TearDown; also the
// polling limit in SpinUntil.
constexpr int kStartTimeoutMs = 15000;
// Limit for a single run of the tool. A run that goes over is killed and reported with status -1.
constexpr int kRunTimeoutMs = 30000;
// Command id that TearDown sends over the socket before it waits for the program to finish.
constexpr std::uint32_t kExitCommand = 57665;

// Exit code of the tool, or -1 after a timeout or an abnormal exit, plus its two captured streams.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Checks `done` first, then every 20 ms, and gives false once kStartTimeoutMs has passed without
// it coming true.
bool SpinUntil(const std::function<bool()>& done) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > kStartTimeoutMs) return false;
    QThread::msleep(20);
  }
  return true;
}

class CliSendTest : public ::testing::Test {
 protected:
  // Creates the home, runtime and settings folders. The runtime folder is limited to its owner, as
  // a runtime folder is expected to be.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* folder : {"home", "run", "config"}) ASSERT_TRUE(QDir(root_.path()).mkdir(folder));
    QFile::setPermissions(QString::fromStdString(Path("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An existing library, so the program's start asks nothing.
    platform::PosixFileSystem files;
    testing::ScriptedMessageBoxes boxes;
    platform::Services services;
    services.files = &files;
    services.messageBoxes = &boxes;
    platform::ScopedServices installed(services);
    CLibraryFile library;
    ASSERT_EQ(library.Create(Path("home/") + kLibraryFileName), 0);
    library.Close();
  }

  // A program that is still running is asked to exit over its socket. If it has not finished in
  // time, it is killed and waited for.
  void TearDown() override {
    if (program_.state() == QProcess::NotRunning) return;
    (void)Socket().Send(platform::InstanceMessage::Command(kExitCommand), kStartTimeoutMs);
    if (!program_.waitForFinished(kStartTimeoutMs)) {
      program_.kill();
      program_.waitForFinished();
    }
  }

  [[nodiscard]] std::string Path(const char* relative) const {
    return root_.filePath(relative).toStdString();
  }

  [[nodiscard]] platform::LocalSingleInstance Socket() const {
    // Both paths are in the runtime folder that Prepare passes to the program as XDG_RUNTIME_DIR.
    return platform::LocalSingleInstance(Path("run/vadoz32"), Path("run/vadoz32.socket"));
  }

  // The program and the tool get the same environment, so they share the library folder, the
  // settings and the runtime folder with the socket.
  void Prepare(QProcess& process, const char* program) const {
    QProcessEnvironment environment;
    environment.insert("HOME", root_.path());
    environment.insert("NORVANTIS_HOME", QString::fromStdString(Path("home")));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(Path("run")));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(Path("config")));
    // The offscreen platform lets the program run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LC_ALL", "C");
    environment.insert("TZ", "UTC");
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromUtf8(program));
  }

  void StartProgram() {
    Prepare(program_, NV_PROGRAM_DIR "/norvantis");
    program_.start();
    ASSERT_TRUE(program_.waitForStarted(kStartTimeoutMs));
    const QString socket = QString::fromStdString(Path("run/vadoz32.socket"));
    // The wait also ends if the program quits early. The next assertion then fails and shows its
    // standard error.
    ASSERT_TRUE(SpinUntil([&] { return QFile::exists(socket) || program_.state() == QProcess::NotRunning; }));
    ASSERT_EQ(program_.state(), QProcess::Running) << program_.readAllStandardError().toStdString();
  }

  CliRun Cli(const QStringList& arguments) const {
    QProcess cli;
    Prepare(cli, NV_CLI_PATH);
    cli.setArguments(arguments);
    cli.start();
    CliRun run;
    // A run that does not finish in time is killed and reported as status -1 with empty output.
    if (!cli.waitForFinished(kRunTimeoutMs)) {
      cli.kill();
      cli.waitForFinished();
      return run;
    }
    run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput().toStdString();
    run.err = cli.readAllStandardError().toStdString();
    return run;
  }

  // The library as `list --json` shows it beside the running program.
  QJsonArray StoredEvents() const {
    // `list --json` reads the library in `home` while the program may still be running.
    const CliRun run = Cli({"--data-dir", QString::fromStdString(Path("home")), "list", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object()["events"].toArray();
  }

  QTemporaryDir root_;
  QProcess program_;
};

TEST_F(CliSendTest, SentEventIsStoredOnceAndASecondSendStillSucceeds) {
  StartProgram();
  const QStringList send = {"send", "--name", "Dentist", "--notes", "Bring the card", "--type",
                            "Appointment", "--start", "2030-05-06 14:30", "--duration", "2 hours",
                            "--advance", "15"};

  // The same event is sent twice in a row. Both sends must succeed, but the library must hold it
  // only once.
  const CliRun first = Cli(send);
  const CliRun again = Cli(send);

  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("Dentist"), std::string::npos) << first.out;
  EXPECT_EQ(again.status, 0) << again.err;
  const QJsonArray events = StoredEvents();
  ASSERT_EQ(events.size(), 1);
  const QJsonObject event = events[0].toObject();
  EXPECT_EQ(event["name"].toString(), "Dentist");
  EXPECT_EQ(event["notes"].toString(), "Bring the card");
  EXPECT_EQ(event["type"].toString(), "Appointment");
  EXPECT_EQ(event["start"].toString(), "2030-05-06T14:30:00");
  EXPECT_EQ(event["duration"].toString(), "2 hours");
  // A bare `--advance 15` is stored as 15 minutes.
  EXPECT_EQ(event["advance"].toString(), "15 minutes");
}

// Another program's block that fails a check gets a failure answer.
TEST_F(CliSendTest, ProgramAnswersAMalformedBlockWithFailureAndStoresNothing) {
  StartProgram();
  TransferBlock block;
  block.start = DateTime(2030, 5, 6, 14, 30);
  block.name = "Broken";
  std::vector<std::uint8_t> bytes;
  // A valid block is written first, so that the version change below is the only thing wrong with
  // it.
  ASSERT_TRUE(WriteTransferBlock(block, bytes));
  bytes[4] = 2;  // version 2

  // Sent straight over the socket, bypassing the tool, so the program's own check is what refuses
  // the block.
  const auto reply = Socket().Send(platform::InstanceMessage::Data(kTransferBlockDataId, bytes),
                                   kStartTimeoutMs);

  // A reply must arrive, and it must report failure.
  ASSERT_TRUE(reply.has_value());
  EXPECT_FALSE(reply->Succeeded());
  EXPECT_EQ(StoredEvents().size(), 0);
}

TEST_F(CliSendTest, WithoutTheProgramSendSaysItIsNotRunning) {
  // No program was started, so there is no socket and the tool exits with 1.
  const CliRun run = Cli({"send", "--name", "Dentist"});

  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Norvantis Pro is not running"), std::string::npos) << run.err;
}

TEST_F(CliSendTest, UsageErrorsAreCaughtBeforeAnythingIsSent) {
  // Each case must end with status 2 before anything is sent: no name, an unknown duration unit, a
  // month 13 and a zero timeout. No program is started here.
  for (const QStringList& arguments :
       {QStringList{"send"}, QStringList{"send", "--name", "x", "--duration", "2 fortnights"},
        QStringList{"send", "--name", "x", "--start", "2030-13-01"},
        QStringList{"send", "--name", "x", "--timeout", "0"}}) {
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString() << "\n" << run.err;
  }
}

}  // namespace
}  // namespace nv
