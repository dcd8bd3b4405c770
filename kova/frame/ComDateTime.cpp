/*
 * Holds a day count together with a status and converts it from variants, calendar fields and
 * "YYYYMMDD" texts. A conversion that fails is recorded in the status instead of being thrown, and
 * Format looks at that status before it uses the value.
 */
#include "ComDateTime.h"

#include <ctime>

#include "Util.h"
#include "values/oledate.h"

namespace {

int AtoiPart(std::string_view text, std::size_t from, std::size_t n) {
  // substr throws when the start lies past the end, hence the test. The text "2024" gives month 0
  // and day 0, which SetDate then marks as invalid.
  return from < text.size() ? static_cast<int>(AtoiText(text.substr(from, n))) : 0;
}

}  // namespace

CComDateTime::CComDateTime(const values::Variant& value) {
  if (value.Type() == values::VarType::Date) {
    value_ = value.AsDate();
    return;
  }
  try {
    value_ = value.ToDate();
  } catch (const values::ComError&) {
    value_ = 0.0;
    status_ = invalid;
  }
}

void CComDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  const std::optional<double> v = values::OleDateFrom(year, month, day, hour, minute, second);
  if (!v) {
    status_ = invalid;
    return;
  }
  value_ = *v;
  status_ = valid;
}

std::optional<std::string> CComDateTime::Format(const char* format) const {
  if (status_ == null) return std::string();
  if (status_ == invalid) return std::nullopt;
  const std::optional<values::DateParts> p = values::OleDateParts(value_);
  if (!p) return std::nullopt;
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so March 2024 goes in as 124 and 2.
  tm.tm_year = p->year - 1900;
  tm.tm_mon = p->month - 1;
  tm.tm_mday = p->day;
  tm.tm_hour = p->hour;
  tm.tm_min = p->minute;
  tm.tm_sec = p->second;
  tm.tm_wday = p->weekDay;
  tm.tm_yday = p->yearDay;
  // A date has no daylight-saving information: the zone fields (%Z, %z)
  // stay empty rather than name a zone that the value never had.
  tm.tm_isdst = -1;
  char buf[256];
  const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

CComDateTime ParseYmdDate(std::string_view text) {
  CComDateTime date;
  date.SetDate(AtoiPart(text, 0, 4), AtoiPart(text, 4, 2), AtoiPart(text, 6, 2));
  return date;
}
