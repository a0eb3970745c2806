#include "app/newevent.h"

#include <cstdio>
#include <memory>
#include <new>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "core/recurrence.h"
#include "core/remindertiming.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "storage/liberror.h"
#include "storage/libraryreports.h"
#include "storage/quickreminders.h"

namespace nv {

namespace {

// Types marked yearly (birthdays, anniversaries) give events that come back
// on the same day every year.
constexpr std::uint32_t kYearlyOnTheDay = kKindYearly | kVariantFixed;
constexpr std::uint32_t kEveryYear = 1;

const DateTimeSpan kOneMinute(0, 0, 1, 0);

// The time of day a new event of `type` starts at, on `date`.
DateTime StartOnDate(const CEventType* type, const DateTime& date, const DateTime& now) {
  if (type != nullptr && type->Has(kTypeFlagDefaultTime)) {
    // Hours in the high half, minutes in the low; a value a hand-edited
    // types file put out of range falls back to the plain start.
    const DateTime atDefault(date.Year(), date.Month(), date.Day(),
                             static_cast<int>(type->defaultTime >> 16),
                             static_cast<int>(type->defaultTime & 0xFFFF));
    if (atDefault.IsValid()) return atDefault;
  }
  const DateTime time = DateTime(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute()) + kOneMinute;
  return DateTime(date.Year(), date.Month(), date.Day(), time.Hour(), time.Minute());
}

void TakeTypeDefaults(CEvent& event, const CEventType& type, int typeIndex) {
  event.SetType(typeIndex, type.name);
  if (type.Has(kTypeFlagSkipWhenOver)) event.SetFlag(kFlagSkipWhenOver, true);
  event.duration = type.duration;
  event.advance = type.advance;
  event.soundWord = type.soundWord;
  event.soundFile = type.soundFile;
  if (type.Has(kTypeFlagYearly)) event.SetRecurrence(kYearlyOnTheDay, kEveryYear);
}

}  // namespace

std::optional<int> TypeOfNewEventCommand(const CEventTypeList& types, int id) {
  if (id == cmd::kNewEventOfDefaultType) return types.DefaultIndex();
  const int position = id - cmd::kFirstNewEventOfType;
  if (position < 0 || position >= types.Count()) return std::nullopt;
  return position;
}

CEvent BuildNewEventOfType(const CEventTypeList& types, int typeIndex, const DateTime& date,
                           const DateTime& now) {
  // -1 asks for the default type; it stays -1 only in an empty catalogue.
  if (typeIndex < 0) typeIndex = types.DefaultIndex();
  const CEventType* type =
      typeIndex >= 0 && typeIndex < types.Count() ? &types.Get(typeIndex) : nullptr;

  CEvent event;
  event.start = StartOnDate(type, date, now);
  if (type != nullptr) TakeTypeDefaults(event, *type, typeIndex);
  return event;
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
