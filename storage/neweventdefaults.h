#pragma once

// How a new event of a type begins: the desktop program's "new event of a
// type" and the command-line tool's add start from the same event, so an
// event made either way looks the same in the library.

#include "core/datetime.h"
#include "core/event.h"

namespace nv {

class CEventTypeList;

// The event the editor opens with for a new event of type `typeIndex` (-1:
// the default type, when there is one) on `date`, chosen at `now`. It starts
// on that date at the time of day of a plain new event plus a minute (the
// current time, seconds cleared, so a reminder for "right now" does not
// pass before the editor closes), or at the type's default time when the
// type has one, and takes the type's defaults: its name and index, "don't
// show when the time is over", duration, advance, sound, and a yearly
// pattern for the types marked yearly.
[[nodiscard]] CEvent BuildNewEventOfType(const CEventTypeList& types, int typeIndex,
                                         const DateTime& date, const DateTime& now);

}  // namespace nv
