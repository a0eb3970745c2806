/*
 * Tests CQuickReminderList: loading the quick-reminder file from the test platform's file store,
 * saving it, keeping its size limit, and turning an entry into an event. QuickFile writes the file
 * layout by hand: a 512-byte header with a magic text, the version at offset 21 and the count at
 * 45, then an icon list, then the reminders. Loaded fields are therefore checked against bytes
 * that the code under test did not write. A missing or damaged file loads as an empty list and
 * leaves an empty version-2 file behind, while an unknown program folder makes the load fail.
 * Version-1 files have no repeat pause and are saved back as version 2.
 */
#include "storage/quickreminders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/transferstream.h"
#include "platform/testing/testplatform.h"

namespace nv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Byte-level fixtures, written from the file layout by hand ----

void PutU32At(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // Writes the value little-endian, low byte first.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct ReminderFixture {
  // Each reminder begins with this magic; the damaged-file test changes it to break one item.
  std::uint32_t magic = 0x43217865;
  std::uint32_t delay = 0x0000000F;
  std::uint32_t soundWord = 0x00010002;
  std::string typeName = "Phone Call";
  std::string menuItem = "Call back in 15 minutes";
  std::string description = "Call back";
  std::string soundFile = "/snd/ring.wav";
  std::uint32_t repeatPause = 0x00000014;
};

// Header with `count`, an icon list of `icons` 16×16 icons (icon i filled
// with 0xFF000000 + i), then the reminders in the version's form.
Bytes QuickFile(std::uint32_t version, std::uint32_t count, std::uint32_t icons,
                const std::vector<ReminderFixture>& reminders) {
  // The header is zero apart from the magic, the version and the count.
  Bytes bytes(512, 0);
  const std::string magic = "NORVANTISQUICKEVENTS";
  std::copy(magic.begin(), magic.end(), bytes.begin());
  PutU32At(bytes, 21, version);
  PutU32At(bytes, 45, count);
  TransferWriter out(bytes);
  out.U32(0x4C49564E);  // "NVIL"
  out.U32(1);
  out.U32(16);
  // The icon count is written apart from the header count, so a file whose two counts disagree can
  // be built.
  out.U32(icons);
  for (std::uint32_t i = 0; i < icons; ++i) {
    // Every pixel of icon i holds 0xFF000000 + i, so any one pixel shows which icon it came from.
    for (int p = 0; p < 16 * 16; ++p) out.U32(0xFF000000 + i);
  }
  for (const ReminderFixture& r : reminders) {
    out.U32(r.magic);
    out.U32(r.delay);
    out.U32(r.soundWord);
    out.String(r.typeName);
    out.String(r.menuItem);
    out.String(r.description);
    out.String(r.soundFile);
    // Only version 2 and later store the repeat pause after the texts.
    if (version >= 2) out.U32(r.repeatPause);
  }
  return bytes;
}

Bytes QuickFile(std::uint32_t version, const std::vector<ReminderFixture>& reminders) {
  const auto count = static_cast<std::uint32_t>(reminders.size());
  // Uses one icon per reminder, so the two counts agree.
  return QuickFile(version, count, count, reminders);
}

class QuickRemindersTest : public ::testing::Test {
 protected:
  const std::string path = "/nonexistent/norvantis-test/Norvant.QE0";

  void Put(const Bytes& bytes) { platform.files.PutFile(path, bytes); }
  // A missing file reads as no bytes, which no valid file equals.
  [[nodiscard]] Bytes Stored() const { return platform.files.FileBytes(path).value_or(Bytes()); }
  // After a load that found nothing usable, the stored file must equal a freshly built empty
  // version-2 file.
  void ExpectEmptyFileSaved(const CQuickReminderList& list) {
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Icons().Count(), 0);
    EXPECT_EQ(Stored(), QuickFile(2, {}));
  }

  testing::TestPlatform platform;
};

TEST_F(QuickRemindersTest, FirstStartSavesAnEmptyList) {
  CQuickReminderList list;
  ASSERT_TRUE(list.Load());
  ExpectEmptyFileSaved(list);
}

TEST_F(QuickRemindersTest, UnknownProgramFolderFailsTheLoad) {
  // An empty program folder leaves no place for the file, so Load fails rather than giving an
  // empty list.
  platform.programFolder = testing::FixedProgramFolder("");
  CQuickReminderList list;
  EXPECT_FALSE(list.Load());
}

TEST_F(QuickRemindersTest, Version2FileLoadsFieldByFieldAndSavesByteForByte) {
  // The second reminder covers edge values: empty texts, a zero sound word, a 127-character
  // description and a large pause.
  ReminderFixture second;
  second.delay = 0x00010002;
  second.soundWord = 0;
  second.typeName = "";
  second.menuItem = "Tea";
  second.description = std::string(127, 'd');
  second.soundFile = "";
  second.repeatPause = 0x00630000;
  const Bytes file = QuickFile(2, {ReminderFixture(), second});
  Put(file);

  CQuickReminderList list;
  ASSERT_TRUE(list.Load());
  ASSERT_EQ(list.Count(), 2);
  const CQuickReminder& first = list.Get(0);
  EXPECT_EQ(first.delay, 0x0000000Fu);
  EXPECT_EQ(first.soundWord, 0x00010002u);
  EXPECT_EQ(first.typeName, "Phone Call");
  EXPECT_EQ(first.menuItem, "Call back in 15 minutes");
  EXPECT_EQ(first.description, "Call back");
  EXPECT_EQ(first.soundFile, "/snd/ring.wav");
  EXPECT_EQ(first.repeatPause, 0x00000014u);
  EXPECT_EQ(list.Get(1).repeatPause, 0x00630000u);
  EXPECT_EQ(list.Icons().At(1).Pixel(15, 15), 0xFF000001u);

  // The file is removed before the save, so the comparison sees only the bytes Save writes.
  platform.files.Remove(path);
  ASSERT_TRUE(list.Save());
  EXPECT_EQ(Stored(), file);
}

TEST_F(QuickRemindersTest, Version1FileGetsTheDefaultPauseAndIsRewrittenAsVersion2) {
  Put(QuickFile(1, {ReminderFixture(), ReminderFixture()}));
  CQuickReminderList list;
  ASSERT_TRUE(list.Load());
  ASSERT_EQ(list.Count(), 2);
  // Version-1 items carry no pause, so each gets the default of 30.
  EXPECT_EQ(list.Get(0).repeatPause, 30u);
  EXPECT_EQ(list.Get(1).repeatPause, 30u);

  ASSERT_TRUE(list.Save());
  ReminderFixture expected;
  expected.repeatPause = 30;
  // The save writes version 2 with the default pause stored in each item.
  EXPECT_EQ(Stored(), QuickFile(2, {expected, expected}));
}

// A pause of 0:00 would replay a repeating sound without a break.
TEST_F(QuickRemindersTest, StoredPauseOfZeroReadsAsTheDefault) {
  // The stored zero is replaced on load, not kept.
  Put(QuickFile(2, {ReminderFixture{.repeatPause = 0}}));
  CQuickReminderList list;
  ASSERT_TRUE(list.Load());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0).repeatPause, 30u);
}

TEST_F(QuickRemindersTest, DamagedFilesGiveAnEmptyList) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Bytes good = QuickFile(2, {ReminderFixture()});
  std::vector<Case> cases = {
      {"header counts 3, the icon list holds 2", QuickFile(2, 3, 2, std::vector<ReminderFixture>(3))},
      {"header cut short", Bytes(good.begin(), good.begin() + 511)},
      {"version 3", good},
      {"version 0", good},
      {"wrong magic", good},
      {"wrong item magic", QuickFile(2, {ReminderFixture{.magic = 0x43217866}})},
      {"file ends inside the item", Bytes(good.begin(), good.end() - 1)},
      {"more entries than the list holds", QuickFile(2, std::vector<ReminderFixture>(26))},
  };
  // These cases start as copies of the good file, and only their version or magic bytes are
  // patched here.
  PutU32At(cases[2].bytes, 21, 3);
  PutU32At(cases[3].bytes, 21, 0);
  cases[4].bytes[0] = 'M';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.bytes);
    CQuickReminderList list;
    // Load succeeds even on a damaged file; the damage shows only as an empty list and an empty
    // file.
    ASSERT_TRUE(list.Load());
    ExpectEmptyFileSaved(list);
  }
}

TEST_F(QuickRemindersTest, ReplaceAllAndAppendKeepTheLimit) {
  CQuickReminderList list;
  ASSERT_TRUE(list.Load());
  std::vector<CQuickReminder> reminders(kMaxQuickReminders);
  IconList icons(IconList::kSmall);
  for (int i = 0; i < kMaxQuickReminders; ++i) {
    reminders[static_cast<std::size_t>(i)].menuItem = "Item " + std::to_string(i);
    ASSERT_TRUE(icons.Add(StandardIconAt(16)));
  }
  // The icon list must hold an icon for each reminder; an empty one is refused.
  EXPECT_FALSE(list.ReplaceAll(reminders, IconList(IconList::kSmall)));  // icons missing
  ASSERT_TRUE(list.ReplaceAll(reminders, icons));
  // The list is full at kMaxQuickReminders entries, so Append fails.
  EXPECT_FALSE(list.Append(CQuickReminder(), StandardIconAt(16)));

  reminders.push_back(CQuickReminder());
  ASSERT_TRUE(icons.Add(StandardIconAt(16)));
  // One entry over the limit is refused, and the list keeps its previous 25 entries.
  EXPECT_FALSE(list.ReplaceAll(reminders, icons));
  EXPECT_EQ(list.Count(), kMaxQuickReminders);

  // No Save is called, yet the reload matches, so ReplaceAll writes the file itself.
  CQuickReminderList reloaded;
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.Reminders(), list.Reminders());
  const std::vector<MenuItem> menu = reloaded.MenuItems();
  ASSERT_EQ(menu.size(), 25u);
  EXPECT_EQ(menu[24], (MenuItem{32838, "Item 24", false, false}));
}

TEST_F(QuickRemindersTest, AppendAddsOneEntryWithItsIcon) {
  CQuickReminderList list;
  ASSERT_TRUE(list.Load());
  CQuickReminder reminder;
  reminder.menuItem = "From the old library";
  // A 32-pixel icon does not fit the small icon list and is refused.
  EXPECT_FALSE(list.Append(reminder, StandardIconAt(32)));
  ASSERT_TRUE(list.Append(reminder, StandardIconAt(16)));
  ASSERT_TRUE(list.Save());
  CQuickReminderList reloaded;
  ASSERT_TRUE(reloaded.Load());
  ASSERT_EQ(reloaded.Count(), 1);
  EXPECT_EQ(reloaded.Get(0), reminder);
  EXPECT_EQ(reloaded.Icons().At(0), StandardIconAt(16));
}

// The user picks "in 2 hours" from the tray menu at 10:15:30.
TEST_F(QuickRemindersTest, MakeEventStartsAfterTheDelayWithTheTemplatesSound) {
  // The clock is set to the same moment as the time passed to MakeEvent below.
  platform.clock.Set(2009, 3, 10, 10, 15, 30);
  CEventTypeList types;
  ASSERT_TRUE(types.Load());
  CQuickReminder reminder;
  reminder.delay = 0x00010002;
  reminder.soundWord = 0x00010002;
  reminder.repeatPause = 0x00000014;
  reminder.typeName = "phone call";
  reminder.menuItem = "Call in 2 hours";
  reminder.description = "Call the garage";
  reminder.soundFile = "/snd/ring.wav";
  CQuickReminderList list;
  ASSERT_TRUE(list.Load());
  ASSERT_TRUE(list.Append(reminder, StandardIconAt(16)));

  // The delay 0x00010002 is two hours, so 10:15:30 becomes 12:15:30.
  const std::optional<CEvent> event = list.MakeEvent(0, DateTime(2009, 3, 10, 10, 15, 30), types);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->start, DateTime(2009, 3, 10, 12, 15, 30));
  EXPECT_EQ(event->snoozeUntil, event->start);
  EXPECT_EQ(event->flags, std::uint32_t{kFlagCustomSound | kFlagRepeatPauseSet});
  EXPECT_EQ(event->advance, 0u);
  EXPECT_EQ(event->recurrenceWord, 0u);
  EXPECT_EQ(event->soundWord, 0x00010002u);
  EXPECT_EQ(event->repeatPause, 0x00000014u);
  EXPECT_EQ(event->soundFile, "/snd/ring.wav");
  EXPECT_EQ(event->name, "Call the garage");
  EXPECT_EQ(event->typeName, "phone call");
  // The type name is kept as written, in lower case, while the index is found by a match that
  // ignores case.
  EXPECT_EQ(event->typeIndex, types.FindByName("Phone Call"));
  EXPECT_EQ(event->recordKey, 0);
  EXPECT_EQ(event->uid, 0u);

  // Index 1 is past the single entry and -1 is below zero; both give no event.
  EXPECT_FALSE(list.MakeEvent(1, DateTime(2009, 3, 10, 10, 15, 30), types).has_value());
  EXPECT_FALSE(list.MakeEvent(-1, DateTime(2009, 3, 10, 10, 15, 30), types).has_value());
}

TEST_F(QuickRemindersTest, MakeEventWithAnUnknownTypeGivesTheUndefinedType) {
  CEventTypeList types;
  ASSERT_TRUE(types.Load());
  CQuickReminder reminder;
  reminder.typeName = "Deleted type";
  CQuickReminderList list;
  ASSERT_TRUE(list.Load());
  ASSERT_TRUE(list.Append(reminder, StandardIconAt(16)));
  // A default reminder's delay is 15 minutes, so 23:50 moves to 00:05 on the next day.
  const std::optional<CEvent> event = list.MakeEvent(0, DateTime(2009, 3, 10, 23, 50, 0), types);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->typeIndex, -1);
  EXPECT_EQ(event->start, DateTime(2009, 3, 11, 0, 5, 0));  // the default 15 minutes, across midnight
}

}  // namespace
}  // namespace nv
