/*
 * Opens the event library for the commands and reads events from it, turning each storage failure
 * into a printed message and an exit status. Reading needs only that the file exists. Writing
 * first probes the write lock and then checks the format version before the real open, so a
 * library held by another process or in an older format is refused before the list opens it.
 * ForEachEvent drives the library's record walk and stops it on the visitor's word or at the first
 * record that fails to read; FindByUid and OpenAndReadEvent build on it and on ReadReferencedEvent
 * to reach one event.
 */
#include "cli/libraryaccess.h"

#include <memory>

#include "cli/commands.h"
#include "cli/output.h"
#include "platform/api/services.h"
#include "storage/liberror.h"

namespace nv::cli {
namespace {

// The horizon is the last second of its day.
const DateTimeSpan kStartOfDayToHorizon(1, 0, 0, -1);

platform::FileSystem& Files() { return *platform::Current().files; }

int FailMissing(const CliContext& context) {
  return Fail(context, "no library at " + context.libraryPath);
}

int FailOlderFormat(const CliContext& context) {
  return Fail(context, context.libraryPath +
                           " has the format of an older version of Norvantis Pro; start the "
                           "program once to convert it.");
}

int FailOpen(const CliContext& context, int code) {
  // Only the old-version code gets the advice to convert; every other code goes to FailStorage
  // together with the library path.
  if (code == kLibOldVersion) return FailOlderFormat(context);
  return FailStorage(context, code, context.libraryPath);
}

// Whether the desktop program (or anyone) holds the write lock. The probe
// takes the lock itself for a moment and gives it back at once: the library
// file's own open takes it again on a handle of its own.
int ProbeWriteLock(const std::string& path) {
  // The probe handle is released on return, and the open's status code is the result:
  // kSharingViolation while another holder has the lock, kFileNotFound when there is no file.
  std::unique_ptr<platform::File> probe;
  return Files().Open(path, platform::OpenMode::kReadWriteExclusive, &probe);
}

int FindByUid(const CliContext& context, CEventList& list, std::uint32_t uid, CEvent* event) {
  bool found = false;
  // The visitor returns false on the first match, so the walk stops there; when two events share a
  // uid, the one earlier in record order is returned.
  const int status = ForEachEvent(context, list, [&](CEvent& candidate) {
    found = candidate.uid == uid;
    if (found) *event = candidate;
    return !found;
  });
  // A failed walk has already printed its message, so only a completed walk without a match
  // reports the uid as not found.
  if (status != kExitOk || found) return status;
  return Fail(context, "no event with uid " + UidText(uid));
}

}  // namespace

int OpenLibraryForReading(const CliContext& context, CEventList& list) {
  if (!Files().FileExists(context.libraryPath)) return FailMissing(context);
  const int result = list.OpenReadOnly(context.libraryPath);
  return result == kLibOk ? kExitOk : FailOpen(context, result);
}

int OpenLibraryForWriting(const CliContext& context, CEventList& list, IfMissing ifMissing) {
  const int lock = ProbeWriteLock(context.libraryPath);
  if (lock == platform::kSharingViolation) {
    return Fail(context,
                "the library is in use by Norvantis Pro; close the program or use its "
                "window to change events.");
  }
  const bool missing = lock == platform::kFileNotFound;
  // Under kCreate a missing file falls through to Open, which creates it.
  if (missing && ifMissing == IfMissing::kRefuse) return FailMissing(context);
  if (!missing) {
    std::uint32_t version = 0;
    // The version is read before Open, so a library in an older format is refused before the list
    // opens it for writing.
    const int check = list.File().CheckFile(context.libraryPath, &version);
    if (check != kLibOk) return FailOpen(context, check);
    if (version != kLibraryVersion) return FailOlderFormat(context);
  }
  const int result = list.Open(context.libraryPath);
  return result == kLibOk ? kExitOk : FailOpen(context, result);
}

int ForEachEvent(const CliContext& context, CEventList& list, const EventVisitor& visit) {
  // Any non-zero result stops the library's walk; this one is no error.
  constexpr int kStopped = -1;
  int failedKey = 0;
  const int result = list.ForEach([&](std::uint16_t recordKey) {
    CEvent event(CEvent::ForLoading{}, recordKey);
    const int read = list.Read(event);
    if (read != kLibOk) {
      // Remembered so that the failure message can name the record; the read's code ends the walk.
      failedKey = recordKey;
      return read;
    }
    // A false from the visitor returns kStopped, which the check below counts as success.
    return visit(event) ? static_cast<int>(kLibOk) : kStopped;
  });
  if (result == kLibOk || result == kStopped) return kExitOk;
  // The storage message names the record key that failed, and a second line points to the check
  // command for any other damage.
  FailStorage(context, result, Printf("record %d", failedKey));
  std::fprintf(context.err, "%s: '%s check' tells what else is wrong.\n", kProgramName, kProgramName);
  return kExitFailed;
}

int ReadReferencedEvent(const CliContext& context, CEventList& list,
                        const EventReference& reference, CEvent* event) {
  // Record key 0 means the reference carries a uid, and finding it takes a walk over the records.
  if (reference.recordKey == 0) return FindByUid(context, list, reference.uid, event);
  // Only a record's first block is a key; reading anything else would
  // report the library as corrupted.
  if ((list.File().Entry(reference.recordKey) & kRecordStartBit) == 0) {
    return Fail(context, Printf("no event with record key %d", reference.recordKey));
  }
  CEvent read(CEvent::ForLoading{}, reference.recordKey);
  const int result = list.Read(read);
  if (result != kLibOk) return FailStorage(context, result, Printf("record %d", reference.recordKey));
  *event = read;
  return kExitOk;
}

int OpenAndReadEvent(const CliContext& context, const char* command, CEventList& list,
                     const std::string& keyText, Access access, CEvent* event) {
  EventReference reference;
  if (!ParseEventReference(keyText, &reference)) {
    return UsageError(context, FindCommand(command), "bad KEY '" + keyText + "'");
  }
  // The reference is parsed before the library is opened, so a malformed KEY fails as a usage
  // error without touching the file.
  const int opened = access == Access::kRead ? OpenLibraryForReading(context, list)
                                             : OpenLibraryForWriting(context, list, IfMissing::kRefuse);
  if (opened != kExitOk) return opened;
  return ReadReferencedEvent(context, list, reference, event);
}

// For 2024-05-06 14:30 the date alone is 2024-05-06 00:00, and adding one day less one second
// gives 2024-05-06 23:59:59.
DateTime HorizonOf(const DateTime& now) { return DateTime::DateOnly(now) + kStartOfDayToHorizon; }

}  // namespace nv::cli
