#include "app/newevent.h"

#include <cstdio>
#include <memory>
#include <new>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "core/remindertiming.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "storage/liberror.h"
#include "storage/libraryreports.h"
#include "storage/neweventdefaults.h"
#include "storage/quickreminders.h"

namespace nv {

std::optional<int> TypeOfNewEventCommand(const CEventTypeList& types, int id) {
  if (id == cmd::kNewEventOfDefaultType) return types.DefaultIndex();
  const int position = id - cmd::kFirstNewEventOfType;
  if (position < 0 || position >= types.Count()) return std::nullopt;
  return position;
}

void NewEventOfType(CMainFrame& frame, int id) {
  const std::optional<int> typeIndex = TypeOfNewEventCommand(frame.Types(), id);
  if (!typeIndex) return;
  const DateTime now = DateTime::Now();
  // The main window's view date takes the place of today once that window
  // exists (unless it shows all events).
  const CEvent event = BuildNewEventOfType(frame.Types(), *typeIndex, DateTime::DateOnly(now), now);
  // The editor, owned by the main window, opens with `event` here once it
  // exists (kEventEditorAvailable); until then the command says so once.
  static bool noted = false;
  if (!noted) {
    std::fprintf(stderr, "norvantis: the event editor is not available yet (new \"%s\" event)\n",
                 event.typeName.c_str());
    noted = true;
  }
}

int StoreQuickReminderEvent(CEventList& events, const CQuickReminderList& quickReminders,
                            const CEventTypeList& types, int index, const DateTime& now) {
  try {
    std::optional<CEvent> made = quickReminders.MakeEvent(index, now, types);
    if (!made) return kLibOk;
    // One-time events pass the editor's checks; this only leaves the
    // schedule as a new event's.
    (void)PrepareNewEvent(*made, events.Horizon());
    auto event = std::make_unique<CEvent>(std::move(*made));
    return events.Add(event);
  } catch (const std::bad_alloc&) {
    return kLibOutOfMemory;
  }
}

void QuickReminder(CMainFrame& frame, int id) {
  const int result = StoreQuickReminderEvent(frame.Events(), frame.QuickReminders(), frame.Types(),
                                             id - cmd::kFirstQuickReminder, DateTime::Now());
  if (result != kLibOk) ReportLibError(result);
}

}  // namespace nv
