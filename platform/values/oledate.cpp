#include "values/oledate.h"

#include <cmath>

namespace values {

namespace {
constexpr int kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days before each month in a common year.
constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Day number counted from 1 January of year 0 of the proleptic Gregorian
// calendar such that 30 December 1899 is day 693959.
long DayNumber(int year, int month, int day) {
  long n = static_cast<long>(year) * 365 + year / 4 - year / 100 + year / 400 + kDaysBefore[month] + day;
  if (month <= 2 && IsLeapYear(year)) --n;
  return n;
}
constexpr long kEpoch = 693959;
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  if (month == 2 && IsLeapYear(year)) return 29;
  return kMonthDays[month];
}

std::optional<double> OleDateFrom(int year, int month, int day, int hour, int minute, int second) {
  if (year < 0 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const double days = static_cast<double>(DayNumber(year, month, day) - kEpoch);
  const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return days < 0 ? days - fraction : days + fraction;
}

CivilDate CivilFromDays(long long day) {
  // The usual era arithmetic on days since 1 March of year 0; DayNumber puts
  // 1 January of year 0 at 0 and 1 March of year 0 at 60.
  const long long z = day + kEpoch - 60;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), static_cast<int>(m),
          static_cast<int>(doy - (153 * mp + 2) / 5 + 1)};
}

std::optional<DateParts> OleDateParts(double date) {
  if (!(date >= kMinOleDate && date <= kMaxOleDate)) return std::nullopt;
  // Whole days and seconds of the day, the time taken to the nearest second.
  double whole = std::trunc(date);
  double seconds = std::fabs(date - whole) * 86400.0;
  long long secs = static_cast<long long>(std::floor(seconds + 0.5));
  long long day = static_cast<long long>(whole);
  if (secs >= 86400) {
    secs -= 86400;
    day += date < 0 ? -1 : 1;
  }
  DateParts p;
  const CivilDate civil = CivilFromDays(day);
  p.year = civil.year;
  p.month = civil.month;
  p.day = civil.day;
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  // 30 December 1899 was a Saturday.
  p.weekDay = static_cast<int>(((day % 7) + 7 + 6) % 7);
  p.yearDay = static_cast<int>(DayNumber(p.year, p.month, p.day) - DayNumber(p.year, 1, 1));
  return p;
}

}  // namespace values
