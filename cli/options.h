#pragma once

// The tool's command line: options of the form --name VALUE or --name=VALUE,
// switches, positional arguments, and the readers of the values they carry.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "storage/libraryfile.h"

namespace nv::cli {

// Exit statuses, as command-line tools have them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // storage error, not found, refused
inline constexpr int kExitUsage = 2;   // unknown command or option, bad value

struct OptionSpec {
  const char* name;       // "--count"
  const char* valueName;  // "N"; nullptr for a switch
  const char* help;
};

struct ParsedArguments {
  std::map<std::string, std::string> options;  // switches map to ""
  std::vector<std::string> positionals;

  [[nodiscard]] bool Has(const std::string& name) const { return options.count(name) != 0; }
  // The option's value; empty when it was not given.
  [[nodiscard]] std::string Value(const std::string& name) const;
};

// Reads `args` against `specs`. "--" ends the options; "-h" stands for
// "--help". False, with the reason in `error`, for an unknown option, a
// missing value, a value given to a switch, or an option given twice.
[[nodiscard]] bool ParseArguments(const std::vector<std::string>& args,
                                  const std::vector<OptionSpec>& specs, ParsedArguments* parsed,
                                  std::string* error);

// ---- Values -----------------------------------------------------------------

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" ("T" may stand
// for the space). `hasTime` tells whether a time was given; a date alone is
// that day at 00:00.
[[nodiscard]] bool ParseDateTimeText(const std::string& text, bool allowSeconds, DateTime* value,
                                     bool* hasTime);

// How a command names one event: its record key, or "uid:" and its event
// uid in hexadecimal, which unlike the key survives every change.
struct EventReference {
  std::uint16_t recordKey = 0;  // 0 when the uid names it
  std::uint32_t uid = 0;
};
[[nodiscard]] bool ParseEventReference(const std::string& text, EventReference* reference);

// A decimal number from `minimum` to `maximum`, nothing else.
[[nodiscard]] bool ParseNumber(const std::string& text, long minimum, long maximum, long* value);

// "mon", "monday", "Mon": the day of week, 1 = Sunday ... 7 = Saturday; 0
// when it is none.
[[nodiscard]] int ParseWeekday(const std::string& text);
// "mon,wed,fri": the weekday bits of a recurrence word (0x2 Sunday ... 0x80
// Saturday); 0 when any name is wrong.
[[nodiscard]] std::uint32_t ParseWeekdayList(const std::string& text);
// "first" ... "fourth", "last": position 0 ... 4 in the dialog's ordinal
// lists; -1 when it is none.
[[nodiscard]] int ParseOrdinal(const std::string& text);
// "may", "May", "5": the month 1 ... 12; 0 when it is none.
[[nodiscard]] int ParseMonth(const std::string& text);

}  // namespace nv::cli
