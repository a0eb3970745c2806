#pragma once

// How the tool shows one event: its next reminder, its fields as text lines
// and as a JSON object.

#include <cstdio>

#include "cli/output.h"
#include "core/datetime.h"
#include "core/event.h"

namespace nv::cli {

enum class ReminderState {
  kDue,       // due now (an overdue reminder included); time = its reminder time
  kPending,   // comes later; time = when
  kAccepted,  // a one-time event that is done
  kDisabled,
  kEnded,     // every remaining occurrence lies after the end date
  kNone,      // the pattern yields no further occurrence
};

struct NextReminder {
  ReminderState state = ReminderState::kNone;
  DateTime time;  // for kDue and kPending
};

// The reminder that is due at `now` or, when none is, the next one to come.
// The last-work-day shift of "Check week-end events" is not applied to
// reminders still ahead.
[[nodiscard]] NextReminder NextReminderOf(const CEvent& event, const DateTime& now);
// "2024-05-06 09:50", "due since 2024-05-06 09:50", "accepted", ...
[[nodiscard]] std::string NextReminderText(const NextReminder& next);
// "due", "pending", "accepted", "disabled", "ended", "none".
[[nodiscard]] const char* ReminderStateName(ReminderState state);

// Every field worth showing, one "name: value" line each.
void PrintEventDetails(std::FILE* out, const CEvent& event, const DateTime& now);
// The event as a JSON object (the same for list and show).
void WriteEventJson(JsonWriter& json, const CEvent& event, const DateTime& now);

}  // namespace nv::cli
