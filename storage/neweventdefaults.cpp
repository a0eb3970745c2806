#include "storage/neweventdefaults.h"

#include <cstdint>

#include "core/recurrence.h"
#include "storage/eventtypes.h"

namespace nv {

namespace {

// Types marked yearly (birthdays, anniversaries) give events that come back
// on the same day every year.
constexpr std::uint32_t kYearlyOnTheDay = kKindYearly | kVariantFixed;
constexpr std::uint32_t kEveryYear = 1;

const DateTimeSpan kOneMinute(0, 0, 1, 0);

// The time of day a new event of `type` starts at, on `date`.
DateTime StartOnDate(const CEventType* type, const DateTime& date, const DateTime& now) {
  if (type != nullptr && type->Has(kTypeFlagDefaultTime)) {
    // Hours in the high half, minutes in the low; a value a hand-edited
    // types file put out of range falls back to the plain start.
    const DateTime atDefault(date.Year(), date.Month(), date.Day(),
                             static_cast<int>(type->defaultTime >> 16),
                             static_cast<int>(type->defaultTime & 0xFFFF));
    if (atDefault.IsValid()) return atDefault;
  }
  const DateTime time = DateTime(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute()) + kOneMinute;
  return DateTime(date.Year(), date.Month(), date.Day(), time.Hour(), time.Minute());
}

void TakeTypeDefaults(CEvent& event, const CEventType& type, int typeIndex) {
  event.SetType(typeIndex, type.name);
  if (type.Has(kTypeFlagSkipWhenOver)) event.SetFlag(kFlagSkipWhenOver, true);
  event.duration = type.duration;
  event.advance = type.advance;
  event.soundWord = type.soundWord;
  event.soundFile = type.soundFile;
  if (type.Has(kTypeFlagYearly)) event.SetRecurrence(kYearlyOnTheDay, MakeIntervalWord(0, kEveryYear));
}

}  // namespace

CEvent BuildNewEventOfType(const CEventTypeList& types, int typeIndex, const DateTime& date,
                           const DateTime& now) {
  // -1 asks for the default type; it stays -1 only in an empty catalogue.
  if (typeIndex < 0) typeIndex = types.DefaultIndex();
  const CEventType* type =
      typeIndex >= 0 && typeIndex < types.Count() ? &types.Get(typeIndex) : nullptr;

  CEvent event;
  event.start = StartOnDate(type, date, now);
  if (type != nullptr) TakeTypeDefaults(event, *type, typeIndex);
  return event;
}

}  // namespace nv
