#pragma once

// add's recurrence options, turned into what the recurrence dialog's
// controls would hold, so that the dialog's own rules check them.

#include <string>

#include "cli/options.h"
#include "core/event.h"
#include "core/recurrencevalidation.h"

namespace nv::cli {

struct PatternRequest {
  // A pattern option, --end or --age was given: the fields must pass the
  // dialog's rules and then replace the event's pattern.
  bool given = false;
  RecurrenceDialogFields fields;
};

// Reads the pattern options against `event`, whose start (and any pattern
// its type gave it) is already set: what the options leave open comes from
// the event, as the dialog prefills it. False, with the reason in `error`,
// for options that do not go together or a name that is no weekday, ordinal
// or month. The numbers go through as typed: the dialog's rules judge them.
[[nodiscard]] bool PatternFromOptions(const ParsedArguments& args, const CEvent& event,
                                      PatternRequest* request, std::string* error);

// The option that set the control the dialog's rules refused.
[[nodiscard]] const char* OptionOfField(RecurrenceField field);

}  // namespace nv::cli
