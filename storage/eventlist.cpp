#include "storage/eventlist.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/eventuid.h"
#include "core/recordbuffer.h"
#include "core/remindertiming.h"
#include "platform/api/services.h"
#include "storage/eventtypes.h"

namespace nv {
namespace {

// The fields of an event record between its length word and its texts
// (offsets 8 to 107, event.cpp). They lie in the record's first block, so a
// change to them alone can be written in place without touching the chain.
constexpr std::size_t kFixedFieldsBegin = 8;
constexpr std::size_t kFixedFieldsEnd = 108;
static_assert(kFixedFieldsEnd <= kLibraryBlockSize, "the fixed fields must sit in the first block");

// The horizon is the last second of the day the due set is built for.
const DateTimeSpan kStartOfDayToHorizon(1, 0, 0, -1);

[[nodiscard]] std::uint32_t TickCount() {
  const platform::Clock* clock = platform::Current().clock;
  return clock != nullptr ? clock->TickCountMs() : 0;
}

[[nodiscard]] bool IsRecurring(const CEvent& event) { return event.Has(kFlagRecurring); }

[[nodiscard]] bool IsAcceptedOneTimeEvent(const CEvent& event) {
  return !IsRecurring(event) && event.Has(kFlagAccepted);
}

[[nodiscard]] bool AskToCorrectFutureNotifications() {
  platform::MessageRequest question;
  question.text = kFutureNotificationsText;
  question.caption = kFutureNotificationsCaption;
  question.icon = platform::MessageIcon::kWarning;
  question.buttons = platform::MessageButtons::kYesNo;
  question.suspendReminders = true;
  return platform::Current().messageBoxes->Show(question) == platform::MessageAnswer::kYes;
}

}  // namespace

CEventList::CEventList() = default;

CEventList::~CEventList() { Close(); }

// ---- The library file -----------------------------------------------------

int CEventList::Open(const std::string& path) { return file_.Open(path); }

int CEventList::OpenReadOnly(const std::string& path) { return file_.OpenReadOnly(path); }

void CEventList::Close() {
  dueSet_.clear();
  horizon_ = DateTime();
  file_.Close();
}

// ---- Reading ----------------------------------------------------------------

int CEventList::TypeIndexOf(const std::string& typeName) const {
  return types_ != nullptr ? types_->FindByName(typeName) : -1;
}

// Parses into a fresh event and hands it over only when the whole record
// read, so a failure never leaves `event` half filled. The transient display
// occurrence belongs to the caller's row and stays.
int CEventList::ReadInto(std::uint16_t recordKey, RecordBuffer& buffer, CEvent& event) {
  int result = file_.ReadRecord(recordKey, buffer);
  if (result != kLibOk) return result;
  CEvent loaded(CEvent::ForLoading{}, recordKey);
  bool outOfMemory = false;
  if (!loaded.Read(buffer, &outOfMemory)) return outOfMemory ? kLibOutOfMemory : kLibCorrupted;
  loaded.typeIndex = TypeIndexOf(loaded.typeName);
  loaded.displayOccurrence = event.displayOccurrence;
  event = std::move(loaded);
  return kLibOk;
}

int CEventList::Read(CEvent& event) {
  RecordBuffer buffer;
  return ReadInto(event.recordKey, buffer, event);
}

int CEventList::ForEach(const RecordVisitor& visit) const { return file_.ForEachRecord(visit); }

// ---- Changes ----------------------------------------------------------------

int CEventList::AddRecordForImport(CEvent& event) {
  const std::uint32_t oldUid = event.uid;
  if (event.uid == 0) {
    const auto uid = ComputeEventUid(event, DateTime::Now(), TickCount());
    if (!uid) return kLibOutOfMemory;
    event.uid = *uid;
  }
  RecordBuffer buffer;
  std::uint16_t first = 0;
  const int result = event.Write(buffer) ? file_.AddRecord(buffer, &first) : kLibOutOfMemory;
  if (result != kLibOk) {
    event.uid = oldUid;  // R1: the caller gets its event back as it was
    return result;
  }
  event.recordKey = first;
  return kLibOk;
}

int CEventList::Add(std::unique_ptr<CEvent>& event) {
  if (!event) return kLibInternal;
  const int result = AddRecordForImport(*event);
  if (result != kLibOk) return result;
  if (mainWindow_ != nullptr) mainWindow_->EventAdded(*event);
  JoinDueSetIfDue(std::move(event));
  return kLibOk;
}

// Stores `changed` over the record under its key and, once that is
// committed, closes the event's reminder window and gives `changed` its new
// key. Closing the window before the commit would lose a reminder on a
// failed write: the event left the due set when its window opened.
int CEventList::Rewrite(CEvent& changed) {
  const std::uint16_t oldKey = changed.recordKey;
  RecordBuffer buffer;
  if (!changed.Write(buffer)) return kLibOutOfMemory;
  std::uint16_t newKey = 0;
  const int result = file_.ReplaceRecord(oldKey, buffer, &newKey);
  if (result != kLibOk) return result;
  CloseReminderWindow(oldKey);
  changed.recordKey = newKey;
  return kLibOk;
}

int CEventList::Modify(std::unique_ptr<CEvent>& event) {
  if (!event) return kLibInternal;
  const std::uint16_t oldKey = event->recordKey;
  const int result = Rewrite(*event);
  if (result != kLibOk) return result;
  if (mainWindow_ != nullptr) mainWindow_->EventChanged(oldKey, *event);
  RemoveFromDueSet(oldKey);
  JoinDueSetIfDue(std::move(event));
  return kLibOk;
}

int CEventList::ModifyKeepingUid(CEvent& event) {
  const std::uint16_t oldKey = event.recordKey;
  const std::uint32_t oldUid = event.uid;
  if (event.uid == 0) {
    CEvent stored(CEvent::ForLoading{}, oldKey);
    const int result = Read(stored);
    if (result != kLibOk) return result;
    event.uid = stored.uid;
  }
  const int result = Rewrite(event);
  if (result != kLibOk) {
    event.uid = oldUid;
    return result;
  }
  RemoveFromDueSet(oldKey);
  return kLibOk;
}

// The main window hears of the deletion once it has happened, so a failed
// delete never takes a row away from an event that is still stored.
int CEventList::Delete(std::uint16_t recordKey) {
  const int result = file_.DeleteRecord(recordKey);
  if (result != kLibOk) return result;
  RemoveFromDueSet(recordKey);
  if (mainWindow_ != nullptr) mainWindow_->EventRemoved(recordKey);
  return kLibOk;
}

int CEventList::DeleteClosingWindow(std::uint16_t recordKey) {
  const int result = Delete(recordKey);
  if (result == kLibOk) CloseReminderWindow(recordKey);
  return result;
}

int CEventList::SetType(CEvent& event, int typeIndex) {
  if (types_ == nullptr || typeIndex < 0 || typeIndex >= types_->Count()) return kLibInternal;
  const std::string& typeName = types_->Get(typeIndex).name;
  CEvent changed = event;
  changed.SetType(typeIndex, typeName);
  const int result = Rewrite(changed);
  if (result != kLibOk) return result;
  const std::uint16_t oldKey = event.recordKey;
  // An entry already due keeps its own schedule fields and only follows the
  // new type and key. The clock knows entries by record key, so it hears of
  // the old key leaving and the entry coming back under the new one (R4).
  if (CEvent* due = FindDue(oldKey)) {
    due->SetType(typeIndex, typeName);
    due->recordKey = changed.recordKey;
    if (clockWindow_ != nullptr) {
      clockWindow_->DueEventRemoved(oldKey);
      clockWindow_->DueEventAdded(*due);
    }
  } else {
    JoinDueSetIfDue(std::make_unique<CEvent>(changed));
  }
  event = std::move(changed);
  return kLibOk;
}

int CEventList::SetDisabled(CEvent& event, bool enable) {
  const bool disable = !enable;
  if (event.Has(kFlagDisabled) == disable) return kLibOk;
  CEvent changed = event;
  changed.SetFlag(kFlagDisabled, disable);
  const int result = Rewrite(changed);
  if (result != kLibOk) return result;
  RemoveFromDueSet(event.recordKey);
  JoinDueSetIfDue(std::make_unique<CEvent>(changed));
  event = std::move(changed);
  return kLibOk;
}

// Deleting the record the walk stands on is safe: the walk reads the table
// afresh at each step, and a deletion only frees blocks.
int CEventList::DeleteAccepted() {
  RecordBuffer buffer;
  return ForEach([&](std::uint16_t recordKey) {
    CEvent event(CEvent::ForLoading{}, recordKey);
    const int result = ReadInto(recordKey, buffer, event);
    if (result != kLibOk) return result;
    return IsAcceptedOneTimeEvent(event) ? Delete(recordKey) : kLibOk;
  });
}

void CEventList::CloseReminderWindow(std::uint16_t recordKey) {
  if (reminderWindows_ != nullptr) reminderWindows_->CloseReminderWindow(recordKey);
}

// ---- The due set ------------------------------------------------------------

// R3: a zero horizon means the set was never built.
bool CEventList::DueByHorizon(const CEvent& event) const {
  if (horizon_ == DateTime()) return false;
  return DueReminder(event, horizon_).due;
}

void CEventList::JoinDueSetIfDue(std::unique_ptr<CEvent> event) {
  if (!DueByHorizon(*event)) return;
  dueSet_.push_back(std::move(event));
  if (clockWindow_ != nullptr) clockWindow_->DueEventAdded(*dueSet_.back());
}

CEvent* CEventList::FindDue(std::uint16_t recordKey) {
  const auto entry = std::find_if(dueSet_.begin(), dueSet_.end(),
                                  [&](const auto& due) { return due->recordKey == recordKey; });
  return entry != dueSet_.end() ? entry->get() : nullptr;
}

void CEventList::RemoveFromDueSet(std::uint16_t recordKey) {
  const auto entry = std::find_if(dueSet_.begin(), dueSet_.end(),
                                  [&](const auto& due) { return due->recordKey == recordKey; });
  if (entry == dueSet_.end()) return;
  dueSet_.erase(entry);
  if (clockWindow_ != nullptr) clockWindow_->DueEventRemoved(recordKey);
}

// A recurring event whose reminder window is still open stays out: the
// window answers for its current occurrence, and the answer puts the event
// back when its next reminder is due.
int CEventList::BuildDueSet(const DateTime& horizon, DueSet* dueSet) {
  RecordBuffer buffer;
  try {
    return ForEach([&](std::uint16_t recordKey) {
      auto event = std::make_unique<CEvent>(CEvent::ForLoading{}, recordKey);
      const int result = ReadInto(recordKey, buffer, *event);
      if (result != kLibOk) return result;
      if (!DueReminder(*event, horizon).due) return static_cast<int>(kLibOk);
      const bool windowOpen = reminderWindows_ != nullptr && IsRecurring(*event) &&
                              reminderWindows_->HasReminderWindow(recordKey);
      if (!windowOpen) dueSet->push_back(std::move(event));
      return static_cast<int>(kLibOk);
    });
  } catch (const std::bad_alloc&) {
    return kLibOutOfMemory;
  }
}

int CEventList::RefreshDay(bool notify) {
  const DateTime now = DateTime::Now();
  if (!now.IsValid()) return kLibInternal;
  const DateTime horizon = DateTime::DateOnly(now) + kStartOfDayToHorizon;
  if (horizon <= horizon_) return kLibOk;  // the day has not changed
  DueSet fresh;
  const int result = BuildDueSet(horizon, &fresh);
  if (result == kLibOk) {  // R5
    dueSet_.swap(fresh);
    horizon_ = horizon;
  }
  fresh.clear();
  if (result == kLibOk && notify && clockWindow_ != nullptr) clockWindow_->DueSetRefreshed();
  // With no main window the process holds little else; whatever the walk
  // allocated goes back to the system.
  if (mainWindow_ == nullptr && releaseMemory_) releaseMemory_();
  return result;
}

int CEventList::Rebuild() {
  ClearHorizon();
  return RefreshDay(false);
}

void CEventList::RefreshTypes() {
  for (const auto& due : dueSet_) due->typeIndex = TypeIndexOf(due->typeName);
}

// ---- Events shown at a future date ------------------------------------------

int CEventList::CheckFutureNotifications() {
  const DateTime now = DateTime::Now();
  bool found = false;
  int result = FindShownInFuture(now, &found);
  if (result != kLibOk) return result;
  if (found && AskToCorrectFutureNotifications()) {
    result = RewriteShownInFuture(now);
    if (result != kLibOk) return result;
  }
  return RefreshDay(false);
}

// Stops at the first such event: one is enough to ask the question.
int CEventList::FindShownInFuture(const DateTime& now, bool* found) {
  RecordBuffer buffer;
  const int result = ForEach([&](std::uint16_t recordKey) {
    CEvent event(CEvent::ForLoading{}, recordKey);
    const int read = ReadInto(recordKey, buffer, event);
    if (read != kLibOk) return read;
    return ShownInFuture(event, now) ? static_cast<int>(kLibShownInFuture) : kLibOk;
  });
  *found = result == kLibShownInFuture;
  return *found ? kLibOk : result;
}

// The correction changes only the flags and last shown, so each record is
// patched in place: the stored record keeps its own length and texts byte
// for byte, and only the fixed fields are taken from the corrected event.
int CEventList::RewriteShownInFuture(const DateTime& now) {
  RecordBuffer stored;
  return ForEach([&](std::uint16_t recordKey) {
    CEvent event(CEvent::ForLoading{}, recordKey);
    int result = ReadInto(recordKey, stored, event);
    if (result != kLibOk) return result;
    if (!nv::CorrectShownInFuture(event, now)) return static_cast<int>(kLibOk);
    RecordBuffer corrected;
    if (!event.Write(corrected)) return static_cast<int>(kLibOutOfMemory);
    std::memcpy(stored.Data() + kFixedFieldsBegin, corrected.Data() + kFixedFieldsBegin,
                kFixedFieldsEnd - kFixedFieldsBegin);
    result = file_.RewriteFirstBlock(recordKey, stored);
    // Flushed one by one like every other change, so a correction that
    // returned 0 is on disk.
    if (result == kLibOk) result = file_.Flush();
    return result;
  });
}

}  // namespace nv
