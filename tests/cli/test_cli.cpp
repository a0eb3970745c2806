// norvantis-cli run as a program, the way scripts use it: every test gets
// its own data folder and configuration folder, and reads the tool's exit
// status, standard output and error stream.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/files.h"
#include "platform/linux/posixfilesystem.h"
#include "storage/libraryfile.h"

namespace nv {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// The moment most tests evaluate at: Monday 6 May 2024, 08:00.
constexpr const char* kMonday0800 = "2024-05-06 08:00";

// Result of one run of the tool: `status` is the exit code, or -1 when the child was not spawned,
// did not exit normally or was killed by a signal; `out` and `err` hold everything it wrote to
// standard output and standard error.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// What a successful `add` prints back. The key is the record key the later commands take, and it
// can change after a change command (see NewKey); the uid is the eight-hex-digit form parsed in
// AddIn.
struct AddedEvent {
  int key = 0;
  std::string uid;
};

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string instead
// of failing the test.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Byte-for-byte copy of a file, used to compare the library before and after a command.
Bytes ReadBytes(const std::string& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

// Truncates before writing, so a damaged copy fully replaces the library and no old bytes are left
// past its end.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stores `value` little-endian: 0x1234 puts 0x34 at `offset` and 0x12 at `offset + 1`. The caller
// must make sure both bytes lie inside `bytes`.
void PutU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Block table entries are two bytes each, counted from kLibraryTableOffset, so block 5's entry
// starts 10 bytes past the table start. The check test passes event keys here, so it treats a
// record key as the number of that record's first block.
std::size_t EntryOffset(int block) { return kLibraryTableOffset + 2 * static_cast<std::size_t>(block); }

// A parse error is recorded as a non-fatal failure that shows the raw text. The returned object is
// empty when the text is not a JSON object, so later field lookups give null values instead of
// crashing.
QJsonObject ParseJson(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return document.object();
}

std::string Str(const QJsonValue& value) { return value.toString().toStdString(); }

// Each test gets a fresh folder under /tmp. The library lives in its `data` subfolder, and the
// fake home, settings, XDG data folder and the captured output files sit beside it under the same
// root, so TearDown removes them all together.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable array and not a
    // string literal.
    char pattern[] = "/tmp/nv_cli_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    dataDir_ = root_ + "/data";
    fs::create_directories(dataDir_);
  }

  void TearDown() override { fs::remove_all(root_); }

  [[nodiscard]] std::string LibraryPath(const std::string& dataDir) const {
    return dataDir + "/" + kLibraryFileName;
  }
  [[nodiscard]] std::string LibraryPath() const { return LibraryPath(dataDir_); }

  // Runs the tool on `dataDir` with a clean environment: its own settings
  // store, the C locale's day names and a fixed time zone.
  CliRun RunIn(const std::string& dataDir, const std::vector<std::string>& args) {
    // The tool's path is argv[0]. `--data-dir` goes first, so the global options a test passes,
    // such as `--now`, still come before the command word.
    std::vector<std::string> argv = {NV_CLI_PATH, "--data-dir", dataDir};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child gets only these variables, so the user's real home and settings are never read.
    // The C locale and UTC make day names and the parsed and printed times the same on every
    // machine.
    const std::vector<std::string> env = {"HOME=" + root_, "XDG_CONFIG_HOME=" + root_ + "/config",
                                          "XDG_DATA_HOME=" + root_ + "/share", "LC_ALL=C", "LANG=C",
                                          "TZ=UTC", "PATH=/usr/bin:/bin"};
    const std::string outPath = root_ + "/stdout";
    const std::string errPath = root_ + "/stderr";
    // The child opens and truncates the two capture files for itself. Each run therefore sees only
    // its own output, as long as runs stay one after another, as they do here.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argvp;
    // Since C++17, std::string::data() gives a mutable char*, which posix_spawn's argv needs. The
    // pointers stay valid as long as `argv` is alive, and both arrays must end with a null
    // pointer.
    for (auto& arg : argv) argvp.push_back(arg.data());
    argvp.push_back(nullptr);
    // `env` is const, and data() on a const string gives const char*, so a mutable copy supplies
    // the char* that envp needs.
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (auto& entry : envCopy) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    CliRun run;
    // posix_spawn takes NV_CLI_PATH as a path and does no PATH search, so the macro must name the
    // built binary.
    const int spawned = posix_spawn(&pid, NV_CLI_PATH, &actions, nullptr, argvp.data(), envp.data());
    // The file actions are only needed while the child is being created, so they are released
    // right away, whether or not the spawn worked.
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    // When the spawn fails, the run comes back with status -1 and empty output; the EXPECT above
    // has already reported the failure.
    if (spawned != 0) return run;
    int status = 0;
    // Waiting for the child to end comes first, so the capture files are complete before they are
    // read.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    return run;
  }

  CliRun Run(const std::vector<std::string>& args) { return RunIn(dataDir_, args); }

  // `add` at kMonday0800 (or at `now`), which must succeed.
  AddedEvent AddIn(const std::string& dataDir, std::vector<std::string> options,
                   const std::string& now = kMonday0800) {
    // `--now` and its time are global options and must come before the `add` command word, so they
    // are put in front of the caller's options.
    options.insert(options.begin(), {"--now", now, "add"});
    const CliRun run = RunIn(dataDir, options);
    EXPECT_EQ(run.status, 0) << run.err;
    AddedEvent added;
    // `%8[0-9a-f]` reads at most eight hex digits, so with the terminator the uid fits in 16
    // bytes. sscanf returns 2 only when both the key and the uid were matched.
    char uid[16] = {};
    EXPECT_EQ(std::sscanf(run.out.c_str(), "added event %d (uid %8[0-9a-f])", &added.key, uid), 2) << run.out;
    added.uid = uid;
    return added;
  }
  AddedEvent Add(std::vector<std::string> options, const std::string& now = kMonday0800) {
    return AddIn(dataDir_, std::move(options), now);
  }

  QJsonArray ListIn(const std::string& dataDir, const std::string& now = kMonday0800) {
    const CliRun run = RunIn(dataDir, {"--now", now, "list", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    // When `events` is missing, toArray() gives an empty array, which the callers' size checks
    // then catch.
    return ParseJson(run.out)["events"].toArray();
  }
  QJsonArray List(const std::string& now = kMonday0800) { return ListIn(dataDir_, now); }

  QJsonObject Show(const std::string& key, const std::string& now) {
    const CliRun run = Run({"--now", now, "show", key, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    return ParseJson(run.out);
  }

  // The key a change command reports the event under afterwards.
  static std::string NewKey(const CliRun& run) {
    const std::string marker = "its key is now ";
    const std::size_t at = run.out.find(marker);
    EXPECT_NE(at, std::string::npos) << run.out << run.err;
    if (at == std::string::npos) return {};
    return std::to_string(std::stoi(run.out.substr(at + marker.size())));
  }

  // Writes the user's settings store the way the desktop program keeps it
  // (tagged text in the INI file under XDG_CONFIG_HOME).
  void WriteSettings(const std::string& text) const {
    // This folder is under the XDG_CONFIG_HOME that RunIn passes to the child, so only the tool
    // started by this test sees these settings.
    const std::string folder = root_ + "/config/Tessaly";
    fs::create_directories(folder);
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next run reads it.
    std::ofstream(folder + "/Norvantis Pro.conf", std::ios::trunc) << text;
  }

  // Per-test temporary root, created in SetUp and removed in TearDown.
  std::string root_;
  // Default library folder, `root_/data`, used by Run, Add, List and LibraryPath().
  std::string dataDir_;
};

// ---- add and list ---------------------------------------------------------------

TEST_F(CliTest, AddedEventsListAsJsonWithTheirFieldsAndTexts) {
  // The notes hold a quote, a newline and non-ASCII bytes, to check that they come back unchanged
  // through the JSON output.
  const AddedEvent dentist = Add({"--name", "Dentist", "--notes", "Bring \"card\"\nand X-rays \xC3\xA9",
                                  "--start", "2024-05-07 10:00", "--advance", "15 min"});
  const AddedEvent standup =
      Add({"--name", "Stand-up", "--type", "meeting", "--daily", "1", "--start", "2024-05-06 09:30"});

  // Both events are read back in one `list --json` run at kMonday0800. The test expects the
  // dentist first and the stand-up second.
  const QJsonArray events = List();
  ASSERT_EQ(events.size(), 2);
  const QJsonObject first = events[0].toObject();
  EXPECT_EQ(first["key"].toInt(), dentist.key);
  EXPECT_EQ(Str(first["uid"]), dentist.uid);
  EXPECT_EQ(Str(first["name"]), "Dentist");
  EXPECT_EQ(Str(first["notes"]), "Bring \"card\"\nand X-rays \xC3\xA9");
  EXPECT_EQ(Str(first["type"]), "Alarm");  // the catalogue's default type
  EXPECT_EQ(Str(first["start"]), "2024-05-07T10:00:00");
  EXPECT_EQ(Str(first["advance"]), "15 minutes");
  EXPECT_EQ(Str(first["reminderState"]), "pending");
  // Start 10:00 minus the 15-minute advance gives a first reminder at 09:45.
  EXPECT_EQ(Str(first["nextReminder"]), "2024-05-07T09:45:00");
  EXPECT_FALSE(first["recurring"].toBool());

  // The Meeting type's defaults come with it: 10 minutes ahead.
  const QJsonObject second = events[1].toObject();
  EXPECT_EQ(second["key"].toInt(), standup.key);
  EXPECT_EQ(Str(second["type"]), "Meeting");
  EXPECT_EQ(Str(second["advance"]), "10 minutes");
  EXPECT_EQ(Str(second["recurrence"]), "Every day");
  // 09:30 minus the Meeting type's 10 minutes gives 09:20.
  EXPECT_EQ(Str(second["nextReminder"]), "2024-05-06T09:20:00");
  EXPECT_NE(dentist.uid, standup.uid);

  // The plain-text listing must also show the name and the recurrence text.
  const CliRun text = Run({"--now", kMonday0800, "list"});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Stand-up"), std::string::npos);
  EXPECT_NE(text.out.find("Every day"), std::string::npos);
}

TEST_F(CliTest, AddRefusesWhatTheEditorRefuses) {
  struct Case {
    std::vector<std::string> options;
    int status;
    const char* message;
  };
  // Status 2 marks input the tool refuses outright; status 1 marks a question that was answered no
  // because `--yes` was not given.
  const Case cases[] = {
      {{"--daily", "1000"}, 2, "The recurrence pattern is not valid. (--daily)"},
      {{"--weekly", "1", "--on", "someday"}, 2, "unknown weekday"},
      {{"--daily", "1", "--duration", "2 days"}, 2, "cannot be longer than selected recurrence pattern"},
      {{"--daily", "1", "--advance", "1 day"}, 2, "before the previous occurrence"},
      {{"--daily", "1", "--end", "2024-05-01", "--start", "2024-05-06 10:00"}, 2,
       "The end date cannot be less than the start date."},
      {{"--advance", "40000"}, 2, "Please enter a shorter duration."},
      {{"--type", "Gardening"}, 2, "unknown type 'Gardening'"},
      {{"--end", "2024-06-01"}, 2, "--end needs a recurrence pattern"},
      {{"--daily", "1", "--yearly"}, 2, "one pattern at most"},
      // Questions are answered no without --yes.
      {{"--start", "2024-05-01 10:00"}, 1, "reminder time has passed"},
      {{"--monthly-day", "31"}, 1, "Some months have fewer than 31 days"},
  };
  // Each case runs `add` with name "x" plus the case's options, and its message is looked for on
  // standard error.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--now", kMonday0800, "add", "--name", "x"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, c.status) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // None of the refused adds may have stored an event.
  EXPECT_EQ(List().size(), 0);
}

// A one-time event entered after its time is stored as done when the user
// says so; a monthly day 31 is accepted after the warning.
TEST_F(CliTest, YesAnswersTheQuestionsOfAdd) {
  // The start, 1 May, is before `--now`, 6 May. Without `--yes` this is refused (see
  // AddRefusesWhatTheEditorRefuses).
  Add({"--yes", "--name", "Missed", "--start", "2024-05-01 10:00"});
  Add({"--yes", "--name", "Rent", "--monthly-day", "31", "--start", "2024-04-10 09:00"});
  const QJsonArray events = List();
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(Str(events[0].toObject()["reminderState"]), "accepted");
  // Started in April, day 31 moves it to April's last day.
  EXPECT_EQ(Str(events[1].toObject()["start"]), "2024-04-30T09:00:00");
  EXPECT_EQ(Str(events[1].toObject()["recurrence"]), "Day 31 of every month");
}

// ---- occurrences ------------------------------------------------------------------

TEST_F(CliTest, WeeklyEventListsItsOccurrencesFromADate) {
  // Every 2 weeks on Monday and Friday, from Monday 5 January 2009.
  const AddedEvent fortnight = Add({"--name", "Review", "--weekly", "2", "--on", "mon,fri", "--start",
                                    "2009-01-05 10:00", "--advance", "0"},
                                   "2009-01-01 08:00");
  // Worked trace: the weeks of 5 Jan, 19 Jan and 2 Feb are the ticked weeks. That gives 5, 9, 19,
  // 23 Jan and 2, 6 Feb. From 14 Jan, the first four are 19 and 23 Jan and 2 and 6 Feb.
  const CliRun run = Run({"--now", "2009-01-01 08:00", "occurrences", std::to_string(fortnight.key),
                          "--from", "2009-01-14", "--count", "4", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const QJsonArray occurrences = ParseJson(run.out)["occurrences"].toArray();
  std::vector<std::string> dates;
  for (const auto& occurrence : occurrences) dates.push_back(Str(occurrence.toObject()["occurrence"]));
  EXPECT_EQ(dates, (std::vector<std::string>{"2009-01-19T10:00:00", "2009-01-23T10:00:00",
                                             "2009-02-02T10:00:00", "2009-02-06T10:00:00"}));

  // A start on an unticked weekday moves to the next ticked one, and the
  // end date ends the list.
  const AddedEvent ending = Add({"--name", "Course", "--weekly", "1", "--on", "wed", "--start",
                                 "2009-01-05 18:00", "--end", "2009-01-21"},
                                "2009-01-01 08:00");
  // Monday 5 Jan moves to Wednesday 7 Jan. The weekly dates are then 7, 14 and 21 Jan; the end
  // date 21 Jan is included and 28 Jan is not. The count of 10 is not reached.
  const CliRun text = Run({"--now", "2009-01-01 08:00", "occurrences", std::to_string(ending.key),
                           "--from", "2009-01-01", "--count", "10"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("2009-01-07 18:00"), std::string::npos);
  EXPECT_NE(text.out.find("2009-01-21 18:00"), std::string::npos);
  EXPECT_EQ(text.out.find("2009-01-28"), std::string::npos);
}

// ---- due --------------------------------------------------------------------------

TEST_F(CliTest, DueShowsTodaysSetAndWhetherEachIsDueAtAGivenTime) {
  // Advance 0 makes each reminder fall at 10:00 exactly, so 09:59 and 10:00 sit on either side of
  // it.
  const AddedEvent daily = Add({"--name", "Pills", "--daily", "1", "--start", "2024-05-01 10:00", "--advance", "0"});
  Add({"--name", "Tomorrow", "--start", "2024-05-07 10:00", "--advance", "0"});
  Add({"--name", "Later", "--daily", "1", "--start", "2024-05-10 10:00", "--advance", "0"});

  struct Case {
    const char* at;
    bool due;
  };
  // Started days ago, the daily event still reminds only today's
  // occurrence: the missed ones of the days before its creation are not.
  for (const Case& c : {Case{"2024-05-06 09:59", false}, Case{"2024-05-06 10:00", true}}) {
    const CliRun run = Run({"--now", kMonday0800, "due", "--at", c.at, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject due = ParseJson(run.out);
    // The horizon is the last second of the `--now` day.
    EXPECT_EQ(Str(due["horizon"]), "2024-05-06T23:59:59");
    const QJsonArray events = due["events"].toArray();
    ASSERT_EQ(events.size(), 1) << run.out;  // tomorrow's and the future pattern are not due today
    EXPECT_EQ(events[0].toObject()["key"].toInt(), daily.key);
    EXPECT_EQ(Str(events[0].toObject()["reminder"]), "2024-05-06T10:00:00");
    EXPECT_EQ(events[0].toObject()["dueAt"].toBool(), c.due) << c.at;
  }
  // The next day's set holds tomorrow's event.
  const CliRun tomorrow = Run({"--now", "2024-05-07 08:00", "due", "--json"});
  // On 7 May the set holds the daily Pills and the one-time Tomorrow, which makes 2. Later does
  // not start until 10 May.
  EXPECT_EQ(ParseJson(tomorrow.out)["events"].toArray().size(), 2);
}

// The desktop program was told to bring week-end events forward to the last
// day of a Monday-to-Friday week; the tool reads the same settings and agrees.
TEST_F(CliTest, DueFollowsTheUsersWeekendSettings) {
  // Friday; the Saturday occurrence is the day after.
  constexpr const char* kFriday0800 = "2024-06-14 08:00";
  // Day 15 of every month; 15 June 2024 is a Saturday.
  const AddedEvent rent = Add({"--name", "Rent", "--monthly-day", "15", "--start", "2024-06-15 10:00",
                               "--advance", "0"},
                              kFriday0800);
  auto dueOnFriday = [&] {
    const CliRun run = Run({"--now", kFriday0800, "due", "--at", "2024-06-14 09:00", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    return ParseJson(run.out)["events"].toArray();
  };
  // Without the settings file, nothing is due on Friday.
  EXPECT_EQ(dueOnFriday().size(), 0) << "without the setting the reminder waits for Saturday";

  WriteSettings("[Settings]\nCheckWeekendEvents=int:1\nWorkWeek=int:62\n");  // Monday..Friday
  const QJsonArray events = dueOnFriday();
  ASSERT_EQ(events.size(), 1);
  const QJsonObject due = events[0].toObject();
  EXPECT_EQ(due["key"].toInt(), rent.key);
  EXPECT_TRUE(due["dueAt"].toBool());
  EXPECT_TRUE(due["shifted"].toBool());
  // The shifted reminder is at the start of Friday, so 09:00 that Friday is already past it.
  EXPECT_EQ(Str(due["reminderAt"]), "2024-06-14T00:00:00");
}

// ---- accept, snooze, wake, delete, purge -------------------------------------------

TEST_F(CliTest, OneTimeReminderIsSnoozedAcceptedAndPurged) {
  const AddedEvent call = Add({"--name", "Call", "--start", "2024-05-06 10:00", "--advance", "0"});
  std::string key = std::to_string(call.key);

  // At 09:00 the 10:00 reminder is not due yet, so snoozing fails with status 1.
  const CliRun early = Run({"--now", "2024-05-06 09:00", "snooze", key, "10"});
  EXPECT_EQ(early.status, 1);
  EXPECT_NE(early.err.find("no reminder due"), std::string::npos);
  // A duration that is not a number is a usage error, which gives status 2.
  EXPECT_EQ(Run({"--now", "2024-05-06 10:05", "snooze", key, "ten"}).status, 2);

  // The snooze counts from `--now`: 10:05 plus 10 minutes is 10:15.
  const CliRun snoozed = Run({"--now", "2024-05-06 10:05", "snooze", key, "10"});
  ASSERT_EQ(snoozed.status, 0) << snoozed.err;
  EXPECT_NE(snoozed.out.find("snoozed until 2024-05-06 10:15"), std::string::npos);
  // A change command can give the event a new key, so every later command uses the key it
  // reported.
  key = NewKey(snoozed);
  // Before the snoozed time the reminder is pending; at 10:15 it is due again.
  EXPECT_EQ(Str(Show(key, "2024-05-06 10:10")["reminderState"]), "pending");
  EXPECT_EQ(Str(Show(key, "2024-05-06 10:15")["reminderState"]), "due");

  // Addressed by uid, which survives the rewrites.
  const CliRun accepted = Run({"--now", "2024-05-06 10:15", "accept", "uid:" + call.uid});
  ASSERT_EQ(accepted.status, 0) << accepted.err;
  key = NewKey(accepted);
  EXPECT_EQ(Str(Show(key, "2024-05-06 10:16")["reminderState"]), "accepted");

  // The daily Keep event is not accepted, so purge must leave it in place.
  Add({"--name", "Keep", "--daily", "1", "--start", "2024-05-06 12:00"});
  const CliRun purged = Run({"--now", "2024-05-06 10:16", "purge"});
  EXPECT_EQ(purged.status, 0);
  EXPECT_NE(purged.out.find("deleted 1 accepted event(s)"), std::string::npos);
  const QJsonArray left = List("2024-05-06 10:16");
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(Str(left[0].toObject()["name"]), "Keep");
}

TEST_F(CliTest, RecurringReminderIsAcceptedWokenUpAndDeleted) {
  const AddedEvent pills = Add({"--name", "Pills", "--daily", "1", "--start", "2024-05-06 10:00", "--advance", "0"});
  // A snooze may not outlast the next occurrence's reminder.
  const CliRun tooLong = Run({"--now", "2024-05-06 10:05", "snooze", std::to_string(pills.key), "1 day"});
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_NE(tooLong.err.find("after the next occurrence"), std::string::npos);

  const CliRun accepted = Run({"--now", "2024-05-06 10:05", "accept", std::to_string(pills.key)});
  ASSERT_EQ(accepted.status, 0) << accepted.err;
  std::string key = NewKey(accepted);
  const QJsonObject afterAccept = Show(key, "2024-05-06 10:06");
  // Accepting a daily reminder moves it to the next day's occurrence.
  EXPECT_EQ(Str(afterAccept["nextReminder"]), "2024-05-07T10:00:00");

  // `wake` brings the accepted reminder back, so at the same moment it shows as due again.
  const CliRun woken = Run({"--now", "2024-05-06 10:06", "wake", key});
  ASSERT_EQ(woken.status, 0) << woken.err;
  key = NewKey(woken);
  EXPECT_EQ(Str(Show(key, "2024-05-06 10:06")["reminderState"]), "due");

  EXPECT_EQ(Run({"--now", "2024-05-06 10:06", "delete", key}).status, 0);
  // The second delete finds no record under that key, so it fails with status 1 and names the key.
  const CliRun again = Run({"--now", "2024-05-06 10:06", "delete", key});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("no event with record key " + key), std::string::npos);
  EXPECT_EQ(List().size(), 0);
}

// ---- check ------------------------------------------------------------------------

TEST_F(CliTest, CheckFindsWhatIsWrongWithoutWritingAnything) {
  // Two one-time events give two records of one block each. Their keys are used below as block
  // numbers.
  const AddedEvent first = Add({"--name", "One", "--start", "2024-05-07 10:00"});
  const AddedEvent second = Add({"--name", "Two", "--start", "2024-05-08 10:00"});
  // Undamaged library bytes; every case below starts from a fresh copy of them.
  const Bytes sound = ReadBytes(LibraryPath());

  const CliRun good = Run({"check"});
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_NE(good.out.find("2 record(s) in 2 block(s); 0 error(s), 0 warning(s)"), std::string::npos) << good.out;

  struct Case {
    const char* what;
    void (*damage)(Bytes& bytes, int first, int second);
    int status;
    const char* finding;
  };
  // Each case damages a copy, writes it over the library and runs `check`. Errors give status 1; a
  // warning alone gives 0.
  const Case cases[] = {
      {"a chain into a free block",
       [](Bytes& b, int first, int) { PutU16(b, EntryOffset(first), kRecordStartBit | 50); }, 1,
       "links to the free block 50"},
      {"a chain into another record",
       [](Bytes& b, int first, int second) {
         // Links the first record's chain into the second record's first block.
         PutU16(b, EntryOffset(first), static_cast<std::uint16_t>(kRecordStartBit | second));
       },
       1, "the first block of another record"},
      {"a link outside the table",
       [](Bytes& b, int first, int) { PutU16(b, EntryOffset(first), kRecordStartBit | 4000); }, 1,
       "outside 1-3999"},
      {"a record that is no event",
       [](Bytes& b, int first, int) { b[BlockOffset(first)] ^= 0xFF; }, 1, "no event record"},
      {"a used block of no record",
       [](Bytes& b, int, int) { PutU16(b, EntryOffset(100), kEndOfChain); }, 0,
       "warning: 1 block(s) marked in use belong to no record: 100"},
      {"a wrong magic", [](Bytes& b, int, int) { b[0] = 'X'; }, 1, "error: header: Unexpected file format."},
  };
  for (const Case& c : cases) {
    Bytes damaged = sound;
    c.damage(damaged, first.key, second.key);
    WriteBytes(LibraryPath(), damaged);
    // `check` must only read: the bytes and the modification time must stay as they were written.
    const auto written = fs::last_write_time(LibraryPath());
    const CliRun run = Run({"check"});
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find(c.finding), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_EQ(ReadBytes(LibraryPath()), damaged) << c.what;
    EXPECT_EQ(fs::last_write_time(LibraryPath()), written) << c.what;
  }

  // The other commands stop at the damage with the library's own message.
  Bytes damaged = sound;
  // The same free-block damage as the first case, so a normal command meets a chain it cannot
  // follow.
  PutU16(damaged, EntryOffset(first.key), kRecordStartBit | 50);
  WriteBytes(LibraryPath(), damaged);
  const CliRun list = Run({"list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.err.find("norvantis-cli: record " + std::to_string(first.key) + ": The library is corrupted."),
            std::string::npos)
      << list.err;
}

// ---- the command line -----------------------------------------------------------------

TEST_F(CliTest, UsageErrorsExitWithTwoAndAUsageLine) {
  // Each case must exit with 2 and print the usage line on standard error, with nothing on
  // standard output. This covers an unknown command, no command, bad options, an extra argument, a
  // missing or out-of-range key, a zero count, bad dates and an unknown duplicate mode.
  const std::vector<std::vector<std::string>> cases = {
      {"frobnicate"},
      {},
      {"list", "--bogus"},
      {"list", "extra"},
      {"show"},
      {"show", "abc"},
      {"show", "4000"},
      {"occurrences", "1", "--count", "0"},
      {"--now", "yesterday", "list"},
      {"due", "--at", "2024-13-01"},
      {"add", "--name"},
      {"import-library", "x", "--duplicates", "sometimes"},
  };
  for (const auto& args : cases) {
    const CliRun run = Run(args);
    std::string joined;
    for (const auto& arg : args) joined += arg + " ";
    EXPECT_EQ(run.status, 2) << joined << "\n" << run.err;
    EXPECT_NE(run.err.find("usage: norvantis-cli"), std::string::npos) << joined;
    EXPECT_TRUE(run.out.empty()) << joined;
  }
  // No usage error may create the library file.
  EXPECT_FALSE(fs::exists(LibraryPath()));
}

TEST_F(CliTest, HelpDocumentsTheToolAndEveryCommand) {
  const CliRun tool = Run({"--help"});
  EXPECT_EQ(tool.status, 0);
  for (const char* command : {"list", "show", "add", "due", "occurrences", "accept", "snooze", "wake",
                              "delete", "purge", "import-library", "check"}) {
    // The tool's overview lists each command on a line indented by two spaces.
    EXPECT_NE(tool.out.find(std::string("  ") + command), std::string::npos) << command;
    const CliRun help = Run({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    // rfind with position 0 returns 0 only when the text starts with the prefix, so the command's
    // help must open with its usage line.
    EXPECT_EQ(help.out.rfind(std::string("usage: norvantis-cli [global options] ") + command, 0), 0u)
        << help.out;
  }
}

// ---- beside the running program ---------------------------------------------------------

// The desktop program holds the library's write lock while it runs; the tool
// reads beside it and refuses every change without touching the file.
TEST_F(CliTest, WritingIsRefusedWhileTheProgramHoldsTheLibrary) {
  const AddedEvent event = Add({"--name", "Held", "--start", "2024-05-07 10:00"});
  const Bytes before = ReadBytes(LibraryPath());
  // The copy is made before the lock is taken, so `import-library` has a readable source that is
  // not the locked file.
  const std::string copy = root_ + "/copy.VR0";
  fs::copy_file(LibraryPath(), copy);

  platform::PosixFileSystem files;
  std::unique_ptr<platform::File> held;
  // The exclusive read-write open stands in for the running desktop program. The lock is held
  // until `held` is reset below.
  ASSERT_EQ(files.Open(LibraryPath(), platform::OpenMode::kReadWriteExclusive, &held), platform::kNoError);

  const std::string key = std::to_string(event.key);
  // Every command that writes the library, each of which must be refused with status 1.
  const std::vector<std::vector<std::string>> writes = {
      {"add", "--name", "More"}, {"accept", key}, {"wake", key},         {"delete", key},
      {"purge"},                 {"snooze", key, "5"}, {"import-library", copy, "--duplicates", "allow"},
  };
  for (const auto& args : writes) {
    std::vector<std::string> withNow = {"--now", "2024-05-07 10:00"};
    withNow.insert(withNow.end(), args.begin(), args.end());
    const CliRun run = Run(withNow);
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_NE(run.err.find("the library is in use by Norvantis Pro"), std::string::npos) << run.err;
  }
  // None of the refused commands may have changed a byte of the library.
  EXPECT_EQ(ReadBytes(LibraryPath()), before);

  // Reading commands still work beside the lock: `list` and `check` both succeed.
  const QJsonArray events = List();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(Str(events[0].toObject()["name"]), "Held");
  EXPECT_EQ(Run({"check"}).status, 0);

  // Once the lock is released, the same kind of change goes through.
  held.reset();
  EXPECT_EQ(Run({"--now", kMonday0800, "accept", key}).status, 0);
}

// ---- import-library ---------------------------------------------------------------------

TEST_F(CliTest, ImportLibraryFollowsTheDuplicateMode) {
  // The second data folder gets its own library, holding A (one-time) and B (every two days). It
  // is the import source.
  const std::string other = root_ + "/other";
  fs::create_directories(other);
  const AddedEvent a = AddIn(other, {"--name", "A", "--start", "2024-05-07 10:00"});
  const AddedEvent b = AddIn(other, {"--name", "B", "--daily", "2", "--start", "2024-05-06 11:00"});
  Add({"--name", "Own", "--start", "2024-05-09 10:00"});
  const std::string source = LibraryPath(other);

  // Despite its name, this collects the uids of the events in the main library.
  const auto names = [&] {
    std::vector<std::string> uids;
    for (const auto& event : List()) uids.push_back(Str(event.toObject()["uid"]));
    return uids;
  };
  const auto import = [&](const char* mode) {
    const CliRun run = Run({"--now", kMonday0800, "import-library", source, "--duplicates", mode});
    EXPECT_EQ(run.status, 0) << mode << "\n" << run.err;
    return names();
  };

  // Skip mode with no overlap adds A and B next to Own, which makes 3 events.
  std::vector<std::string> uids = import("skip");
  ASSERT_EQ(uids.size(), 3u);
  EXPECT_EQ(std::count(uids.begin(), uids.end(), a.uid), 1);  // uids kept from a current library
  EXPECT_EQ(std::count(uids.begin(), uids.end(), b.uid), 1);
  EXPECT_EQ(import("0").size(), 3u);  // nothing new the second time

  // Replace swaps the existing copies, so there are still 3 events and A's uid appears once.
  uids = import("replace");
  ASSERT_EQ(uids.size(), 3u);
  EXPECT_EQ(std::count(uids.begin(), uids.end(), a.uid), 1);

  // Allow adds A and B again as copies with new uids, which makes 5 events. After sorting,
  // std::unique returning end() shows that all uids differ.
  uids = import("allow");
  ASSERT_EQ(uids.size(), 5u);
  EXPECT_EQ(std::count(uids.begin(), uids.end(), a.uid), 1);  // the copies get new uids
  std::sort(uids.begin(), uids.end());
  EXPECT_EQ(std::unique(uids.begin(), uids.end()), uids.end());

  // A missing source file fails with status 1, not with a usage error.
  EXPECT_EQ(Run({"import-library", root_ + "/missing.VR0"}).status, 1);
  // Importing the library into itself is refused.
  const CliRun self = Run({"import-library", LibraryPath()});
  EXPECT_EQ(self.status, 1);
  EXPECT_NE(self.err.find("into itself"), std::string::npos);
}

}  // namespace
}  // namespace nv
