#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/event.h"
#include "core/timesetting.h"
#include "storage/eventtypes.h"
#include "storage/iconlist.h"

// The quick reminders: one-click templates on the tray menu, kept in
// "Norvant.QE0" in the program folder.
//
// File layout (integers 32-bit little-endian; strings are archive strings as
// in the types file, eventtypes.h):
//
//   1. Header, 512 bytes, zero except: offset 0 "NORVANTISQUICKEVENTS";
//      offset 21 the version (2 written; 1 and 2 read); offset 45 the count.
//   2. The 16×16 icon list (iconlist.h), one icon per quick reminder.
//   3. Each quick reminder: magic 0x43217865; delay; sound word; type name,
//      menu item, description and sound file (strings); in version 2 the
//      repeat pause.
//
// Invariants of a loaded or replaced list:
//   1. The icon list holds exactly one icon per quick reminder.
//   2. At most kMaxQuickReminders entries.
//
// The file is outside input: every count and length is checked against the
// bytes that remain, and any defect gives an empty list. There is no
// predefined list to fall back to.

namespace nv {

// The options page disables "New" at this count; the tray menu has room
// for this many command identifiers.
inline constexpr int kMaxQuickReminders = 25;

// The tray menu's command for quick reminder i is kFirstQuickReminderCommand + i.
inline constexpr int kFirstQuickReminderCommand = 32814;

inline constexpr const char* kQuickRemindersFileName = "Norvant.QE0";

// One template.
struct CQuickReminder {
  static constexpr TimeSetting kDefaultDelay = MakeTimeSetting(kUnitMinutes, 15);
  static constexpr std::uint32_t kDefaultRepeatPause = 30;  // 0:30

  TimeSetting delay = kDefaultDelay;  // how long from now the event starts
  std::uint32_t soundWord = 0;        // low 16 bits sound kind, high 16 bits repeat
  std::uint32_t repeatPause = kDefaultRepeatPause;  // minutes << 16 | seconds
  std::string typeName;
  std::string menuItem;     // the tray menu's text; the editor keeps it 1-64 characters
  std::string description;  // the event's name; the editor keeps it to 127 characters
  std::string soundFile;

  friend bool operator==(const CQuickReminder&, const CQuickReminder&) = default;
};

class CQuickReminderList {
 public:
  // Reads the file; a missing or damaged one gives an empty list, which is
  // saved. False when the program folder is unknown or that save fails.
  [[nodiscard]] bool Load();
  [[nodiscard]] bool Save() const;

  [[nodiscard]] int Count() const { return static_cast<int>(reminders_.size()); }
  [[nodiscard]] const CQuickReminder& Get(int index) const {
    return reminders_[static_cast<std::size_t>(index)];
  }
  [[nodiscard]] const std::vector<CQuickReminder>& Reminders() const { return reminders_; }
  [[nodiscard]] const IconList& Icons() const { return icons_; }

  // Takes the options page's list in its display order with one 16×16 icon
  // per entry, and saves. False, leaving the list as it was, when the icons
  // do not match the entries or there are too many; otherwise Save's result.
  [[nodiscard]] bool ReplaceAll(std::vector<CQuickReminder> reminders, IconList icons);
  // Adds one entry (the conversion of an old library; the caller saves).
  // False when the list is full or the icon is not 16×16.
  [[nodiscard]] bool Append(const CQuickReminder& reminder, const Icon& icon);

  // One item per entry in list order, commands kFirstQuickReminderCommand + index.
  [[nodiscard]] std::vector<MenuItem> MenuItems() const;

  // The event that quick reminder `index` stands for, chosen at `now`: it
  // starts after the delay and reminds then, with the template's sound.
  // Nothing for an index beyond the list. Storing it is the caller's
  // (CEventList::Add).
  [[nodiscard]] std::optional<CEvent> MakeEvent(int index, const DateTime& now,
                                                const CEventTypeList& types) const;

 private:
  std::vector<CQuickReminder> reminders_;
  IconList icons_{IconList::kSmall};
};

}  // namespace nv
