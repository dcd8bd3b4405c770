// Dates as the platform counts them: a 64-bit float whose whole part counts
// days from 30 December 1899 (negative before it) and whose fraction is the
// time of day; for a negative value the fraction counts backwards from the
// whole day, so -1.25 is 29 December 1899 (day -1) at 06:00.
//
// The representable range is -657434.0 (1 January 100) to 2958465.0
// (31 December 9999); a value outside it has no calendar fields.
#pragma once

#include <optional>

namespace values {

constexpr double kMinOleDate = -657434.0;
constexpr double kMaxOleDate = 2958465.0;

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int weekDay = 6;    // 0 Sunday
  int yearDay = 363;  // 0 for 1 January
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The date value of a calendar date and time, or nothing when a field is out
// of range (year 0 to 9999, a real day of the month, a time below 24:00:00).
std::optional<double> OleDateFrom(int year, int month, int day, int hour = 0, int minute = 0,
                                  int second = 0);

// The calendar fields of a date value, taken to the nearest whole second
// (half a second away from zero); nothing outside the representable range.
std::optional<DateParts> OleDateParts(double date);

// The calendar date of a whole day count (day 0 is 30 December 1899), in the
// proleptic Gregorian calendar.  REQUIRES: a day inside the representable
// range.
struct CivilDate {
  int year, month, day;
};
CivilDate CivilFromDays(long long day);

}  // namespace values
