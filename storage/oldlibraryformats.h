#pragma once

// The event and quick-reminder layouts of libraries written by older
// versions of the program. They are read once, when such a library is
// converted (libraryfile.h, Open) or imported (libraryimport.h), and never
// written. These are pure parsers: bytes in, events and quick reminders out.
// The bytes are outside input, so every count, length and offset is checked
// against the bytes at hand and a defect gives `false`, never a read beyond
// them.
//
// Versions 0x00020002, 0x00020003 and 0x00020004 keep the block file of the
// current version (chain table, 256-byte blocks); only their records differ.
// Version-2 event record, integers 32-bit little-endian:
//
//   offset  size  content
//        0     4  magic 0x034A424F
//        4     4  record length; not more than the record's bytes
//        8     4  flags
//       12     4  unused
//       16     4  old event-type code (OldEventTypeName)
//       20     4  advance unit    } advance = unit << 16 | count
//       24     4  advance count   }
//       28     4  recurrence word } taken only when the recurrence word
//       32     4  interval word   } is not 0
//       36     8  start (double)
//       44     8  snooze until
//       52     8  last shown
//       60     4  last snooze choice; 0x00020002 stores a code (SnoozeChoiceOfCode)
//       64     4  sound word
//       68     4  duration unit   } 0x00020004 only; the others skip these
//       72     4  duration count  } bytes with the rest up to 124
//      124   var  name, notes, sound file: each a 32-bit count and that many
//                 bytes, the text ending at its first zero byte
//
// Their quick reminders are one record whose first block is chain-table
// entry 0: magic 0x014D5343, length, count, then per item magic 0x024F5343,
// length, unit, count, menu item, description and one more (unused) string,
// strings as in the event record.
//
// Version-1 file (0x00010001), a layout of its own:
//
//   offset        size  content
//   0             256   header as in the current version, but 208 at 14 and
//                       256 at 18
//   256           1024  block bitmap: bit k of 32-bit word w marks block
//                       32*w + k as used
//   1280          3328  16 quick-reminder slots of 208 bytes
//   (n + 17)*256  256   block n, n >= 1
//
// A used block whose first word is 0xFFFFFFFF holds one event: flags at 4;
// start, snooze until and last shown (doubles) at 8, 16 and 24; the old
// event-type code at 36; a recurrence code at 40 (Version1Recurrence); at
// 128 a zero-terminated text that is both the name and the notes.
// A quick-reminder slot: a word at 0 (0 ends the list); the kind at 4
// (0 minutes, 1 hours, 2 days); the delay as a span in days (double) at 8;
// the menu item at 16; the description at 80; both texts zero-terminated.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/timesetting.h"
#include "storage/quickreminders.h"

namespace nv {

class RecordBuffer;

// The older version words a library file may carry.
inline constexpr std::uint32_t kLibraryVersion1 = 0x00010001;
inline constexpr std::uint32_t kLibraryVersion22 = 0x00020002;  // coded last snooze choice
inline constexpr std::uint32_t kLibraryVersion23 = 0x00020003;
inline constexpr std::uint32_t kLibraryVersion24 = 0x00020004;  // with the duration pair
inline constexpr std::uint32_t kLibraryVersion25 = 0x00020005;  // current records, no uids yet
inline constexpr std::uint32_t kLibraryVersion30 = 0x00030000;  // current records, uids not trusted

// ---- Version 2 ---------------------------------------------------------------

[[nodiscard]] bool IsVersion2Layout(std::uint32_t version);

// The type name an old event-type code stands for; unknown codes are alarms.
[[nodiscard]] std::string OldEventTypeName(std::uint32_t code);
// The last snooze choice that a code of version 0x00020002 stands for.
[[nodiscard]] TimeSetting SnoozeChoiceOfCode(std::uint32_t code);

// Parses the version-2 record at the buffer's position into `event`, which
// the caller passes as a new event (its defaults fill what the layout lacks).
// False when the record is not one; `event` is then partly filled.
[[nodiscard]] bool ParseVersion2Event(RecordBuffer& record, std::uint32_t version, CEvent* event);

// The quick reminders of a version-2 library, from the record at the
// buffer's position. The items before the first defect are kept, each of
// them whole; false when not even the record's head is sound.
[[nodiscard]] bool ParseVersion2QuickReminders(RecordBuffer& record,
                                               std::vector<CQuickReminder>* reminders);

// ---- Version 1 ---------------------------------------------------------------

inline constexpr std::size_t kVersion1HeaderSize = 256;
inline constexpr std::uint64_t kVersion1BitmapOffset = 256;
inline constexpr std::size_t kVersion1BitmapSize = 1024;
inline constexpr std::uint64_t kVersion1SlotsOffset = 1280;
inline constexpr std::size_t kVersion1SlotSize = 208;
inline constexpr std::size_t kVersion1SlotCount = 16;
inline constexpr std::size_t kVersion1SlotsSize = kVersion1SlotSize * kVersion1SlotCount;
inline constexpr std::size_t kVersion1BlockSize = 256;
// Marks a used block that holds an event.
inline constexpr std::uint32_t kVersion1EventMark = 0xFFFFFFFF;

// 0 when the header's geometry words are those of a version-1 file, else 21
// (the magic and the version word are CheckFile's business).
[[nodiscard]] int CheckVersion1Header(std::span<const std::uint8_t, kVersion1HeaderSize> header);
// The used blocks the bitmap marks, in ascending order; block 0 does not
// exist and is never listed.
[[nodiscard]] std::vector<int> Version1UsedBlocks(std::span<const std::uint8_t, kVersion1BitmapSize> bitmap);
[[nodiscard]] std::uint64_t Version1BlockOffset(int block);

using Version1Block = std::span<const std::uint8_t, kVersion1BlockSize>;

[[nodiscard]] bool IsVersion1EventBlock(Version1Block block);
// The recurrence word and interval word of a version-1 recurrence code for
// an event starting at `start`. False when the code needs the start's
// weekday or day and the start has none (a damaged record).
[[nodiscard]] bool Version1Recurrence(std::uint32_t code, const DateTime& start,
                                      std::uint32_t* recurrenceWord, std::uint32_t* intervalWord);
// Parses an event block into `event`, passed as a new event. False when the
// block is not a sound event.
[[nodiscard]] bool ParseVersion1Event(Version1Block block, CEvent* event);

// The quick reminders of the 16 slots, up to the first empty one; a slot
// that does not make a sound quick reminder is left out.
[[nodiscard]] std::vector<CQuickReminder> ParseVersion1QuickReminders(
    std::span<const std::uint8_t, kVersion1SlotsSize> slots);

}  // namespace nv
