// Column values and dates: the conversions that the library and the
// data-access component rely on.
#include <gtest/gtest.h>

#include <limits>
#include <string_view>

#include "values/oledate.h"
#include "values/variant.h"

using values::ComError;
using values::Variant;
using values::VarType;

namespace {

// Each valid case is converted both ways, so the number and the calendar parts must agree. Day 0
// is 30 December 1899, hence -1 for the day before it. 2000 is a leap year and 1900 is not, so the
// same 29 February is valid in one and refused in the other.
TEST(OleDate, CalendarDatesAtTheirEdges) {
  struct Case {
    int y, m, d;
    bool valid;
    double value;
  } cases[] = {
      {1899, 12, 30, true, 0.0},   {1899, 12, 29, true, -1.0}, {1999, 12, 31, true, 36525.0},
      {2000, 2, 29, true, 36585.0}, {1900, 2, 29, false, 0},   {2001, 2, 29, false, 0},
      {100, 1, 1, true, -657434.0}, {9999, 12, 31, true, 2958465.0}, {2001, 13, 1, false, 0},
      {2001, 4, 31, false, 0},      {2001, 1, 0, false, 0},
  };
  for (const auto& c : cases) {
    auto v = values::OleDateFrom(c.y, c.m, c.d);
    ASSERT_EQ(v.has_value(), c.valid) << c.y << "-" << c.m << "-" << c.d;
    // A refused date has no number to read, so the 0 in its row is a filler that is not compared.
    if (!c.valid) continue;
    EXPECT_DOUBLE_EQ(*v, c.value);
    auto p = values::OleDateParts(*v);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year, c.y);
    EXPECT_EQ(p->month, c.m);
    EXPECT_EQ(p->day, c.d);
  }
}

// A value of 0.9999999 is 86399.99 seconds into the day. It rounds to 86400, which must carry into
// 31 December at hour 0 rather than show as hour 24.
TEST(OleDate, PartsRoundToTheNearestSecondAndKnowTheWeekDay) {
  auto noon = values::OleDateParts(0.5);
  ASSERT_TRUE(noon);
  EXPECT_EQ(noon->hour, 12);
  auto late = values::OleDateParts(0.9999999);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->day, 31);
  EXPECT_EQ(late->hour, 0);
  // Week days count from Sunday as 0, and days of the year from 0 too, so the last day of a
  // 365-day year is 364.
  EXPECT_EQ(values::OleDateParts(0.0)->weekDay, 6);      // a Saturday
  EXPECT_EQ(values::OleDateParts(36525.0)->weekDay, 5);  // 31 Dec 1999, a Friday
  EXPECT_EQ(values::OleDateParts(36525.0)->yearDay, 364);
  // One day past 31 December 9999, the last date in the cases above, gives no parts.
  EXPECT_FALSE(values::OleDateParts(2958466.0));
  // The whole part -1 gives 29 December and the size of the fraction, 0.25, gives 06:00 on that
  // day. Plain subtraction would give 18:00 on the 28th.
  auto back = values::OleDateParts(-1.25);  // the fraction counts backwards
  ASSERT_TRUE(back);
  EXPECT_EQ(back->day, 29);
  EXPECT_EQ(back->hour, 6);
}

// Numbers as texts both ways in the platform's form, the C locale's, with
// a decimal point whatever the process's locale (a host program in a
// decimal-comma locale: tests/tables/decimal_comma_test).
TEST(Variant, NumbersBecomeTextsAndTextsNumbersInTheCLocalesForm) {
  struct Case {
    Variant number;
    const char* text;
    bool readsBack;  // the text gives the same number again
  };
  // R8 is written with up to 15 significant digits and R4 with up to 7, so a third loses digits as
  // text and cannot compare equal when read back.
  const Case cases[] = {
      {Variant::R8(10.5), "10.5", true},
      {Variant::R8(-0.125), "-0.125", true},
      {Variant::R8(1.5e20), "1.5E+20", true},
      {Variant::R8(1e-05), "1E-05", true},
      {Variant::R8(0.1), "0.1", true},
      {Variant::R4(7.25f), "7.25", true},
      {Variant::R8(123456789012345678.0), "1.23456789012346E+17", false},
      {Variant::R8(1.0 / 3.0), "0.333333333333333", false},
      {Variant::R4(1.0f / 3.0f), "0.3333333", false},
      {Variant::R8(std::numeric_limits<double>::infinity()), "INF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.number.ToText(), c.text);
    if (c.readsBack) {
      // The text is converted to the number's own type, so an R4 is compared with an R4.
      EXPECT_EQ(Variant::Text(c.text).ChangeType(c.number.Type()), c.number) << c.text;
    }
  }
  EXPECT_EQ(Variant::Text("7.25").ToR8(), 7.25);
  EXPECT_EQ(Variant::Text(" +2.5e3 ").ToR8(), 2500.0);
  // The comma must be refused; stopping at it would quietly give 7.
  EXPECT_THROW(Variant::Text("7,25").ToR8(), ComError);
  EXPECT_THROW(Variant::Text("1e999").ToR8(), ComError);  // overflow
}

TEST(Variant, ConversionsRoundHalfToEvenAndReportOverflow) {
  EXPECT_EQ(Variant::R8(2.5).ToI4(), 2);
  EXPECT_EQ(Variant::R8(3.5).ToI4(), 4);
  EXPECT_EQ(Variant::R8(-2.5).ToI2(), -2);
  EXPECT_EQ(Variant::Text(" 42 ").ToI4(), 42);
  // An empty variant converts to 0, whereas Null and an empty text are type mismatches in the loop
  // below.
  EXPECT_EQ(Variant().ToI4(), 0);
  EXPECT_EQ(Variant::I4(7).ToText(), "7");
  EXPECT_EQ(Variant::R8(1.5).ToText(), "1.5");
  // As a double this float is 0.100000001490116, so the text has to be made with R4's seven
  // digits.
  EXPECT_EQ(Variant::R4(0.1f).ToText(), "0.1");
  try {
    // 40000 is above 32767, the largest two-byte integer.
    Variant::I4(40000).ToI2();
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Error(), values::kOverflow);
  }
  for (const Variant& bad : {Variant::Null(), Variant::Text("abc"), Variant::Text("")}) {
    try {
      bad.ToI4();
      FAIL();
    } catch (const ComError& e) {
      EXPECT_EQ(e.Error(), values::kTypeMismatch);
    }
  }
}

TEST(Variant, TextsKeepEveryByteAndDatesReadSeveralForms) {
  // The literal has five characters; the length 6 takes in its closing zero byte as well, so a
  // conversion that stopped at a zero would be caught.
  const std::string raw("a\xE9 \x01 ", 6);
  EXPECT_EQ(Variant::Text(raw).AsText(), raw);
  EXPECT_DOUBLE_EQ(Variant::Text("19991231").ToDate(), 36525.0);
  EXPECT_DOUBLE_EQ(Variant::Text("1999-12-31").ToDate(), 36525.0);
  EXPECT_DOUBLE_EQ(Variant::Text("1899-12-30 12:00").ToDate(), 0.5);
  EXPECT_EQ(Variant::Date(36525.5).ToText(), "1999-12-31 12:00:00");
  // Null equals Null here, unlike in SQL, and differs from an empty variant.
  EXPECT_TRUE(Variant::Null() == Variant::Null());
  EXPECT_FALSE(Variant::Null() == Variant());
}

}  // namespace
