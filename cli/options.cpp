/*
 * Parses the command line and the values its options carry. ParseArguments walks the words once,
 * sorting them into positionals and options looked up in the given specs. The value readers turn
 * option texts into dates, event references, numbers, weekdays, ordinals and months. Weekday,
 * month and ordinal names match in any letter case, either in full or by a prefix of at least
 * three letters.
 */
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace nv::cli {
namespace {

// Names are matched in full or by this many leading letters ("wed",
// "sept" and "september" all work).
constexpr std::size_t kShortestNamePrefix = 3;

constexpr const char* kWeekdayNames[] = {"sunday",   "monday", "tuesday", "wednesday",
                                         "thursday", "friday", "saturday"};
constexpr const char* kMonthNames[] = {"january", "february", "march",     "april",
                                       "may",     "june",     "july",      "august",
                                       "september", "october", "november", "december"};
constexpr const char* kOrdinalNames[] = {"first", "second", "third", "fourth", "last"};

constexpr const char* kUidPrefix = "uid:";
constexpr std::size_t kUidDigits = 8;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool MatchesName(const std::string& typed, const char* name) {
  const std::string lower = Lower(typed);
  const std::string full(name);
  if (lower == full) return true;
  // A prefix shorter than three letters matches only when it is the whole name: "ju" matches
  // neither june nor july, "jun" matches june, and "may" matches because it is the full name.
  return lower.size() >= kShortestNamePrefix && full.compare(0, lower.size(), lower) == 0;
}

template <std::size_t N>
int FindName(const std::string& typed, const char* const (&names)[N]) {
  // The first match in table order wins; since the three-letter prefixes in each table all differ,
  // any accepted prefix matches at most one name.
  for (std::size_t i = 0; i < N; ++i) {
    if (MatchesName(typed, names[i])) return static_cast<int>(i);
  }
  return -1;
}

const OptionSpec* FindSpec(const std::vector<OptionSpec>& specs, const std::string& name) {
  for (const OptionSpec& spec : specs) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Reads exactly `width` digits at text[*at] and moves past them.
bool ReadField(const std::string& text, std::size_t* at, std::size_t width, int* value) {
  // Checked before substr, so a text that is too short fails instead of giving fewer digits.
  if (*at + width > text.size()) return false;
  const std::string digits = text.substr(*at, width);
  // AllDigits rejects signs and spaces, which stoi would otherwise accept.
  if (!AllDigits(digits)) return false;
  *value = std::stoi(digits);
  *at += width;
  return true;
}

bool ReadSeparator(const std::string& text, std::size_t* at, const char* allowed) {
  if (*at >= text.size() || std::string(allowed).find(text[*at]) == std::string::npos) {
    return false;
  }
  ++*at;
  return true;
}

}  // namespace

std::string ParsedArguments::Value(const std::string& name) const {
  const auto found = options.find(name);
  return found != options.end() ? found->second : std::string();
}

bool ParseArguments(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                    ParsedArguments* parsed, std::string* error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" or any word that does not start with "-" is positional, and so is every word
    // after "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed->positionals.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // The name stops at the first "=", so "--count=5" looks up "--count"; "-h" is mapped to
    // "--help" only when it is the whole word.
    std::string name = arg == "-h" ? std::string("--help") : arg.substr(0, equals);
    const OptionSpec* spec = FindSpec(specs, name);
    if (spec == nullptr) {
      *error = "unknown option '" + name + "'";
      return false;
    }
    if (parsed->Has(name)) {
      *error = "option '" + name + "' given twice";
      return false;
    }
    std::string value;
    if (spec->valueName == nullptr) {
      if (equals != std::string::npos) {
        *error = "option '" + name + "' takes no value";
        return false;
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken as the value even when it starts with "-", so "--count -1" gives
      // "-1".
      value = args[++i];
    } else {
      *error = "option '" + name + "' needs a value (" + spec->valueName + ")";
      return false;
    }
    parsed->options[name] = value;
  }
  return true;
}

bool ParseDateTimeText(const std::string& text, bool allowSeconds, DateTime* value,
                       bool* hasTime) {
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadField(text, &at, 4, &year) || !ReadSeparator(text, &at, "-") ||
      !ReadField(text, &at, 2, &month) || !ReadSeparator(text, &at, "-") ||
      !ReadField(text, &at, 2, &day)) {
    return false;
  }
  *hasTime = at < text.size();
  if (*hasTime) {
    if (!ReadSeparator(text, &at, " T") || !ReadField(text, &at, 2, &hour) ||
        !ReadSeparator(text, &at, ":") || !ReadField(text, &at, 2, &minute)) {
      return false;
    }
    // Seconds are read only when allowSeconds is set; otherwise any text after HH:MM makes the
    // parse fail.
    if (at < text.size() && (!allowSeconds || !ReadSeparator(text, &at, ":") ||
                             !ReadField(text, &at, 2, &second))) {
      return false;
    }
    if (at != text.size()) return false;
  }
  DateTime parsed;
  // The fields here are checked only for their digit count; whether month, day, hour and the rest
  // are in range is left to Set.
  if (!parsed.Set(year, month, day, hour, minute, second)) return false;
  *value = parsed;
  return true;
}

bool ParseEventReference(const std::string& text, EventReference* reference) {
  const std::string lower = Lower(text);
  const std::size_t prefix = std::char_traits<char>::length(kUidPrefix);
  // The text was lowered first, so the prefix matches in any case: "UID:1A2B" gives uid 0x1a2b.
  if (lower.compare(0, prefix, kUidPrefix) == 0) {
    const std::string hex = lower.substr(prefix);
    // At most eight hex digits keep the value within 32 bits, so the cast after stoul loses
    // nothing.
    if (hex.empty() || hex.size() > kUidDigits ||
        !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
      return false;
    }
    *reference = EventReference{0, static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16))};
    // A uid of 0 is refused, so a reference with record key 0 always carries a nonzero uid.
    return reference->uid != 0;
  }
  long key = 0;
  // Record keys are block numbers of the library file.
  if (!ParseNumber(text, kFirstBlock, kLastBlock, &key)) return false;
  *reference = EventReference{static_cast<std::uint16_t>(key), 0};
  return true;
}

bool ParseNumber(const std::string& text, long minimum, long maximum, long* value) {
  // Longer texts cannot be in any range the tool asks for, and stol would throw.
  constexpr std::size_t kMaxDigits = 9;
  if (!AllDigits(text) || text.size() > kMaxDigits) return false;
  const long parsed = std::stol(text);
  if (parsed < minimum || parsed > maximum) return false;
  *value = parsed;
  return true;
}

// FindName's -1 for no match becomes 0, and index 0 (sunday) becomes 1.
int ParseWeekday(const std::string& text) { return FindName(text, kWeekdayNames) + 1; }

std::uint32_t ParseWeekdayList(const std::string& text) {
  std::uint32_t bits = 0;
  std::size_t begin = 0;
  // The loop also runs when begin equals the size, so an empty text or a trailing comma yields an
  // empty name, which matches nothing and returns 0.
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const int day = ParseWeekday(text.substr(begin, comma - begin));
    if (day == 0) return 0;
    // Day d sets bit d, so Sunday (1) gives 0x2 and Saturday (7) gives 0x80; a repeated day sets
    // the same bit again.
    bits |= 1u << day;
    begin = comma + 1;
  }
  return bits;
}

int ParseOrdinal(const std::string& text) { return FindName(text, kOrdinalNames); }

int ParseMonth(const std::string& text) {
  long number = 0;
  // Digits are tried first, so "5" is May; a name that matches nothing gives FindName's -1 plus
  // one, which is 0.
  if (ParseNumber(text, 1, 12, &number)) return static_cast<int>(number);
  return FindName(text, kMonthNames) + 1;
}

}  // namespace nv::cli
