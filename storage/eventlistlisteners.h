#pragma once

#include <cstdint>

namespace nv {

class CEvent;

// The windows that follow the event library. The shell implements these and
// attaches them to the CEventList while the windows exist; the list calls
// them only after the change they describe has been committed to the file.
// With none attached the list works alone (tests, the command-line tool).

// The main window's list of events, which holds its own copy of each row.
class MainWindowListener {
 public:
  virtual ~MainWindowListener() = default;

  // A new event was stored; `event` carries its record key and uid.
  virtual void EventAdded(const CEvent& event) = 0;
  // A stored event was rewritten: the row known by `oldRecordKey` now shows
  // `event`, which carries the new record key.
  virtual void EventChanged(std::uint16_t oldRecordKey, const CEvent& event) = 0;
  // The event stored under `recordKey` is gone.
  virtual void EventRemoved(std::uint16_t recordKey) = 0;
};

// The desktop clock's pop-up of today's upcoming reminders mirrors the due
// set. The list tells it every entry that joins or leaves; the clock itself
// decides whether it is visible enough to care.
class ClockWindowListener {
 public:
  virtual ~ClockWindowListener() = default;

  virtual void DueEventAdded(const CEvent& event) = 0;
  virtual void DueEventRemoved(std::uint16_t recordKey) = 0;
  // The due set was rebuilt for a new day; re-read it whole.
  virtual void DueSetRefreshed() = 0;
};

// The open reminder windows, one per record key at most.
class ReminderWindows {
 public:
  virtual ~ReminderWindows() = default;

  // Closes the window showing `recordKey`, if there is one. The window may be
  // the one whose answer caused the change, so closing must not destroy it
  // while its handler still runs (post the close instead).
  virtual void CloseReminderWindow(std::uint16_t recordKey) = 0;
  [[nodiscard]] virtual bool HasReminderWindow(std::uint16_t recordKey) const = 0;
};

}  // namespace nv
