/*
 * Loads, saves and edits the list of quick reminders kept in a catalogue file in the program
 * folder, and turns one of them into an event. Load reads the whole file, checks the catalogue
 * header, then reads the icon list and one record per reminder through a TransferReader. The
 * members change only when every step succeeds; otherwise both are cleared and the empty list is
 * saved. Save writes the header, icons and records in the order ParseQuickRemindersFile reads
 * them. ReplaceAll and Append keep one icon per reminder and at most kMaxQuickReminders.
 */
#include "storage/quickreminders.h"

#include <new>
#include <utility>

#include "core/transferstream.h"
#include "platform/api/services.h"
#include "storage/cataloguefile.h"

namespace nv {
namespace {

constexpr const char* kFileMagic = "NORVANTISQUICKEVENTS";
constexpr std::size_t kVersionOffset = 21;
constexpr std::size_t kCountOffset = 45;
// Version 2 added the repeat pause.
constexpr std::uint32_t kFirstVersion = 1;
constexpr std::uint32_t kVersionWithRepeatPause = 2;
constexpr std::uint32_t kWrittenVersion = 2;

constexpr std::uint32_t kReminderMagic = 0x43217865;

// Empty when the platform has no program folder or its path is empty; Load and Save then return
// false without touching any file.
std::string QuickRemindersFilePath() {
  const platform::ProgramFolder* folder = platform::Current().programFolder;
  const std::string path = folder == nullptr ? std::string() : folder->Path();
  return path.empty() ? std::string() : path + kQuickRemindersFileName;
}

void WriteReminder(TransferWriter& out, const CQuickReminder& reminder) {
  out.U32(kReminderMagic);
  out.U32(reminder.delay);
  out.U32(reminder.soundWord);
  out.String(reminder.typeName);
  out.String(reminder.menuItem);
  out.String(reminder.description);
  out.String(reminder.soundFile);
  out.U32(reminder.repeatPause);
}

// Fields go straight into `reminder`, so a failure leaves it partly filled and the caller drops
// the whole list. A wrong magic also calls FailFormat, while a short read just returns false.
bool ReadReminder(TransferReader& in, std::uint32_t version, CQuickReminder* reminder) {
  std::uint32_t magic = 0;
  if (!in.U32(&magic)) return false;
  if (magic != kReminderMagic) {
    in.FailFormat();
    return false;
  }
  if (!in.U32(&reminder->delay) || !in.U32(&reminder->soundWord) || !in.String(&reminder->typeName) ||
      !in.String(&reminder->menuItem) || !in.String(&reminder->description) || !in.String(&reminder->soundFile)) {
    return false;
  }
  // Version-1 records end after the sound file, so the reminder keeps its default pause of 0:30.
  if (version < kVersionWithRepeatPause) return true;
  if (!in.U32(&reminder->repeatPause)) return false;
  // A pause of 0:00 would repeat the sound without a break; an event never
  // holds one, so a stored 0 means the default as it does for types.
  if (reminder->repeatPause == 0) reminder->repeatPause = CQuickReminder::kDefaultRepeatPause;
  return true;
}

bool ParseQuickRemindersFile(std::span<const std::uint8_t> bytes, std::vector<CQuickReminder>* reminders,
                             IconList* icons) {
  if (!HasCatalogueHeader(bytes, kFileMagic)) return false;
  const std::uint32_t version = CatalogueHeaderNumber(bytes, kVersionOffset);
  const std::uint32_t count = CatalogueHeaderNumber(bytes, kCountOffset);
  if (version < kFirstVersion || version > kWrittenVersion) return false;

  TransferReader in(bytes.subspan(kCatalogueHeaderSize));
  if (!icons->Read(in)) return false;
  // A header count of 3 with only 2 icons rejects the file before any record is read, which keeps
  // the one-icon-per-reminder invariant.
  if (count > static_cast<std::uint32_t>(kMaxQuickReminders) || static_cast<int>(count) != icons->Count()) {
    return false;
  }
  // Each default entry from resize is overwritten by ReadReminder.
  reminders->resize(count);
  for (CQuickReminder& reminder : *reminders) {
    if (!ReadReminder(in, version, &reminder)) return false;
  }
  return true;
}

}  // namespace

bool CQuickReminderList::Load() {
  const std::string path = QuickRemindersFilePath();
  if (path.empty()) return false;
  std::vector<std::uint8_t> bytes;
  std::vector<CQuickReminder> reminders;
  IconList icons(IconList::kSmall);
  // Parsing into locals means a damaged file never leaves a half-loaded list in the members.
  if (ReadCatalogueFile(path, &bytes) && ParseQuickRemindersFile(bytes, &reminders, &icons)) {
    reminders_ = std::move(reminders);
    icons_ = std::move(icons);
    return true;
  }
  // A missing or damaged file is replaced by an empty one, so the next Load finds a readable file.
  reminders_.clear();
  icons_.Clear();
  return Save();
}

bool CQuickReminderList::Save() const {
  const std::string path = QuickRemindersFilePath();
  if (path.empty()) return false;
  std::vector<std::uint8_t> bytes = MakeCatalogueHeader(
      kFileMagic, {{kVersionOffset, kWrittenVersion}, {kCountOffset, static_cast<std::uint32_t>(reminders_.size())}});
  TransferWriter out(bytes);
  icons_.Write(out);
  for (const CQuickReminder& reminder : reminders_) WriteReminder(out, reminder);
  // When the writer has failed, no file is written and the result is false.
  return out.Ok() && WriteCatalogueFile(path, bytes);
}

bool CQuickReminderList::ReplaceAll(std::vector<CQuickReminder> reminders, IconList icons) {
  if (static_cast<int>(reminders.size()) > kMaxQuickReminders || icons.IconSize() != IconList::kSmall ||
      icons.Count() != static_cast<int>(reminders.size())) {
    return false;
  }
  reminders_ = std::move(reminders);
  icons_ = std::move(icons);
  return Save();
}

bool CQuickReminderList::Append(const CQuickReminder& reminder, const Icon& icon) {
  // The icon is added first. If copying the reminder then throws bad_alloc, that icon is removed
  // again so the counts stay equal.
  if (Count() >= kMaxQuickReminders || !icons_.Add(icon)) return false;
  try {
    reminders_.push_back(reminder);
  } catch (const std::bad_alloc&) {
    icons_.Remove(icons_.Count() - 1);
    return false;
  }
  return true;
}

std::vector<MenuItem> CQuickReminderList::MenuItems() const {
  std::vector<MenuItem> items;
  for (int index = 0; index < Count(); ++index) {
    // For example, index 2 gets command 32816.
    items.push_back({kFirstQuickReminderCommand + index, Get(index).menuItem, false, false});
  }
  return items;
}

std::optional<CEvent> CQuickReminderList::MakeEvent(int index, const DateTime& now,
                                                    const CEventTypeList& types) const {
  if (index < 0 || index >= Count()) return std::nullopt;
  const CQuickReminder& reminder = Get(index);
  CEvent event;
  event.name = reminder.description;
  // To the second: "in 2 hours" chosen at 10:15:30 means 12:15:30.
  event.start = now + SpanOfSetting(reminder.delay);
  // With snoozeUntil equal to start and an advance of 0, the event reminds at its start itself.
  event.snoozeUntil = event.start;
  event.advance = 0;
  event.flags |= kFlagCustomSound | kFlagRepeatPauseSet;
  event.soundWord = reminder.soundWord;
  event.repeatPause = reminder.repeatPause;
  event.soundFile = reminder.soundFile;
  event.SetType(types.FindByName(reminder.typeName), reminder.typeName);
  return event;
}

}  // namespace nv
