#pragma once

// The commands that make a new event from a template: "new event of a type"
// (the tray menu's "&New" items, hot key 3 and the tray calendar), which
// hands a prepared event to the event editor, and the quick reminders, which
// store theirs at once.

#include <optional>

#include "core/datetime.h"
#include "core/event.h"

namespace nv {

class CEventList;
class CEventTypeList;
class CMainFrame;
class CQuickReminderList;

// The event editor is not part of the program yet. Until it is, the
// new-event commands stay disabled in every menu (a click that opens
// nothing would look broken) and the command itself only prepares the
// event; flipping this on is all the router needs when the editor lands.
inline constexpr bool kEventEditorAvailable = false;

// The type the command `id` (32862 the default type, 32863 + i type i)
// stands for: a catalogue position, or -1 when the catalogue is empty.
// Nothing for a position beyond the catalogue.
[[nodiscard]] std::optional<int> TypeOfNewEventCommand(const CEventTypeList& types, int id);

// Command 32862..32912: prepares the event for the editor
// (BuildNewEventOfType, storage/neweventdefaults.h).
void NewEventOfType(CMainFrame& frame, int id);

// Stores the event of quick reminder `index`, chosen at `now`. kLibOk and
// nothing stored when there is no such quick reminder; otherwise the
// result of adding it to the library.
[[nodiscard]] int StoreQuickReminderEvent(CEventList& events, const CQuickReminderList& quickReminders,
                                          const CEventTypeList& types, int index, const DateTime& now);

// Command 32814..32838: a storage failure is reported to the user.
void QuickReminder(CMainFrame& frame, int id);

}  // namespace nv
