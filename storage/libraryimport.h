#pragma once

// Importing the events of another library file into the event library: the
// event-file import of the exchange wizard, and the last step of converting
// a library written by an older version (libraryfile.h, Open).
//
// The import, in order:
//
//   1. Open the source (a failure is reported with its reason) and check
//      it: it must carry the magic and a version the program reads.
//   2. Note every stored event under its key: the stored uid when the source
//      has the current version (its uids are trustworthy), else its
//      ContentKey.
//   3. Read the source's events the way its version requires
//      (oldlibraryformats.h for the older layouts).
//   4. For each event: correct its dates against today, look its key (uid,
//      or ContentKey without one) up among the stored events and store it by
//      the duplicate mode. The first failure stops the import; the events
//      already stored stay stored.
//   5. An event-file import rebuilds the due set; a conversion brings the
//      source's quick reminders over.
//
// Date correction (step 4), for events that are not snoozed: a recurring
// event counts as shown up to today's start, so none of its past
// occurrences is reminded; a one-time event that started before today and
// is not accepted becomes accepted. A snoozed event keeps its schedule: the
// user asked to see it again.

#include <string>

namespace nv {

class CEventList;
class CQuickReminderList;

// What happens to an incoming event that matches a stored one; the values
// are the exchange wizard's choices in their order.
enum DuplicateMode : int {
  kSkipDuplicates = 0,     // "&Don't import duplicate items"
  kReplaceDuplicates = 1,  // "&Replace duplicates with items imported"
  kAllowDuplicates = 2,    // "Allo&w duplicates to be created"
};

// Imports every event of the library file at `path` into `list`; returns a
// LibError. `fromEventFile` marks the exchange wizard's import, which ends
// with a due-set rebuild (also after a failure, since the events stored by
// then are in the file). Otherwise (a conversion) the source's quick
// reminders are appended to `quickReminders`, when given, and saved.
int ImportFile(CEventList& list, const std::string& path, bool fromEventFile, DuplicateMode mode,
               CQuickReminderList* quickReminders = nullptr);

// Shown when a conversion stops before every event was copied, followed by
// the path of the old library.
inline constexpr const char* kConversionIncompleteText =
    "The conversion of the old library stopped before all events were copied.\n"
    "The new library holds only the events copied so far.\n"
    "All events are kept unchanged in the old library\n";

// Makes `list`'s Open convert an older library to the end: every event of
// the backup is added as a new event with a fresh uid, and the backup's
// quick reminders join `quickReminders` (when given). When the import
// stops half-way, the user is told that the backup keeps every event, and
// Open fails with the import's code; the new library keeps what was copied.
void ConnectLibraryConversion(CEventList& list, CQuickReminderList* quickReminders);

}  // namespace nv
