/*
 * Converts the add command's recurrence options into the fields the recurrence dialog would hold.
 * PatternFromOptions accepts at most one pattern option, checks each companion option against it,
 * and refuses --end or --age for an event that does not recur. It then starts from the event's
 * prefilled fields and lets FillPattern overwrite only what the options give. Intervals and days
 * stay as typed text; only weekday, ordinal and month names and the end date are parsed here.
 * OptionOfField maps a field the dialog's rules refuse back to the option that set it.
 */
#include "cli/patternoptions.h"

#include <vector>

#include "core/recurrence.h"

namespace nv::cli {
namespace {

constexpr const char* kDaily = "--daily";
constexpr const char* kWeekly = "--weekly";
constexpr const char* kMonthlyDay = "--monthly-day";
constexpr const char* kMonthlyNth = "--monthly-nth";
constexpr const char* kYearly = "--yearly";
constexpr const char* kYearlyNth = "--yearly-nth";
// This order decides which pattern is named first in the "not both" error.
constexpr const char* kPatternOptions[] = {kDaily, kWeekly, kMonthlyDay, kMonthlyNth, kYearly, kYearlyNth};

// Options that only mean something beside one of the patterns.
struct Companion {
  const char* option;
  std::vector<const char*> patterns;
};
// Each companion lists the patterns it may accompany; --every, for one, fits both monthly
// patterns.
const Companion kCompanions[] = {
    {"--on", {kWeekly}},
    {"--every", {kMonthlyDay, kMonthlyNth}},
    {"--weekday", {kMonthlyNth, kYearlyNth}},
    {"--month", {kYearlyNth}},
};

// The interval of the monthly patterns when --every is not given.
constexpr const char* kEveryMonth = "1";

// With no pattern, any companion given fails, since a null pattern fits nothing: --on alone gives
// "--on does not go with an event without a pattern".
bool CheckCompanions(const ParsedArguments& args, const char* pattern, std::string* error) {
  for (const Companion& companion : kCompanions) {
    if (!args.Has(companion.option)) continue;
    bool fits = false;
    for (const char* allowed : companion.patterns) fits = fits || (pattern != nullptr && std::string(pattern) == allowed);
    if (!fits) {
      *error = std::string(companion.option) + " does not go with " +
               (pattern != nullptr ? pattern : "an event without a pattern");
      return false;
    }
  }
  return true;
}

bool ReadWeekday(const ParsedArguments& args, int* position, std::string* error) {
  if (!args.Has("--weekday")) return true;  // the start's, as prefilled
  // ParseWeekday yields 0 for an unknown name. What gets stored is the WeekPositionOf result, not
  // the parsed day.
  const int day = ParseWeekday(args.Value("--weekday"));
  if (day == 0) {
    *error = "unknown weekday '" + args.Value("--weekday") + "'";
    return false;
  }
  *position = WeekPositionOf(day);
  return true;
}

bool ReadOrdinal(const ParsedArguments& args, const char* option, int* ordinal, std::string* error) {
  *ordinal = ParseOrdinal(args.Value(option));
  // A negative result means the name was not recognised; anything from 0 up is kept.
  if (*ordinal >= 0) return true;
  *error = "unknown ordinal '" + args.Value(option) + "' (first, second, third, fourth, last)";
  return false;
}

std::string EveryOrOne(const ParsedArguments& args) {
  return args.Has("--every") ? args.Value("--every") : std::string(kEveryMonth);
}

bool FillPattern(const ParsedArguments& args, const char* pattern, RecurrenceDialogFields& fields,
                 std::string* error) {
  // This is the pattern option's own argument: the interval for --daily and --weekly, the day for
  // --monthly-day, the ordinal name for the -nth patterns. --yearly does not read it, so its month
  // and day stay as prefilled from the start.
  const std::string value = args.Value(pattern);
  const std::string name(pattern);
  if (name == kDaily) {
    fields.kind = RecurrenceKind::kDaily;
    fields.dailyInterval = value;
  } else if (name == kWeekly) {
    fields.kind = RecurrenceKind::kWeekly;
    fields.weeklyInterval = value;
    if (args.Has("--on")) {
      // A zero bit set means some name was unknown. Without --on, the prefilled weekdays stay.
      fields.weekdayBits = ParseWeekdayList(args.Value("--on"));
      if (fields.weekdayBits == 0) {
        *error = "unknown weekday in --on '" + args.Value("--on") + "'";
        return false;
      }
    }
  } else if (name == kMonthlyDay) {
    fields.kind = RecurrenceKind::kMonthly;
    fields.monthlyVariant = MonthlyVariant::kDayOfMonth;
    fields.monthlyDay = value;
    fields.monthlyDayInterval = EveryOrOne(args);
  } else if (name == kMonthlyNth) {
    fields.kind = RecurrenceKind::kMonthly;
    fields.monthlyVariant = MonthlyVariant::kOrdinalWeekday;
    fields.monthlyOrdinalInterval = EveryOrOne(args);
    // The weekday is read only if the ordinal parsed, so error holds the first failure.
    return ReadOrdinal(args, kMonthlyNth, &fields.monthlyOrdinal, error) &&
           ReadWeekday(args, &fields.monthlyWeekday, error);
  } else if (name == kYearly) {
    fields.kind = RecurrenceKind::kYearly;
    fields.yearlyVariant = YearlyVariant::kMonthAndDay;
  } else {
    fields.kind = RecurrenceKind::kYearly;
    fields.yearlyVariant = YearlyVariant::kOrdinalWeekday;
    if (args.Has("--month")) {
      const int month = ParseMonth(args.Value("--month"));
      if (month == 0) {
        *error = "unknown month '" + args.Value("--month") + "'";
        return false;
      }
      // ParseMonth counts from 1, with 0 for unknown; the field stores one less.
      fields.yearlyOrdinalMonth = month - 1;
    }
    return ReadOrdinal(args, kYearlyNth, &fields.yearlyOrdinal, error) &&
           ReadWeekday(args, &fields.yearlyWeekday, error);
  }
  return true;
}

}  // namespace

bool PatternFromOptions(const ParsedArguments& args, const CEvent& event, PatternRequest* request,
                        std::string* error) {
  const char* pattern = nullptr;
  for (const char* option : kPatternOptions) {
    if (!args.Has(option)) continue;
    if (pattern != nullptr) {
      *error = std::string("give one pattern at most, not both ") + pattern + " and " + option;
      return false;
    }
    pattern = option;
  }
  if (!CheckCompanions(args, pattern, error)) return false;

  // An event that already recurs may take --end or --age without a new pattern option.
  const bool recurs = pattern != nullptr || event.Has(kFlagRecurring);
  const bool wantsEnd = args.Has("--end");
  if (!recurs && (wantsEnd || args.Has("--age"))) {
    *error = std::string(wantsEnd ? "--end" : "--age") + " needs a recurrence pattern";
    return false;
  }
  request->given = pattern != nullptr || wantsEnd || args.Has("--age");
  RecurrenceDialogFields& fields = request->fields;
  // Fields restart from the event each call; a pattern option then overwrites its part.
  fields = InitialRecurrenceFields(event, false);
  if (pattern != nullptr && !FillPattern(args, pattern, fields, error)) return false;

  // Checked after FillPattern so the kind may come from the event: --age alone on an event that
  // already repeats yearly passes.
  if (args.Has("--age") && fields.kind != RecurrenceKind::kYearly) {
    *error = "--age applies to yearly patterns only";
    return false;
  }
  // Without --age this clears any age setting the prefilled fields carried.
  fields.calculateAge = args.Has("--age");
  if (wantsEnd) {
    bool hasTime = false;
    // An end with a time part is refused, as is any text that is no date.
    if (!ParseDateTimeText(args.Value("--end"), false, &fields.endDate, &hasTime) || hasTime) {
      *error = "bad --end '" + args.Value("--end") + "' (YYYY-MM-DD)";
      return false;
    }
    fields.endsOnDate = true;
  }
  return true;
}

// Fields not listed, and kNone, map to an empty string.
const char* OptionOfField(RecurrenceField field) {
  switch (field) {
    case RecurrenceField::kDailyInterval:
      return kDaily;
    case RecurrenceField::kWeeklyInterval:
      return kWeekly;
    case RecurrenceField::kWeekdayBoxes:
      return "--on";
    case RecurrenceField::kMonthlyDay:
      return kMonthlyDay;
    case RecurrenceField::kMonthlyDayInterval:
    case RecurrenceField::kMonthlyOrdinalInterval:
      return "--every";
    case RecurrenceField::kMonthlyOrdinal:
      return kMonthlyNth;
    case RecurrenceField::kMonthlyWeekday:
    case RecurrenceField::kYearlyWeekday:
      return "--weekday";
    case RecurrenceField::kYearlyOrdinal:
      return kYearlyNth;
    case RecurrenceField::kYearlyOrdinalMonth:
      return "--month";
    case RecurrenceField::kEndDate:
      return "--end";
    // These fields are prefilled from the event's start, so --start is the option that set them.
    case RecurrenceField::kStartDate:
    case RecurrenceField::kStartTime:
    case RecurrenceField::kYearlyMonth:
    case RecurrenceField::kYearlyDay:
      return "--start";
    case RecurrenceField::kNone:
      break;
  }
  return "";
}

}  // namespace nv::cli
