// The library record of one event, as the event library stores it under its
// record key. Little-endian throughout; a DateTime is stored as its double
// only and reads back valid.
//
//   offset  size  content
//        0     4  magic 0x034A424F (bytes 4F 42 4A 03)
//        4     4  record length = 128 + the byte lengths of the four texts
//        8     4  flags
//       12     4  advance
//       16     4  recurrence word
//       20     4  interval word
//       24     8  start
//       32     8  snooze until
//       40     8  last shown
//       48     4  last snooze choice
//       52     4  sound word
//       56     4  duration
//       60     4  reminder window size
//       64     4  repeat pause
//       68     8  end date
//       76     4  event uid
//       80    28  reserved: written as zeros, skipped on reading
//      108   var  name, notes, sound file, type name; each a 32-bit count
//                 n = length + 1, then the text and one zero byte
//
// The fixed part (0-107) always lies in the record's first 256-byte block,
// which lets the storage layer rewrite flags, snooze until and last shown in
// place. The record key, the type index and the display occurrence are not
// stored: the key is where the record lives, the index is looked up from the
// type name after every read, the display occurrence belongs to a list row.

#include "core/event.h"

#include <new>

#include "core/crc32.h"
#include "core/recordbuffer.h"
#include "core/recurrence.h"
#include "core/schedulesettings.h"
#include "core/transferstream.h"

namespace nv {
namespace {

constexpr std::size_t kReservedBytes = 28;

// Seconds are cleared so that a new event starts on a whole minute, like
// every start the editor can produce.
DateTime NowToTheMinute() {
  const DateTime now = DateTime::Now();
  return DateTime(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), 0);
}

bool ReadDateTime(RecordBuffer& buffer, DateTime* value) {
  double raw = 0;
  if (!buffer.ReadDouble(&raw)) return false;
  *value = DateTime(raw);
  return true;
}

bool ReadDateTime(TransferReader& in, DateTime* value) {
  double raw = 0;
  if (!in.Double(&raw)) return false;
  *value = DateTime(raw);
  return true;
}

// Magic and record length, in that order: a record that claims more bytes
// than the buffer holds is refused before any field is taken.
bool ReadRecordHeader(RecordBuffer& buffer) {
  const std::size_t recordStart = buffer.Position();
  std::uint32_t magic = 0;
  std::uint32_t length = 0;
  if (!buffer.ReadU32(&magic) || magic != kEventMagic) return false;
  if (!buffer.ReadU32(&length)) return false;
  return buffer.Capacity() - recordStart >= length;
}

bool ReadRecordFields(RecordBuffer& buffer, CEvent& event) {
  return buffer.ReadU32(&event.flags) && buffer.ReadU32(&event.advance) &&
         buffer.ReadU32(&event.recurrenceWord) && buffer.ReadU32(&event.intervalWord) &&
         ReadDateTime(buffer, &event.start) && ReadDateTime(buffer, &event.snoozeUntil) &&
         ReadDateTime(buffer, &event.lastShown) && buffer.ReadU32(&event.lastSnoozeChoice) &&
         buffer.ReadU32(&event.soundWord) && buffer.ReadU32(&event.duration) &&
         buffer.ReadU32(&event.reminderWindowSize) && buffer.ReadU32(&event.repeatPause) &&
         ReadDateTime(buffer, &event.endDate) && buffer.ReadU32(&event.uid) &&
         buffer.Skip(kReservedBytes) && buffer.ReadString(&event.name) &&
         buffer.ReadString(&event.notes) && buffer.ReadString(&event.soundFile) &&
         buffer.ReadString(&event.typeName);
}

std::uint32_t Crc32ContinueCountedText(std::uint32_t crc, const std::string& text) {
  const std::uint8_t terminator = 0;
  crc = Crc32ContinueU32(crc, static_cast<std::uint32_t>(text.size() + 1));
  crc = Crc32Continue(crc, text.data(), text.size());
  return Crc32Continue(crc, &terminator, 1);
}

}  // namespace

CEvent::CEvent()
    : start(NowToTheMinute()),
      lastSnoozeChoice(DefaultSnoozeSetting(GetScheduleSettings().defaultSnoozeMinutes)) {}

CEvent::CEvent(ForLoading, std::uint16_t key)
    : recordKey(key),
      lastSnoozeChoice(DefaultSnoozeSetting(GetScheduleSettings().defaultSnoozeMinutes)),
      soundWord(kSoundNone) {}

void CEvent::SetRecurrence(std::uint32_t newRecurrenceWord, std::uint32_t newIntervalWord) {
  recurrenceWord = newRecurrenceWord;
  intervalWord = newIntervalWord;
  // A new pattern starts afresh: what was shown, accepted or ended under the
  // old one says nothing about the new one.
  flags &= ~(kFlagRecurring | kFlagLastShownSet | kFlagAccepted | kFlagHasEndDate);
  if ((recurrenceWord & kKindMask) != 0) flags |= kFlagRecurring;
}

void CEvent::SetType(std::int32_t index, const std::string& newTypeName) {
  typeIndex = index;
  typeName = newTypeName;
}

void CEvent::MarkShown(const DateTime& t) {
  lastShown = t;
  flags |= kFlagLastShownSet;
}

void CEvent::Snooze(const DateTime& until, std::uint32_t unit, std::uint32_t count) {
  snoozeUntil = until;
  lastSnoozeChoice = MakeTimeSetting(unit, count);
  flags |= kFlagSnoozed;
}

std::uint32_t CEvent::RecordLength() const {
  return static_cast<std::uint32_t>(kRecordFixedLength + name.size() + notes.size() +
                                    soundFile.size() + typeName.size());
}

bool CEvent::Write(RecordBuffer& buffer) const {
  static constexpr std::uint8_t kReserved[kReservedBytes] = {};
  const std::uint32_t length = RecordLength();
  return buffer.Reserve(length) && buffer.AppendU32(kEventMagic) && buffer.AppendU32(length) &&
         buffer.AppendU32(flags) && buffer.AppendU32(advance) && buffer.AppendU32(recurrenceWord) &&
         buffer.AppendU32(intervalWord) && buffer.AppendDouble(start.Value()) &&
         buffer.AppendDouble(snoozeUntil.Value()) && buffer.AppendDouble(lastShown.Value()) &&
         buffer.AppendU32(lastSnoozeChoice) && buffer.AppendU32(soundWord) &&
         buffer.AppendU32(duration) && buffer.AppendU32(reminderWindowSize) &&
         buffer.AppendU32(repeatPause) && buffer.AppendDouble(endDate.Value()) &&
         buffer.AppendU32(uid) && buffer.Append(kReserved, kReservedBytes) &&
         buffer.AppendString(name) && buffer.AppendString(notes) &&
         buffer.AppendString(soundFile) && buffer.AppendString(typeName);
}

bool CEvent::Read(RecordBuffer& buffer, bool* outOfMemory) {
  if (outOfMemory != nullptr) *outOfMemory = false;
  try {
    return ReadRecordHeader(buffer) && ReadRecordFields(buffer, *this);
  } catch (const std::bad_alloc&) {
    if (outOfMemory != nullptr) *outOfMemory = true;
    return false;
  }
}

bool CEvent::WriteTransfer(std::vector<std::uint8_t>& out) const {
  TransferWriter writer(out);
  writer.U32(kEventMagic);
  writer.U32(flags);
  writer.U32(advance);
  writer.U32(recurrenceWord);
  writer.U32(intervalWord);
  writer.Double(start.Value());
  writer.Double(snoozeUntil.Value());
  writer.Double(lastShown.Value());
  writer.U32(lastSnoozeChoice);
  writer.U32(soundWord);
  writer.U32(duration);
  writer.U32(reminderWindowSize);
  writer.U32(repeatPause);
  writer.Double(endDate.Value());
  writer.String(name);
  writer.String(notes);
  writer.String(soundFile);
  writer.String(typeName);
  return writer.Ok();
}

bool CEvent::ReadTransfer(TransferReader& in) {
  std::uint32_t magic = 0;
  if (!in.U32(&magic)) return false;
  if (magic != kEventMagic) {
    in.FailFormat();
    return false;
  }
  return in.U32(&flags) && in.U32(&advance) && in.U32(&recurrenceWord) && in.U32(&intervalWord) &&
         ReadDateTime(in, &start) && ReadDateTime(in, &snoozeUntil) && ReadDateTime(in, &lastShown) &&
         in.U32(&lastSnoozeChoice) && in.U32(&soundWord) && in.U32(&duration) &&
         in.U32(&reminderWindowSize) && in.U32(&repeatPause) && ReadDateTime(in, &endDate) &&
         in.String(&name) && in.String(&notes) && in.String(&soundFile) && in.String(&typeName);
}

std::uint32_t CEvent::ContentKey() const {
  std::uint32_t crc = kCrc32Initial;
  crc = Crc32ContinueU32(crc, recurrenceWord);
  crc = Crc32ContinueU32(crc, intervalWord);
  crc = Crc32ContinueDouble(crc, start.Value());
  crc = Crc32ContinueU32(crc, duration);
  crc = Crc32ContinueCountedText(crc, name);
  crc = Crc32ContinueCountedText(crc, notes);
  return Crc32ContinueCountedText(crc, typeName);
}

}  // namespace nv
