// Date values of the library: the date that a row object's date column
// holds (a day count, values/oledate.h) with a status, and the "YYYYMMDD"
// text of the row blocks.
//
// Writing a row, a table class parses the block's text with ParseYmdDate
// and hands the date on.  Reading one, it writes the "YYYYMMDD" text that
// Format gives for "%Y%m%d" directly (kova::YmdText), the year in four
// digits also below 1000, where strftime writes the year 500 as "500".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/variant.h"

class CComDateTime {
 public:
  enum Status { valid = 0, invalid = 1, null = 2 };

  CComDateTime() = default;
  // A date value gives its date; any other value is converted to a date, and
  // one that does not convert (NULL among them) gives 0.0, status invalid.
  explicit CComDateTime(const values::Variant& value);

  // Sets the date from calendar fields (year 0 to 9999, a real day of the
  // month, a time below 24:00:00); invalid fields keep the value and set
  // status invalid.
  void SetDateTime(int year, int month, int day, int hour, int minute, int second);
  void SetDate(int year, int month, int day) { SetDateTime(year, month, day, 0, 0, 0); }

  // The value formatted with strftime rules, the time taken to the nearest
  // whole second: empty for status null, nothing for status invalid or a
  // value outside 1 January 100 to 31 December 9999.
  std::optional<std::string> Format(const char* format) const;

  Status GetStatus() const { return status_; }
  // The value, whatever the status.
  explicit operator double() const { return value_; }
  bool operator==(const CComDateTime& other) const { return status_ == other.status_ && value_ == other.value_; }

 private:
  double value_ = 0.0;
  Status status_ = valid;
};

// The date of a "YYYYMMDD" text: characters 1-4, 5-6 and 7-8 each read as
// the C library's atoi reads them; a text that is no valid date (eight
// blanks among them) gives 0.0, status invalid.
CComDateTime ParseYmdDate(std::string_view text);
