#pragma once

// The event library: every event is one record of the library file
// (libraryfile.h), known by its record key, the number of the record's first
// block. Only the due set lives in memory: full copies of the events whose
// next reminder falls due by the horizon, 23:59:59 of the day the set was
// built for. Everything else is read from the file record by record.
//
// Rules the operations keep:
//
//   R1. Commit first. Every change is committed to the file (written and
//       flushed) before any memory changes: the due set, the caller's event,
//       the listeners. A change that fails leaves the file, the due set and
//       the caller's object as they were, and tells nobody.
//   R2. The record key changes on every rewrite; the event uid, given once
//       when an event is first stored without one, never does.
//   R3. The due set holds at most one entry per record key, each a copy of
//       the stored event that DueReminder reports due at the horizon. Before
//       the first build (horizon zero) it is empty and nothing joins it.
//   R4. Every entry that joins or leaves the due set is told to the clock
//       window, except during a rebuild, which ends with one refresh.
//   R5. A rebuild builds the new set aside and swaps it in only when the
//       whole library was read, so a failed rebuild keeps the old set and
//       the old horizon and the next tick tries again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/event.h"
#include "storage/eventlistlisteners.h"
#include "storage/libraryfile.h"

namespace nv {

class CEventTypeList;
class RecordBuffer;

// The start-up question about events that were shown at a future date (the
// clock was set back after reminders had been seen).
inline constexpr const char* kFutureNotificationsCaption = "Future Notifications Detected";
inline constexpr const char* kFutureNotificationsText =
    "Attention! Norvantis Pro has detected one or more events were shown at a future "
    "date/time.\n\nThis scenario can occur if you had temporarily moved your computer's "
    "date/time forward, seen some alarms,\nand then moved your computer's date/time back."
    "\n\nIf your computer is currently set at the correct date/time you may wish to correct "
    "these events.\n\nWould you like to correct these events now?\n";

class CEventList {
 public:
  using DueSet = std::vector<std::unique_ptr<CEvent>>;
  // Called with each record key; a non-zero result stops the walk.
  using RecordVisitor = CLibraryFile::RecordVisitor;
  // Gives unused memory back to the system (the platform trims the heap).
  using MemoryReleaser = std::function<void()>;

  CEventList();
  ~CEventList();
  CEventList(const CEventList&) = delete;
  CEventList& operator=(const CEventList&) = delete;

  // ---- The library file ---------------------------------------------------

  // Opens the event library (start-up only); see CLibraryFile::Open.
  int Open(const std::string& path);
  // Opens the event library for reading beside the program that holds it
  // (tools); see CLibraryFile::OpenReadOnly. Every change then fails.
  int OpenReadOnly(const std::string& path);
  // Destroys the due set and closes the file.
  void Close();
  // The file itself, for the import of other libraries and the conversion
  // hook; changes made through it bypass the due set and the listeners.
  [[nodiscard]] CLibraryFile& File() { return file_; }

  // ---- Collaborators, all optional ----------------------------------------

  // Without a catalogue every event reads with type index -1.
  void SetTypes(const CEventTypeList* types) { types_ = types; }
  void SetMainWindow(MainWindowListener* mainWindow) { mainWindow_ = mainWindow; }
  void SetClockWindow(ClockWindowListener* clockWindow) { clockWindow_ = clockWindow; }
  void SetReminderWindows(ReminderWindows* reminderWindows) { reminderWindows_ = reminderWindows; }
  // Called after each due-set rebuild while no main window is attached.
  void SetMemoryReleaser(MemoryReleaser releaser) { releaseMemory_ = std::move(releaser); }

  // ---- Reading ------------------------------------------------------------

  // Reads the record under event.recordKey into `event` and resolves its type
  // index. On failure (12 unparsable, 80 out of memory, or the record's own
  // error) `event` is left as it was.
  int Read(CEvent& event);
  // Visits every record key in ascending order.
  int ForEach(const RecordVisitor& visit) const;

  // ---- Changes (R1) -------------------------------------------------------
  //
  // The operations that take a std::unique_ptr take the event over only on
  // success (it then sits in the due set or is destroyed); on failure the
  // caller still holds it, unchanged.

  // Stores a new event, giving it a uid when it has none.
  int Add(std::unique_ptr<CEvent>& event);
  // Rewrites a stored event; event->recordKey is the stored version's key.
  int Modify(std::unique_ptr<CEvent>& event);
  // Rewrites a stored event for an import, taking the stored uid when the
  // event has none. Tells no window but the reminder window and refills
  // nothing: the importer rebuilds the due set when it is done. On success
  // `event` carries the new record key and the uid.
  int ModifyKeepingUid(CEvent& event);
  int Delete(std::uint16_t recordKey);
  // Delete, then close the event's reminder window.
  int DeleteClosingWindow(std::uint16_t recordKey);
  // Gives `event` the catalogue's type at `typeIndex` (26 when the catalogue has
  // no such type). On success `event` carries the type and the new record key.
  int SetType(CEvent& event, int typeIndex);
  // Switches the disabled flag on (enable false) or off (enable true);
  // nothing happens when it already is so. On success `event` carries the
  // flag and the new record key.
  int SetDisabled(CEvent& event, bool enable);
  // Deletes every one-time event that is accepted; stops at the first error.
  int DeleteAccepted();
  // The import's store step: a new record with uid generation, without
  // notifications and without touching the due set. On success `event`
  // carries its record key and uid.
  int AddRecordForImport(CEvent& event);

  // ---- The due set ----------------------------------------------------------

  [[nodiscard]] const DateTime& Horizon() const { return horizon_; }
  [[nodiscard]] const DueSet& DueEvents() const { return dueSet_; }
  // Makes the next RefreshDay rebuild whatever the date (the system time
  // changed). Until then the scheduler shows nothing.
  void ClearHorizon() { horizon_ = DateTime(); }
  // Drops the due-set entry of `recordKey`, if any, and tells the clock (the
  // scheduler, once it opened the entry's reminder window).
  void RemoveFromDueSet(std::uint16_t recordKey);
  // Rebuilds the due set when a new day has begun since the last build.
  int RefreshDay(bool notify);
  // Rebuilds the due set for today whatever the horizon.
  int Rebuild();
  // Re-resolves the type index of every due-set entry (the catalogue changed).
  void RefreshTypes();
  // Start-up: finds events shown at a future date, asks whether to correct
  // them, corrects them on Yes, and builds the due set.
  int CheckFutureNotifications();

  // ---- State of the scheduler -----------------------------------------------

  // Off while a storage message box is up: reminder windows start with
  // their controls disabled and the commands that change events are off.
  [[nodiscard]] bool ControlsEnabled() const { return controlsEnabled_; }
  void SetControlsEnabled(bool enabled) { controlsEnabled_ = enabled; }
  // Set while a reminder window is being created; a second creation asked
  // for meanwhile (a nested message loop can run the tick) is refused.
  [[nodiscard]] bool CreatingReminderWindow() const { return creatingReminderWindow_; }
  void SetCreatingReminderWindow(bool creating) { creatingReminderWindow_ = creating; }

 private:
  [[nodiscard]] int TypeIndexOf(const std::string& typeName) const;
  int ReadInto(std::uint16_t recordKey, RecordBuffer& buffer, CEvent& event);
  int Rewrite(CEvent& changed);
  [[nodiscard]] bool DueByHorizon(const CEvent& event) const;
  void JoinDueSetIfDue(std::unique_ptr<CEvent> event);
  [[nodiscard]] CEvent* FindDue(std::uint16_t recordKey);
  void CloseReminderWindow(std::uint16_t recordKey);
  int BuildDueSet(const DateTime& horizon, DueSet* dueSet);
  int FindShownInFuture(const DateTime& now, bool* found);
  int RewriteShownInFuture(const DateTime& now);

  CLibraryFile file_;
  DateTime horizon_;  // zero until the first build
  DueSet dueSet_;
  bool controlsEnabled_ = true;
  bool creatingReminderWindow_ = false;

  const CEventTypeList* types_ = nullptr;
  MainWindowListener* mainWindow_ = nullptr;
  ClockWindowListener* clockWindow_ = nullptr;
  ReminderWindows* reminderWindows_ = nullptr;
  MemoryReleaser releaseMemory_;
};

}  // namespace nv
