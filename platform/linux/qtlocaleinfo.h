#pragma once

#include "platform/api/localeinfo.h"

namespace nv::platform {

// The user's locale: the first day of the week and the names come from
// QLocale::system(); the first-week-of-year rule, which Qt does not carry,
// from the C library's LC_TIME data of the same locale, or when that is
// missing from the rule of thumb that Monday-first Europe counts ISO weeks.
class QtLocaleInfo : public LocaleInfo {
 public:
  [[nodiscard]] int FirstDayOfWeek() const override;
  [[nodiscard]] int FirstWeekOfYear() const override;
  // Stand-alone (nominative) names, as a calendar heading shows them, UTF-8.
  [[nodiscard]] std::string DayName(int dayOfWeek, bool abbreviated) const override;
  [[nodiscard]] std::string MonthName(int month, bool abbreviated) const override;
};

}  // namespace nv::platform
