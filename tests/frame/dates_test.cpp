// Dates of the row blocks ("YYYYMMDD") and the date values behind them, at
// their edges; and the text utilities that names are matched with.
#include <gtest/gtest.h>

#include "ComDateTime.h"
#include "Util.h"

using values::Variant;

namespace {

// A date that is refused still reads as 0.0, the same number as the valid 18991230, so each row
// checks the status as well as the value. Values count days from that zero date: 20000229 is 59
// days after 1 January 2000, which is 36526, and so gives 36585.
TEST(ParseYmdDate, ReadsBlockDatesAtTheirEdges) {
  struct Case {
    const char* text;
    CComDateTime::Status status;
    double value;
  } cases[] = {
      {"19991231", CComDateTime::valid, 36525.0},
      {"18991230", CComDateTime::valid, 0.0},     // the zero date
      {"18991229", CComDateTime::valid, -1.0},
      {"20000229", CComDateTime::valid, 36585.0},  // 2000 is a leap year
      {"19000229", CComDateTime::invalid, 0.0},    // 1900 is not
      {"20010229", CComDateTime::invalid, 0.0},
      {"20010431", CComDateTime::invalid, 0.0},
      {"20011301", CComDateTime::invalid, 0.0},
      {"        ", CComDateTime::invalid, 0.0},   // month 0
      {"99991231", CComDateTime::valid, 2958465.0},
      {" 9991231", CComDateTime::valid, -328717.0},  // atoi skips the blank: year 999
  };
  for (const Case& c : cases) {
    const CComDateTime d = ParseYmdDate(c.text);
    EXPECT_EQ(d.GetStatus(), c.status) << c.text;
    EXPECT_DOUBLE_EQ(static_cast<double>(d), c.value) << c.text;
  }
}

// Rounding to the second can carry into the next day: 0.9999999 of a day is 86399.99 seconds,
// which becomes 86400 and so midnight of the 31st. Below zero the fraction is still a time of day
// counted forwards, so -1.25 is day -1 at 06:00.
TEST(ComDateTime, FormatsToTheNearestSecondWithinItsRange) {
  struct Case {
    double value;
    const char* format;
    const char* text;  // nullptr: no result
  } cases[] = {
      {36525.0, "%Y%m%d", "19991231"},
      {0.5, "%Y%m%d %H:%M:%S", "18991230 12:00:00"},
      {0.9999999, "%Y%m%d %H:%M:%S", "18991231 00:00:00"},
      {-1.25, "%Y%m%d %H:%M", "18991229 06:00"},
      {36525.0, "%a %j", "Fri 365"},
      {36525.0, "%Y%m%d%Z%z", "19991231"},  // no zone: a date has no daylight-saving information
      {-657434.0, "%Y-%m-%d", "100-01-01"},  // strftime does not pad the year
      {2958466.0, "%Y%m%d", nullptr},  // one day beyond 31 December 9999
      {-657435.0, "%Y%m%d", nullptr},
  };
  for (const Case& c : cases) {
    const CComDateTime d(Variant::Date(c.value));
    // Even the two values outside the range count as valid dates here; it is Format that turns
    // them down, by returning no text.
    EXPECT_EQ(d.GetStatus(), CComDateTime::valid);
    const std::optional<std::string> text = d.Format(c.format);
    if (c.text == nullptr)
      EXPECT_FALSE(text) << c.value;
    else
      EXPECT_EQ(text.value_or("(none)"), c.text) << c.value;
  }
}

TEST(ComDateTime, BuildsFromAnyValueThatConvertsToADate) {
  EXPECT_EQ(CComDateTime(Variant()), CComDateTime());  // empty converts to the zero date
  // Null, unlike empty, does not convert: the value is 0.0 in both cases, and only the status and
  // the missing text tell them apart.
  const CComDateTime null(Variant::Null());
  EXPECT_EQ(null.GetStatus(), CComDateTime::invalid);
  EXPECT_EQ(static_cast<double>(null), 0.0);
  EXPECT_FALSE(null.Format("%Y%m%d"));
  // Text is parsed as a date: 31 December 2001 is 36525 + 366 + 365 = 37256, as 2000 has a leap
  // day. A plain integer, below, is taken as the day count itself.
  EXPECT_EQ(static_cast<double>(CComDateTime(Variant::Text("2001-12-31"))), 37256.0);
  EXPECT_EQ(CComDateTime(Variant::Text("not a date")).GetStatus(), CComDateTime::invalid);
  EXPECT_EQ(static_cast<double>(CComDateTime(Variant::I4(2))), 2.0);
}

TEST(ComDateTime, InvalidFieldsKeepTheValue) {
  CComDateTime d;
  d.SetDateTime(1999, 12, 31, 12, 0, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(d), 36525.5);
  // Hour 24 is refused, not carried into the next day. The status changes, but the half day set
  // above stays in the value.
  d.SetDateTime(1999, 12, 31, 24, 0, 0);
  EXPECT_EQ(d.GetStatus(), CComDateTime::invalid);
  EXPECT_DOUBLE_EQ(static_cast<double>(d), 36525.5);
  d.SetDate(-1, 1, 1);
  EXPECT_EQ(d.GetStatus(), CComDateTime::invalid);
  // A valid date after two refused calls replaces the old value whole, its time of day included:
  // the result is 36585.0, not 36585.5.
  d.SetDate(2000, 2, 29);
  EXPECT_EQ(d, ParseYmdDate("20000229"));
}

// The time is a fraction of a day, added from the zero date on and subtracted before it. So 06:00
// gives 0 + 0.25 on 30 December 1899 but -1 - 0.25 = -1.25 on the day before.
TEST(ComDateTime, SetDateTimeTakesOnlyRealDatesAndTimes) {
  struct Case {
    int year, month, day, hour, minute, second;
    bool valid;
    double value;  // of a valid date
  } cases[] = {
      {1899, 12, 29, 6, 0, 0, true, -1.25},  // before the zero date the time counts backwards
      {1899, 12, 30, 6, 0, 0, true, 0.25},
      {1999, 12, 31, 23, 59, 59, true, 36525.0 + 86399.0 / 86400.0},
      {0, 1, 1, 0, 0, 0, true, -693959.0},  // year 0 is taken, though it cannot be formatted
      {1996, 2, 29, 0, 0, 0, true, 35124.0},
      {10000, 1, 1, 0, 0, 0, false, 0},
      {1999, 0, 1, 0, 0, 0, false, 0},
      {1999, 12, 0, 0, 0, 0, false, 0},
      {1999, 12, 32, 0, 0, 0, false, 0},
      {1999, 12, 31, -1, 0, 0, false, 0},
      {1999, 12, 31, 0, 60, 0, false, 0},
      {1999, 12, 31, 0, 0, 60, false, 0},
  };
  for (const Case& c : cases) {
    CComDateTime d;
    // Starts from a known value other than zero, so that a refused call can be seen to leave
    // 36525.0 alone; a reset to 0.0 would fail the comparison below.
    d.SetDateTime(1999, 12, 31, 0, 0, 0);
    d.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
    const std::string what = std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) +
                             " " + std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" +
                             std::to_string(c.second);
    EXPECT_EQ(d.GetStatus(), c.valid ? CComDateTime::valid : CComDateTime::invalid) << what;
    EXPECT_DOUBLE_EQ(static_cast<double>(d), c.valid ? c.value : 36525.0) << what;
  }
}

TEST(CUtil, TrimsBlanksTabsAndLineFeedsButNotCarriageReturns) {
  EXPECT_EQ(CUtil::Trim(" \tinner text\n"), "inner text");
  // A name taken from a line that ends in carriage return and line feed therefore keeps the
  // carriage return, and does not equal the bare name.
  EXPECT_EQ(CUtil::Trim("name\r"), "name\r");
  EXPECT_EQ(CUtil::TrimLeft("\n\t x "), "x ");
  EXPECT_EQ(CUtil::TrimRight(" x \t\n"), " x");
  EXPECT_EQ(CUtil::Trim(" \t\n"), "");
  EXPECT_EQ(CUtil::Trim(""), "");
}

// The bytes C4 and E4 are a capital and a small letter in Latin-1, so a mapping that followed such
// a locale would change them.
TEST(CUtil, MapsCaseOfAsciiLettersOnly) {
  EXPECT_EQ(CUtil::ToLower("NTC_ID 42 \xC4"), "ntc_id 42 \xC4");
  EXPECT_EQ(CUtil::ToUpper("grp_id z\xE4"), "GRP_ID Z\xE4");
}

TEST(AtoiText, ReadsAsAtoiButNeverPastTheText) {
  EXPECT_EQ(AtoiText(" -12x"), -12);
  EXPECT_EQ(AtoiText("+"), 0);
  // The view covers two characters though more digits follow in memory; atoi itself would run on
  // and give 1234.
  EXPECT_EQ(AtoiText(std::string_view("1234", 2)), 12);
  // Twenty nines come back as twelve: a long run of digits ends in a fixed large value and does
  // not overflow.
  EXPECT_EQ(AtoiText("99999999999999999999"), 999999999999LL);
}

}  // namespace
