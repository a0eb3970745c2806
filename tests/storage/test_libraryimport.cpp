/*
 * Tests ImportFile, which reads a library file of any supported version into an open CEventList
 * under a DuplicateMode. Each test writes a source image into the TestPlatform's fake file system
 * with PutSource, runs Import, and reads the result back through testing::StoredEvents. The
 * fixture fixes the clock at 2009-03-10 10:00 so date correction and due-set checks have a known
 * "now". Table-driven tests loop over cases on one fixture, so each case first calls
 * StartWithAnEmptyLibrary to drop what earlier cases stored. Failure tests check the returned
 * code, the message box and that nothing after the damage is stored.
 */
#include "storage/libraryimport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/recurrence.h"
#include "platform/testing/testplatform.h"
#include "storage/eventlist.h"
#include "tests/storage/oldlibraryfixtures.h"

namespace nv {
namespace {

using testing::Bytes;
using testing::OldEvent1;
using testing::OldEvent2;

// A daily fixed recurrence word; the recurring helper pairs it with an interval of 1, so the event
// comes back every day.
constexpr std::uint32_t kDaily = kKindDaily | kVariantFixed;

class LibraryImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.clock.Set(2009, 3, 10, 10, 0);  // a Tuesday morning
    ASSERT_EQ(list_.Open(LibraryPath()), kLibOk);
    // Cleared so tests that count message boxes, such as the missing-source test expecting exactly
    // one, see only the boxes of their own import.
    platform_.messageBoxes.Clear();  // "File will be created."
  }

  [[nodiscard]] std::string LibraryPath() const { return platform_.programFolder.Path() + kLibraryFileName; }
  [[nodiscard]] std::string SourcePath() const { return platform_.programFolder.Path() + "Export.VR0"; }

  // Overwrites the library with an empty current-version image and reopens it. Callers wrap it in
  // ASSERT_NO_FATAL_FAILURE because a fatal assertion inside a helper returns only from the
  // helper.
  void StartWithAnEmptyLibrary() {
    list_.Close();
    platform_.files.PutFile(LibraryPath(), testing::CurrentLibraryImage({}));
    ASSERT_EQ(list_.Open(LibraryPath()), kLibOk);
  }

  void PutSource(Bytes bytes) { platform_.files.PutFile(SourcePath(), std::move(bytes)); }

  // fromEventFile defaults to true, the event-file path; false takes the conversion path, which
  // leaves the due set unbuilt.
  int Import(DuplicateMode mode, bool fromEventFile = true) {
    return ImportFile(list_, SourcePath(), fromEventFile, mode);
  }

  // Every event starts with the notes "first edition", so a later import shows whether an edited
  // copy replaced it. The uid defaults to 0.
  static CEvent Event(const std::string& name, const DateTime& start, std::uint32_t uid = 0) {
    CEvent event;
    event.name = name;
    event.notes = "first edition";
    event.typeName = "Meeting";
    event.start = start;
    event.uid = uid;
    return event;
  }

  // Sorted so the comparison ignores storage order; duplicates stay, so two equal events give two
  // equal entries.
  static std::vector<std::string> NamesAndNotes(const std::vector<CEvent>& events) {
    std::vector<std::string> texts;
    for (const CEvent& event : events) texts.push_back(event.name + ":" + event.notes);
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  // The set collapses equal uids, so its size is the number of distinct uids.
  static std::set<std::uint32_t> UidsOf(const std::vector<CEvent>& events) {
    std::set<std::uint32_t> uids;
    for (const CEvent& event : events) uids.insert(event.uid);
    return uids;
  }

  // Returns the first stored event with that name.
  static const CEvent& Named(const std::vector<CEvent>& events, const std::string& name) {
    const auto found = std::find_if(events.begin(), events.end(), [&](const CEvent& e) { return e.name == name; });
    EXPECT_NE(found, events.end()) << name;
    return *found;
  }

  nv::testing::TestPlatform platform_;
  CEventList list_;
  // Midnight of the fixed day, the value a corrected lastShown is expected to take.
  const DateTime today_{2009, 3, 10};
  // Lies after the fixed clock, so events starting then are never past.
  const DateTime nextMonth_{2009, 4, 1, 9, 0};
};

// ---- Duplicate modes -----------------------------------------------------------------

// An event file exported from this library is imported twice, the second
// time after one of its events was edited elsewhere.
TEST_F(LibraryImportTest, ImportingTheSameEventFileTwiceFollowsTheDuplicateMode) {
  // stored is the sorted name:notes list after the second import, and distinctUids is how many
  // different uids remain. With kAllowDuplicates both copies of A and B are added again, giving 4
  // entries and 4 uids.
  const struct {
    DuplicateMode mode;
    std::vector<std::string> stored;
    std::size_t distinctUids;
  } cases[] = {
      {kSkipDuplicates, {"A:first edition", "B:first edition"}, 2},
      {kReplaceDuplicates, {"A:second edition", "B:first edition"}, 2},
      {kAllowDuplicates, {"A:first edition", "A:second edition", "B:first edition", "B:first edition"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_NO_FATAL_FAILURE(StartWithAnEmptyLibrary());
    CEvent a = Event("A", nextMonth_, 0x1111);
    const CEvent b = Event("B", nextMonth_, 0x2222);
    PutSource(testing::CurrentLibraryImage({a, b}));
    // The first import always skips into an empty library, so both events arrive with their own
    // uids, as the next line checks.
    ASSERT_EQ(Import(kSkipDuplicates), kLibOk);
    const std::vector<CEvent> first = testing::StoredEvents(list_);
    ASSERT_EQ(UidsOf(first), (std::set<std::uint32_t>{0x1111, 0x2222}));

    // Only A changes, so B is an exact duplicate in every mode and A differs only in its notes.
    a.notes = "second edition";
    PutSource(testing::CurrentLibraryImage({a, b}));
    ASSERT_EQ(Import(c.mode), kLibOk);
    const std::vector<CEvent> second = testing::StoredEvents(list_);
    EXPECT_EQ(NamesAndNotes(second), c.stored);
    const std::set<std::uint32_t> uids = UidsOf(second);
    EXPECT_EQ(uids.size(), c.distinctUids);
    EXPECT_TRUE(uids.count(0x1111) == 1 && uids.count(0x2222) == 1) << "the stored uids stay";
    // No stored event, old or newly added, is left with a uid of 0.
    EXPECT_EQ(uids.count(0), 0u);
  }
}

// A library of 0x00030000 carries uids that cannot be trusted: its events
// are recognised by their content and get uids of their own.
TEST_F(LibraryImportTest, OlderSourcesAreRecognisedByContentAndGetNewUids) {
  const struct {
    DuplicateMode mode;
    std::size_t count;
  } cases[] = {{kSkipDuplicates, 2}, {kReplaceDuplicates, 2}, {kAllowDuplicates, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_NO_FATAL_FAILURE(StartWithAnEmptyLibrary());
    CEvent a = Event("A", nextMonth_, 0x1111);
    const CEvent b = Event("B", nextMonth_, 0x2222);
    PutSource(testing::CurrentLibraryImage({a, b}, kLibraryVersion30));
    ASSERT_EQ(Import(kSkipDuplicates), kLibOk);
    const std::set<std::uint32_t> firstUids = UidsOf(testing::StoredEvents(list_));
    ASSERT_EQ(firstUids.size(), 2u);
    // The sum is 0 only if no stored uid is 0x1111, 0x2222 or 0: every event got a new uid rather
    // than the source's.
    EXPECT_EQ(firstUids.count(0x1111) + firstUids.count(0x2222) + firstUids.count(0), 0u);

    // Not part of the content: a replace shows by taking it over.
    a.flags |= kFlagDisabled;
    // Each mode gets its own tick count, so uids made in this import differ from those of the
    // first import.
    platform_.clock.SetTicks(2000 + c.mode);  // a later import, a later uid
    PutSource(testing::CurrentLibraryImage({a, b}, kLibraryVersion30));
    ASSERT_EQ(Import(c.mode), kLibOk);
    const std::vector<CEvent> stored = testing::StoredEvents(list_);
    EXPECT_EQ(stored.size(), c.count);
    const std::set<std::uint32_t> uids = UidsOf(stored);
    EXPECT_EQ(uids.size(), c.count);
    // Every uid from the first import is still present after any mode.
    EXPECT_TRUE(std::includes(uids.begin(), uids.end(), firstUids.begin(), firstUids.end()));
    // Only the replace mode makes the looked-up A take over the disabled flag.
    EXPECT_EQ(Named(stored, "A").Has(kFlagDisabled), c.mode == kReplaceDuplicates);
  }
}

// The library holds the same event twice and the source three times: each
// stored one is replaced once, and the third copy finds none left to replace.
TEST_F(LibraryImportTest, ReplaceMatchesEachStoredEventOnce) {
  // Two stored events with the same content but different uids, 0x10 and 0x20.
  for (std::uint32_t uid : {0x10u, 0x20u}) {
    auto twin = std::make_unique<CEvent>(Event("A", nextMonth_, uid));
    ASSERT_EQ(list_.Add(twin), kLibOk);
  }
  CEvent incoming = Event("A", nextMonth_);
  incoming.flags |= kFlagDisabled;
  // A version 25 source, so the three copies are matched by content and not by uid.
  PutSource(testing::CurrentLibraryImage({incoming, incoming, incoming}, kLibraryVersion25));
  ASSERT_EQ(Import(kReplaceDuplicates), kLibOk);
  const std::vector<CEvent> stored = testing::StoredEvents(list_);
  // Three events: the two stored ones replaced in place, plus the third copy added because no
  // match was left.
  ASSERT_EQ(stored.size(), 3u);
  for (const CEvent& event : stored) EXPECT_TRUE(event.Has(kFlagDisabled)) << event.uid;
  const std::set<std::uint32_t> uids = UidsOf(stored);
  EXPECT_EQ(uids.size(), 3u);
  // Both stored uids survive the replacement; the third event has a uid of its own.
  EXPECT_TRUE(uids.count(0x10) == 1 && uids.count(0x20) == 1);
}

// ---- Date correction -------------------------------------------------------------------

// Events from another computer arrive days or years after they were last
// looked at; nothing that passed before today may be reminded.
TEST_F(LibraryImportTest, ImportedEventsAreCorrectedAgainstToday) {
  // Relative to the fixed clock of 10:00: before today, earlier today, later today and over a year
  // ago.
  const DateTime past(2009, 3, 1, 9, 0);
  const DateTime earlierToday(2009, 3, 10, 8, 0);
  const DateTime laterToday(2009, 3, 10, 18, 0);
  const DateTime longAgo(2008, 1, 1, 9, 0);
  auto recurring = [&](const std::string& name, const DateTime& lastShown) {
    CEvent event = Event(name, longAgo);
    event.SetRecurrence(kDaily, MakeIntervalWord(0, 1));
    event.MarkShown(lastShown);
    return event;
  };
  auto snoozed = [](CEvent event) {
    event.Snooze(DateTime(2009, 3, 2, 9, 0), kUnitMinutes, 5);
    return event;
  };
  CEvent accepted = Event("accepted long ago", past);
  accepted.flags |= kFlagAccepted;
  accepted.MarkShown(past);
  // Nine events, one per rule: one-time versus recurring, accepted or not, snoozed or not, and
  // last shown at several times.
  const std::vector<CEvent> source = {
      Event("past one-time", past),
      Event("earlier today", earlierToday),
      Event("next month", nextMonth_),
      accepted,
      recurring("daily", DateTime(2009, 1, 1, 9, 0)),
      recurring("daily, seen this morning", earlierToday),
      recurring("daily, seen tonight", laterToday),
      snoozed(Event("snoozed one-time", past)),
      snoozed(recurring("snoozed daily", DateTime(2009, 1, 1, 9, 0))),
  };
  const struct {
    const char* name;
    bool accepted;
    DateTime lastShown;  // 0 and flag 0x4 clear: never shown
  } expected[] = {
      {"past one-time", true, today_},
      {"earlier today", false, DateTime()},
      {"next month", false, DateTime()},
      {"accepted long ago", true, past},
      {"daily", false, today_},
      {"daily, seen this morning", false, earlierToday},  // not reminded twice today
      {"daily, seen tonight", false, today_},             // a clock set forward proves nothing
      {"snoozed one-time", false, DateTime()},
      {"snoozed daily", false, DateTime(2009, 1, 1, 9, 0)},
  };
  PutSource(testing::CurrentLibraryImage(source));
  // Allow mode keeps every source event, so the results line up one to one with the expected
  // table.
  ASSERT_EQ(Import(kAllowDuplicates), kLibOk);
  const std::vector<CEvent> stored = testing::StoredEvents(list_);
  // No source event is dropped by the correction.
  ASSERT_EQ(stored.size(), std::size(expected));
  for (const auto& e : expected) {
    const CEvent& event = Named(stored, e.name);
    EXPECT_EQ(event.Has(kFlagAccepted), e.accepted) << e.name;
    EXPECT_EQ(event.Has(kFlagLastShownSet), e.lastShown != DateTime()) << e.name;
    EXPECT_EQ(event.lastShown, e.lastShown) << e.name;
  }
}

// ---- The due set ---------------------------------------------------------------------

// The wizard's import shows today's new reminders at once; a conversion
// leaves the first build to start-up.
TEST_F(LibraryImportTest, AnEventFileImportRebuildsTheDueSet) {
  // Builds the due set first, so a later import can be checked against it.
  ASSERT_EQ(list_.Rebuild(), kLibOk);
  PutSource(testing::CurrentLibraryImage({Event("tonight", DateTime(2009, 3, 10, 18, 0))}));
  // Both passes add "tonight" again under allow mode. After the conversion pass the due set stays
  // at 0; the event-file pass rebuilds it and finds both copies due at 18:00, giving 2.
  for (const bool fromEventFile : {false, true}) {
    ASSERT_EQ(Import(kAllowDuplicates, fromEventFile), kLibOk);
    EXPECT_EQ(list_.DueEvents().size(), fromEventFile ? 2u : 0u) << fromEventFile;
  }
}

// ---- Every source version --------------------------------------------------------------

TEST_F(LibraryImportTest, EverySourceVersionImports) {
  // The same appointment in each format: a current CEvent with a uid, and version 2 and version 1
  // records with a type code and raw start value.
  const CEvent current = Event("Dentist", nextMonth_, 0x1234);
  OldEvent2 old2;
  old2.typeCode = 5;
  old2.start = nextMonth_.Value();
  old2.name = "Dentist";
  OldEvent1 old1;
  old1.typeCode = 5;
  old1.start = nextMonth_.Value();
  old1.text = "Dentist";
  // The quick record is handed to every version 2 block image built by the lambda below.
  const Bytes quickRecord = testing::Version2QuickRecord({{0, 15, "Tea", "Tea"}});
  auto version2 = [&](std::uint32_t version) {
    return testing::BlockLibraryImage(version, {testing::Version2EventRecord(old2, version)}, &quickRecord);
  };
  const struct {
    std::uint32_t version;
    Bytes image;
    bool keepsUid;
  } cases[] = {
      {kLibraryVersion, testing::CurrentLibraryImage({current}), true},
      {kLibraryVersion30, testing::CurrentLibraryImage({current}, kLibraryVersion30), false},
      {kLibraryVersion25, testing::CurrentLibraryImage({current}, kLibraryVersion25), false},
      {kLibraryVersion24, version2(kLibraryVersion24), false},
      {kLibraryVersion23, version2(kLibraryVersion23), false},
      {kLibraryVersion22, version2(kLibraryVersion22), false},
      {kLibraryVersion1, testing::Version1Image({{3, testing::Version1EventBlock(old1)}}), false},
  };
  for (const auto& c : cases) {
    // Versions are shown in hex in the failure trace.
    SCOPED_TRACE(::testing::Message() << std::hex << c.version);
    ASSERT_NO_FATAL_FAILURE(StartWithAnEmptyLibrary());
    PutSource(c.image);
    ASSERT_EQ(Import(kSkipDuplicates), kLibOk);
    const std::vector<CEvent> stored = testing::StoredEvents(list_);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "Dentist");
    // Every version, including the old records given type code 5, must come back as the Meeting
    // type.
    EXPECT_EQ(stored[0].typeName, "Meeting");
    EXPECT_EQ(stored[0].start, nextMonth_);
    EXPECT_NE(stored[0].uid, 0u);
    // Only a current-version source keeps its uid; every other version gets a new nonzero one.
    EXPECT_EQ(stored[0].uid == 0x1234, c.keepsUid);
  }
}

// ---- Failures --------------------------------------------------------------------------

// Files that are no library, or damaged ones, end the import with a code and
// store nothing of what follows the damage.
TEST_F(LibraryImportTest, DamagedSourcesEndWithACode) {
  OldEvent2 old2;
  old2.name = "n";
  Bytes nameCountPastTheEnd = testing::Version2EventRecord(old2, kLibraryVersion23);
  testing::PutU32(nameCountPastTheEnd, 124, 0x10000);
  Bytes wrongMagic = testing::CurrentLibraryImage({Event("x", nextMonth_)});
  // A changed first byte makes the file fail before any record is read.
  wrongMagic[0] = 'M';
  Bytes unknownVersion = testing::CurrentLibraryImage({});
  testing::PutU32(unknownVersion, 10, 0x00040000);
  Bytes version1Geometry = testing::Version1Image({});
  // Expected to be rejected as a bad format below.
  testing::PutU32(version1Geometry, 14, 256);
  Bytes version1PastTheEnd = testing::Version1Image({{2, Bytes(kVersion1BlockSize, 0)}});
  version1PastTheEnd[kVersion1BitmapOffset + 1] = 0x01;  // block 8, beyond the file
  Bytes recordWithWrongMagic = testing::CurrentLibraryImage({Event("x", nextMonth_)});
  // The first byte of the first record block is zeroed.
  recordWithWrongMagic[BlockOffset(1)] = 0;
  Bytes brokenChain = testing::CurrentLibraryImage({Event("x", nextMonth_)});
  testing::PutU16(brokenChain, kLibraryTableOffset + 2, 0x8005);  // block 1 links to the free block 5
  Bytes onlyAHeader = testing::BlockLibraryImage(kLibraryVersion23, {});
  // Only the header remains, so reading the chain table fails with kLibRead and not kLibCorrupted.
  onlyAHeader.resize(kLibraryHeaderSize);

  const struct {
    const char* what;
    Bytes image;
    int result;
  } cases[] = {
      {"wrong magic", wrongMagic, kLibBadFormat},
      {"unknown version", unknownVersion, kLibUnknownVersion},
      {"version 1 with another geometry", version1Geometry, kLibBadFormat},
      {"version-1 block beyond the end", version1PastTheEnd, kLibCorrupted},
      {"current record with a wrong magic", recordWithWrongMagic, kLibCorrupted},
      {"broken chain", brokenChain, kLibCorrupted},
      {"version-2 name count past the end",
       testing::BlockLibraryImage(kLibraryVersion23, {nameCountPastTheEnd}), kLibCorrupted},
      {"no chain table", onlyAHeader, kLibRead},
  };
  // All cases share one list. Each must store nothing, so the list stays empty and a stray store
  // in one case also fails every later case.
  for (const auto& c : cases) {
    PutSource(c.image);
    EXPECT_EQ(Import(kAllowDuplicates), c.result) << c.what;
    EXPECT_TRUE(testing::StoredEvents(list_).empty()) << c.what;
  }
}

// A missing file is reported with its reason, not only by a silent code.
TEST_F(LibraryImportTest, AMissingSourceIsReported) {
  // No source was put, so the open fails.
  EXPECT_EQ(Import(kAllowDuplicates), kLibOpenFailed);
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  // The reason comes first, then a newline and the path.
  EXPECT_EQ(platform_.messageBoxes.LastText(), "The system cannot find the file specified.\n" + SourcePath());
}

// The first damaged record stops the import; what came before it stays
// stored and, for an event file, reaches the due set.
TEST_F(LibraryImportTest, TheFirstDamagedRecordStopsTheImport) {
  ASSERT_EQ(list_.Rebuild(), kLibOk);
  OldEvent2 tonight;
  tonight.start = DateTime(2009, 3, 10, 18, 0).Value();
  tonight.name = "tonight";
  OldEvent2 later = tonight;
  later.name = "after the damage";
  Bytes damaged = testing::Version2EventRecord(later, kLibraryVersion24);
  // The first byte of the middle record is zeroed.
  damaged[0] = 0;
  PutSource(testing::BlockLibraryImage(
      kLibraryVersion24, {testing::Version2EventRecord(tonight, kLibraryVersion24), damaged,
                          testing::Version2EventRecord(later, kLibraryVersion24)}));
  // The third record is valid and identical in format, yet it is never reached because the import
  // stops at the damage.
  EXPECT_EQ(Import(kAllowDuplicates), kLibCorrupted);
  EXPECT_EQ(testing::NamesOf(testing::StoredEvents(list_)), std::vector<std::string>{"tonight"});
  // The event stored before the damage is due at 18:00 today, so the rebuild that follows an
  // event-file import puts it in the due set even though the import failed.
  ASSERT_EQ(list_.DueEvents().size(), 1u);
  EXPECT_EQ(list_.DueEvents()[0]->name, "tonight");
}

}  // namespace
}  // namespace nv
