// The station, orbit and beam tables and the group, emission and assignment
// tables, through kova.h and libkova.so as a caller sees them, on SQLite and
// on PostgreSQL.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Client.h"
#include "NoticeDb.h"
#include "SampleRow.h"
#include "TableFixture.h"
#include "TableLog.h"
#include "facts/TableFacts.h"

using kovatest::Client;
using kovatest::HandlerLines;
using kovatest::Integrity;
using kovatest::LoggedBy;
using kovatest::Row;
using kovatest::SampleRow;
using kovatest::Value;

namespace {

constexpr int32_t kTypeMismatch = static_cast<int32_t>(0x80020005u);

const char* const kFamily[] = {"s_beam", "e_stn", "geo", "non_geo", "orbit",   "phase", "e_ant", "ant_type",
                               "hor_elev", "ngma", "strap", "grp", "emiss", "assgn", "grp_lnk", "freq"};

// A block text (single-byte, Latin-1 above 0x7F) as the database holds it.
std::string Utf8(const std::string& latin1) {
  std::string out;
  for (unsigned char ch : latin1) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else {
      out += static_cast<char>(0xC0 | ch >> 6);
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

class StationsGroups : public kovatest::TableFixture {
 protected:
  // A request of `oper` with block row 1 as `row` sets it, and the merge
  // option `merge`.
  int32_t Request(const std::string& table, char oper, char merge, const Row& row) {
    Fill(table, {row});
    c_.Retrieve(id_, table);
    static_cast<char*>(c_.Block())[9] = oper;
    static_cast<char*>(c_.Block())[22] = merge;
    kvSetRowCount(1, c_.Block());
    return c_.Query();
  }
  void StoreNotice(int32_t ntc) { ASSERT_EQ(Store("notice", {{{"ntc_id", Value::I(ntc)}}}), 0) << c_.Error(); }
  // Notice 101 with its geo row and its beam B1 (kBeam1).
  void StoreBeam();

  // Block row `row` written into its table beside the library, as the
  // repair tool writes the tables that the library only reads.
  void InsertRaw(const std::string& table, int row) {
    const schema::TableFacts& t = *schema::FindTable(table);
    std::string names, marks;
    std::vector<std::string> values;
    std::vector<soci::indicator> nulls;
    for (const schema::Column& col : t.columns) {
      if (!col.inBlock) continue;
      std::string v = c_.Get(table, row, std::string(col.name));  // "" for NULL
      if (col.kind == schema::Kind::Text) v = Utf8(v.substr(0, v.find_last_not_of(' ') + 1));
      if (col.kind == schema::Kind::Date && !v.empty())
        v = v.substr(0, 4) + "-" + v.substr(4, 2) + "-" + v.substr(6, 2);
      names += (names.empty() ? "" : ", ") + schema::Quote(col.DbName());
      marks += (marks.empty() ? ":v" : ", :v") + std::to_string(values.size());
      values.push_back(v);
      nulls.push_back(v.empty() ? soci::i_null : soci::i_ok);
    }
    soci::statement st(db_->Raw());
    for (std::size_t i = 0; i < values.size(); ++i) st.exchange(soci::use(values[i], nulls[i]));
    st.alloc();
    st.prepare("INSERT INTO " + schema::Quote(t.name) + " (" + names + ") VALUES (" + marks + ")");
    st.define_and_bind();
    st.execute(true);
  }

  // Stores sample rows (`given` over each) with the parent check, reads them
  // back by `keys` and compares the data part byte for byte: the numbered
  // keys come back as the store wrote them into the block.
  void RoundTrip(const std::string& table, const std::vector<Row>& given, const Row& keys) {
    SCOPED_TRACE(table);
    const schema::TableFacts& t = *schema::FindTable(table);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < given.size(); ++i) rows.push_back(SampleRow(t, static_cast<int>(i) + 1, given[i]));
    ASSERT_EQ(Store(table, rows, true), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), static_cast<int>(rows.size()));
    for (std::size_t i = 0; !t.numberedKey.empty() && i < rows.size(); ++i)
      EXPECT_NE(c_.Get(table, static_cast<int>(i) + 1, std::string(t.numberedKey)), "") << "row " << i + 1;
    const std::vector<unsigned char> stored(c_.Data(), c_.Data() + rows.size() * kvGetRowSize(table.c_str()));
    ASSERT_EQ(Retrieve(table, keys), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), static_cast<int>(rows.size()));
    EXPECT_EQ(std::memcmp(c_.Data(), stored.data(), stored.size()), 0);
  }
};

const Row kBeam1 = {{"ntc_id", Value::I(101)}, {"emi_rcp", Value::T("E")}, {"beam_name", Value::T("B1")}};
const Row kBeam2 = {{"ntc_id", Value::I(101)}, {"emi_rcp", Value::T("E")}, {"beam_name", Value::T("B2")}};
const Row kNotice101 = {{"ntc_id", Value::I(101)}};

void StationsGroups::StoreBeam() {
  StoreNotice(101);
  ASSERT_EQ(Store("geo", {kNotice101}, true), 0) << c_.Error();
  ASSERT_EQ(Store("s_beam", {kBeam1}, true), 0) << c_.Error();
}

// Every table that the library writes, each stored under real parents with
// the parent check, from the notice down to the emissions and links of a
// group and the satellites of an orbital plane.
TEST_P(StationsGroups, EveryWritableTableRoundTripsByteForByteUnderItsParents) {
  StoreNotice(101);
  RoundTrip("geo", {kNotice101}, kNotice101);
  RoundTrip("e_stn", {kNotice101}, kNotice101);
  RoundTrip("non_geo", {kNotice101}, kNotice101);
  RoundTrip("s_beam", {kBeam1, kBeam2}, kNotice101);
  RoundTrip("strap", {kNotice101, kNotice101}, kNotice101);
  RoundTrip("ngma", {kNotice101, kNotice101}, kNotice101);
  RoundTrip("e_ant", {kNotice101, kNotice101}, kNotice101);
  RoundTrip("hor_elev", {kNotice101, kNotice101}, kNotice101);
  RoundTrip("orbit", {{{"ntc_id", Value::I(101)}, {"orb_id", Value::I(1)}},
                      {{"ntc_id", Value::I(101)}, {"orb_id", Value::I(2)}}},
            kNotice101);
  const Row plane1 = {{"ntc_id", Value::I(101)}, {"orb_id", Value::I(1)}};
  RoundTrip("phase", {plane1, plane1}, plane1);
  RoundTrip("grp", {kBeam1, kBeam1}, kBeam1);
  const std::string g1 = c_.Get("grp", 1, "grp_id"), g2 = c_.Get("grp", 2, "grp_id");
  ASSERT_LT(std::stoi(g1), std::stoi(g2));
  const Row group1 = {{"grp_id", Value::I(std::stoi(g1))}};
  RoundTrip("emiss", {group1, group1}, group1);
  EXPECT_EQ(Column("emiss", group1, "seq_no"), (std::vector<std::string>{"1", "2"}));
  // The linked group is never looked up.
  RoundTrip("grp_lnk", {{group1[0], {"lnk_grp_id", Value::I(std::stoi(g2))}}, {group1[0], {"lnk_grp_id", Value::I(999999)}}},
            group1);
  EXPECT_TRUE(c_.TailUntouched());
}

// The library only reads these; what the repair tool wrote comes back byte
// for byte.
TEST_P(StationsGroups, TheTablesTheLibraryOnlyReadsComeBackAsTheDatabaseHoldsThem) {
  const Row g5 = {{"grp_id", Value::I(5)}};
  struct Case {
    const char* table;
    Row given[2];  // over each sample row
    Row keys;
  } cases[] = {
      {"ant_type", {}, {}},
      {"assgn", {{g5[0], {"seq_no", Value::I(1)}}, {g5[0], {"seq_no", Value::I(2)}}}, g5},
      {"freq", {g5, g5}, g5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    const schema::TableFacts& t = *schema::FindTable(k.table);
    Fill(k.table, {SampleRow(t, 1, k.given[0]), SampleRow(t, 2, k.given[1])});
    InsertRaw(k.table, 1);
    InsertRaw(k.table, 2);
    const std::vector<unsigned char> held(c_.Data(), c_.Data() + 2 * kvGetRowSize(k.table));
    ASSERT_EQ(Retrieve(k.table, k.keys), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), 2);
    EXPECT_EQ(std::memcmp(c_.Data(), held.data(), held.size()), 0);
  }
}

// Refusals come before anything is opened or stored, and log nothing.
TEST_P(StationsGroups, RefusedOperationsSayWhatTheyRefuseAndLogNothing) {
  struct Case {
    const char* table;
    char oper, merge;
    int32_t code;
    std::string text;
  } cases[] = {
      {"e_stn", 'E', ' ', -12, "Deleting record in table e_stn is forbidden."},
      {"geo", 'E', ' ', -12, "Deleting record in table geo is forbidden."},
      {"non_geo", 'E', ' ', -12, "Deleting record in table non_geo is forbidden."},
      {"ant_type", 'S', 'F', -11, "Adding record in table ant_type is not implemented or forbidden."},
      // No parent: the parent check refuses first, as for the other parentless tables.
      {"ant_type", 'S', 'T', -11, "Not implemented for table ant_type"},
      {"ant_type", 'M', ' ', -11, "Updating record in table ant_type is not implemented or forbidden."},
      {"ant_type", 'E', ' ', -11, "Deleting record in table ant_type is not implemented or forbidden."},
      {"assgn", 'S', 'F', -11, "Adding record in table assgn is not implemented or forbidden."},
      {"assgn", 'M', ' ', -11, "Updating record in table assgn is not implemented or forbidden."},
      {"assgn", 'E', ' ', -11, "Deleting record in table assgn is not implemented or forbidden."},
      {"freq", 'S', 'F', -11, "Adding record in table freq is not implemented or forbidden."},
      {"freq", 'S', 'T', -11, "Not implemented for table freq"},
      {"freq", 'M', ' ', -11, "Updating record in table freq is not implemented or forbidden."},
      {"freq", 'E', ' ', -11, "Deleting record in table freq is not implemented or forbidden."},
  };
  StoreNotice(1);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.table) + " " + k.oper + k.merge);
    const Row row = {{"ntc_id", Value::I(1)}, {"grp_id", Value::I(1)}, {"pattern_id", Value::I(1)}};
    Row mine;
    for (const auto& col : row)
      if (schema::FindTable(k.table)->Find(col.first)) mine.push_back(col);
    int32_t rc = 0;
    const std::string log = LoggedBy([&] { rc = Request(k.table, k.oper, k.merge, mine); });
    EXPECT_EQ(rc, k.code);
    EXPECT_EQ(c_.Error(), k.text);
    EXPECT_EQ(HandlerLines(log), std::vector<std::string>{});
    EXPECT_EQ(log.find(" will be initialized with"), std::string::npos) << "no table object is opened";
  }
  // Only emiss and assgn renumber.
  for (const char* table : kFamily) {
    SCOPED_TRACE(table);
    if (std::string(table) == "emiss" || std::string(table) == "assgn") continue;
    EXPECT_EQ(Request(table, 'N', ' ', {}), -11);
    EXPECT_EQ(c_.Error(), std::string("Not implemented for table ") + table);
  }
  ASSERT_EQ(Retrieve("geo", {{"ntc_id", Value::I(1)}}), 0);
  EXPECT_EQ(c_.RawRows(), 0);
}

// Each child looks its parent up by the parent's own key; a missing parent
// refuses the whole store, even when the notice itself exists.
TEST_P(StationsGroups, AStoreUnderAMissingParentIsRefusedAndStoresNothing) {
  // Notice 7: an earth station, non-geostationary data and plane 1, but no
  // geo row; notice 9 exists with nothing below it; notice 8 does not exist.
  StoreNotice(7);
  StoreNotice(9);
  const Row n7 = {{"ntc_id", Value::I(7)}}, n8 = {{"ntc_id", Value::I(8)}}, n9 = {{"ntc_id", Value::I(9)}};
  ASSERT_EQ(Store("e_stn", {n7}, true), 0) << c_.Error();
  ASSERT_EQ(Store("non_geo", {n7}, true), 0) << c_.Error();
  ASSERT_EQ(Store("orbit", {{n7[0], {"orb_id", Value::I(1)}}}, true), 0) << c_.Error();
  struct Case {
    const char* table;
    std::vector<Row> rows;
  } cases[] = {
      {"geo", {n8}},
      {"e_stn", {n8}},
      {"non_geo", {n8}},
      {"s_beam", {{n7[0], {"emi_rcp", Value::T("E")}, {"beam_name", Value::T("B1")}}}},
      {"strap", {n7}},
      {"ngma", {n7}},
      {"e_ant", {n9}},
      {"hor_elev", {n9}},
      {"orbit", {n9}},
      {"phase", {{n7[0], {"orb_id", Value::I(2)}}}},
      {"grp", {{n7[0], {"emi_rcp", Value::T("E")}, {"beam_name", Value::T("B1")}}}},
      {"emiss", {{{"grp_id", Value::I(4711)}}}},
      {"assgn", {{{"grp_id", Value::I(4711)}}}},
      {"grp_lnk", {{{"grp_id", Value::I(4711)}, {"lnk_grp_id", Value::I(1)}}}},
      // The second row's plane is missing: the first row is not stored either.
      {"phase", {{n7[0], {"orb_id", Value::I(1)}, {"orb_sat_id", Value::I(1)}},
                 {n7[0], {"orb_id", Value::I(3)}, {"orb_sat_id", Value::I(1)}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    EXPECT_EQ(Store(k.table, k.rows, true), -12);
    EXPECT_EQ(c_.Error(), Integrity(k.table));
    ASSERT_EQ(Retrieve(k.table, k.rows[0]), 0) << c_.Error();
    EXPECT_EQ(c_.RawRows(), 0);
  }
  // A block without rows has every parent it names.
  EXPECT_EQ(Store("phase", {}, true), 0) << c_.Error();
  EXPECT_EQ(c_.RawRows(), 0);
}

// e_stn, geo and non_geo hold one row per notice and copy at most one,
// whatever the open selects: never -8, however many rows there are.
TEST_P(StationsGroups, ATableWithOneRowPerNoticeCopiesOneRowAndNeverFillsTheDataPart) {
  for (const char* table : {"geo", "non_geo"}) {
    SCOPED_TRACE(table);
    ASSERT_EQ(Store(table, {{{"ntc_id", Value::I(1)}}, {{"ntc_id", Value::I(2)}}}), 0) << c_.Error();
    ASSERT_EQ(Retrieve(table, {}), 0) << c_.Error();
    EXPECT_EQ(c_.RawRows(), 1);
  }
  // One row more than fit: 412 rows of 97 bytes fill the data part.
  const int fit = KV_DATA_PART_SIZE / kvGetRowSize("e_stn");
  ASSERT_EQ(fit, 412);
  for (int first = 1; first <= fit + 1; first += fit) {
    std::vector<Row> rows;
    for (int i = first; i <= std::min(fit + 1, first + fit - 1); ++i) rows.push_back({{"ntc_id", Value::I(i)}});
    ASSERT_EQ(Store("e_stn", rows), 0) << c_.Error();
  }
  ASSERT_EQ(Retrieve("e_stn", {}), 0) << c_.Error();
  EXPECT_EQ(c_.RawRows(), 1);
  EXPECT_EQ(c_.Get("e_stn", 1, "ntc_id"), "1");
}

// The store numbers every group and writes the numbers into the block; the
// open before it never names a group, whatever row 1 held.
TEST_P(StationsGroups, GroupsAreNumberedByTheStoreWhateverTheCallerGave) {
  StoreBeam();
  auto group = [](int32_t grp) {
    Row r = kBeam1;
    r.push_back({"grp_id", Value::I(grp)});
    return r;
  };
  int32_t rc = 0;
  const std::string log = LoggedBy([&] { rc = Store("grp", {group(77), group(5), group(5)}, true); });
  ASSERT_EQ(rc, 0) << c_.Error();
  EXPECT_NE(log.find("The grp will be initialized with - <CgrpTbl::Init> : \nbeam_name = B1      \nemi_rcp = E\n"
                     "ntc_id = 101\ngrp_id = \n"),
            std::string::npos)
      << log;
  EXPECT_EQ(c_.RawRows(), 3);
  std::vector<int> numbers;
  for (int i = 1; i <= 3; ++i) numbers.push_back(std::stoi(c_.Get("grp", i, "grp_id")));
  EXPECT_LT(numbers[0], numbers[1]);
  EXPECT_LT(numbers[1], numbers[2]);
  EXPECT_NE(numbers[0], 77);

  // An erased group's number is never handed out again.
  ASSERT_EQ(Request("grp", 'E', ' ', group(numbers[2])), 0) << c_.Error();
  ASSERT_EQ(Store("grp", {group(numbers[2])}, true), 0) << c_.Error();
  EXPECT_GT(std::stoi(c_.Get("grp", 1, "grp_id")), numbers[2]);

  const int highest = std::stoi(c_.Get("grp", 1, "grp_id"));

  // No rows: nothing stored, yet row 1's number is cleared.
  Fill("grp", {group(12)});
  c_.Store(id_, "grp", true, 0);
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  EXPECT_EQ(c_.RawRows(), 0);
  EXPECT_EQ(c_.Get("grp", 1, "grp_id"), "");

  // A row without its notice stops the store there; the rows before it stay
  // stored.
  Row orphan = kBeam1;
  orphan[0].second = Value::N();
  ASSERT_EQ(Column("grp", kBeam1, "grp_id").size(), 3u);
  const std::string failed = LoggedBy([&] { rc = Store("grp", {group(1), orphan, group(1)}); });
  EXPECT_EQ(rc, kTypeMismatch);
  EXPECT_EQ(HandlerLines(failed), std::vector<std::string>{"_com_error exception caught in CgrpTbl::AddRows"});
  const std::vector<std::string> now = Column("grp", kBeam1, "grp_id");
  ASSERT_EQ(now.size(), 4u);
  EXPECT_GT(std::stoi(now[3]), highest);

  // A group id alone selects its group, as the parent checks below grp rely on.
  EXPECT_EQ(Column("grp", {{"grp_id", Value::I(numbers[0])}}, "beam_name"), std::vector<std::string>{"B1      "});
}

// 141 groups of 283 bytes fill the data part; a 142nd ends the retrieval
// with -8, the 141 rows in place and no error text over them.
TEST_P(StationsGroups, AFullDataPartOfGroupsEndsTheRetrievalWithMinusEight) {
  StoreBeam();
  ASSERT_EQ(Store("grp", std::vector<Row>(141, kBeam1)), 0) << c_.Error();
  ASSERT_EQ(Retrieve("grp", kBeam1), 0) << c_.Error();
  EXPECT_EQ(c_.RawRows(), 141);
  ASSERT_EQ(Store("grp", {kBeam1}), 0);
  int32_t rc = 0;
  const std::string log = LoggedBy([&] { rc = Retrieve("grp", kBeam1); });
  EXPECT_EQ(rc, -8);
  EXPECT_EQ(HandlerLines(log),
            std::vector<std::string>{"Data buffer too small, some rows were not copied ! in CgrpTbl::GetAllRows"});
  EXPECT_EQ(c_.RawRows(), 141);
  EXPECT_EQ(c_.Get("grp", 141, "beam_name"), "B1      ");
  EXPECT_TRUE(c_.TailUntouched());
}

// A group's emissions are numbered by the store and, with its assignments,
// renumbered by the group id of block row 1 alone.
TEST_P(StationsGroups, EmissionsAndAssignmentsAreRenumberedWithinTheirGroup) {
  const Row g5 = {{"grp_id", Value::I(5)}}, g6 = {{"grp_id", Value::I(6)}};
  auto seq = [](const Row& g, int n) {
    Row r = g;
    r.push_back({"seq_no", n ? Value::I(n) : Value::N()});
    return r;
  };
  // The caller's numbers do not count.
  ASSERT_EQ(Store("emiss", {seq(g5, 7), seq(g5, 7), seq(g5, 0)}), 0) << c_.Error();
  EXPECT_EQ(c_.Get("emiss", 1, "seq_no") + c_.Get("emiss", 2, "seq_no") + c_.Get("emiss", 3, "seq_no"), "123");
  ASSERT_EQ(Store("emiss", {seq(g6, 0)}), 0) << c_.Error();
  ASSERT_EQ(Request("emiss", 'E', ' ', seq(g5, 2)), 0) << c_.Error();
  Fill("assgn", {seq(g5, 2), seq(g5, 5), seq(g5, 9), seq(g6, 4)});
  for (int i = 1; i <= 4; ++i) InsertRaw("assgn", i);

  struct Case {
    const char* table;
    std::vector<std::string> five, six;  // the numbers of groups 5 and 6 afterwards
  } cases[] = {{"emiss", {"1", "2"}, {"1"}}, {"assgn", {"1", "2", "3"}, {"4"}}};
  for (const Case& k : cases) {
    const char* table = k.table;
    SCOPED_TRACE(table);
    // Only grp_id of row 1 is read: a block of no rows renumbers all the same.
    Fill(table, {g5});
    kvSetRenumSeqNoParam(table, id_, c_.Block());
    kvSetRowCount(0, c_.Block());
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
    EXPECT_EQ(c_.RawRows(), 0);
    EXPECT_EQ(Column(table, g5, "seq_no"), k.five);
    EXPECT_EQ(Column(table, g6, "seq_no"), k.six);
  }
  // A NULL group cannot be renumbered.
  Fill("emiss", {{{"grp_id", Value::N()}}});
  kvSetRenumSeqNoParam("emiss", id_, c_.Block());
  int32_t rc = 0;
  const std::string log = LoggedBy([&] { rc = c_.Query(); });
  EXPECT_EQ(rc, kTypeMismatch);
  EXPECT_EQ(HandlerLines(log), std::vector<std::string>{"_com_error exception caught in CemissTbl::RenumSeqNo"});
}

// An update or erase acts on the row that the whole key of block row 1
// names; a key that names none fails, logged by the class that failed.
TEST_P(StationsGroups, UpdatesAndErasesActOnTheRowThatTheWholeKeyNames) {
  // Keys that name no row: every key column given, none stored.
  for (const char* table : {"s_beam", "e_stn", "geo", "non_geo", "orbit", "phase", "e_ant", "hor_elev", "ngma", "strap",
                            "grp", "emiss", "grp_lnk"}) {
    SCOPED_TRACE(table);
    const schema::TableFacts& t = *schema::FindTable(table);
    Row missing;
    for (std::string_view key : t.keys) {
      const schema::Column& col = *t.Find(key);
      missing.push_back({std::string(key), col.kind == schema::Kind::Text ? Value::T("Z") : Value::I(47)});
    }
    std::string cls = std::string("C") + table + "Tbl::";
    for (char oper : {'M', 'E'}) {
      if (oper == 'E' && t.keys.size() == 1 && t.keys[0] == "ntc_id") continue;  // deleting is refused
      int32_t rc = 0;
      const std::string log = LoggedBy([&] { rc = Request(table, oper, ' ', missing); });
      EXPECT_EQ(rc, -15) << oper;
      EXPECT_EQ(c_.Error(), oper == 'M' ? "The record to update could not be found"
                                        : "The record to delete could not be found");
      EXPECT_EQ(HandlerLines(log), std::vector<std::string>{"Unknown exception caught in " + cls +
                                                             (oper == 'M' ? "UpdateRow" : "RemoveRow")});
    }
  }

  StoreBeam();
  ASSERT_EQ(Store("e_stn", {kNotice101}, true), 0) << c_.Error();
  ASSERT_EQ(Store("grp", {kBeam1, kBeam1}, true), 0) << c_.Error();
  const int32_t grp = std::stoi(c_.Get("grp", 1, "grp_id"));

  // Text keys compare trimmed and in any case: the update goes on and puts
  // the block's text.
  Row key = kBeam1;
  key.push_back({"grp_id", Value::I(grp)});
  Fill("grp", {key});
  std::memcpy(c_.Data() + 9, "b1", 2);
  ASSERT_EQ(c_.Put("grp", 1, {{"remark", Value::T("changed")}}), 0);
  c_.Update(id_, "grp");
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  EXPECT_EQ(Column("grp", {{"grp_id", Value::I(grp)}}, "remark"),
            std::vector<std::string>{"CHANGED                       "});
  EXPECT_EQ(c_.Get("grp", 1, "beam_name"), "b1      ");
  // A group id that the block row's beam does not hold is a key change.
  key[2].second = Value::T("B2");
  EXPECT_EQ(Request("grp", 'M', ' ', key), -12);
  EXPECT_EQ(c_.Error(), "You may not modify key elements with an update query");
  // An erase deletes the one group named.
  key[2].second = Value::T("B1");
  ASSERT_EQ(Request("grp", 'E', ' ', key), 0) << c_.Error();
  EXPECT_EQ(Column("grp", kBeam1, "grp_id").size(), 1u);

  // A float key is held and compared as a single: an azimuth of 0.1 finds
  // the row stored with 0.1.
  const Row azm = {kNotice101[0], {"azm", Value::R(0.1)}};
  ASSERT_EQ(Store("hor_elev", {azm}, true), 0) << c_.Error();
  Row change = azm;
  change.push_back({"elev_ang", Value::R(2.5)});
  ASSERT_EQ(Request("hor_elev", 'M', ' ', change), 0) << c_.Error();
  EXPECT_EQ(Column("hor_elev", azm, "elev_ang"), std::vector<std::string>{"2.500000"});
}

INSTANTIATE_TEST_SUITE_P(Engines, StationsGroups, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

// These tables print a NULL float as a single blank, whatever its width;
// integers and texts as blanks over their field.
TEST(StationsGroupsRows, ANullFloatPrintsAsASingleBlank) {
  Client c;
  for (const char* table : kFamily) {
    SCOPED_TRACE(table);
    std::string expect;
    for (const schema::Column& col : schema::FindTable(table)->columns) {
      if (!col.inBlock) continue;
      switch (col.kind) {
        case schema::Kind::I32: expect += std::string(10, ' '); break;
        case schema::Kind::I16: expect += std::string(6, ' '); break;
        case schema::Kind::R32:
        case schema::Kind::R64: expect += " "; break;
        case schema::Kind::Text:
        case schema::Kind::Date: expect += std::string(static_cast<std::size_t>(col.width), ' '); break;
      }
      expect += ",";
    }
    c.Blank();
    int32_t n = 0;
    ASSERT_EQ(kvSetNullRow(table, 2, 1, &n, c.Block()), 0);
    char line[1000];
    int32_t size = 0;
    ASSERT_EQ(kvGetRowString(table, 2, line, sizeof line, &size, c.Block()), 0) << c.Error();
    EXPECT_EQ(std::string(line), expect);
    EXPECT_EQ(size, static_cast<int32_t>(expect.size()) + 2);
    if (std::string(table) == "s_beam") {
      EXPECT_EQ(expect.size(), 162u);  // 39 fields
    }
  }
  // Values fill their fields.
  char line[1000];
  int32_t size = 0;
  c.Blank();
  int32_t n = 0;
  kvSetNullRow("hor_elev", 1, 1, &n, c.Block());
  c.Put("hor_elev", 1, {{"ntc_id", Value::I(7)}, {"azm", Value::R(45)}, {"elev_ang", Value::R(2.5)}});
  ASSERT_EQ(kvGetRowString("hor_elev", 1, line, sizeof line, &size, c.Block()), 0);
  EXPECT_EQ(std::string(line), "         7,    45.000,     2.500, , ,");
}

// The NULL rows of grp: 141 whole rows fit; row 142 is cut before spl_grp_id.
TEST(StationsGroupsRows, GroupNullRowsStopInsideRowOneHundredFortyTwo) {
  struct Case {
    int first, count;
    int rows;
    bool stops;
  } cases[] = {{1, -1, 141, false}, {2, -1, 140, false}, {142, -1, 0, false}, {1, 200, 141, true}, {143, 1, 0, true}};
  Client c;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.first) + " " + std::to_string(k.count));
    c.Blank();
    std::memset(c.Data(), 'x', KV_DATA_PART_SIZE);
    int32_t n = -1;
    const std::string log = LoggedBy([&] { kvSetNullRow("grp", k.first, k.count, &n, c.Block()); });
    EXPECT_EQ(n, k.rows);
    EXPECT_EQ(HandlerLines(log), k.stops ? std::vector<std::string>{"Stopped setting NULL rows in CgrpTbl::SetNullRows"}
                                         : std::vector<std::string>{});
  }
  // Of row 142 the columns through fdg_observ were written (it ends at byte
  // 40,059); spl_grp_id would pass the end.
  std::memset(c.Data(), 'x', KV_DATA_PART_SIZE);
  int32_t n = 0;
  kvSetNullRow("grp", 1, 200, &n, c.Block());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Data()) + 40055, 5), "    x");
}

// Column names are found trimmed and in any case; an unknown name is
// refused in the caller's case.
TEST(StationsGroupsRows, ColumnNamesAreFoundTrimmedAndInAnyCase) {
  struct Case {
    const char* table;
    const char* name;
    int offset;  // of the column; -1: refused
  } cases[] = {{"e_stn", " Stn_Name ", 4},   {"e_stn", "Stn", -1},         {"orbit", "ORB_ID", 4},
               {"orbit", "orbid", -1},       {"freq", " FREQ_MIN ", 36},  {"freq", "Freq_Minimum", -1},
               {"e_ant", " PATTERN_ID ", 34}, {"ant_type", "pattern", 7}};
  Client c;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.table) + "/" + k.name);
    c.Blank();
    const int32_t rc = c.Put(k.table, 1, {{k.name, Value::T("7")}});
    if (k.offset < 0) {
      EXPECT_EQ(rc, -16);
      EXPECT_EQ(c.Error(), std::string(k.name) + " is not a field of table " + k.table);
    } else {
      EXPECT_EQ(rc, 0) << c.Error();
      EXPECT_NE(c.Data()[k.offset], ' ');
    }
  }
}

}  // namespace
