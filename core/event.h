#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/timesetting.h"

namespace nv {

class RecordBuffer;
class TransferReader;

// State bits of CEvent::flags. Other bits are always 0.
enum EventFlag : std::uint32_t {
  kFlagSnoozed = 0x1,          // the next reminder is at snoozeUntil
  kFlagRecurring = 0x2,        // the recurrence word holds a pattern
  kFlagLastShownSet = 0x4,     // lastShown is meaningful
  kFlagAccepted = 0x10,        // a non-recurring event is done
  kFlagCustomSound = 0x20,     // sound word, repeat pause, sound file override the type
  kFlagSkipWhenOver = 0x40,    // don't show the reminder when the time is over
  kFlagWindowSizeSet = 0x80,   // reminderWindowSize is meaningful
  kFlagRepeatPauseSet = 0x100, // repeatPause is meaningful
  kFlagHasEndDate = 0x200,     // endDate is meaningful
  kFlagDisabled = 0x400,       // never due
  kFlagAgeFromStart = 0x800,   // yearly patterns: show the age since the start
};

// Magic that opens every event record and every event of a transfer stream.
inline constexpr std::uint32_t kEventMagic = 0x034A424F;

// The library record's fixed part: 108 bytes of fields and reserved space,
// plus each of the four texts' 32-bit count and terminating zero.
inline constexpr std::uint32_t kRecordFixedLength = 128;
// Where the event uid sits in the record; the uid is computed over the
// record with these four bytes zero.
inline constexpr std::size_t kRecordUidOffset = 76;

// Sound word: low 16 bits the kind, high 16 bits 1 when the sound repeats.
enum SoundKind : std::uint32_t { kSoundNone = 0, kSoundBeep = 1, kSoundFile = 2 };

// One reminder: what it is, when it starts, how it recurs and what has
// happened to it so far. Plain fields; the schedule rules that keep them
// consistent live in recurrence.h and remindertiming.h.
class CEvent {
 public:
  // A new event: starts now (seconds cleared), beeps once, lasts 30 minutes,
  // offers the default snooze.
  CEvent();
  // An empty shell for `Read` under the given record key: the defaults of a
  // new event, except sound word 0 and no clock reading (start stays 0),
  // since a successful read overwrites every stored field.
  struct ForLoading {};
  CEvent(ForLoading, std::uint16_t recordKey);
  virtual ~CEvent() = default;
  CEvent(const CEvent&) = default;
  CEvent& operator=(const CEvent&) = default;
  CEvent(CEvent&&) = default;
  CEvent& operator=(CEvent&&) = default;

  // Stores a pattern and forgets what belonged to the old one: last shown,
  // accepted and the end date. Keeps kFlagRecurring equal to "kind bits set".
  void SetRecurrence(std::uint32_t recurrenceWord, std::uint32_t intervalWord);
  void SetType(std::int32_t index, const std::string& name);
  void MarkShown(const DateTime& t);
  void Snooze(const DateTime& until, std::uint32_t unit, std::uint32_t count);

  [[nodiscard]] bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }
  void SetFlag(std::uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }

  // The library record (see event.cpp for the byte layout).
  [[nodiscard]] std::uint32_t RecordLength() const;
  // False only when memory runs out.
  [[nodiscard]] bool Write(RecordBuffer& buffer) const;
  // Parses the record that starts at the buffer's position. False when it is
  // not a valid event record (the caller reports the library as corrupted,
  // 12) or when memory runs out, which alone sets *outOfMemory (the caller
  // reports 80). On failure the event is partly filled and must be dropped.
  [[nodiscard]] bool Read(RecordBuffer& buffer, bool* outOfMemory = nullptr);

  // One event of the clipboard's transfer stream (transferstream.h has the
  // whole stream with its leading count). The record key, the uid and the
  // type index are not part of it. WriteTransfer is false only when memory
  // runs out; ReadTransfer leaves the reason of a failure in `in.Error()`,
  // a wrong magic being a format error.
  [[nodiscard]] bool WriteTransfer(std::vector<std::uint8_t>& out) const;
  [[nodiscard]] bool ReadTransfer(TransferReader& in);

  // Checksum of what makes two events the same for duplicate detection:
  // the pattern, start, duration, name, notes and type name.
  [[nodiscard]] std::uint32_t ContentKey() const;

  std::uint16_t recordKey = 0;       // 0 = not stored yet; not part of the record
  std::uint32_t flags = 0;
  std::uint32_t recurrenceWord = 0;  // see recurrence.h
  std::uint32_t intervalWord = 0;    // low 16 bits interval, high 16 bits day of month
  std::uint32_t uid = 0;             // 0 = none yet
  std::int32_t typeIndex = -1;       // recomputed from typeName on every read
  TimeSetting advance = 0;
  DateTime start;
  DateTime displayOccurrence;        // transient: the occurrence a list row shows
  DateTime snoozeUntil;
  DateTime lastShown;                // 0 = never
  std::uint32_t lastSnoozeChoice = 0;
  std::uint32_t soundWord = kSoundBeep;
  TimeSetting duration = 30;
  std::uint32_t reminderWindowSize = 0;  // height << 16 | width
  std::uint32_t repeatPause = 0x00010000;  // minutes << 16 | seconds
  DateTime endDate;
  std::string typeName;
  std::string name;
  std::string notes;
  std::string soundFile;
};

}  // namespace nv
