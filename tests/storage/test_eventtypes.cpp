/*
 * Tests for CEventTypeList, driven by type files built byte by byte from the file layout. Header,
 * IconStream, PutType and PutFilter append the parts in reader order, and TypesFile joins them
 * into a whole file of a given version. Each test puts bytes into the test platform's file store
 * through the fixture, then constructs a fresh CEventTypeList, because Load reads what is on disk
 * at that moment. Checks cover field values, the single default flag, icons and filters, a
 * byte-for-byte Save, a silent fallback to the predefined catalogue on damage, failed saves,
 * ReplaceAll, RestorePredefined and its message box, menus and the undefined type's settings.
 */
#include "storage/eventtypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/transferstream.h"
#include "platform/testing/testplatform.h"
#include "storage/liberror.h"

namespace nv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::MessageAnswer;

// ---- Byte-level fixtures, written from the file layout by hand ----

void PutU32At(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // Writes little-endian into existing bytes without growing them: version 3 at offset 15 becomes
  // 03 00 00 00 at bytes 15 to 18.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes Header(std::uint32_t version, std::uint32_t typeCount, std::uint32_t filterCount) {
  // A zero-filled 512-byte block, so every byte the helper does not set reads as zero.
  Bytes header(512, 0);
  const std::string magic = "NORVANTISTYPES";
  // The 14-byte magic fills bytes 0 to 13, which leaves byte 14 zero before the version at 15.
  std::copy(magic.begin(), magic.end(), header.begin());
  PutU32At(header, 15, version);
  PutU32At(header, 39, typeCount);
  // The header carries the filter count at 43; the version 3 test patches it after building,
  // because TypesFile always writes 0 here.
  PutU32At(header, 43, filterCount);
  return header;
}

// Icon i of the list is filled with 0xFF000000 + base + i.
void IconStream(Bytes& bytes, std::uint32_t size, std::uint32_t count, std::uint32_t base) {
  // Each write goes on the end of the vector, so the stream follows whatever the bytes already
  // hold. Size is 16 + count·size²·4 bytes: two 16-pixel icons take 16 + 2048.
  TransferWriter out(bytes);
  out.U32(0x4C49564E);  // "NVIL"
  out.U32(1);
  out.U32(size);
  out.U32(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Every pixel of icon i holds the same value, so any one pixel names its icon: pixel (0,0) of
    // small icon 1 is 0xFF000000 + 0x100 + 1.
    for (std::uint32_t p = 0; p < size * size; ++p) out.U32(0xFF000000 + base + i);
  }
}

// Each default is a distinct non-zero value, so a field read from the wrong place shows as a
// mismatch. Flags hold only 0x2 and never the 0x20 bit that the loading tests treat as the default
// mark.
struct TypeFixture {
  std::uint32_t flags = 0x2;
  std::uint32_t typeColour = 0x112233;
  std::uint32_t duration = 0x1E;
  std::uint32_t advance = 0x5;
  std::uint32_t soundWord = 0x00010002;
  std::string name;
  std::string soundFile = "/snd/x.wav";
  std::uint32_t textColour = 0x445566;
  std::uint32_t backgroundColour = 0x778899;
  Bytes font = Bytes(60, 0);
  std::uint32_t defaultTime = 0x00080000;
  std::uint32_t repeatPause = 0x00020003;
};

void PutType(Bytes& bytes, const TypeFixture& t, std::uint32_t version) {
  TransferWriter out(bytes);
  // A fixed marker word opens every type record; the damage tests flip its first byte.
  out.U32(0x78654321);
  out.U32(t.flags);
  out.U32(t.typeColour);
  out.U32(t.duration);
  out.U32(t.advance);
  out.U32(t.soundWord);
  out.String(t.name);
  out.String(t.soundFile);
  // Version 1 records end after the two strings, which is why such files load with standard
  // colours, font, time and pause.
  if (version < 2) return;
  out.U32(t.textColour);
  out.U32(t.backgroundColour);
  // The font goes in as raw bytes and must be exactly 60 long, or every later field shifts.
  bytes.insert(bytes.end(), t.font.begin(), t.font.end());
  out.U32(t.defaultTime);
  out.U32(t.repeatPause);
  // Trailing zero padding after the pause; the byte-for-byte Save check only passes if the writer
  // emits the same 56 bytes.
  bytes.insert(bytes.end(), 56, 0);
}

// Type names are stored as given, with no check against the types; the loader keeps names that
// match no type, as in "Gone".
void PutFilter(Bytes& bytes, std::uint32_t showAccepted, const std::string& name,
               const std::vector<std::string>& typeNames) {
  TransferWriter out(bytes);
  out.U32(showAccepted);
  out.String(name);
  out.U32(static_cast<std::uint32_t>(typeNames.size()));
  for (const std::string& typeName : typeNames) out.String(typeName);
}

// A whole file of the given version: the types, and from version 3 on a
// filter count of zero unless filters are added afterwards.
Bytes TypesFile(std::uint32_t version, const std::vector<TypeFixture>& types, bool withFilterCount = true) {
  // The header's type count is the vector's size. The two icon lists then hold the same number of
  // icons, since a mismatch counts as damage.
  const auto count = static_cast<std::uint32_t>(types.size());
  Bytes bytes = Header(version, count, 0);
  IconStream(bytes, 16, count, 0x100);
  IconStream(bytes, 32, count, 0x200);
  for (const TypeFixture& type : types) PutType(bytes, type, version);
  // A version 3 file ends with its filter count. With withFilterCount false, the caller appends
  // its own count and filters instead.
  if (version >= 3 && withFilterCount) TransferWriter(bytes).U32(0);
  return bytes;
}

// Fixtures that differ only in name, so the tests can set just the field they check.
std::vector<TypeFixture> Named(std::initializer_list<const char*> names) {
  std::vector<TypeFixture> types;
  for (const char* name : names) {
    TypeFixture type;
    type.name = name;
    types.push_back(type);
  }
  return types;
}

class EventTypesTest : public ::testing::Test {
 protected:
  // Put and Stored use this path, and Load picks up what Put writes here.
  const std::string path = "/nonexistent/norvantis-test/Norvant.TP0";

  void Put(const Bytes& bytes) { platform.files.PutFile(path, bytes); }
  // A missing file yields an empty vector, so comparisons fail instead of throwing.
  [[nodiscard]] Bytes Stored() const { return platform.files.FileBytes(path).value_or(Bytes()); }
  [[nodiscard]] std::uint32_t StoredNumber(std::size_t offset) const {
    const Bytes bytes = Stored();
    // A file shorter than offset + 4 returns a fixed sentinel rather than reading past the end, so
    // a header check on a truncated or missing file fails.
    if (bytes.size() < offset + 4) return 0xDEADBEEF;
    std::uint32_t value = 0;
    // Builds from byte 3 down to byte 0, the reverse of PutU32At.
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + i];
    return value;
  }
  // The outcome of every fallback: 11 types with "Alarm" first and the default, no message box,
  // and a version 3 header on disk with 11 types and 0 filters.
  void ExpectPredefinedSavedSilently(const CEventTypeList& list) {
    ASSERT_EQ(list.Count(), 11);
    EXPECT_EQ(list.Get(0).name, "Alarm");
    EXPECT_EQ(list.DefaultIndex(), 0);
    EXPECT_TRUE(platform.messageBoxes.Shown().empty());
    EXPECT_EQ(StoredNumber(15), 3u);
    EXPECT_EQ(StoredNumber(39), 11u);
    EXPECT_EQ(StoredNumber(43), 0u);
  }

  testing::TestPlatform platform;
};

// ---- First start and the predefined catalogue ----

TEST_F(EventTypesTest, FirstStartCreatesThePredefinedFile) {
  // No file exists yet, so Load writes the predefined catalogue.
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  ExpectPredefinedSavedSilently(list);
  EXPECT_TRUE(list.Filters().empty());
  EXPECT_EQ(list.SmallIcons().Count(), 11);
  EXPECT_EQ(list.LargeIcons().Count(), 11);
  EXPECT_EQ(list.SmallIcons().At(3), PredefinedTypeIconAt(3, 16));
  EXPECT_EQ(list.LargeIcons().At(10), PredefinedTypeIconAt(10, 32));

  // A second list reads the file the first one saved, which proves the save and not just the
  // memory.
  CEventTypeList again;
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.WorkingCopy().types, list.WorkingCopy().types);
}

TEST_F(EventTypesTest, PredefinedRowsCarryTheCatalogueValues) {
  struct Row {
    const char* name;
    std::uint32_t flags, colour, duration, advance, text, background, soundWord;
    const char* sound;
  };
  // One row per predefined type in catalogue order; a null sound means an empty sound path.
  const Row rows[] = {
      {"Alarm", 0x22, 0x6F6FE0, 0x1E, 0, 0xB0EFFF, 0x6F6FE0, 2, "Alarm.wav"},
      {"Anniversary", 0x0A, 0x000080, 0x20001, 0x20001, 0x000080, 0x438CDE, 2, "Title.wav"},
      {"Appointment", 0x02, 0x800000, 0x1E, 0x5, 0x800000, 0x77C092, 2, "Notify.wav"},
      {"Birthday", 0x1A, 0xFF00FF, 0x20001, 0x20001, 0xFFFFFF, 0xFF80FF, 2, "Fanfare3.wav"},
      {"Phone Call", 0x02, 0x0000FF, 0x1E, 0x5, 0x0000FF, 0xBCFFFF, 2, "Phone.wav"},
      {"Holiday", 0x0A, 0x000080, 0x20001, 0xA, 0x000080, 0x438CDE, 2, "Title.wav"},
      {"Internet", 0x02, 0x808040, 0x1E, 0x5, 0x808040, 0xC0DCC0, 0, nullptr},
      {"Meeting", 0x02, 0x800000, 0x1E, 0xA, 0x800000, 0x77C092, 2, "Tinkle.wav"},
      {"Payment", 0x02, 0x408000, 0x1E, 0x20001, 0x008000, 0x34D4E0, 2, "Alert.wav"},
      {"Travel", 0x02, 0xFF0000, 0x1E, 0x20001, 0xFF0000, 0xE0E0E0, 2, "Reville.wav"},
      {"TV program", 0x02, 0xFF8000, 0x10001, 0x5, 0xB0EFFF, 0xFF9A66, 1, nullptr},
  };
  const EventTypeCatalogue catalogue = PredefinedCatalogue();
  ASSERT_EQ(catalogue.Count(), 11);
  for (int i = 0; i < 11; ++i) {
    const Row& row = rows[i];
    const CEventType& type = catalogue.types[static_cast<std::size_t>(i)];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(type.name, row.name);
    EXPECT_EQ(type.flags, row.flags);
    EXPECT_EQ(type.typeColour, row.colour);
    EXPECT_EQ(type.duration, row.duration);
    EXPECT_EQ(type.advance, row.advance);
    EXPECT_EQ(type.textColour, row.text);
    EXPECT_EQ(type.backgroundColour, row.background);
    EXPECT_EQ(type.soundWord, row.soundWord);
    // Named sounds are expected under the program folder's Sounds folder.
    EXPECT_EQ(type.soundFile, row.sound ? std::string("/nonexistent/norvantis-test/Sounds/") + row.sound : "");
    // Every predefined type shares default time 0, pause 30 and the default font.
    EXPECT_EQ(type.defaultTime, 0u);
    EXPECT_EQ(type.repeatPause, 30u);
    EXPECT_EQ(type.font, FontRecord());
  }
}

TEST_F(EventTypesTest, UnknownProgramFolderFailsTheLoad) {
  // An empty program folder leaves no place for the file, and Load reports failure.
  platform.programFolder = testing::FixedProgramFolder("");
  CEventTypeList list;
  EXPECT_FALSE(list.Load());
}

// A folder that cannot be written: the fallback cannot be saved, start-up ends.
TEST_F(EventTypesTest, UnsavableFallbackFailsTheLoad) {
  platform.programFolder = testing::FixedProgramFolder("/missing-folder/");
  CEventTypeList list;
  EXPECT_FALSE(list.Load());
}

// ---- The file layout, both ways ----

TEST_F(EventTypesTest, Version3FileLoadsFieldByFieldAndSavesByteForByte) {
  TypeFixture work;
  work.name = "Work";
  work.flags = 0x02 | 0x04 | 0x08;
  work.font = {0xF3, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBC, 0x02, 0, 0,
               1, 0, 1, 0, 3, 2, 5, 0x22, 'D', 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'a', 'n', 's'};
  work.font.resize(60, 0);
  TypeFixture gym;
  gym.name = "Gym";
  // The 0x20 bit makes "Gym" the default, so DefaultIndex is 1 even though "Work" comes first.
  gym.flags = 0x20 | 0x40 | 0x10;
  gym.soundFile = std::string(300, 's');  // 0xFF + 16-bit length prefix
  // The file is built without its filter count, and the next lines add the header count and the
  // trailing count with two filters.
  Bytes file = TypesFile(3, {work, gym}, false);
  PutU32At(file, 43, 2);
  TransferWriter(file).U32(2);
  // The lower-case "gym" and the unknown "Gone" both survive loading unchanged.
  PutFilter(file, 1, "Sport", {"gym"});
  PutFilter(file, 0, "Office", {"Work", "Gone"});
  Put(file);

  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  ASSERT_EQ(list.Count(), 2);
  const CEventType& first = list.Get(0);
  EXPECT_EQ(first.flags, 0x0Eu);
  EXPECT_EQ(first.typeColour, 0x112233u);
  EXPECT_EQ(first.duration, 0x1Eu);
  EXPECT_EQ(first.advance, 0x5u);
  EXPECT_EQ(first.soundWord, 0x00010002u);
  EXPECT_EQ(first.soundFile, "/snd/x.wav");
  EXPECT_EQ(first.textColour, 0x445566u);
  EXPECT_EQ(first.backgroundColour, 0x778899u);
  EXPECT_EQ(first.font.height, -13);
  EXPECT_EQ(first.font.weight, 700);
  EXPECT_EQ(first.font.italic, 1);
  EXPECT_EQ(first.font.strikeOut, 1);
  EXPECT_EQ(first.font.outPrecision, 3);
  EXPECT_EQ(first.font.quality, 5);
  EXPECT_EQ(first.font.pitchAndFamily, 0x22);
  EXPECT_EQ(first.font.FaceName(), "DejaVu Sans");
  EXPECT_EQ(first.defaultTime, 0x00080000u);
  EXPECT_EQ(first.repeatPause, 0x00020003u);
  EXPECT_EQ(list.Get(1).soundFile, std::string(300, 's'));
  EXPECT_EQ(list.DefaultIndex(), 1);
  // Small icon 1 carries base 0x100 plus 1; large icon 0 carries base 0x200 in every pixel,
  // including the last one at (31, 31).
  EXPECT_EQ(list.SmallIcons().At(1).Pixel(0, 0), 0xFF000101u);
  EXPECT_EQ(list.LargeIcons().At(0).Pixel(31, 31), 0xFF000200u);
  ASSERT_EQ(list.Filters().size(), 2u);
  EXPECT_EQ(list.Filters()[0], (EventFilter{true, "Sport", {"gym"}}));
  EXPECT_EQ(list.Filters()[1], (EventFilter{false, "Office", {"Work", "Gone"}}));

  // Removing the file first means the comparison sees only what Save wrote.
  platform.files.Remove(path);
  ASSERT_TRUE(list.Save());
  EXPECT_EQ(Stored(), file);
}

TEST_F(EventTypesTest, Version1FileGetsDefaultsAndIsRewrittenAsVersion3) {
  std::vector<TypeFixture> types = Named({"Old", "Older"});
  types[0].flags = 0x1 | 0x2;
  Put(TypesFile(1, types));

  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  ASSERT_EQ(list.Count(), 2);
  const CEventType& old = list.Get(0);
  EXPECT_EQ(old.flags, 0x02u | 0x20u);  // working bit 0x1 dropped; first type becomes the default
  EXPECT_EQ(old.soundFile, "/snd/x.wav");
  // Fields absent from version 1 take the standard values.
  EXPECT_EQ(old.textColour, kStandardTextColour);
  EXPECT_EQ(old.backgroundColour, kStandardBackgroundColour);
  EXPECT_EQ(old.font, FontRecord());
  EXPECT_EQ(old.defaultTime, 0u);
  EXPECT_EQ(old.repeatPause, 30u);
  EXPECT_TRUE(list.Filters().empty());

  // The save rewrites the header as version 3, and a reload then matches the memory.
  ASSERT_TRUE(list.Save());
  EXPECT_EQ(StoredNumber(15), 3u);
  CEventTypeList reloaded;
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.WorkingCopy().types, list.WorkingCopy().types);
}

TEST_F(EventTypesTest, Version2FileReadsAttributesButNoFilters) {
  std::vector<TypeFixture> types = Named({"Two"});
  types[0].repeatPause = 0;  // a stored 0 means the default pause
  Bytes file = TypesFile(2, types);
  PutFilter(file, 1, "Ignored", {"Two"});  // trailing bytes a version 2 reader never looks at
  Put(file);

  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0).textColour, 0x445566u);
  EXPECT_EQ(list.Get(0).repeatPause, 30u);
  EXPECT_TRUE(list.Filters().empty());
}

TEST_F(EventTypesTest, EmptyCatalogueIsKept) {
  Put(TypesFile(3, {}));
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(list.Count(), 0);
  // With no types, no index can carry the default.
  EXPECT_EQ(list.DefaultIndex(), -1);
}

struct DefaultCase {
  std::vector<std::uint32_t> flags;
  int defaultIndex;
  std::vector<std::uint32_t> flagsAfter;
};

TEST_F(EventTypesTest, ExactlyOneTypeIsTheDefaultAfterLoading) {
  // With several marks, the first one wins and the others are cleared (A keeps 0x22, B and C drop
  // to 0). With none, the first type gains 0x20 (0x02 becomes 0x22). Other bits such as 0x08 are
  // left alone.
  const DefaultCase cases[] = {
      {{0x22, 0x20, 0x20}, 0, {0x22, 0x00, 0x00}},
      {{0x02, 0x20, 0x22}, 1, {0x02, 0x20, 0x02}},
      {{0x02, 0x00, 0x08}, 0, {0x22, 0x00, 0x08}},
  };
  for (const DefaultCase& c : cases) {
    std::vector<TypeFixture> types = Named({"A", "B", "C"});
    for (std::size_t i = 0; i < 3; ++i) types[i].flags = c.flags[i];
    Put(TypesFile(3, types));
    CEventTypeList list;
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(list.DefaultIndex(), c.defaultIndex);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Get(i).flags, c.flagsAfter[static_cast<std::size_t>(i)]) << i;
  }
}

// ---- Damaged files fall back to the predefined catalogue, silently ----

TEST_F(EventTypesTest, DamagedFilesAreReplacedByThePredefinedCatalogue) {
  const std::vector<TypeFixture> eleven =
      Named({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"});
  const Bytes good = TypesFile(3, Named({"One", "Two"}));
  // The first type starts after the 512-byte header and two icon lists of two icons each: 512 + 16
  // + 2048 + 16 + 8192 = 10784.
  const std::size_t firstType = 512 + 16 + 2 * 16 * 16 * 4 + 16 + 2 * 32 * 32 * 4;
  // In a version 3 file with no filters, the count is the last four bytes.
  const std::size_t filterCount = good.size() - 4;

  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"header counts 12 types, the icon lists 11", TypesFile(3, eleven)});
  // The header claims one type more than the icon lists carry.
  PutU32At(cases.back().bytes, 39, 12);
  cases.push_back({"wrong magic", good});
  // Alters the last byte of the magic.
  cases.back().bytes[13] = 'Z';
  cases.push_back({"version 0", good});
  // Version 0 and version 4 both lie outside the versions the reader accepts.
  PutU32At(cases.back().bytes, 15, 0);
  cases.push_back({"version 4", good});
  PutU32At(cases.back().bytes, 15, 4);
  // 100 bytes does not cover the 512-byte header; 600 bytes ends inside the first icon list.
  cases.push_back({"header cut short", Bytes(good.begin(), good.begin() + 100)});
  cases.push_back({"icon list cut short", Bytes(good.begin(), good.begin() + 600)});
  cases.push_back({"wrong type magic", good});
  cases.back().bytes[firstType] ^= 0xFF;
  cases.push_back({"name longer than the file", good});
  {
    Bytes& bytes = cases.back().bytes;
    // Six 32-bit fields precede the name, so its length prefix starts 24 bytes into the record.
    const std::size_t name = firstType + 24;
    // The inserted bytes turn the name's length prefix into one far larger than the file, so the
    // reader must reject it rather than read past the data.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(name), {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF});
    bytes[name + 6] = 0xFF;  // the old one-byte length becomes the top of a 32-bit length
  }
  // Dropping ten bytes removes the 4-byte filter count and the last six bytes of the second type's
  // padding.
  cases.push_back({"file ends inside the last type", Bytes(good.begin(), good.end() - 10)});
  cases.push_back({"filter count without filters", good});
  // A huge filter count with no filter bytes after it.
  PutU32At(cases.back().bytes, filterCount, 0x7FFFFFFF);
  cases.push_back({"filter with more type names than bytes", good});
  PutU32At(cases.back().bytes, filterCount, 1);
  PutFilter(cases.back().bytes, 0, "F", {});
  // One filter with no names, whose name count (the last four bytes) is then raised to 1000 with
  // nothing behind it.
  PutU32At(cases.back().bytes, cases.back().bytes.size() - 4, 1000);
  cases.push_back({"more types than the catalogue holds", TypesFile(3, std::vector<TypeFixture>(51, TypeFixture{}))});
  // Five mebibytes of zeros, rejected by size according to the case's name.
  cases.push_back({"larger than any catalogue", Bytes(5u << 20, 0)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the recorded boxes lets each case prove it showed none itself.
    platform.messageBoxes.Clear();
    Put(c.bytes);
    CEventTypeList list;
    ASSERT_TRUE(list.Load());
    ExpectPredefinedSavedSilently(list);
  }
}

// A crash between removing the old file and renaming the new one leaves
// only the complete new file beside the place of the old.
TEST_F(EventTypesTest, InterruptedReplacementIsPickedUp) {
  // Only the ".new" file exists, as after the old file was removed; Load takes it as the
  // catalogue.
  platform.files.PutFile(path + ".new", TypesFile(3, Named({"Kept"})));
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0).name, "Kept");
}

// A full disk while saving must not cost the user the catalogue on disk.
TEST_F(EventTypesTest, FailedSaveKeepsTheOldFile) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  const Bytes before = Stored();
  EventTypeCatalogue copy = list.WorkingCopy();
  copy.Delete(0);

  // Each fault is armed for one call. ReplaceAll fails on disk full and Save fails on flush, and
  // neither leaves the old bytes changed or a ".new" file behind.
  platform.files.DiskFullOnWrite(1);
  EXPECT_FALSE(list.ReplaceAll(copy));
  EXPECT_EQ(Stored(), before);
  platform.files.FailFlush(1);
  EXPECT_FALSE(list.Save());
  EXPECT_EQ(Stored(), before);
  EXPECT_FALSE(platform.files.FileExists(path + ".new"));

  // The faults are spent. The memory still holds the 10-type copy from the failed ReplaceAll, so
  // this Save writes it and the reload counts 10.
  ASSERT_TRUE(list.Save());
  CEventTypeList reloaded;
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.Count(), 10);
}

// ---- Lookup, replacement and restore ----

TEST_F(EventTypesTest, FindByNameIgnoresCase) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(list.FindByName("birthday"), 3);
  EXPECT_EQ(list.FindByName("TV PROGRAM"), 10);
  // Case is ignored but spaces are not, and an empty name matches nothing.
  EXPECT_EQ(list.FindByName("Birthday "), -1);
  EXPECT_EQ(list.FindByName(""), -1);
}

TEST_F(EventTypesTest, ReplaceAllTakesThePagesCopyAndSaves) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  EventTypeCatalogue copy = list.WorkingCopy();
  // Filter names match types ignoring case; "PHONE CALL" and "phone call" name a type that is
  // deleted below.
  copy.filters = {{false, "Calls", {"PHONE CALL", "Meeting"}}, {true, "Phones", {"phone call"}}};
  copy.Delete(copy.FindByName("Phone Call"));
  copy.Delete(copy.FindByName("Alarm"));  // the default goes with it
  copy.undefinedType.colour = 0x123456;
  ASSERT_EQ(copy.Count(), 9);

  ASSERT_TRUE(list.ReplaceAll(copy));
  // With "Alarm" gone, the first remaining type takes the default mark.
  EXPECT_EQ(list.DefaultIndex(), 0);
  EXPECT_TRUE(list.Get(0).Has(kTypeFlagDefault));
  // Names of deleted types are removed from each filter, and a filter can end up empty.
  EXPECT_EQ(list.Filters()[0].typeNames, std::vector<std::string>{"Meeting"});
  EXPECT_TRUE(list.Filters()[1].typeNames.empty());
  // Icons move with their types: the new first type keeps the predefined icon of index 1.
  EXPECT_EQ(list.SmallIcons().At(0), PredefinedTypeIconAt(1, 16));
  // ReplaceAll also stores the undefined type's colour in the settings, where a fresh Load finds
  // it.
  EXPECT_EQ(platform.settings.Int("Undefined Type", "Color", 0), 0x123456);

  CEventTypeList reloaded;
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.WorkingCopy().types, list.WorkingCopy().types);
  EXPECT_EQ(reloaded.Filters(), list.Filters());
  EXPECT_EQ(reloaded.UndefinedType().colour, 0x123456u);
}

TEST_F(EventTypesTest, ReplaceAllRefusesABrokenCopy) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  EventTypeCatalogue missingIcon = list.WorkingCopy();
  missingIcon.largeIcons.Remove(4);
  // Icon lists that no longer match the type count are refused.
  EXPECT_FALSE(list.ReplaceAll(missingIcon));

  EventTypeCatalogue tooMany = list.WorkingCopy();
  // Appends until the count is one past kMaxEventTypes; that copy is refused too, and the list
  // keeps its 11 types.
  for (int i = 0; tooMany.Count() <= kMaxEventTypes; ++i) {
    CEventType extra;
    extra.name = "Extra " + std::to_string(i);
    ASSERT_TRUE(tooMany.Append(extra, StandardIconAt(16), StandardIconAt(32)));
  }
  EXPECT_FALSE(list.ReplaceAll(tooMany));
  EXPECT_EQ(list.Count(), 11);
}

TEST_F(EventTypesTest, RestoreAddsMissingPredefinedTypesAndKeepsTheRest) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  EventTypeCatalogue copy = list.WorkingCopy();
  copy.Delete(copy.FindByName("Meeting"));
  copy.types[0].name = "Wake up";

  // The message box answers OK unless told otherwise, so the restore goes ahead after asking.
  ASSERT_EQ(CEventTypeList::RestorePredefined(copy), kLibOk);
  ASSERT_EQ(platform.messageBoxes.Shown().size(), 1u);
  const platform::MessageRequest& question = platform.messageBoxes.Shown()[0];
  EXPECT_EQ(question.text,
            "The deleted predefined types will be restored.\nThe custom and modified types will be kept.");
  EXPECT_EQ(question.buttons, platform::MessageButtons::kOkCancel);
  EXPECT_EQ(question.icon, platform::MessageIcon::kWarning);

  // A renamed predefined type counts as custom and stays, so both "Alarm" and "Meeting" are
  // appended, in catalogue order, with their predefined icons.
  ASSERT_EQ(copy.Count(), 12);
  EXPECT_EQ(copy.types[0].name, "Wake up");
  EXPECT_EQ(copy.types[10].name, "Alarm");
  EXPECT_EQ(copy.types[11].name, "Meeting");
  EXPECT_EQ(copy.smallIcons.At(10), PredefinedTypeIconAt(0, 16));
  EXPECT_EQ(copy.largeIcons.At(11), PredefinedTypeIconAt(7, 32));
  // "Wake up" stays the default; the restored "Alarm" does not compete with it.
  EXPECT_FALSE(copy.types[10].Has(kTypeFlagDefault));
  EXPECT_TRUE(copy.types[0].Has(kTypeFlagDefault));
  // Restore works only on the copy it is given.
  EXPECT_EQ(list.Count(), 11);  // the catalogue itself waits for ReplaceAll
}

TEST_F(EventTypesTest, RestoreDoesNothingOnCancelAndStopsAtTheLimit) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  EventTypeCatalogue copy = list.WorkingCopy();
  copy.Delete(copy.FindByName("Meeting"));
  copy.Delete(copy.FindByName("Travel"));
  // On Cancel the copy keeps its 9 types.
  platform.messageBoxes.Answer(MessageAnswer::kCancel);
  ASSERT_EQ(CEventTypeList::RestorePredefined(copy), kLibOk);
  EXPECT_EQ(copy.Count(), 9);

  // Fills the copy to one below kMaxEventTypes, so only one restored type fits. "Meeting" comes
  // earlier in the catalogue than "Travel", so it is the one added.
  for (int i = 0; copy.Count() < kMaxEventTypes - 1; ++i) {
    CEventType extra;
    extra.name = "Custom " + std::to_string(i);
    ASSERT_TRUE(copy.Append(extra, StandardIconAt(16), StandardIconAt(32)));
  }
  ASSERT_EQ(CEventTypeList::RestorePredefined(copy), kLibOk);
  ASSERT_EQ(copy.Count(), kMaxEventTypes);
  EXPECT_EQ(copy.types.back().name, "Meeting");
  EXPECT_EQ(copy.FindByName("Travel"), -1);
}

// ---- Filters ----

TEST_F(EventTypesTest, CurrentFilterDecidesWhichTypesPass) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  ASSERT_TRUE(list.ReplaceFilters({{false, "Work", {"appointment", "MEETING", "Gone"}},
                                   {true, "Family", {"Birthday"}}}));

  // Filter names match ignoring case, while CurrentFilterName returns the name as it was set.
  list.SetCurrentFilter("work");
  EXPECT_TRUE(list.FilterInForce());
  EXPECT_EQ(list.CurrentFilterName(), "work");
  EXPECT_FALSE(list.ShowAccepted());
  EXPECT_TRUE(list.TypePasses(list.FindByName("Appointment")));
  EXPECT_TRUE(list.TypePasses(list.FindByName("Meeting")));
  EXPECT_FALSE(list.TypePasses(list.FindByName("Birthday")));
  // Indexes outside the catalogue, -1 and Count(), always pass the filter.
  EXPECT_TRUE(list.TypePasses(-1));
  EXPECT_TRUE(list.TypePasses(list.Count()));

  list.SetCurrentFilter("Family");
  EXPECT_TRUE(list.ShowAccepted());
  EXPECT_FALSE(list.TypePasses(list.FindByName("Meeting")));
  EXPECT_TRUE(list.TypePasses(list.FindByName("Birthday")));

  // An unknown name leaves no filter in force, which clears the name and shows accepted events
  // again.
  list.SetCurrentFilter("Deleted elsewhere");
  EXPECT_FALSE(list.FilterInForce());
  EXPECT_EQ(list.CurrentFilterName(), "");
  EXPECT_TRUE(list.ShowAccepted());
}

TEST_F(EventTypesTest, FiltersRoundTripThroughTheFile) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  const std::vector<EventFilter> filters = {
      {true, "Everything", {"Alarm", "Anniversary", "Appointment", "Birthday"}},
      {false, std::string(64, 'n'), {"Travel"}},
  };
  ASSERT_TRUE(list.ReplaceFilters(filters));
  // ReplaceFilters saves straight away, as the header's filter count shows.
  EXPECT_EQ(StoredNumber(43), 2u);

  CEventTypeList reloaded;
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.Filters(), filters);
}

TEST_F(EventTypesTest, MenusListTypesAndFilters) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  // Item ids run up from the given base, one per type in catalogue order. With true, the default
  // type is flagged; with false, it is not.
  const std::vector<MenuItem> types = list.TypeMenuItems(40000, true);
  ASSERT_EQ(types.size(), 11u);
  EXPECT_EQ(types[0], (MenuItem{40000, "Alarm", true, false}));
  EXPECT_EQ(types[10], (MenuItem{40010, "TV program", false, false}));
  EXPECT_FALSE(list.TypeMenuItems(40000, false)[0].isDefault);

  // With no filters, only the remove item is listed. With filters, an empty item and one item per
  // filter follow, and the current filter is marked, matched here ignoring case as "HOME".
  EXPECT_EQ(list.FilterMenuItems(), (std::vector<MenuItem>{{33087, "&Remove Filtering", false, false}}));
  ASSERT_TRUE(list.ReplaceFilters({{false, "Work", {"Meeting"}}, {false, "Home", {"Birthday"}}}));
  list.SetCurrentFilter("HOME");
  EXPECT_EQ(list.FilterMenuItems(), (std::vector<MenuItem>{{33087, "&Remove Filtering", false, false},
                                                           {},
                                                           {33037, "Work", false, false},
                                                           {33038, "Home", false, true}}));
}

// ---- The undefined type in the settings ----

TEST_F(EventTypesTest, UndefinedTypeSettingsAreBroughtIntoRange) {
  struct Case {
    std::int32_t sound, pause;
    std::uint32_t soundAfter, pauseAfter;
  };
  // Out-of-range words are clamped field by field. An all-ones value ends at 0x00010002 for the
  // sound and at the 99:59 cap for the pause.
  const Case cases[] = {
      {0x00010002, 0x00050007, 0x00010002, 0x00050007},
      {0x00000007, 0x00000000, 0x00000002, 0x00010000},  // kind above 2; 0:00
      {0x00050000, 0x00FF00FF, 0x00010000, 0x0063003B},  // repeat normalised; 255:255 capped at 99:59
      {-1, -1, 0x00010002, 0x0063003B},
  };
  for (const Case& c : cases) {
    platform.settings.SetInt("Undefined Type", "Sound", c.sound);
    platform.settings.SetInt("Undefined Type", "Repeat Pause", c.pause);
    // FromSettings reads straight from the settings, with no list loaded.
    const UndefinedEventType read = UndefinedEventType::FromSettings();
    EXPECT_EQ(read.soundWord, c.soundAfter) << c.sound;
    EXPECT_EQ(read.repeatPause, c.pauseAfter) << c.pause;
  }
}

TEST_F(EventTypesTest, UndefinedTypeDefaultsAndIcon) {
  CEventTypeList list;
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(list.UndefinedType(), UndefinedEventType());
  EXPECT_EQ(list.UndefinedType().colour, 0x4080FFu);
  EXPECT_EQ(list.UndefinedType().soundWord, 0x00010001u);
  EXPECT_EQ(list.UndefinedType().repeatPause, 0x00010000u);
  EXPECT_EQ(list.UndefinedIcon(32), UndefinedTypeIconAt(32));
  EXPECT_EQ(list.UndefinedIcon(16), UndefinedTypeIconAt(16));
  // "?" comes back only when the key is absent, so the empty string shows that Load wrote an empty
  // Sound File entry.
  EXPECT_EQ(platform.settings.String("Undefined Type", "Sound File", "?"), "");
}

}  // namespace
}  // namespace nv
