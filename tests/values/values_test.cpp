// Column values and dates: the conversions that the library and the
// data-access component rely on.
#include <gtest/gtest.h>

#include "values/oledate.h"
#include "values/variant.h"

using values::ComError;
using values::Variant;
using values::VarType;

namespace {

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
    if (!c.valid) continue;
    EXPECT_DOUBLE_EQ(*v, c.value);
    auto p = values::OleDateParts(*v);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year, c.y);
    EXPECT_EQ(p->month, c.m);
    EXPECT_EQ(p->day, c.d);
  }
}

TEST(OleDate, PartsRoundToTheNearestSecondAndKnowTheWeekDay) {
  auto noon = values::OleDateParts(0.5);
  ASSERT_TRUE(noon);
  EXPECT_EQ(noon->hour, 12);
  auto late = values::OleDateParts(0.9999999);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->day, 31);
  EXPECT_EQ(late->hour, 0);
  EXPECT_EQ(values::OleDateParts(0.0)->weekDay, 6);      // a Saturday
  EXPECT_EQ(values::OleDateParts(36525.0)->weekDay, 5);  // 31 Dec 1999, a Friday
  EXPECT_EQ(values::OleDateParts(36525.0)->yearDay, 364);
  EXPECT_FALSE(values::OleDateParts(2958466.0));
  auto back = values::OleDateParts(-1.25);  // the fraction counts backwards
  ASSERT_TRUE(back);
  EXPECT_EQ(back->day, 29);
  EXPECT_EQ(back->hour, 6);
}

TEST(Variant, ConversionsRoundHalfToEvenAndReportOverflow) {
  EXPECT_EQ(Variant::R8(2.5).ToI4(), 2);
  EXPECT_EQ(Variant::R8(3.5).ToI4(), 4);
  EXPECT_EQ(Variant::R8(-2.5).ToI2(), -2);
  EXPECT_EQ(Variant::Text(" 42 ").ToI4(), 42);
  EXPECT_EQ(Variant().ToI4(), 0);
  EXPECT_EQ(Variant::I4(7).ToText(), "7");
  EXPECT_EQ(Variant::R8(1.5).ToText(), "1.5");
  EXPECT_EQ(Variant::R4(0.1f).ToText(), "0.1");
  try {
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
  const std::string raw("a\xE9 \x01 ", 6);
  EXPECT_EQ(Variant::Text(raw).AsText(), raw);
  EXPECT_DOUBLE_EQ(Variant::Text("19991231").ToDate(), 36525.0);
  EXPECT_DOUBLE_EQ(Variant::Text("1999-12-31").ToDate(), 36525.0);
  EXPECT_DOUBLE_EQ(Variant::Text("1899-12-30 12:00").ToDate(), 0.5);
  EXPECT_EQ(Variant::Date(36525.5).ToText(), "1999-12-31 12:00:00");
  EXPECT_TRUE(Variant::Null() == Variant::Null());
  EXPECT_FALSE(Variant::Null() == Variant());
}

}  // namespace
