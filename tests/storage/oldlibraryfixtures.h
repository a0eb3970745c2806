#pragma once

// Libraries of older program versions, built byte by byte from their
// layouts (storage/oldlibraryformats.h), and current-version libraries
// built from events, for the import and conversion tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/recordbuffer.h"
#include "storage/eventlist.h"
#include "storage/libraryfile.h"
#include "storage/oldlibraryformats.h"
#include "tests/storage/librarytesting.h"

namespace nv::testing {

// ---- Little-endian pieces --------------------------------------------------------

inline void AppendU32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void AppendDouble(Bytes& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  AppendU32(out, static_cast<std::uint32_t>(bits));
  AppendU32(out, static_cast<std::uint32_t>(bits >> 32));
}

// A 32-bit count, then the text and its zero byte (the count includes it).
inline void AppendCounted(Bytes& out, const std::string& text) {
  AppendU32(out, static_cast<std::uint32_t>(text.size() + 1));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

inline void PutDouble(Bytes& bytes, std::size_t offset, double value) {
  Bytes piece;
  AppendDouble(piece, value);
  std::memcpy(bytes.data() + offset, piece.data(), piece.size());
}

inline void PutText(Bytes& bytes, std::size_t offset, const std::string& text) {
  std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// Writes the record length (at offset 4) as the record's own size.
inline Bytes WithLength(Bytes record) {
  PutU32(record, 4, static_cast<std::uint32_t>(record.size()));
  return record;
}

// ---- Version 2 -----------------------------------------------------------------

struct OldEvent2 {
  std::uint32_t flags = 0;
  std::uint32_t typeCode = 0;
  std::uint32_t advanceUnit = 0;
  std::uint32_t advanceCount = 0;
  std::uint32_t recurrenceWord = 0;
  std::uint32_t intervalWord = 0;
  double start = 0;
  double snoozeUntil = 0;
  double lastShown = 0;
  std::uint32_t snoozeChoice = 5;
  std::uint32_t soundWord = 1;
  std::uint32_t durationUnit = 0;  // 0x00020004 only
  std::uint32_t durationCount = 30;
  std::string name;
  std::string notes;
  std::string soundFile;
};

inline Bytes Version2EventRecord(const OldEvent2& e, std::uint32_t version) {
  Bytes out;
  for (std::uint32_t word : {kEventMagic, 0u, e.flags, 0xDEADBEEFu, e.typeCode, e.advanceUnit,
                             e.advanceCount, e.recurrenceWord, e.intervalWord}) {
    AppendU32(out, word);
  }
  AppendDouble(out, e.start);
  AppendDouble(out, e.snoozeUntil);
  AppendDouble(out, e.lastShown);
  AppendU32(out, e.snoozeChoice);
  AppendU32(out, e.soundWord);
  if (version == kLibraryVersion24) {
    AppendU32(out, e.durationUnit);
    AppendU32(out, e.durationCount);
  }
  out.resize(124, 0xEE);  // the skipped bytes, never read
  AppendCounted(out, e.name);
  AppendCounted(out, e.notes);
  AppendCounted(out, e.soundFile);
  return WithLength(out);
}

struct OldQuickItem {
  std::uint32_t unit = 0;
  std::uint32_t count = 15;
  std::string menuItem;
  std::string description;
};

// The quick-reminder record; `count` defaults to the number of items.
inline Bytes Version2QuickRecord(const std::vector<OldQuickItem>& items, int count = -1) {
  Bytes out;
  AppendU32(out, 0x014D5343);
  AppendU32(out, 0);
  AppendU32(out, count < 0 ? static_cast<std::uint32_t>(items.size()) : static_cast<std::uint32_t>(count));
  for (const OldQuickItem& item : items) {
    Bytes piece;
    AppendU32(piece, 0x024F5343);
    AppendU32(piece, 0);
    AppendU32(piece, item.unit);
    AppendU32(piece, item.count);
    AppendCounted(piece, item.menuItem);
    AppendCounted(piece, item.description);
    AppendCounted(piece, "unused");
    PutU32(piece, 4, static_cast<std::uint32_t>(piece.size()));
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return WithLength(out);
}

// A record's bytes in a RecordBuffer, as the library reads a chain.
inline void LoadRecord(RecordBuffer& buffer, const Bytes& bytes) {
  buffer.Clear();
  EXPECT_TRUE(buffer.Append(bytes.data(), bytes.size()));
  buffer.Rewind();
}

// ---- Block files (versions 2 and 3) ------------------------------------------------

// A block-file library of `version` holding `records` in ascending blocks
// from block 1, each chain as long as its bytes need. With a quick-reminder
// record it follows the events and chain-table entry 0 names its first
// block; `markQuickStart` gives that block the record-start bit too.
inline Bytes BlockLibraryImage(std::uint32_t version, const std::vector<Bytes>& records,
                               const Bytes* quickRecord = nullptr, bool markQuickStart = true) {
  Bytes image = LibraryImage({}, 0, version);
  int next = kFirstBlock;
  auto place = [&](const Bytes& record, bool markStart) {
    const int first = next;
    const int blocks = static_cast<int>(record.size() / kLibraryBlockSize) + 1;
    image.resize(BlockOffset(first + blocks), 0);
    std::memcpy(image.data() + BlockOffset(first), record.data(), record.size());
    for (int i = 0; i < blocks; ++i) {
      const int block = first + i;
      const std::uint16_t link = i + 1 == blocks ? kEndOfChain : static_cast<std::uint16_t>(block + 1);
      const std::uint16_t start = i == 0 && markStart ? kRecordStartBit : 0;
      PutU16(image, kLibraryTableOffset + 2 * block, static_cast<std::uint16_t>(link | start));
    }
    next += blocks;
    return first;
  };
  for (const Bytes& record : records) place(record, true);
  if (quickRecord != nullptr) {
    PutU16(image, kLibraryTableOffset, static_cast<std::uint16_t>(place(*quickRecord, markQuickStart)));
  }
  return image;
}

inline Bytes CurrentRecord(const CEvent& event) {
  RecordBuffer buffer;
  EXPECT_TRUE(event.Write(buffer));
  return Bytes(buffer.Data(), buffer.Data() + event.RecordLength());
}

inline Bytes CurrentLibraryImage(const std::vector<CEvent>& events,
                                 std::uint32_t version = kLibraryVersion) {
  std::vector<Bytes> records;
  for (const CEvent& event : events) records.push_back(CurrentRecord(event));
  return BlockLibraryImage(version, records);
}

// ---- Version 1 -----------------------------------------------------------------

struct OldEvent1 {
  std::uint32_t flags = 0;
  double start = 0;
  double snoozeUntil = 0;
  double lastShown = 0;
  std::uint32_t typeCode = 0;
  std::uint32_t recurrenceCode = 0;
  std::string text;
};

inline Bytes Version1EventBlock(const OldEvent1& e) {
  Bytes block(kVersion1BlockSize, 0);
  PutU32(block, 0, kVersion1EventMark);
  PutU32(block, 4, e.flags);
  PutDouble(block, 8, e.start);
  PutDouble(block, 16, e.snoozeUntil);
  PutDouble(block, 24, e.lastShown);
  PutU32(block, 36, e.typeCode);
  PutU32(block, 40, e.recurrenceCode);
  PutText(block, 128, e.text.substr(0, 128));
  return block;
}

struct OldSlot1 {
  std::uint32_t kind = 0;
  double spanDays = 0;
  std::string menuItem;
  std::string description;
};

inline Bytes Version1Slots(const std::vector<OldSlot1>& slots) {
  Bytes bytes(kVersion1SlotsSize, 0);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::size_t at = i * kVersion1SlotSize;
    PutU32(bytes, at, 1);
    PutU32(bytes, at + 4, slots[i].kind);
    PutDouble(bytes, at + 8, slots[i].spanDays);
    PutText(bytes, at + 16, slots[i].menuItem.substr(0, 64));
    PutText(bytes, at + 80, slots[i].description.substr(0, 128));
  }
  return bytes;
}

// A version-1 file with the given used blocks (by number) and slots.
inline Bytes Version1Image(const std::map<int, Bytes>& blocks, const std::vector<OldSlot1>& slots = {}) {
  int last = 0;
  for (const auto& [number, bytes] : blocks) last = number > last ? number : last;
  Bytes image(Version1BlockOffset(last + 1), 0);
  std::memcpy(image.data(), "NORVANTIS", 9);
  PutU32(image, 10, kLibraryVersion1);
  PutU32(image, 14, 208);
  PutU32(image, 18, 256);
  for (const auto& [number, bytes] : blocks) {
    image[kVersion1BitmapOffset + number / 8] |= static_cast<std::uint8_t>(1u << (number % 8));
    std::memcpy(image.data() + Version1BlockOffset(number), bytes.data(), bytes.size());
  }
  const Bytes slotBytes = Version1Slots(slots);
  std::memcpy(image.data() + kVersion1SlotsOffset, slotBytes.data(), slotBytes.size());
  return image;
}

// ---- The event library as a test sees it -----------------------------------------------

// Every stored event, in record-key order; a record that does not read is
// a test failure.
inline std::vector<CEvent> StoredEvents(CEventList& list) {
  std::vector<CEvent> events;
  const int result = list.ForEach([&](std::uint16_t key) {
    CEvent event(CEvent::ForLoading{}, key);
    const int read = list.Read(event);
    if (read == kLibOk) events.push_back(event);
    return read;
  });
  EXPECT_EQ(result, kLibOk) << "a record of the library does not read";
  return events;
}

inline std::vector<std::string> NamesOf(const std::vector<CEvent>& events) {
  std::vector<std::string> names;
  for (const CEvent& event : events) names.push_back(event.name);
  return names;
}

}  // namespace nv::testing
