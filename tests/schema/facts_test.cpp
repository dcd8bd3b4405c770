// The table facts against the documented row layouts, and the facts' own
// consistency: every name that a fact uses must be a column the table has.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "facts/TableFacts.h"

namespace {

using schema::Column;
using schema::Kind;
using schema::Numbering;
using schema::TableFacts;

// The expected layout of one table's row. Offsets and sizes are zero-based byte counts: ant_type
// is 52 bytes long and its last column, apl_name, starts at 40, so that column takes the remaining
// 12.
struct Layout {
  // Must be spelled as the registry spells it, in lower case, since FindTable matches it exactly.
  const char* table;
  int rowSize;
  std::vector<std::pair<const char*, int>> offsets;  // documented column offsets
};

// Row sizes and a few column offsets per table, as the row-block layouts give
// them.  The last column of each table is among them, so a wrong width
// anywhere before it shows.
const Layout kLayouts[] = {
    {"ant_type", 52, {{"pattern", 7}, {"phi1", 35}, {"apl_name", 40}}},
    {"assgn", 24, {{"freq_sym", 6}, {"freq_assgn", 7}, {"freq_mhz", 15}, {"f_cmp_rec", 23}}},
    {"attch", 273, {{"attch_no", 4}, {"file_name", 7}, {"text_info", 18}}},
    {"c_pfd", 26, {{"freq_min", 6}, {"freq_max", 14}, {"pfd", 22}}},
    {"cmr_syst", 181, {{"facility", 90}, {"mfct_name", 127}, {"d_deliv_to_m", 165}, {"lat_dec", 177}}},
    {"com_el", 121, {{"d_rcv", 48}, {"pel_part", 56}, {"pel_no", 57}, {"sat_name", 60}, {"plan_id", 114}, {"ctry", 118}}},
    {"e_ant", 59, {{"bmwdth", 22}, {"pattern_id", 34}, {"cmp_ntc_id", 45}, {"f_cmp_rec", 58}}},
    {"e_as_stn", 111, {{"long_deg", 31}, {"noise_t", 45}, {"gain", 49}, {"ant_alt", 97}, {"f_cmp_rec", 110}}},
    {"e_srvcls", 12, {{"seq_e_as", 4}, {"seq_no", 6}, {"nat_srv", 10}}},
    {"e_stn", 97, {{"sat_name", 41}, {"diag_hor", 65}, {"ant_alt", 83}, {"f_pfd_se", 96}}},
    {"emiss", 47, {{"design_emi", 6}, {"pwr_tot_pk", 15}, {"pwr_min_pk", 23}, {"f_cmp_rec", 46}}},
    {"fdg_ref", 27, {{"d_fdg_rev", 6}, {"d_type", 14}, {"fdg_prov", 15}}},
    {"freq", 69, {{"grp_id", 13}, {"seq_no", 17}, {"freq_min", 36}, {"d_prot_eff", 58}, {"ntc_type", 68}}},
    {"geo", 67, {{"srv_ew_fr", 44}, {"srv_arc_to", 45}, {"pd_arc_fr", 51}, {"long_orig", 63}}},
    {"gpub", 24, {{"pub_ref", 6}, {"pub_no", 18}, {"ssn_rev_no", 22}}},
    {"grp", 283, {{"beam_name", 9}, {"d_inuse", 26}, {"remark", 52}, {"spl_grp_id", 156}, {"freq_min", 238}, {"d_rcv", 259}, {"f_cmp_fdg", 282}}},
    {"grp_lnk", 18, {{"lnk_grp_id", 4}, {"lnk_ntc_id", 12}, {"lnk_ntf_rsn", 17}}},
    {"history", 84, {{"seq_no", 4}, {"d_hist", 14}, {"st_cur", 22}, {"hist_text", 24}}},
    {"hor_elev", 17, {{"azm", 4}, {"hor_dist", 12}, {"f_cmp_rec", 16}}},
    {"mod_char", 101, {{"freq_low", 8}, {"bit_rate", 44}, {"freq_dev_fm", 53}, {"nrg_dsp_type", 71}, {"freq_5db", 93}}},
    {"ngma", 48, {{"strp_id_fr", 7}, {"noise_t_lo", 11}, {"stn_name", 27}, {"f_cmp_rec", 47}}},
    {"non_geo", 51, {{"density", 33}, {"x_zone", 42}, {"attch_x_zone", 48}, {"f_pfd_lim", 50}}},
    {"notice", 133, {{"d_adm", 25}, {"d_rcv", 57}, {"pel_no", 65}, {"plan_id", 104}, {"cmp_ntc_id", 116}, {"f_aes_char", 132}}},
    {"ntc_memo", 514, {{"adm_remark", 4}, {"qm_comment", 259}}},
    {"orbit", 76, {{"apog", 22}, {"perig", 32}, {"f_stn_keep", 52}, {"precession", 62}, {"f_cmp_pha", 75}}},
    {"phase", 21, {{"orb_sat_id", 6}, {"d_ref", 12}, {"f_cmp_rec", 20}}},
    {"provn", 29, {{"agree_st", 16}, {"seq_no", 17}, {"ctry", 26}}},
    {"pub_ssn", 23, {{"ssn_no", 18}, {"ssn_rev", 20}, {"ssn_rev_no", 21}}},
    {"s_as_stn", 67, {{"beam_name", 24}, {"sat_old", 41}, {"long_nom", 62}, {"f_cmp_rec", 66}}},
    {"s_beam", 140, {{"beam_name", 5}, {"pattern_id", 41}, {"diag_gainx", 107}, {"freq_min", 109}, {"cmp_beam", 130}, {"f_cmp_rec", 139}}},
    {"srv_area", 7, {{"ctry", 4}}},
    {"srv_cls", 10, {{"stn_cls", 6}, {"nat_srv", 8}}},
    {"strap", 42, {{"freq_symup", 23}, {"freq_up", 24}, {"freq_dn", 33}, {"f_cmp_rec", 41}}},
    {"tr_aff_ntw", 60, {{"aff_ntc_id", 17}, {"long_nom", 50}, {"f_rec", 59}}},
    {"tr_provn", 31, {{"pel_no", 17}, {"seq_no", 19}, {"ctry", 28}}},
};

// The fixed byte width of a kind in the row block. Text yields 0 because its width belongs to the
// column and not to the kind. The -1 after the switch is reached just for a value outside the
// enumeration, and it can match no real width.
int KindWidth(Kind k) {
  switch (k) {
    case Kind::I32: return 4;
    case Kind::I16: return 2;
    case Kind::R32: return 4;
    case Kind::R64: return 8;
    case Kind::Date: return 8;
    case Kind::Text: return 0;
  }
  return -1;
}

TEST(TableFacts, RowLayoutsMatchTheDocumentedOffsetsAndSizes) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.table);
    const TableFacts* t = schema::FindTable(l.table);
    // An ASSERT, since t is dereferenced next. It ends the whole test at the first unknown table,
    // while a wrong size or offset below is reported and the loop goes on.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->RowSize(), l.rowSize);
    EXPECT_EQ(t->Offset(t->columns.front().name), 0);
    // Neighbouring offsets also pin single widths: in assgn, freq_sym at 6 and freq_assgn at 7
    // leave exactly one byte for freq_sym.
    for (const auto& [column, offset] : l.offsets) EXPECT_EQ(t->Offset(column), offset) << column;
  }
}

// The names a table's facts use, each with what it is for.
std::vector<std::pair<std::string, std::string_view>> NamedColumns(const TableFacts& t) {
  // A column gets one entry per use, so one that is both a key and an order column is listed twice
  // and a failure tells which fact is wrong.
  std::vector<std::pair<std::string, std::string_view>> names;
  for (auto k : t.keys) names.emplace_back("key", k);
  for (auto k : t.addNewArgs) names.emplace_back("add-new argument", k);
  for (auto k : t.numberScope) names.emplace_back("number scope", k);
  for (auto k : t.order) names.emplace_back("order", k);
  for (auto k : t.searchColumns) names.emplace_back("search column", k);
  // For these three facts an empty name means that the table does not have the fact. Without the
  // test, the empty string would be looked up as a column.
  if (!t.overridingKey.empty()) names.emplace_back("overriding key", t.overridingKey);
  if (!t.numberedKey.empty()) names.emplace_back("numbered key", t.numberedKey);
  if (!t.renumberScope.empty()) names.emplace_back("renumber scope", t.renumberScope);
  return names;
}

TEST(TableFacts, EveryFactNamesAColumnOfItsTable) {
  for (const TableFacts* t : schema::AllTables()) {
    SCOPED_TRACE(std::string(t->name));
    for (const auto& [what, name] : NamedColumns(*t)) {
      const Column* c = t->Find(name);
      ASSERT_NE(c, nullptr) << what << " " << name;
      EXPECT_TRUE(c->inBlock) << what << " " << name << " must travel in the row block";
    }
    // A reference is a column of another table that holds this table's seq_no. A table with such
    // references must therefore have a seq_no column itself.
    for (const schema::Reference& r : t->renumberRefs) {
      const TableFacts* other = schema::FindTable(r.table);
      ASSERT_NE(other, nullptr) << r.table;
      const Column* held = other->Find(r.column);
      ASSERT_NE(held, nullptr) << r.table << "." << r.column;
      // Both columns must be of one kind, so that a changed number fits wherever it is repeated.
      EXPECT_EQ(held->kind, t->Find("seq_no")->kind) << "holds our seq_no";
      // The scope column is looked up under one name in both tables, so it has to exist on both
      // sides to tie a referring row to the right numbered row.
      EXPECT_NE(other->Find(r.scopeColumn), nullptr) << r.table << "." << r.scopeColumn;
      EXPECT_NE(t->Find(r.scopeColumn), nullptr) << r.scopeColumn;
    }
  }
}

TEST(TableFacts, NamesAreUniqueAndWidthsFitTheirKinds) {
  // Lives across the whole loop to catch a table registered twice, while the column sets below
  // start empty for each table.
  std::set<std::string_view> tables;
  for (const TableFacts* t : schema::AllTables()) {
    SCOPED_TRACE(std::string(t->name));
    EXPECT_TRUE(tables.insert(t->name).second);
    // Two sets, because a column whose database name equals its block name would otherwise collide
    // with itself.
    std::set<std::string_view> names, dbNames;
    bool dbOnlySeen = false;
    for (const Column& c : t->columns) {
      EXPECT_TRUE(names.insert(c.name).second) << c.name;
      EXPECT_TRUE(dbNames.insert(c.DbName()).second) << c.DbName();
      if (c.kind == Kind::Text) {
        // The kind gives no width for a text, so all that can be asked is that the column states a
        // positive one.
        EXPECT_GT(c.width, 0) << c.name;
      } else {
        EXPECT_EQ(c.width, KindWidth(c.kind)) << c.name;
      }
      // Columns only the repair SQL names follow the block columns.
      if (!c.inBlock) dbOnlySeen = true;
      // Once dbOnlySeen is set it stays set for the table. With the columns block, database-only,
      // block, the third one fails here; any number of database-only columns at the end passes.
      EXPECT_TRUE(!dbOnlySeen || !c.inBlock) << c.name << " after a database-only column";
      if (!c.inBlock) {
        // A column outside the row block has no position in it, and Offset answers -1 instead of a
        // number that could be taken for one.
        EXPECT_EQ(t->Offset(c.name), -1) << c.name;
      }
    }
  }
}

TEST(TableFacts, NumberingIsStatedWholeAndTakesOnlyAddNewValues) {
  for (const TableFacts* t : schema::AllTables()) {
    SCOPED_TRACE(std::string(t->name));
    // Holds in both directions: a numbered key without a numbering fails, and so does a numbering
    // without a key.
    EXPECT_EQ(t->numberedKey.empty(), t->numbering == Numbering::None);
    if (t->numbering == Numbering::None) {
      EXPECT_TRUE(t->numberScope.empty());
      continue;
    }
    EXPECT_NE(std::find(t->keys.begin(), t->keys.end(), t->numberedKey), t->keys.end())
        << "a numbered column is a key";
    // The number is read back right after add-new, so its scope can only be
    // made of values that add-new was given.
    for (auto s : t->numberScope)
      EXPECT_NE(std::find(t->addNewArgs.begin(), t->addNewArgs.end(), s), t->addNewArgs.end()) << s;
    // A sequence number is a 16-bit value counted within a scope, so the scope may not be empty.
    // Notice and group ids are 32-bit and have no scope.
    switch (t->numbering) {
      case Numbering::SeqNo:
        EXPECT_FALSE(t->numberScope.empty());
        EXPECT_EQ(t->Find(t->numberedKey)->kind, Kind::I16);
        break;
      case Numbering::NoticeId:
      case Numbering::GroupId:
        EXPECT_TRUE(t->numberScope.empty());
        EXPECT_EQ(t->Find(t->numberedKey)->kind, Kind::I32);
        break;
      // Not reached, as the loop has already moved on for unnumbered tables; it keeps the switch
      // complete over the enumeration.
      case Numbering::None:
        break;
    }
  }
}

TEST(TableFacts, ReadOnlyTablesTakeNoNewRows) {
  for (const TableFacts* t : schema::AllTables()) {
    // The rule runs one way: a table that is not read-only may still lack add-new arguments
    // without failing here.
    if (!t->readOnly) continue;
    SCOPED_TRACE(std::string(t->name));
    EXPECT_TRUE(t->addNewArgs.empty());
    EXPECT_EQ(t->numbering, Numbering::None);
    EXPECT_TRUE(t->renumberScope.empty());
  }
}

TEST(TableFacts, RegistryIsInNameOrderAndFindsEveryTable) {
  auto all = schema::AllTables();
  // A new table needs this count, the next one and an entry in kLayouts changed together, or the
  // test fails.
  EXPECT_EQ(all.size(), 35u);
  EXPECT_EQ(std::size(kLayouts), 35u);
  // Strictly less, so two equal names fail as well as two out of order.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1]->name, all[i]->name);
  for (const Layout& l : kLayouts) {
    const TableFacts* t = schema::FindTable(l.table);
    ASSERT_NE(t, nullptr) << l.table;
    EXPECT_EQ(t->name, l.table);
  }
  EXPECT_EQ(schema::FindTable("NOTICE"), nullptr);  // callers lower-case first
  // A longer word that begins with a real name must not match. The empty name and "zzz" below sort
  // before and after the whole registry, the two ends where an ordered search could run out of
  // range.
  EXPECT_EQ(schema::FindTable("notices"), nullptr);
  EXPECT_EQ(schema::FindTable(""), nullptr);
  EXPECT_EQ(schema::FindTable("zzz"), nullptr);
}

}  // namespace
