#pragma once

// Opening the event library from the command line. The desktop program holds
// the library with an exclusive write lock while it runs; reading beside it
// is always possible, writing only when it is closed.

#include <functional>

#include "cli/context.h"
#include "cli/options.h"
#include "core/datetime.h"
#include "core/event.h"
#include "storage/eventlist.h"

namespace nv::cli {

// Opens the library read-only: no lock, nothing created, converted or
// written. On failure prints why and returns kExitFailed.
int OpenLibraryForReading(const CliContext& context, CEventList& list);

enum class IfMissing { kCreate, kRefuse };

// Opens the library for writing. Refuses, touching nothing, while another
// process (the desktop program) holds it, and when it has an older format,
// which only the desktop program converts (it asks first and keeps a backup).
// A missing library is created for kCreate. On failure prints why and
// returns kExitFailed.
int OpenLibraryForWriting(const CliContext& context, CEventList& list, IfMissing ifMissing);

// Reads every event in record order and hands it to `visit`, which returns
// false to stop the walk. A record that does not read is reported with its
// key, and the walk ends with kExitFailed.
using EventVisitor = std::function<bool(CEvent& event)>;
int ForEachEvent(const CliContext& context, CEventList& list, const EventVisitor& visit);

// Reads the event a command names, by record key or by uid. Prints why and
// returns kExitFailed when there is no such event or it cannot be read.
int ReadReferencedEvent(const CliContext& context, CEventList& list,
                        const EventReference& reference, CEvent* event);

enum class Access { kRead, kWrite };

// What every command on one event starts with: reads `keyText` (a usage
// error of `command` when it names no event), opens the library for
// `access` (a missing one is refused) and reads the event.
int OpenAndReadEvent(const CliContext& context, const char* command, CEventList& list,
                     const std::string& keyText, Access access, CEvent* event);

// The event list's horizon for `now`: the last second of that day.
[[nodiscard]] DateTime HorizonOf(const DateTime& now);

}  // namespace nv::cli
