#pragma once

#include <string>

namespace nv::platform {

// Calendar facts and names of the user's locale.
class LocaleInfo {
 public:
  virtual ~LocaleInfo() = default;

  // 0 = Monday ... 6 = Sunday.
  [[nodiscard]] virtual int FirstDayOfWeek() const = 0;
  // 0 = the week holding 1 January, 1 = the first full week,
  // 2 = the first week with four days in the new year.
  [[nodiscard]] virtual int FirstWeekOfYear() const = 0;
  // dayOfWeek: 1 = Sunday ... 7 = Saturday.
  [[nodiscard]] virtual std::string DayName(int dayOfWeek, bool abbreviated) const = 0;
  // month: 1 ... 12.
  [[nodiscard]] virtual std::string MonthName(int month, bool abbreviated) const = 0;
};

}  // namespace nv::platform
