/*
 * Decodes events and quick-reminder templates from the two older library layouts into today's
 * CEvent and CQuickReminder. Version-2 records are read in sequence from a RecordBuffer: a
 * magic-and-length head, fixed fields, then strings. Version-1 data comes as fixed-size byte
 * arrays decoded by offset, little-endian. Both paths share the flag filter, the whole-day
 * duration for the old anniversary and birthday codes, the type-name table and the quick-reminder
 * limits. For version 1 the caller checks the header, lists the used blocks from the bitmap, reads
 * each block at its offset, and parses those carrying the event mark.
 */
#include "storage/oldlibraryformats.h"

#include <cmath>
#include <cstring>

#include "core/recordbuffer.h"
#include "core/recurrence.h"
#include "storage/liberror.h"

namespace nv {
namespace {

// ---- Shared by both layouts -------------------------------------------------

// The flags an old record may bring along: all of today's flags except the
// two whose fields no old layout carries. Set without their field they would
// give the event a reminder window of size 0 or an end on 30 December 1899,
// after which it never reminds again.
constexpr std::uint32_t kOldFlagsKept = kFlagSnoozed | kFlagRecurring | kFlagLastShownSet |
                                        kFlagAccepted | kFlagCustomSound | kFlagSkipWhenOver |
                                        kFlagRepeatPauseSet | kFlagDisabled | kFlagAgeFromStart;

// Anniversaries and birthdays lasted the whole day before durations could be
// chosen (versions 1, 0x00020002 and 0x00020003).
constexpr std::uint32_t kOldAnniversaryCode = 1;
constexpr std::uint32_t kOldBirthdayCode = 2;
// Given as the duration only where a record stores none of its own: version 1 and the version-2
// layouts before 0x00020004.
constexpr TimeSetting kWholeDay = MakeTimeSetting(kUnitDays, 1);

// The editor's limits for a quick reminder's texts: a menu item is never
// empty, so an item without one is left out.
constexpr std::size_t kMenuItemMaxLength = 64;
// Both FieldText for version 1 and MakeQuickReminder cut a description to this length, so a longer
// one keeps its first 127 bytes.
constexpr std::size_t kDescriptionMaxLength = 127;
// Every imported quick reminder gets this type name; no old layout stores one for it.
constexpr const char* kQuickReminderTypeName = "Alarm";

bool IsWholeDayType(std::uint32_t typeCode) {
  return typeCode == kOldAnniversaryCode || typeCode == kOldBirthdayCode;
}

// The old flags word taken over, with the recurring flag following the
// recurrence word's kind bits as it always must.
void TakeOldFlags(std::uint32_t oldFlags, CEvent* event) {
  // Only the kept bits are ORed in: bits the event already has stay set, and any bit outside
  // kOldFlagsKept is dropped.
  event->flags |= oldFlags & kOldFlagsKept;
  // Recomputed after the merge: an old recurring bit without kind bits is cleared, and kind bits
  // set the flag even when the old word lacked it.
  event->SetFlag(kFlagRecurring, (event->recurrenceWord & kKindMask) != 0);
}

// Little-endian, lowest byte first: bytes 01 02 00 00 give 0x0201. The caller keeps offset + 4
// within `bytes`.
std::uint32_t LoadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

// Low word first, then the high word; memcpy moves the 64 assembled bits into the double
// unchanged, so NaN or infinity patterns come through as they are.
double LoadDouble(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::uint64_t bits = LoadU32(bytes, offset) |
                             (static_cast<std::uint64_t>(LoadU32(bytes, offset + 4)) << 32);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A zero-terminated text in a fixed field; a field without a zero ends at
// the field's end.
std::string FieldText(std::span<const std::uint8_t> field, std::size_t maxLength) {
  const auto* chars = reinterpret_cast<const char*>(field.data());
  std::size_t length = 0;
  while (length < field.size() && length < maxLength && chars[length] != '\0') ++length;
  return std::string(chars, length);
}

bool MakeQuickReminder(std::uint32_t unit, std::uint32_t count, std::string menuItem,
                       std::string description, CQuickReminder* reminder) {
  // Rejects any unit beyond weeks and an empty menu item; `reminder` is then left untouched.
  if (unit > kUnitWeeks || menuItem.empty()) return false;
  if (menuItem.size() > kMenuItemMaxLength) menuItem.resize(kMenuItemMaxLength);
  if (description.size() > kDescriptionMaxLength) description.resize(kDescriptionMaxLength);
  *reminder = CQuickReminder{};
  reminder->typeName = kQuickReminderTypeName;
  reminder->delay = MakeTimeSetting(unit, count);
  reminder->menuItem = std::move(menuItem);
  reminder->description = std::move(description);
  return true;
}

// ---- Version 2 ----------------------------------------------------------------

constexpr std::size_t kVersion2SkippedBytes = 56;
// 0x00020004 spends 8 of those bytes on the duration pair.
constexpr std::size_t kVersion24SkippedBytes = 48;

// Each version-2 quick-reminder record, and each item inside it, opens with its own magic, checked
// by ReadVersion2Head.
constexpr std::uint32_t kQuickRecordMagic = 0x014D5343;
constexpr std::uint32_t kQuickItemMagic = 0x024F5343;

// The last snooze choices of 0x00020002, by code 1 ... 12; any other code
// meant the default of 5 minutes.
constexpr TimeSetting kSnoozeChoiceByCode[] = {
    MakeTimeSetting(kUnitMinutes, 10), MakeTimeSetting(kUnitMinutes, 15),
    MakeTimeSetting(kUnitMinutes, 30), MakeTimeSetting(kUnitHours, 1),
    MakeTimeSetting(kUnitHours, 2),    MakeTimeSetting(kUnitHours, 4),
    MakeTimeSetting(kUnitHours, 8),    MakeTimeSetting(kUnitDays, 1),
    MakeTimeSetting(kUnitDays, 2),     MakeTimeSetting(kUnitDays, 3),
    MakeTimeSetting(kUnitDays, 4),     MakeTimeSetting(kUnitWeeks, 1),
};
// Code 0 and every code above 12 end here.
constexpr TimeSetting kUncodedSnoozeChoice = MakeTimeSetting(kUnitMinutes, 5);

// Magic, then a length that the record's bytes must hold.
bool ReadVersion2Head(RecordBuffer& record, std::uint32_t expectedMagic) {
  // Taken before the magic is read, so the length is measured from the head: with capacity 200 and
  // the head at 0, a length of 180 passes and 220 fails.
  const std::size_t recordStart = record.Position();
  std::uint32_t magic = 0;
  std::uint32_t length = 0;
  // Short-circuits: a wrong magic stops before the length is read.
  return record.ReadU32(&magic) && magic == expectedMagic && record.ReadU32(&length) &&
         record.Capacity() - recordStart >= length;
}

bool ReadDateTime(RecordBuffer& record, DateTime* value) {
  double raw = 0;
  if (!record.ReadDouble(&raw)) return false;
  *value = DateTime(raw);
  return true;
}

bool ReadTimeSettingPair(RecordBuffer& record, TimeSetting* setting) {
  std::uint32_t unit = 0;
  std::uint32_t count = 0;
  if (!record.ReadU32(&unit) || !record.ReadU32(&count)) return false;
  *setting = MakeTimeSetting(unit, count);
  return true;
}

// Returns false only when the item cannot be read, which ends the caller's loop; `usable` marks an
// item that was read but rejected, which is left out while reading goes on. The third string is
// read only to move past it.
bool ReadVersion2QuickItem(RecordBuffer& record, CQuickReminder* reminder, bool* usable) {
  std::uint32_t unit = 0;
  std::uint32_t count = 0;
  std::string menuItem;
  std::string description;
  std::string unused;
  if (!ReadVersion2Head(record, kQuickItemMagic) || !record.ReadU32(&unit) ||
      !record.ReadU32(&count) || !record.ReadString(&menuItem) ||
      !record.ReadString(&description) || !record.ReadString(&unused)) {
    return false;
  }
  *usable = MakeQuickReminder(unit, count, std::move(menuItem), std::move(description), reminder);
  return true;
}

// ---- Version 1 ----------------------------------------------------------------

constexpr std::size_t kVersion1CreatedWordOffset = 14;
constexpr std::size_t kVersion1BlockSizeOffset = 18;
// CheckVersion1Header recognises a version-1 file by these two words at offsets 14 and 18.
constexpr std::uint32_t kVersion1CreatedWord = 208;
constexpr std::uint32_t kVersion1BlockSizeWord = 256;
// Block n lies at (n + 17) * 256: behind the header, the bitmap and the slots.
constexpr int kVersion1BlockBias = 17;
// The bitmap is read as 32-bit little-endian words; bit b of word w stands for block w * 32 + b.
constexpr int kBitsPerWord = 32;

// Byte offsets inside an event block: the flags word, three date doubles, the type code, the
// recurrence code, and the zero-terminated text from byte 128 to the block's end.
constexpr std::size_t kV1FlagsOffset = 4;
constexpr std::size_t kV1StartOffset = 8;
constexpr std::size_t kV1SnoozeOffset = 16;
constexpr std::size_t kV1LastShownOffset = 24;
constexpr std::size_t kV1TypeCodeOffset = 36;
constexpr std::size_t kV1RecurrenceOffset = 40;
constexpr std::size_t kV1TextOffset = 128;

// Version-1 recurrence codes; any other value makes a one-time event.
constexpr std::uint32_t kV1Daily = 1;
constexpr std::uint32_t kV1Weekly = 2;
constexpr std::uint32_t kV1Monthly = 3;
constexpr std::uint32_t kV1Yearly = 4;

// Offsets inside a quick-reminder slot: the unit kind, the span as a double counted in days, and
// two text fields, the menu item taking the 64 bytes up to the description.
constexpr std::size_t kV1SlotKindOffset = 4;
constexpr std::size_t kV1SlotSpanOffset = 8;
constexpr std::size_t kV1SlotMenuItemOffset = 16;
constexpr std::size_t kV1SlotDescriptionOffset = 80;
// The menu item's field is 64 bytes, its terminator included.
constexpr std::size_t kV1MenuItemMaxLength = 63;
// A delay's count is 16 bits wide; a longer span (or a damaged double) makes
// no quick reminder.
constexpr double kV1MaxSpanDays = 0xFFFF;

// The count of a version-1 delay: the minutes part, the hours part or the
// whole days of the span, after the slot's kind.
bool Version1DelayCount(std::uint32_t kind, double spanDays, std::uint32_t* count) {
  // Checked before DateTimeSpan is built, so a NaN, negative or oversized double gives no
  // reminder.
  if (!std::isfinite(spanDays) || spanDays < 0 || spanDays > kV1MaxSpanDays) return false;
  const DateTimeSpan span(spanDays);
  // Only the part for the slot's kind is taken: a span of 1.5 hours with the hours kind gives a
  // count of 1. The weeks kind and any other value give no reminder.
  switch (kind) {
    case kUnitMinutes: *count = static_cast<std::uint32_t>(span.MinutesComponent()); return true;
    case kUnitHours: *count = static_cast<std::uint32_t>(span.HoursComponent()); return true;
    case kUnitDays: *count = static_cast<std::uint32_t>(span.WholeDays()); return true;
    default: return false;
  }
}

}  // namespace

// ---- Version 2 ------------------------------------------------------------------

bool IsVersion2Layout(std::uint32_t version) {
  // Only these three versions use the version-2 record layout; any other version needs a different
  // reader.
  return version == kLibraryVersion22 || version == kLibraryVersion23 || version == kLibraryVersion24;
}

// Codes 1 and 2 are the ones IsWholeDayType gives a whole day; 0 and any unknown code become
// "Alarm".
std::string OldEventTypeName(std::uint32_t code) {
  switch (code) {
    case 1: return "Anniversary";
    case 2: return "Birthday";
    case 3: return "Phone Call";
    case 4: return "Holiday";
    case 5: return "Meeting";
    default: return "Alarm";
  }
}

TimeSetting SnoozeChoiceOfCode(std::uint32_t code) {
  // kCodes is 12, and code 0 is excluded, so code - 1 never wraps: code 4 gives
  // kSnoozeChoiceByCode[3], one hour.
  constexpr std::uint32_t kCodes = sizeof kSnoozeChoiceByCode / sizeof kSnoozeChoiceByCode[0];
  return code >= 1 && code <= kCodes ? kSnoozeChoiceByCode[code - 1] : kUncodedSnoozeChoice;
}

bool ParseVersion2Event(RecordBuffer& record, std::uint32_t version, CEvent* event) {
  std::uint32_t flags = 0;
  std::uint32_t unused = 0;
  std::uint32_t typeCode = 0;
  TimeSetting advance = 0;
  std::uint32_t recurrenceWord = 0;
  std::uint32_t intervalWord = 0;
  // Fields are read in their stored order, some straight into `event`; the first failed read
  // returns false and leaves the event partly filled.
  if (!ReadVersion2Head(record, kEventMagic) || !record.ReadU32(&flags) ||
      !record.ReadU32(&unused) || !record.ReadU32(&typeCode) ||
      !ReadTimeSettingPair(record, &advance) || !record.ReadU32(&recurrenceWord) ||
      !record.ReadU32(&intervalWord) || !ReadDateTime(record, &event->start) ||
      !ReadDateTime(record, &event->snoozeUntil) || !ReadDateTime(record, &event->lastShown) ||
      !record.ReadU32(&event->lastSnoozeChoice) || !record.ReadU32(&event->soundWord)) {
    return false;
  }
  // Only this version stores a duration pair, right after the sound word, which is why its skipped
  // gap is 8 bytes shorter.
  const bool withDuration = version == kLibraryVersion24;
  if (withDuration && !ReadTimeSettingPair(record, &event->duration)) return false;
  if (!record.Skip(withDuration ? kVersion24SkippedBytes : kVersion2SkippedBytes) ||
      !record.ReadString(&event->name) || !record.ReadString(&event->notes) ||
      !record.ReadString(&event->soundFile)) {
    return false;
  }
  event->advance = advance;
  event->typeName = OldEventTypeName(typeCode);
  // Applied only when no duration was read, so a stored duration is never overwritten.
  if (!withDuration && IsWholeDayType(typeCode)) event->duration = kWholeDay;
  // Only this version keeps a snooze code in the word; the later layouts keep the setting itself.
  if (version == kLibraryVersion22) event->lastSnoozeChoice = SnoozeChoiceOfCode(event->lastSnoozeChoice);
  // With a zero recurrence word the stored interval is dropped, and the event keeps its own two
  // words.
  if (recurrenceWord != 0) {
    event->recurrenceWord = recurrenceWord;
    event->intervalWord = intervalWord;
  }
  // Runs last, so the recurring flag follows the recurrence word set just above.
  TakeOldFlags(flags, event);
  return true;
}

// Returns false only when the head or the count cannot be read; after that it returns true with
// the items read so far. Items with a rejected unit or an empty menu item are left out.
bool ParseVersion2QuickReminders(RecordBuffer& record, std::vector<CQuickReminder>* reminders) {
  std::uint32_t count = 0;
  if (!ReadVersion2Head(record, kQuickRecordMagic) || !record.ReadU32(&count)) return false;
  // Each item takes bytes, so a count beyond them ends at the first item
  // that does not read.
  for (std::uint32_t i = 0; i < count; ++i) {
    CQuickReminder reminder;
    bool usable = false;
    if (!ReadVersion2QuickItem(record, &reminder, &usable)) break;
    if (usable) reminders->push_back(std::move(reminder));
  }
  return true;
}

// ---- Version 1 ------------------------------------------------------------------

int CheckVersion1Header(std::span<const std::uint8_t, kVersion1HeaderSize> header) {
  const bool geometry = LoadU32(header, kVersion1CreatedWordOffset) == kVersion1CreatedWord &&
                        LoadU32(header, kVersion1BlockSizeOffset) == kVersion1BlockSizeWord;
  return geometry ? kLibOk : kLibBadFormat;
}

std::vector<int> Version1UsedBlocks(std::span<const std::uint8_t, kVersion1BitmapSize> bitmap) {
  std::vector<int> used;
  // Block 0 is never listed (block >= 1): a word 1 of 0x6 gives blocks 33 and 34.
  for (std::size_t word = 0; word < kVersion1BitmapSize / 4; ++word) {
    const std::uint32_t bits = LoadU32(bitmap, word * 4);
    for (int bit = 0; bit < kBitsPerWord; ++bit) {
      const int block = static_cast<int>(word) * kBitsPerWord + bit;
      // The shift binds tighter than the bitwise and, so this tests bit `bit` of `bits`.
      if ((bits >> bit & 1u) != 0 && block >= 1) used.push_back(block);
    }
  }
  return used;
}

std::uint64_t Version1BlockOffset(int block) {
  // Block 1, for example, lies at (1 + 17) * 256 = 4608.
  return static_cast<std::uint64_t>(block + kVersion1BlockBias) * kVersion1BlockSize;
}

bool IsVersion1EventBlock(Version1Block block) { return LoadU32(block, 0) == kVersion1EventMark; }

// Both words are cleared first, so an unknown code leaves a one-time event and still returns true;
// false comes only when the start date has no weekday or day of month.
bool Version1Recurrence(std::uint32_t code, const DateTime& start, std::uint32_t* recurrenceWord,
                        std::uint32_t* intervalWord) {
  *recurrenceWord = 0;
  *intervalWord = 0;
  switch (code) {
    case kV1Daily:
      *recurrenceWord = kKindDaily | kVariantFixed;
      *intervalWord = MakeIntervalWord(0, 1);
      return true;
    case kV1Weekly: {
      const int dayOfWeek = start.DayOfWeek();
      if (dayOfWeek == DateTime::kFieldError) return false;
      *recurrenceWord = kKindWeekly | kVariantFixed | WeekdayBit(dayOfWeek);
      *intervalWord = MakeIntervalWord(0, 1);
      return true;
    }
    case kV1Monthly: {
      const int day = start.Day();
      if (day == DateTime::kFieldError) return false;
      *recurrenceWord = kKindMonthly | kVariantFixed;
      *intervalWord = MakeIntervalWord(static_cast<std::uint32_t>(day), 1);
      return true;
    }
    case kV1Yearly:
      *recurrenceWord = kKindYearly | kVariantFixed;
      *intervalWord = MakeIntervalWord(0, 1);
      return true;
    default:
      return true;  // no recurrence
  }
}

bool ParseVersion1Event(Version1Block block, CEvent* event) {
  // Checked again here, so a direct call on a block without the event mark fails.
  if (!IsVersion1EventBlock(block)) return false;
  event->start = DateTime(LoadDouble(block, kV1StartOffset));
  event->snoozeUntil = DateTime(LoadDouble(block, kV1SnoozeOffset));
  event->lastShown = DateTime(LoadDouble(block, kV1LastShownOffset));
  const std::uint32_t typeCode = LoadU32(block, kV1TypeCodeOffset);
  event->typeName = OldEventTypeName(typeCode);
  if (IsWholeDayType(typeCode)) event->duration = kWholeDay;
  if (!Version1Recurrence(LoadU32(block, kV1RecurrenceOffset), event->start,
                          &event->recurrenceWord, &event->intervalWord)) {
    return false;
  }
  // The limit is the block size, so the text can run from byte 128 to the block's end.
  event->name = FieldText(block.subspan(kV1TextOffset), kVersion1BlockSize);
  // The block has a single text field, which fills both the name and the notes.
  event->notes = event->name;
  // Last, so the recurring flag follows the recurrence words set above.
  TakeOldFlags(LoadU32(block, kV1FlagsOffset), event);
  return true;
}

std::vector<CQuickReminder> ParseVersion1QuickReminders(
    std::span<const std::uint8_t, kVersion1SlotsSize> slots) {
  std::vector<CQuickReminder> reminders;
  for (std::size_t i = 0; i < kVersion1SlotCount; ++i) {
    const auto slot = slots.subspan(i * kVersion1SlotSize, kVersion1SlotSize);
    // A slot whose first word is zero ends the list, and later slots are not read; a slot with a
    // bad kind or span is skipped, and the scan goes on.
    if (LoadU32(slot, 0) == 0) break;
    const std::uint32_t kind = LoadU32(slot, kV1SlotKindOffset);
    std::uint32_t count = 0;
    if (!Version1DelayCount(kind, LoadDouble(slot, kV1SlotSpanOffset), &count)) continue;
    // Bytes 16 to 79 of the slot; FieldText stops at 63, so the menu item has at most 63
    // characters.
    const auto menuField = slot.subspan(kV1SlotMenuItemOffset, kV1SlotDescriptionOffset - kV1SlotMenuItemOffset);
    const auto descriptionField = slot.subspan(kV1SlotDescriptionOffset);
    CQuickReminder reminder;
    if (MakeQuickReminder(kind, count, FieldText(menuField, kV1MenuItemMaxLength),
                          FieldText(descriptionField, kDescriptionMaxLength), &reminder)) {
      reminders.push_back(std::move(reminder));
    }
  }
  return reminders;
}

}  // namespace nv
