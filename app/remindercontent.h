#pragma once

// What a reminder window shows and offers for one event at the moment it
// opens: the occurrence it refers to, the title with its overdue or
// days-ahead note, the name line, the time limit, the snooze amount offered
// and the sound to play. Kept apart from the widget so the rules can be read
// and tested without a window.

#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/timesetting.h"

namespace nv {

class CEvent;

// A sound setting as events and types carry it.
struct SoundSetting {
  std::uint32_t soundWord = 0;  // low 16 bits kind, high 16 bits 1 = repeat
  std::string soundFile;
  std::uint32_t repeatPause = 0;  // minutes << 16 | seconds

  [[nodiscard]] std::uint32_t Kind() const { return soundWord & 0xFFFF; }
  [[nodiscard]] bool Repeats() const { return (soundWord >> 16) != 0; }
  // Milliseconds between the end of one play and the next; 0 plays once.
  [[nodiscard]] int RepeatDelayMs() const;
};

// What the window needs to know besides the event.
struct ReminderContext {
  DateTime now;
  DateTime horizon;  // of the due set the event came from
  bool rememberSnoozePeriod = false;
  TimeSetting defaultSnooze = MakeTimeSetting(kUnitMinutes, 5);
  // The sound of the event's type (or of the undefined type), used unless
  // the event has a sound of its own.
  SoundSetting typeSound;
};

struct ReminderContent {
  DateTime occurrence;
  // The end of the occurrence when the window closes itself once it has
  // passed ("don't show the reminder when the time is over"); zero otherwise.
  DateTime timeLimit;
  std::string title;     // type name, " - ", the occurrence, the note
  std::string nameLine;  // the name, with the age of a yearly event
  // "before start" makes sense only with time left before the occurrence.
  bool beforeStartAllowed = false;
  TimeSetting offeredSnooze = 0;
  SoundSetting sound;
  bool recurring = false;
};

// The note after the title: " [ overdue ]" once the occurrence has ended,
// " [ 1 day more ]" / " [ %d days more ]" for an occurrence on a later
// calendar day, else nothing.
[[nodiscard]] std::string OccurrenceNote(const DateTime& occurrence, TimeSetting duration,
                                         const DateTime& now);
// Whole minutes left before the occurrence, counted from a little before
// now (see the .cpp); 0 or less when it has begun.
[[nodiscard]] long MinutesAhead(const DateTime& occurrence, const DateTime& now);
// Calendar days from now to the occurrence's day.
[[nodiscard]] long CalendarDaysAhead(const DateTime& occurrence, const DateTime& now);

// The snooze amount the window offers first.
[[nodiscard]] TimeSetting OfferedSnooze(const CEvent& event, bool rememberSnoozePeriod,
                                        TimeSetting defaultSnooze);
// The amounts of the snooze list, shortest first.
[[nodiscard]] const std::vector<TimeSetting>& StandardSnoozeAmounts();

// The event's own sound when it has one, else its type's.
[[nodiscard]] SoundSetting ReminderSound(const CEvent& event, const SoundSetting& typeSound);

// Whether reminder sounds may play at `now`: sound is on and, with the
// "play sounds only between" option, the time of day lies in the packed
// window (byte 1 hour, byte 0 minute of the first time; bytes 3 and 2 of
// the second), both ends included; a window whose first time is later than
// its second runs over midnight.
[[nodiscard]] bool SoundMayPlay(bool soundEnabled, bool onlyInWindow, std::uint32_t window,
                                const DateTime& now);

// The window size word stored with a snooze: 0 while the window keeps its
// design size, else height << 16 | width.
[[nodiscard]] std::uint32_t WindowSizeWord(int width, int height, int designWidth,
                                           int designHeight);

// "Type - weekday date time": the title for the occurrence (or, in the
// editor's size-setting preview, the time now) at `when`.
[[nodiscard]] std::string ReminderTitleAt(const CEvent& event, const DateTime& when);

// Everything the window shows, for an event opened at context.now.
[[nodiscard]] ReminderContent FillReminder(const CEvent& event, const ReminderContext& context);

}  // namespace nv
