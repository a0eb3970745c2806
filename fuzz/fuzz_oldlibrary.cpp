// Libraries of older program versions are converted at start-up from a
// folder the user can write, and may be picked as import sources from
// anywhere. Whatever the bytes, the old-layout parsers and the import must
// end with a code, never a crash, a hang or a read outside the bytes, and a
// library they stored into must read back whole.
//
// The first input byte picks the version word of the file (one of the
// versions the program reads, so the fuzzer reaches every layout at once)
// and the duplicate mode; the rest is the file from offset 14 onward. The
// raw bytes also go straight to the record and slot parsers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "core/recordbuffer.h"
#include "platform/testing/testplatform.h"
#include "storage/eventlist.h"
#include "storage/libraryfile.h"
#include "storage/libraryimport.h"
#include "storage/oldlibraryformats.h"
#include "storage/quickreminders.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr std::uint32_t kVersions[] = {
    nv::kLibraryVersion1,  nv::kLibraryVersion22, nv::kLibraryVersion23, nv::kLibraryVersion24,
    nv::kLibraryVersion25, nv::kLibraryVersion30, nv::kLibraryVersion,
};
constexpr std::size_t kVersionCount = sizeof kVersions / sizeof kVersions[0];

bool IsImportCode(int code) {
  switch (code) {
    case nv::kLibOk:
    case nv::kLibCorrupted:
    case nv::kLibBadFormat:
    case nv::kLibSeek:
    case nv::kLibRead:
    case nv::kLibFull:
    case nv::kLibOutOfMemory:  // a record too large for a chain
      return true;
    default:
      return false;
  }
}

void ParseRawBytes(std::span<const std::uint8_t> bytes) {
  for (const std::uint32_t version : {nv::kLibraryVersion22, nv::kLibraryVersion23, nv::kLibraryVersion24}) {
    nv::RecordBuffer record;
    Require(record.Append(bytes.data(), bytes.size()));
    record.Rewind();
    nv::CEvent event;
    (void)nv::ParseVersion2Event(record, version, &event);
    Require(record.Position() <= record.Capacity());
  }
  nv::RecordBuffer record;
  Require(record.Append(bytes.data(), bytes.size()));
  record.Rewind();
  std::vector<nv::CQuickReminder> reminders;
  (void)nv::ParseVersion2QuickReminders(record, &reminders);

  if (bytes.size() >= nv::kVersion1BlockSize) {
    nv::CEvent event;
    (void)nv::ParseVersion1Event(bytes.first<nv::kVersion1BlockSize>(), &event);
    (void)nv::CheckVersion1Header(bytes.first<nv::kVersion1HeaderSize>());
  }
  if (bytes.size() >= nv::kVersion1BitmapSize) {
    for (const int block : nv::Version1UsedBlocks(bytes.first<nv::kVersion1BitmapSize>())) {
      Require(block >= 1 && block < 8192);
    }
  }
  if (bytes.size() >= nv::kVersion1SlotsSize) {
    Require(nv::ParseVersion1QuickReminders(bytes.first<nv::kVersion1SlotsSize>()).size() <=
            nv::kVersion1SlotCount);
  }
}

std::vector<std::uint8_t> LibraryFile(std::uint32_t version, std::span<const std::uint8_t> rest) {
  std::vector<std::uint8_t> file(14, 0);
  std::memcpy(file.data(), "NORVANTIS", 9);
  for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<std::uint8_t>(version >> (8 * i));
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

// Every record the import stored reads back as an event.
void RequireReadable(nv::CEventList& list) {
  Require(list.ForEach([&](std::uint16_t key) {
            nv::CEvent event(nv::CEvent::ForLoading{}, key);
            return list.Read(event);
          }) == nv::kLibOk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  nv::testing::TestPlatform platform;
  ParseRawBytes(bytes);
  if (size == 0) return 0;

  const std::uint32_t version = kVersions[data[0] % kVersionCount];
  const auto mode = static_cast<nv::DuplicateMode>(data[0] / kVersionCount % 3);
  const std::vector<std::uint8_t> file = LibraryFile(version, bytes.subspan(1));

  // As an event file imported into a library.
  const std::string folder = platform.programFolder.Path();
  const std::string source = folder + "Import.VR0";
  platform.files.PutFile(source, file);
  {
    nv::CEventList list;
    Require(list.Open(folder + nv::kLibraryFileName) == nv::kLibOk);
    // Twice, so that the second import meets its own events as duplicates.
    for (int round = 0; round < 2; ++round) {
      Require(IsImportCode(nv::ImportFile(list, source, true, mode)));
      RequireReadable(list);
    }
  }

  // As the event library, converted at start-up.
  const std::string libraryPath = folder + "Old/" + nv::kLibraryFileName;
  platform.files.PutFile(libraryPath, file);
  nv::CQuickReminderList quickReminders;
  Require(quickReminders.Load());
  nv::CEventList list;
  nv::ConnectLibraryConversion(list, &quickReminders);
  const int opened = list.Open(libraryPath);
  Require(quickReminders.Count() <= nv::kMaxQuickReminders);
  if (opened == nv::kLibOk) RequireReadable(list);
  return 0;
}
