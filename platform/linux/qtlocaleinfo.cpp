#include "platform/linux/qtlocaleinfo.h"

#include <langinfo.h>
#include <locale.h>

#include <QLocale>
#include <cstring>

namespace nv::platform {
namespace {

// Our first-week-of-year values (see LocaleInfo).
constexpr int kWeekOfJanuary1 = 0;
constexpr int kFirstFullWeek = 1;
constexpr int kFirstFourDayWeek = 2;

// The minimal number of days of the first week in the C library's LC_TIME
// data for the locale the environment selects; 0 when there is none.
// The C and POSIX locales are left out: they carry ISO-like week data
// without being anybody's choice.
int LocaleMinimalFirstWeekDays() {
  const locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return 0;
  int days = 0;
  const char* name = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale);
  const bool isPlainC = name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
                        std::strncmp(name, "C.", 2) == 0;
  if (!isPlainC) days = static_cast<unsigned char>(nl_langinfo_l(_NL_TIME_WEEK_1STWEEK, locale)[0]);
  freelocale(locale);
  return days;
}

// The first-week value for a locale whose first week of the year must hold
// at least `minimalDays` days: 4 is the ISO 8601 rule, 7 a full week,
// anything else (1 in most locales) the week of 1 January.
int FirstWeekFromMinimalDays(int minimalDays) {
  constexpr int kIsoMinimalDays = 4;
  constexpr int kDaysPerWeek = 7;
  if (minimalDays == kIsoMinimalDays) return kFirstFourDayWeek;
  if (minimalDays == kDaysPerWeek) return kFirstFullWeek;
  return kWeekOfJanuary1;
}

bool IsEuropean(QLocale::Territory territory) {
  static constexpr QLocale::Territory kEurope[] = {
      QLocale::AlandIslands, QLocale::Albania, QLocale::Andorra, QLocale::Austria, QLocale::Belarus,
      QLocale::Belgium, QLocale::BosniaAndHerzegovina, QLocale::Bulgaria, QLocale::Croatia, QLocale::Cyprus,
      QLocale::Czechia, QLocale::Denmark, QLocale::Estonia, QLocale::FaroeIslands, QLocale::Finland,
      QLocale::France, QLocale::Germany, QLocale::Gibraltar, QLocale::Greece, QLocale::Guernsey,
      QLocale::Hungary, QLocale::Iceland, QLocale::Ireland, QLocale::IsleOfMan, QLocale::Italy, QLocale::Jersey,
      QLocale::Kosovo, QLocale::Latvia, QLocale::Liechtenstein, QLocale::Lithuania, QLocale::Luxembourg,
      QLocale::Malta, QLocale::Moldova, QLocale::Monaco, QLocale::Montenegro, QLocale::Netherlands,
      QLocale::Macedonia, QLocale::Norway, QLocale::Poland, QLocale::Portugal, QLocale::Romania,
      QLocale::Russia, QLocale::SanMarino, QLocale::Serbia, QLocale::Slovakia, QLocale::Slovenia,
      QLocale::Spain, QLocale::SvalbardAndJanMayen, QLocale::Sweden, QLocale::Switzerland, QLocale::Ukraine,
      QLocale::UnitedKingdom, QLocale::VaticanCity,
  };
  for (QLocale::Territory european : kEurope) {
    if (territory == european) return true;
  }
  return false;
}

}  // namespace

int QtLocaleInfo::FirstDayOfWeek() const {
  // Qt numbers Monday 1 ... Sunday 7; ours run Monday 0 ... Sunday 6.
  return static_cast<int>(QLocale::system().firstDayOfWeek()) - 1;
}

int QtLocaleInfo::FirstWeekOfYear() const {
  if (const int minimalDays = LocaleMinimalFirstWeekDays(); minimalDays > 0) {
    return FirstWeekFromMinimalDays(minimalDays);
  }
  // The C library has no data for this locale (not generated on this
  // machine, or plain C): European countries that start the week on Monday
  // number their weeks by ISO 8601.
  const QLocale locale = QLocale::system();
  const bool iso = locale.firstDayOfWeek() == Qt::Monday && IsEuropean(locale.territory());
  return iso ? kFirstFourDayWeek : kWeekOfJanuary1;
}

std::string QtLocaleInfo::DayName(int dayOfWeek, bool abbreviated) const {
  if (dayOfWeek < 1 || dayOfWeek > 7) return {};
  const int qtDay = dayOfWeek == 1 ? 7 : dayOfWeek - 1;  // Sunday is Qt's day 7
  const auto format = abbreviated ? QLocale::ShortFormat : QLocale::LongFormat;
  return QLocale::system().standaloneDayName(qtDay, format).toStdString();
}

std::string QtLocaleInfo::MonthName(int month, bool abbreviated) const {
  if (month < 1 || month > 12) return {};
  const auto format = abbreviated ? QLocale::ShortFormat : QLocale::LongFormat;
  return QLocale::system().standaloneMonthName(month, format).toStdString();
}

}  // namespace nv::platform
