/*
 * Answers locale queries with fixed English day and month names, and with first-day and first-week
 * values that a test assigns directly through the public fields.
 */
#pragma once

#include "platform/api/localeinfo.h"

namespace nv::testing {

// An English locale with settable calendar facts.
class FakeLocale : public platform::LocaleInfo {
 public:
  [[nodiscard]] int FirstDayOfWeek() const override { return firstDayOfWeek; }
  [[nodiscard]] int FirstWeekOfYear() const override { return firstWeekOfYear; }
  [[nodiscard]] std::string DayName(int dayOfWeek, bool abbreviated) const override {
    static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    // Days run from 1 to 7 starting at Sunday; any other number gives an empty string instead of
    // reading past the table.
    if (dayOfWeek < 1 || dayOfWeek > 7) return {};
    std::string name = kNames[dayOfWeek - 1];
    // The abbreviation is the first three letters, e.g. 2 with abbreviated set gives "Mon".
    return abbreviated ? name.substr(0, 3) : name;
  }
  [[nodiscard]] std::string MonthName(int month, bool abbreviated) const override {
    static const char* const kNames[] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
    if (month < 1 || month > 12) return {};
    std::string name = kNames[month - 1];
    return abbreviated ? name.substr(0, 3) : name;
  }

  int firstDayOfWeek = 0;
  int firstWeekOfYear = 0;
};

}  // namespace nv::testing
