#include "storage/libraryimport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <vector>

#include "core/datetime.h"
#include "core/event.h"
#include "core/recordbuffer.h"
#include "storage/eventlist.h"
#include "storage/iconlist.h"
#include "storage/libraryfile.h"
#include "storage/libraryreports.h"
#include "storage/oldlibraryformats.h"
#include "storage/quickreminders.h"

namespace nv {
namespace {

// Takes one event read from the source; a non-zero LibError stops the import.
using EventSink = std::function<int(CEvent&)>;

// ---- Date correction ------------------------------------------------------------

// Today's start as last shown, unless the event was already shown between
// then and now: moving last shown back would remind today's occurrence a
// second time.
void MarkShownToday(CEvent& event, const DateTime& today, const DateTime& now) {
  const bool shownEarlierToday =
      event.Has(kFlagLastShownSet) && event.lastShown >= today && event.lastShown <= now;
  if (!shownEarlierToday) event.MarkShown(today);
}

void CorrectDates(CEvent& event, const DateTime& today, const DateTime& now) {
  if (event.Has(kFlagSnoozed)) return;
  if (event.Has(kFlagRecurring)) {
    MarkShownToday(event, today, now);
    return;
  }
  if (event.Has(kFlagAccepted) || !(event.start < today)) return;
  event.SetFlag(kFlagAccepted, true);
  MarkShownToday(event, today, now);
}

// ---- The import step ------------------------------------------------------------

class EventImporter {
 public:
  EventImporter(CEventList& list, DuplicateMode mode, const DateTime& now)
      : list_(list), mode_(mode), now_(now), today_(DateTime::DateOnly(now)) {}

  // The stored events by key: their uid when `byUid`, else their ContentKey.
  int NoteStoredEvents(bool byUid) {
    return list_.ForEach([&](std::uint16_t recordKey) {
      CEvent stored(CEvent::ForLoading{}, recordKey);
      const int result = list_.Read(stored);
      if (result != kLibOk) return result;
      stored_.emplace(byUid ? stored.uid : stored.ContentKey(), recordKey);
      return static_cast<int>(kLibOk);
    });
  }

  int Import(CEvent& event) {
    CorrectDates(event, today_, now_);
    const std::uint32_t key = event.uid != 0 ? event.uid : event.ContentKey();
    // The lowest record key first: equal keys keep their insertion order.
    const auto match = stored_.lower_bound(key);
    if (match != stored_.end() && match->first == key) {
      switch (mode_) {
        case kSkipDuplicates:
          return kLibOk;
        case kReplaceDuplicates: {
          event.recordKey = match->second;
          stored_.erase(match);  // a stored event is replaced once at most
          return list_.ModifyKeepingUid(event);
        }
        case kAllowDuplicates:
          event.uid = 0;  // a copy beside the stored one needs a uid of its own
          break;
      }
    }
    event.recordKey = 0;
    return list_.AddRecordForImport(event);
  }

 private:
  CEventList& list_;
  DuplicateMode mode_;
  DateTime now_;
  DateTime today_;
  std::multimap<std::uint32_t, std::uint16_t> stored_;
};

// ---- Reading the source by its version --------------------------------------------

// Versions whose records are today's layout, and whether their uids can be
// trusted: before 0x00030005 uids were not kept apart reliably, so those
// events are recognised by content and receive new uids.
bool HasCurrentRecords(std::uint32_t version) {
  return version == kLibraryVersion || version == kLibraryVersion30 || version == kLibraryVersion25;
}
bool KeepsUids(std::uint32_t version) { return version == kLibraryVersion; }

int ParseChainedRecord(RecordBuffer& record, std::uint32_t version, CEvent* event) {
  if (!HasCurrentRecords(version)) {
    return ParseVersion2Event(record, version, event) ? kLibOk : kLibCorrupted;
  }
  *event = CEvent(CEvent::ForLoading{}, 0);
  bool outOfMemory = false;
  if (!event->Read(record, &outOfMemory)) return outOfMemory ? kLibOutOfMemory : kLibCorrupted;
  if (!KeepsUids(version)) event->uid = 0;
  return kLibOk;
}

// The first block of a version-2 library's quick-reminder record (chain-table
// entry 0), or 0 when it has none.
int QuickRecordBlock(const CLibraryFile& source, std::uint32_t version) {
  return IsVersion2Layout(version) ? source.Entry(0) & kLinkMask : 0;
}

// The records of a block file (current and version-2 layouts). The
// quick-reminder record of a version-2 library is no event and is passed by.
int ReadChainedEvents(CLibraryFile& source, std::uint32_t version, const EventSink& sink) {
  const int result = source.ReadTable();
  if (result != kLibOk) return result;
  const int quickRecord = QuickRecordBlock(source, version);
  RecordBuffer record;
  return source.ForEachRecord([&](std::uint16_t first) {
    if (first == quickRecord) return static_cast<int>(kLibOk);
    int read = source.ReadRecord(first, record);
    if (read != kLibOk) return read;
    CEvent event;
    read = ParseChainedRecord(record, version, &event);
    return read == kLibOk ? sink(event) : read;
  });
}

// A version-1 structure that lies beyond the end of the file: the file is
// damaged rather than unreadable.
int ReadVersion1Bytes(CLibraryFile& source, std::uint64_t offset, void* data, std::size_t n) {
  const int result = source.ReadAt(offset, data, n);
  return result == kLibSeek || result == kLibRead ? kLibCorrupted : result;
}

int ReadVersion1Events(CLibraryFile& source, const EventSink& sink) {
  CLibraryFile::HeaderBytes header{};
  int result = source.ReadHeader(&header);
  if (result == kLibOk) result = CheckVersion1Header(header);
  std::array<std::uint8_t, kVersion1BitmapSize> bitmap{};
  if (result == kLibOk) {
    result = ReadVersion1Bytes(source, kVersion1BitmapOffset, bitmap.data(), bitmap.size());
  }
  if (result != kLibOk) return result;
  for (const int block : Version1UsedBlocks(bitmap)) {
    std::array<std::uint8_t, kVersion1BlockSize> bytes{};
    result = ReadVersion1Bytes(source, Version1BlockOffset(block), bytes.data(), bytes.size());
    if (result != kLibOk) return result;
    if (!IsVersion1EventBlock(bytes)) continue;
    CEvent event;
    if (!ParseVersion1Event(bytes, &event)) return kLibCorrupted;
    result = sink(event);
    if (result != kLibOk) return result;
  }
  return kLibOk;
}

int ImportEvents(CEventList& list, CLibraryFile& source, std::uint32_t version, DuplicateMode mode,
                 const DateTime& now) {
  EventImporter importer(list, mode, now);
  const int result = importer.NoteStoredEvents(KeepsUids(version));
  if (result != kLibOk) return result;
  const EventSink sink = [&](CEvent& event) { return importer.Import(event); };
  return version == kLibraryVersion1 ? ReadVersion1Events(source, sink)
                                     : ReadChainedEvents(source, version, sink);
}

// ---- Quick reminders of old libraries ---------------------------------------------

// Loads the chain from `first` whether or not its entry carries the
// record-start bit: old programs found this record through entry 0 alone.
int ReadChain(CLibraryFile& source, int first, RecordBuffer& record) {
  const int blocks = source.ChainLength(first);
  if (blocks == 0) return kLibCorrupted;
  record.Clear();
  if (!record.Reserve(static_cast<std::size_t>(blocks) * kLibraryBlockSize)) return kLibOutOfMemory;
  for (int i = 0, block = first; i < blocks; ++i, block = source.Entry(block) & kLinkMask) {
    CLibraryFile::BlockBytes bytes{};
    const int result = source.ReadBlock(block, &bytes);
    if (result != kLibOk) return result;
    if (!record.Append(bytes.data(), bytes.size())) return kLibOutOfMemory;
  }
  record.Rewind();
  return kLibOk;
}

// A broken quick-reminder record gives none (or the items before the
// defect): the events matter more than the templates, so it never fails
// the conversion.
std::vector<CQuickReminder> ReadOldQuickReminders(CLibraryFile& source, std::uint32_t version) {
  std::vector<CQuickReminder> reminders;
  if (version == kLibraryVersion1) {
    std::array<std::uint8_t, kVersion1SlotsSize> slots{};
    if (ReadVersion1Bytes(source, kVersion1SlotsOffset, slots.data(), slots.size()) == kLibOk) {
      reminders = ParseVersion1QuickReminders(slots);
    }
    return reminders;
  }
  const int first = QuickRecordBlock(source, version);
  RecordBuffer record;
  if (first != 0 && ReadChain(source, first, record) == kLibOk) {
    (void)ParseVersion2QuickReminders(record, &reminders);
  }
  return reminders;
}

// A failed save is not the conversion's failure: the events are converted
// by then, and the templates stay in memory until the options save them.
void ConvertQuickReminders(CLibraryFile& source, std::uint32_t version,
                           CQuickReminderList& quickReminders) {
  const std::vector<CQuickReminder> reminders = ReadOldQuickReminders(source, version);
  if (reminders.empty()) return;
  const Icon icon = StandardIconAt(IconList::kSmall);
  for (const CQuickReminder& reminder : reminders) {
    if (!quickReminders.Append(reminder, icon)) break;  // the list is full
  }
  (void)quickReminders.Save();
}

bool IsDuplicateMode(DuplicateMode mode) {
  return mode == kSkipDuplicates || mode == kReplaceDuplicates || mode == kAllowDuplicates;
}

}  // namespace

// The source is opened before CheckFile looks at it, so that a file that
// cannot be opened is reported with its reason: CheckFile's own open is
// silent, and code 14 shows nothing.
int ImportFile(CEventList& list, const std::string& path, bool fromEventFile, DuplicateMode mode,
               CQuickReminderList* quickReminders) {
  const DateTime now = DateTime::Now();
  if (!IsDuplicateMode(mode) || !now.IsValid()) return kLibInternal;
  CLibraryFile source;
  std::uint32_t version = 0;
  int result = source.OpenForImport(path);
  if (result == kLibOk) result = source.CheckFile(path, &version);
  if (result != kLibOk) return result;
  try {
    result = ImportEvents(list, source, version, mode, now);
    // A conversion runs once: whatever became of the events, the templates
    // come over now or never.
    if (!fromEventFile && quickReminders != nullptr) {
      ConvertQuickReminders(source, version, *quickReminders);
    }
  } catch (const std::bad_alloc&) {
    result = kLibOutOfMemory;
  }
  if (!fromEventFile) return result;
  source.Close();
  // Also after a failure: the events stored by then are in the file, and
  // replaced ones have left the due set.
  const int rebuilt = list.Rebuild();
  return result != kLibOk ? result : rebuilt;
}

void ConnectLibraryConversion(CEventList& list, CQuickReminderList* quickReminders) {
  list.File().SetOldLibraryImporter(
      [&list, quickReminders](const std::string& backupPath, CLibraryFile& library) {
        // The hook stores through the list, so it serves only the list's own file.
        if (&library != &list.File()) return static_cast<int>(kLibInternal);
        const int result = ImportFile(list, backupPath, false, kAllowDuplicates, quickReminders);
        if (result != kLibOk) ReportStorageError(kConversionIncompleteText + backupPath);
        return result;
      });
}

}  // namespace nv
