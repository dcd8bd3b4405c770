// Row blocks: every column kind written and read at its offset, the NULL
// markers bit for bit, and the text line of a row.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RowBlock.h"
#include "values/oledate.h"

using kova::RowLayout;
using values::Variant;

namespace {

// A table with one column of every kind, so each encoding is pinned down once.
constexpr schema::Column kColumns[] = {
    {"i32", schema::Kind::I32, 4}, {"i16", schema::Kind::I16, 2}, {"r32", schema::Kind::R32, 4},
    {"r64", schema::Kind::R64, 8}, {"txt", schema::Kind::Text, 6}, {"day", schema::Kind::Date, 8},
    {"sql_only", schema::Kind::Text, 10, {}, false},
};
constexpr std::string_view kKeys[] = {"i32"};
const schema::TableFacts kAllKinds{.name = "all_kinds", .columns = kColumns, .keys = kKeys};

class RowBlockTest : public ::testing::Test {
 protected:
  RowLayout layout{kAllKinds};
  std::vector<std::uint8_t> row = std::vector<std::uint8_t>(32, 0xAA);
  const kova::BlockColumn& Col(const char* name) { return *layout.Find(name); }
};

TEST_F(RowBlockTest, ColumnsLieBackToBackAndOnlyBlockColumnsCount) {
  EXPECT_EQ(layout.Size(), 32);
  EXPECT_EQ(Col("r64").offset, 10);
  EXPECT_EQ(Col("day").offset, 24);
  EXPECT_EQ(layout.Find("sql_only"), nullptr);
  EXPECT_EQ(layout.RowsThatFit(), 40060 / 32);
  EXPECT_EQ(layout.RowAt(1), 0);
  EXPECT_EQ(layout.RowAt(1251), 1250 * 32);
  EXPECT_EQ(layout.RowAt(1252), -1);  // would end at byte 40,064
  EXPECT_EQ(layout.RowAt(0), -1);
}

TEST_F(RowBlockTest, ValuesAreLittleEndianAtTheirOffsets) {
  layout.Set(row.data(), Col("i32"), Variant::I4(0x01020304));
  layout.Set(row.data(), Col("i16"), Variant::I2(-2));
  layout.Set(row.data(), Col("txt"), Variant::Text("AB"));
  layout.Set(row.data(), Col("day"), Variant::Text("19991231"));
  const std::uint8_t expect[] = {4, 3, 2, 1, 0xFE, 0xFF};
  EXPECT_EQ(std::memcmp(row.data(), expect, 6), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(row.data()) + 18, 14), "AB    19991231");
  EXPECT_EQ(layout.Get(row.data(), Col("txt")), Variant::Text("AB    "));
  EXPECT_EQ(layout.Get(row.data(), Col("day")), Variant::Text("19991231"));
  layout.Set(row.data(), Col("txt"), Variant::Text("ABCDEFGH"));  // cut to the width
  EXPECT_EQ(layout.Get(row.data(), Col("txt")), Variant::Text("ABCDEF"));
  EXPECT_EQ(layout.GetForStore(row.data(), Col("day")), Variant::Date(36525.0));
}

TEST_F(RowBlockTest, NullMarkersAreRecognisedBitForBit) {
  for (const auto& c : layout.Columns()) layout.Set(row.data(), c, Variant::Null());
  for (const auto& c : layout.Columns()) EXPECT_TRUE(layout.Get(row.data(), c).IsNull()) << c.column->name;
  const std::uint8_t r32[] = {0x9E, 0xC9, 0x7F, 0x7F};
  EXPECT_EQ(std::memcmp(row.data() + 6, r32, 4), 0);
  const std::uint8_t r64[] = {0xAD, 0xDF, 0x8C, 0xC7, 0x33, 0xF9, 0xEF, 0x47};
  EXPECT_EQ(std::memcmp(row.data() + 10, r64, 8), 0);
  // 3.4e38 written as a value lands on the marker; a neighbour does not.
  layout.Set(row.data(), Col("r32"), Variant::R8(3.4e38));
  EXPECT_TRUE(layout.Get(row.data(), Col("r32")).IsNull());
  layout.Set(row.data(), Col("r32"), Variant::R4(3.3e38f));
  EXPECT_FALSE(layout.Get(row.data(), Col("r32")).IsNull());
  // Tabs and line feeds count as blanks; a zero byte ends a text.
  std::memcpy(row.data() + 18, "\t\n  \0X", 6);
  EXPECT_TRUE(layout.Get(row.data(), Col("txt")).IsNull());
  std::memcpy(row.data() + 18, "AB\0CDE", 6);
  EXPECT_EQ(layout.Get(row.data(), Col("txt")), Variant::Text("AB"));
}

TEST_F(RowBlockTest, ConversionFailuresAreTypeMismatchOrOverflow) {
  EXPECT_THROW(layout.Set(row.data(), Col("i32"), Variant::Text("abc")), values::ComError);
  EXPECT_THROW(layout.Set(row.data(), Col("i16"), Variant::I4(70000)), values::ComError);
  // A value that is no representable date leaves blanks.
  layout.Set(row.data(), Col("day"), Variant::Date(-700000.0 + 40000));
  EXPECT_TRUE(layout.Get(row.data(), Col("day")).IsNull());
  // A date text that is no valid date goes to the store as the zero date.
  layout.Set(row.data(), Col("txt"), Variant::Null());
  std::memcpy(row.data() + 24, "20011301", 8);
  EXPECT_EQ(layout.GetForStore(row.data(), Col("day")), Variant::Date(0.0));
}

TEST_F(RowBlockTest, StoreDatesOfZeroAreNull) {
  layout.SetFromStore(row.data(), Col("day"), Variant::Date(0.0));
  EXPECT_TRUE(layout.Get(row.data(), Col("day")).IsNull());
  layout.SetFromStore(row.data(), Col("day"), Variant::Date(36525.0));
  EXPECT_EQ(layout.Get(row.data(), Col("day")), Variant::Text("19991231"));
}

TEST(YmdText, WritesEveryRepresentableYearInFourDigits) {
  struct Case {
    double date;
    const char* text;
  };
  const Case cases[] = {
      {*values::OleDateFrom(100, 1, 1), "01000101"},
      {*values::OleDateFrom(999, 12, 31), "09991231"},
      {*values::OleDateFrom(1000, 1, 1), "10000101"},
      {*values::OleDateFrom(9999, 12, 31), "99991231"},
      {0.9999999, "18991231"},  // taken to the nearest second: the next day
      {-1.0, "18991229"},
      {values::kMinOleDate - 1, ""},
      {values::kMaxOleDate + 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kova::YmdText(c.date), c.text) << c.date;
}

TEST_F(RowBlockTest, LineRightAlignsEachFieldAndEndsWithNul) {
  layout.Set(row.data(), Col("i32"), Variant::I4(12345));
  layout.Set(row.data(), Col("i16"), Variant::I2(3));
  layout.Set(row.data(), Col("r32"), Variant::R4(1.5f));
  layout.Set(row.data(), Col("r64"), Variant::Null());
  layout.Set(row.data(), Col("txt"), Variant::Text("ABC"));
  layout.Set(row.data(), Col("day"), Variant::Null());
  const std::string wide = layout.Line(row.data(), kova::FloatNullText::FieldWidth);
  EXPECT_EQ(wide, std::string("     12345,     3,     1.500,             ,ABC   ,        ,") + '\0');
  const std::string narrow = layout.Line(row.data(), kova::FloatNullText::SingleBlank);
  EXPECT_EQ(narrow, std::string("     12345,     3,     1.500, ,ABC   ,        ,") + '\0');
}

}  // namespace
