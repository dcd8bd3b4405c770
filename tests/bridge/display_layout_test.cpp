// The display records as data: every field of every layout lies inside its
// record and names a column its source table has, of a kind it can show;
// the row blocks the bridge steps through are the library's own; and the
// converter's rules for each kind of field, on rows made through the facts.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

#include "bridge/DisplayLayouts.h"
#include "bridge/RowBlock.h"
#include "facts/tables.h"

namespace {

using bridge::DisplayField;
using bridge::DisplayLayout;
using bridge::Shown;
using schema::Kind;

// Text and date fields take only their own kind, and digits only the two integer kinds. Decimal,
// signed and east-west fields take whatever is neither text nor date, integers included. A mark
// needs only to know whether the column is NULL, so it takes every kind. A fixed field reads no
// column; the layout test passes over it before asking here.
bool Shows(Shown shown, Kind kind) {
  const bool text = kind == Kind::Text || kind == Kind::Date;
  const bool integer = kind == Kind::I32 || kind == Kind::I16;
  switch (shown) {
    case Shown::kText: return kind == Kind::Text;
    case Shown::kDate: return kind == Kind::Date;
    case Shown::kDigits: return integer;
    case Shown::kDecimal:
    case Shown::kSigned:
    case Shown::kEastWest: return !text;
    case Shown::kMark: return true;
    case Shown::kFixed: return false;
  }
  return false;
}

TEST(DisplayLayouts, EveryFieldLiesInItsRecordAndNamesAColumnItsSourceHas) {
  for (const DisplayLayout* layout : bridge::AllDisplayLayouts()) {
    SCOPED_TRACE(std::string(layout->entity));
    EXPECT_LE(layout->carried, layout->size);
    EXPECT_LE(layout->size, 816u);  // QX-REQ-DATA
    for (const DisplayField& f : layout->fields) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(f.position));
      EXPECT_GT(f.width, 0u);
      EXPECT_LE(f.position + f.width, layout->size);
      // An indicator is one character at a position of its own, so it must lie strictly below the
      // size, whereas a field's end may equal it.
      if (f.indicator != bridge::kNoIndicator) EXPECT_LT(static_cast<std::size_t>(f.indicator), layout->size);
      // A fixed field carries its own text, so the source and column checks further down do not
      // apply to it.
      if (f.shown == Shown::kFixed) {
        EXPECT_TRUE(f.column.empty());
        EXPECT_EQ(f.text.size(), f.width);
        continue;
      }
      // The two ASSERTs guard what follows them: the source indexes the layout's list and the
      // column is dereferenced. A failure ends the whole test, so later layouts go unchecked until
      // it is mended.
      ASSERT_LT(f.source, layout->sources.size());
      const schema::TableFacts& facts = *layout->sources[f.source];
      const schema::Column* column = facts.Find(f.column);
      ASSERT_NE(column, nullptr) << facts.name;
      EXPECT_TRUE(Shows(f.shown, column->kind)) << facts.name << "." << f.column;
      // A text field may be narrower than its column but not wider.
      if (f.shown == Shown::kText) EXPECT_LE(f.width, static_cast<std::size_t>(column->width));
      if (f.shown == Shown::kMark) EXPECT_EQ(f.text.size(), f.width);
      // A guard names a second column of the same source row; when that one is NULL, the field
      // shows as if it were NULL itself.
      if (!f.guard.empty()) EXPECT_NE(facts.Find(f.guard), nullptr);
    }
  }
}

TEST(DisplayLayouts, EachRecordCodeHasItsDocumentedLength) {
  // Record code: notice record length (the display record carried plus the code).
  const std::map<std::string_view, std::size_t> documented = {
      {"0101", 240}, {"0102", 82}, {"0103", 259}, {"0104", 96},  {"0105", 88},  {"0106", 49},
      {"0107", 286}, {"0108", 820}, {"0116", 115}, {"0117", 26}, {"0206", 221}, {"0208", 777},
  };
  // The loop alone would miss a documented code that no layout carries; the codes collected here
  // let the check after it find one.
  std::set<std::string_view> seen;
  for (const DisplayLayout* layout : bridge::AllDisplayLayouts()) {
    SCOPED_TRACE(std::string(layout->recordCode));
    seen.insert(layout->recordCode);
    // The record code takes four characters: "0102" is documented with 82, so its layout must
    // carry 78. "0108" with 820 gives 816, the largest size a layout may have.
    if (documented.count(layout->recordCode)) EXPECT_EQ(layout->carried + 4, documented.at(layout->recordCode));
    // Codes are compared, not addresses, so layouts that share a record code would pass as well.
    EXPECT_EQ(bridge::LayoutOfRecordCode(layout->recordCode)->recordCode, layout->recordCode);
  }
  for (const auto& [code, length] : documented) EXPECT_TRUE(seen.count(code)) << code;
  EXPECT_EQ(bridge::LayoutOfRecordCode("0999"), nullptr);
}

// The row sizes the bridge steps through a data part by, as the bridge's
// documentation lists them, are those of the library's table facts.
TEST(RowBlocks, RowSizesAreTheLibrarysOwn) {
  // A wrong size shifts each row after the first: row n, from 0, starts at n times the size, so
  // the third geo row starts at 134.
  const std::map<std::string_view, int> sizes = {
      {"ant_type", 52}, {"assgn", 24},   {"attch", 273},   {"c_pfd", 26},   {"cmr_syst", 181},
      {"com_el", 121},  {"e_ant", 59},   {"e_as_stn", 111}, {"e_srvcls", 12}, {"e_stn", 97},
      {"emiss", 47},    {"fdg_ref", 27}, {"freq", 69},     {"geo", 67},     {"gpub", 24},
      {"grp", 283},     {"grp_lnk", 18}, {"history", 84},  {"hor_elev", 17}, {"mod_char", 101},
      {"ngma", 48},     {"non_geo", 51}, {"notice", 133},  {"ntc_memo", 514}, {"orbit", 76},
      {"phase", 21},    {"provn", 29},   {"pub_ssn", 23},  {"s_as_stn", 67}, {"s_beam", 140},
      {"srv_area", 7},  {"srv_cls", 10}, {"strap", 42},    {"tr_aff_ntw", 60}, {"tr_provn", 31},
  };
  for (const auto& [table, size] : sizes) {
    const schema::TableFacts* facts = schema::FindTable(table);
    ASSERT_NE(facts, nullptr) << table;
    EXPECT_EQ(facts->RowSize(), size) << table;
  }
}

TEST(RowBlocks, ColumnsAreReadAndWrittenWhereTheFactsPutThem) {
  bridge::RowWriter w(schema::kOrbit);
  // Four different bytes in ntc_id make the byte order visible, and 1.5 and -0.25 are exact in
  // binary, so the reals can be compared for equality.
  w.Int("ntc_id", 0x01020304).Int("orb_id", -2).Real("apog", 1.5).Real("right_asc", -0.25).Text("f_precess", "Y");
  w.Null("perig").Null("prd_hh");
  const auto bytes = w.Bytes();
  // Integers are stored low byte first and without padding: ntc_id fills bytes 0-3, and orb_id, -2
  // or 0xFFFE in two bytes, follows at once as FE FF.
  EXPECT_EQ(std::string(bytes.data(), 6), std::string("\x04\x03\x02\x01\xFE\xFF", 6));
  const bridge::RowReader r(schema::kOrbit, bytes);
  EXPECT_EQ(r.Int("orb_id"), -2);
  EXPECT_EQ(r.Real("apog"), 1.5);
  EXPECT_EQ(r.Real("right_asc"), -0.25);
  EXPECT_EQ(r.Text("f_precess"), "Y");
  EXPECT_TRUE(r.IsNull("perig"));
  EXPECT_TRUE(r.IsNull("prd_hh"));
  // This column was never written: a new row starts with its text as spaces, and spaces read as
  // NULL.
  EXPECT_TRUE(r.IsNull("f_cmp_rec"));  // spaces
  EXPECT_FALSE(r.IsNull("apog"));
  // An unknown column and a column of another kind are refused alike, so a misspelt name cannot
  // pass for a value.
  EXPECT_THROW(r.Int("no_such_column"), std::invalid_argument);
  EXPECT_THROW(r.Int("apog"), std::invalid_argument);
  // A view's row holds only the columns named, here a single 2-byte integer.
  const bridge::ViewRow ids(schema::kStrap, {"strp_id"});
  EXPECT_EQ(ids.Size(), 2u);
}

// One row of a made-up layout per case: how each kind of field shows a value.
struct ShownCase {
  const char* what;
  DisplayField field;
  double real;       // put into the R32/R64 column when the field reads one
  std::int32_t integer;
  const char* expected;
  // Whether a 'V' is expected at position 9, where the cases with an indicator place it.
  bool indicator;
};

TEST(DisplayConverter, ShowsEachKindOfFieldByItsRule) {
  using namespace bridge;
  // 12.349 with two decimals is 1234.9, which half-adjusts to 1235 and cuts to 1234. The signed
  // -3.25 becomes 33 tenths, and its last digit 0x33 with 0x40 added is 's'. 3.4e38 and 32767
  // stand for NULL in real and 2-byte columns. Negative integers show as unsigned: -5 is
  // 4294967291, of which the last nine digits remain.
  const ShownCase cases[] = {
      {"half-adjusted", Decimal("long_nom", 0, 5, 2).Ind(9), 12.349, 0, "01235", true},
      {"cut", Decimal("long_nom", 0, 5, 2).Cut().Ind(9), 12.349, 0, "01234", true},
      {"absolute value", Decimal("long_nom", 0, 5, 2), -12.5, 0, "01250", false},
      {"signed negative", Signed("long_nom", 0, 4, 1), -3.25, 0, "003s", false},  // -3.3: "0033" with 0x40
      {"signed zero carries no mark", Signed("long_nom", 0, 3, 1), -0.01, 0, "000", false},
      {"east", EastWest("long_nom", 0), 0.0, 0, "E", false},
      {"west", EastWest("long_nom", 0), -0.5, 0, "W", false},
      {"NULL float zeros", Decimal("long_nom", 0, 5, 2).Ind(9), 3.4e38, 0, "00000", false},
      {"NULL float spaces", Decimal("long_nom", 0, 5, 2).NullSpaces(), 3.4e38, 0, "     ", false},
      {"NULL east-west space", EastWest("long_nom", 0), 3.4e38, 0, " ", false},
      {"2-byte -1 unsigned", Digits("nbr_sat_nh", 0, 5), 0, -1, "65535", false},
      {"last digits", Digits("nbr_sat_nh", 0, 2).Ind(9), 0, 12345, "45", true},
      {"NULL 2-byte", Digits("nbr_sat_nh", 0, 3).Ind(9), 0, 32767, "000", false},
      {"no NULL test", Digits("nbr_sat_nh", 0, 4).NoNullTest(), 0, 32767, "2767", false},
      {"4-byte last nine", Digits("density", 0, 9), 0, 1234567890, "234567890", false},
      {"4-byte -5", Digits("density", 0, 9), 0, -5, "294967291", false},
      {"mark when present", Mark("long_nom", 0, "D"), 1.0, 0, "D", false},
      {"mark when NULL", Mark("long_nom", 0, "D"), 3.4e38, 0, " ", false},
  };
  static constexpr const schema::TableFacts* kSources[] = {&schema::kNonGeo};
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayField field = c.field;
    // The made-up layout reads its numbers from non_geo: x_zone (R32) for
    // the floating cases, nbr_sat_nh (I16) and density (I32) for the others.
    if (field.column == "long_nom") field.column = "x_zone";
    if (field.guard == "long_nom") field.guard = "x_zone";
    const DisplayField fields[] = {field};
    // Ten positions hold the widest field, nine digits at 0-8, and still leave position 9 for the
    // indicator.
    const DisplayLayout layout{"TST", "0000", 10, 10, kSources, fields};
    RowWriter row(schema::kNonGeo);
    // Each case fills all three columns and its field picks one. The 2-byte column takes the low
    // 16 bits of the integer, which matters only to the cases that read density.
    row.Real("x_zone", c.real).Int("nbr_sat_nh", static_cast<std::int16_t>(c.integer)).Int("density", c.integer);
    const std::array<std::span<const char>, 1> rows = {row.Bytes()};
    const std::string shown = BuildDisplay(layout, rows);
    EXPECT_EQ(shown.substr(0, field.width), c.expected);
    EXPECT_EQ(shown[9] == 'V', c.indicator);
  }
}

TEST(DisplayConverter, AnAbsentRowShowsZerosAndSpacesAndAFixedFieldAlwaysShows) {
  using namespace bridge;
  static constexpr const schema::TableFacts* kSources[] = {&schema::kPubSsn};
  // Positions 0-11 are the text, 12-15 the digits, 16 the indicator, which stays a space although
  // the NULL test is off, and 17-18 the fixed text. The 'V' in the result therefore comes from the
  // fixed text.
  static constexpr DisplayField kFields[] = {Text("ssn_ref", 0, 12), Digits("ssn_no", 12, 4).NoNullTest().Ind(16),
                                             Fixed(17, "0V")};
  const DisplayLayout layout{"TST", "0000", 20, 20, kSources, kFields};
  // An empty span stands for a row that was not found.
  const std::array<std::span<const char>, 1> absent = {};
  EXPECT_EQ(BuildDisplay(layout, absent), std::string(12, ' ') + "0000 0V ");
}

TEST(DisplayConverter, AGuardedFieldShowsOnlyBesideItsMantissaAndLaterFieldsReplaceEarlierOnes) {
  using namespace bridge;
  RowWriter orbit(schema::kOrbit);
  orbit.Null("apog").Int("apog_exp", 7).Real("perig", 2.0).Int("perig_exp", 3);
  static constexpr const schema::TableFacts* kSources[] = {&schema::kOrbit};
  // apog is NULL, so its exponent 7 shows as "00"; perig is present, so its 3 shows as "03". The
  // last two fields share positions 4-5 without a guard, and the later one leaves "07". The order
  // of the fields is thus part of a layout's meaning.
  static constexpr DisplayField kFields[] = {Digits("apog_exp", 0, 2).Guard("apog"), Digits("perig_exp", 2, 2).Guard("perig"),
                                             Digits("perig_exp", 4, 2), Digits("apog_exp", 4, 2)};
  const DisplayLayout layout{"TST", "0000", 6, 6, kSources, kFields};
  const std::array<std::span<const char>, 1> rows = {orbit.Bytes()};
  EXPECT_EQ(BuildDisplay(layout, rows), "000307");
}

}  // namespace
