#pragma once

// Command numbers. They are the numbers of the texts that describe the
// commands, shared by the tray menu, the main window's menus, the hot keys
// and the local socket, and they travel between program copies, so they
// never change.

namespace nv::cmd {

// ---- Frame commands (tray menu, hot keys, a second program start) ---------

inline constexpr int kNewEvent = 32771;            // "Create a new event"
inline constexpr int kShowList = 32772;            // "&Restore": open or raise the main window
inline constexpr int kLockWindowPosition = 32774;  // desktop clock position lock ("LW")
inline constexpr int kSynchronizeNow = 32785;
inline constexpr int kCustomizeQuickReminders = 32813;
inline constexpr int kFirstQuickReminder = 32814;  // quick reminder i = id - 32814
inline constexpr int kLastQuickReminder = 32838;   // 25 quick reminders at most
inline constexpr int kWebSite = 32841;
inline constexpr int kPreferences = 32843;
inline constexpr int kToggleReminders = 32847;     // "&Enable Norvantis"
inline constexpr int kStopwatch = 32852;
inline constexpr int kCustomizeTypes = 32861;
inline constexpr int kNewEventOfDefaultType = 32862;
inline constexpr int kFirstNewEventOfType = 32863;  // type i = id - 32863
inline constexpr int kLastNewEventOfType = 32912;   // 50 types at most
inline constexpr int kCountdown = 32974;
inline constexpr int kDisableSound = 32977;
inline constexpr int kEnableSound = 32978;
inline constexpr int kSendFeedback = 33095;
inline constexpr int kNewsletter = 33096;
inline constexpr int kMinimizeAllReminders = 33097;
inline constexpr int kRestoreAllReminders = 33098;

// ---- Application commands ------------------------------------------------

inline constexpr int kPageSetup = 57606;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;         // also what "-uninstall" sends to the running copy
inline constexpr int kHelpTopics = 57667;
inline constexpr int kHelpContents = 57670;

// ---- Main window list views (the stored list view mode 0..3) ---------------

inline constexpr int kViewDay = 32787;
inline constexpr int kViewWeek = 32777;
inline constexpr int kViewMonth = 32776;
inline constexpr int kViewAll = 32778;

// ---- Hot key identifiers (hot key n has identifier 124 + n) ----------------

inline constexpr int kHotKeyShowList = 125;
inline constexpr int kHotKeyTrayCalendar = 126;
inline constexpr int kHotKeyNewEvent = 127;
inline constexpr int kHotKeyMinimizeRestoreAll = 128;  // "HKMA"
inline constexpr int kHotKeyStopwatch = 129;           // "HKSW"
inline constexpr int kHotKeyCountdown = 130;           // "HKCD"
inline constexpr int kHotKeyCount = 6;

// ---- Reminder window buttons ------------------------------------------------

inline constexpr int kReminderAccept = 1057;
inline constexpr int kReminderSnooze = 1053;
inline constexpr int kReminderDelete = 1059;
inline constexpr int kReminderOpen = 1058;

// ---- Reminder window system menu -------------------------------------------

inline constexpr int kSysAccept = 32848;         // posts kReminderAccept
inline constexpr int kSysDelete = 32864;         // posts kReminderDelete
inline constexpr int kSysStopSound = 32800;      // "St&op repetition of sound"
inline constexpr int kSysCollapseExpand = 32832;
inline constexpr int kSysAlwaysOnTop = 32816;
// Sent by the frame to every reminder window when sound is switched off.
inline constexpr int kSysStopSoundFromFrame = 0x8020;

// ---- Event transfer from other programs ------------------------------------

// The data identifier of an event transfer block on the local socket.
inline constexpr unsigned kEventTransferDataId = 0x034A424F;

[[nodiscard]] constexpr bool IsQuickReminder(int id) {
  return id >= kFirstQuickReminder && id <= kLastQuickReminder;
}
[[nodiscard]] constexpr bool IsNewEventOfType(int id) {
  return id >= kNewEventOfDefaultType && id <= kLastNewEventOfType;
}

}  // namespace nv::cmd
