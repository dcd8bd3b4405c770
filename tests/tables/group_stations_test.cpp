// The tables that hang below a group (associated earth and space stations,
// their classes, service areas, findings, publications and provisions) and
// mod_char, through kova.h and libkova.so as a caller sees them, on SQLite
// and on PostgreSQL.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "Client.h"
#include "NullRows.h"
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

using Strings = std::vector<std::string>;

constexpr int32_t kTypeMismatch = static_cast<int32_t>(0x80020005u);
constexpr int32_t kOverflow = static_cast<int32_t>(0x8002000Au);

const char* const kRenumbering[] = {"srv_cls", "e_as_stn"};
const char* const kNotRenumbering[] = {"mod_char", "e_srvcls", "srv_area", "fdg_ref", "gpub", "provn", "s_as_stn"};
// The tables whose parent is the group, found by its grp_id alone.
const char* const kGroupChildren[] = {"srv_cls", "e_as_stn", "srv_area", "fdg_ref", "gpub", "provn", "s_as_stn"};

Row Group(int32_t grp) { return {{"grp_id", Value::I(grp)}}; }

class GroupStations : public kovatest::TableFixture {
 protected:
  void SetUp() override {
    kovatest::TableFixture::SetUp();
    if (!IsSkipped() && !HasFatalFailure()) g_ = AddGroup();
  }

  // A new group through the library (its beam is not looked up); its number.
  int32_t AddGroup() {
    const int32_t rc = Store("grp", {{{"ntc_id", Value::I(1)}, {"emi_rcp", Value::T("E")}, {"beam_name", Value::T("B1")}}});
    EXPECT_EQ(rc, 0) << c_.Error();
    return rc == 0 ? std::stoi(c_.Get("grp", 1, "grp_id")) : 0;
  }
  // A new emission of a group, its group looked up; its number within the group.
  int AddEmission(int32_t grp) {
    const int32_t rc = Store("emiss", {Group(grp)}, true);
    EXPECT_EQ(rc, 0) << c_.Error();
    return rc == 0 ? std::stoi(c_.Get("emiss", 1, "seq_no")) : 0;
  }
  // A request of `oper` with block row 1 as `row` sets it, merge option F.
  int32_t Request(const std::string& table, char oper, const Row& row) {
    Fill(table, {row});
    c_.Retrieve(id_, table);
    static_cast<char*>(c_.Block())[9] = oper;
    static_cast<char*>(c_.Block())[22] = 'F';
    kvSetRowCount(1, c_.Block());
    return c_.Query();
  }

  int32_t g_ = 0;  // a group that every test finds stored
};

// Every table of the family, stored under real parents with the parent
// check: what is stored comes back byte for byte, the numbered keys as the
// store wrote them back into the block, and nothing else of the block
// changed.
TEST_P(GroupStations, EveryTableRoundTripsByteForByte) {
  ASSERT_EQ(AddEmission(g_), 1);
  ASSERT_EQ(AddEmission(g_), 2);
  const Row group = Group(g_);
  struct Case {
    const char* table;
    std::function<Row(int)> given;  // the columns a row n must hold
    Row keys;                       // that select the rows stored
    Strings numbers;                // the numbered key of rows 1 and 2 after the store
  } cases[] = {
      {"srv_cls", [&](int) { return group; }, group, {"1", "2"}},
      {"e_as_stn", [&](int) { return group; }, group, {"1", "2"}},
      {"e_srvcls", [&](int) { return Row{group[0], {"seq_e_as", Value::I(2)}}; }, {group[0], {"seq_e_as", Value::I(2)}},
       {"1", "2"}},
      {"srv_area", [&](int) { return group; }, group, {}},
      {"fdg_ref", [&](int) { return group; }, group, {"1", "2"}},
      {"gpub", [&](int) { return group; }, group, {"1", "2"}},
      // Each row names a provision of its own, so each is number 1 of its run.
      {"provn", [&](int) { return group; }, group, {"1", "1"}},
      {"s_as_stn", [&](int) { return group; }, group, {}},
      // Each row belongs to the emission of its own number.
      {"mod_char", [&](int n) { return Row{group[0], {"seq_emiss", Value::I(n)}}; }, group, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    const schema::TableFacts& t = *schema::FindTable(k.table);
    const int size = kvGetRowSize(k.table);
    ASSERT_EQ(size, t.RowSize());
    std::vector<Row> rows;
    for (int n = 1; n <= 2; ++n) {
      rows.push_back(SampleRow(t, n, k.given(n)));
      if (!k.numbers.empty()) rows.back().push_back({std::string(t.numberedKey), Value::I(77)});  // overwritten
    }
    // What the block must hold after the store: the rows sent, the numbers
    // written back.
    Client expected;
    expected.Blank();
    int32_t set = 0;
    kvSetNullRow(k.table, 1, 2, &set, expected.Block());
    for (int n = 1; n <= 2; ++n) {
      ASSERT_EQ(expected.Put(k.table, n, rows[n - 1]), 0) << expected.Error();
      if (!k.numbers.empty()) {
        ASSERT_EQ(expected.Put(k.table, n, {{std::string(t.numberedKey), Value::I(std::stoi(k.numbers[n - 1]))}}), 0);
      }
    }

    ASSERT_EQ(Store(k.table, rows, true), 0) << c_.Error();
    EXPECT_EQ(c_.RawRows(), 2);
    EXPECT_EQ(std::memcmp(c_.Data(), expected.Data(), static_cast<std::size_t>(2 * size)), 0);

    ASSERT_EQ(Retrieve(k.table, k.keys), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), 2);
    EXPECT_EQ(std::memcmp(c_.Data(), expected.Data(), static_cast<std::size_t>(2 * size)), 0);
  }
  EXPECT_TRUE(c_.TailUntouched());
}

// Every row of a store is looked up in its parent table, by the columns that
// name the parent row; one row without its parent stores nothing, and the
// check itself logs no handler line.
TEST_P(GroupStations, EveryRowNeedsItsParentRow) {
  ASSERT_EQ(AddEmission(g_), 1);
  ASSERT_EQ(Store("e_as_stn", {Group(g_)}), 0) << c_.Error();
  const int32_t none = g_ + 1000;
  const auto station = [](int32_t grp, int seq) { return Row{{"grp_id", Value::I(grp)}, {"seq_e_as", Value::I(seq)}}; };
  const auto emission = [](int32_t grp, int seq) { return Row{{"grp_id", Value::I(grp)}, {"seq_emiss", Value::I(seq)}}; };
  struct Case {
    std::string table;
    std::vector<Row> rows;
    int32_t code;
  };
  std::vector<Case> cases;
  for (const char* table : kGroupChildren) {
    // A provision's name and status reach AddNew: they must be there.
    const auto row = [&](int32_t grp) {
      Row r = Group(grp);
      if (std::string(table) == "provn") r.insert(r.end(), {{"coord_prov", Value::T("9.7")}, {"agree_st", Value::T("A")}});
      return r;
    };
    cases.push_back({table, {row(g_), row(none)}, -12});  // the second row's group is missing
    cases.push_back({table, {row(g_), row(g_)}, 0});
  }
  for (const Case& k : std::vector<Case>{
           // An earth station's classes: the station whose seq_no is their seq_e_as.
           {"e_srvcls", {station(g_, 1), station(g_, 99)}, -12},
           {"e_srvcls", {station(g_, 99), station(g_, 1)}, -12},
           {"e_srvcls", {station(none, 1)}, -12},
           {"e_srvcls", {station(g_, 1), station(g_, 1)}, 0},
           // Modulation characteristics: the emission whose seq_no is their seq_emiss.
           {"mod_char", {emission(g_, 1), emission(g_, 2)}, -12},
           {"mod_char", {emission(none, 1)}, -12},
           {"mod_char", {emission(g_, 1)}, 0},
       })
    cases.push_back(k);
  for (const char* table : {"srv_cls", "e_srvcls", "mod_char"}) cases.push_back({table, {}, 0});  // nothing to look up

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.table + " case " + std::to_string(i));
    const std::size_t before = Column(k.table, {}, "grp_id").size();
    int32_t rc = 0;
    const std::string log = LoggedBy([&] { rc = Store(k.table, k.rows, true); });
    EXPECT_EQ(rc, k.code);
    if (k.code != 0) {
      EXPECT_EQ(c_.Error(), Integrity(k.table));
      EXPECT_EQ(HandlerLines(log), Strings{}) << log;
    } else {
      EXPECT_EQ(c_.RawRows(), static_cast<int>(k.rows.size()));
    }
    EXPECT_EQ(Column(k.table, {}, "grp_id").size(), before + (k.code == 0 ? k.rows.size() : 0));
  }
}

// The component numbers seq_no within each table's own scope; whatever the
// caller put there is replaced.
TEST_P(GroupStations, NumbersCountWithinTheirScopeWhateverTheCallerPutThere) {
  const int32_t other = AddGroup();
  const auto row = [](int32_t grp, Value seq) { return Row{{"grp_id", Value::I(grp)}, {"seq_no", seq}}; };
  for (const char* table : {"srv_cls", "e_as_stn", "fdg_ref", "gpub"}) {
    SCOPED_TRACE(table);
    ASSERT_EQ(Store(table, {row(g_, Value::I(5)), row(g_, Value::N()), row(g_, Value::I(1))}, true), 0) << c_.Error();
    EXPECT_EQ((Strings{c_.Get(table, 1, "seq_no"), c_.Get(table, 2, "seq_no"), c_.Get(table, 3, "seq_no")}),
              (Strings{"1", "2", "3"}));
    ASSERT_EQ(Store(table, {Group(g_), Group(other)}, true), 0) << c_.Error();
    EXPECT_EQ(c_.Get(table, 1, "seq_no"), "4");
    EXPECT_EQ(c_.Get(table, 2, "seq_no"), "1");
  }

  // An earth station's classes count within the station.
  const auto cls = [&](int station) { return Row{Group(g_)[0], {"seq_e_as", Value::I(station)}}; };
  ASSERT_EQ(Store("e_srvcls", {cls(1), cls(2), cls(1)}, true), 0) << c_.Error();
  EXPECT_EQ((Strings{c_.Get("e_srvcls", 1, "seq_no"), c_.Get("e_srvcls", 2, "seq_no"), c_.Get("e_srvcls", 3, "seq_no")}),
            (Strings{"1", "1", "2"}));

  // Provisions count within the group, the provision and its status.
  const auto provn = [&](const char* prov, const char* st) {
    return Row{Group(g_)[0], {"coord_prov", Value::T(prov)}, {"agree_st", Value::T(st)}};
  };
  ASSERT_EQ(Store("provn", {provn("9.7", "A"), provn("9.7", "A"), provn("9.7", "B"), provn("9.11", "A")}, true), 0)
      << c_.Error();
  EXPECT_EQ((Strings{c_.Get("provn", 1, "seq_no"), c_.Get("provn", 2, "seq_no"), c_.Get("provn", 3, "seq_no"),
                     c_.Get("provn", 4, "seq_no")}),
            (Strings{"1", "2", "1", "1"}));
}

TEST_P(GroupStations, RenumbersAGroupOnlyWhereTheTableDoes) {
  // Three stations, the first erased: the others become 1 and 2, and their
  // station classes follow them.
  ASSERT_EQ(Store("e_as_stn", {Group(g_), Group(g_), Group(g_)}), 0) << c_.Error();
  ASSERT_EQ(Store("e_srvcls", {{Group(g_)[0], {"seq_e_as", Value::I(2)}, {"stn_cls", Value::T("B")}},
                               {Group(g_)[0], {"seq_e_as", Value::I(3)}, {"stn_cls", Value::T("C")}}}),
            0)
      << c_.Error();
  ASSERT_EQ(Store("srv_cls", {Group(g_), Group(g_), Group(g_)}), 0) << c_.Error();
  for (const char* table : kRenumbering) {
    SCOPED_TRACE(table);
    ASSERT_EQ(Request(table, 'E', {Group(g_)[0], {"seq_no", Value::I(1)}}), 0) << c_.Error();

    Fill(table, {{Group(g_)[0], {"seq_no", Value::I(3)}}});
    const std::vector<unsigned char> sent(c_.Data(), c_.Data() + KV_DATA_PART_SIZE);
    kvSetRenumSeqNoParam(table, id_, c_.Block());
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
    EXPECT_EQ(std::memcmp(c_.Data(), sent.data(), sent.size()), 0) << "the block is left as it was";
    EXPECT_EQ(Column(table, Group(g_), "seq_no"), (Strings{"1", "2"}));
  }
  EXPECT_EQ(Column("e_srvcls", Group(g_), "seq_e_as"), (Strings{"1", "2"}));
  EXPECT_EQ(Column("e_srvcls", Group(g_), "stn_cls"), (Strings{"B ", "C "}));

  // A NULL group is no group: the conversion fails and nothing is renumbered.
  int32_t rc = 0;
  const std::string log = LoggedBy([&] {
    Fill("srv_cls", {{}});
    kvSetRenumSeqNoParam("srv_cls", id_, c_.Block());
    rc = c_.Query();
  });
  EXPECT_EQ(rc, kTypeMismatch);
  EXPECT_EQ(HandlerLines(log), Strings{"_com_error exception caught in Csrv_clsTbl::RenumSeqNo"});

  // The other tables refuse at once, whatever the block holds, and log no
  // handler line.
  for (const char* table : kNotRenumbering) {
    SCOPED_TRACE(table);
    const std::string refused = LoggedBy([&] {
      Fill(table, {Group(g_)});
      kvSetRenumSeqNoParam(table, id_, c_.Block());
      rc = c_.Query();
    });
    EXPECT_EQ(rc, -11);
    EXPECT_EQ(c_.Error(), std::string("Not implemented for table ") + table);
    EXPECT_EQ(HandlerLines(refused), Strings{});
  }
}

TEST_P(GroupStations, UpdatesPutEveryColumnOfRowOneAndErasesTakeOneRow) {
  const Row group = Group(g_);
  ASSERT_EQ(Store("srv_cls", {{group[0], {"stn_cls", Value::T("AB")}, {"nat_srv", Value::T("CD")}},
                              {group[0], {"stn_cls", Value::T("EF")}}}),
            0);
  ASSERT_EQ(Request("srv_cls", 'M', {group[0], {"seq_no", Value::I(1)}, {"stn_cls", Value::T("x")}}), 0) << c_.Error();
  EXPECT_EQ(Column("srv_cls", group, "stn_cls"), (Strings{"X ", "EF"}));
  EXPECT_EQ(Column("srv_cls", group, "nat_srv"), (Strings{"", ""}));

  // Text keys compare trimmed and in any case: a key that differs from the
  // stored one only so goes on, and the block's text is put.
  ASSERT_EQ(Store("s_as_stn", {{group[0], {"sat_name", Value::T("SAT-A")}, {"beam_name", Value::T("UP")},
                                {"long_nom", Value::R(12.5)}}}),
            0);
  Fill("s_as_stn", {{group[0], {"sat_name", Value::T("SAT-A")}, {"long_nom", Value::R(-3.5)}}});
  std::memcpy(c_.Data() + 24, "up", 2);  // beam_name in lower case, as a caller may send it
  c_.Update(id_, "s_as_stn");
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  EXPECT_EQ(Column("s_as_stn", group, "beam_name"), Strings{"up      "});
  EXPECT_EQ(Column("s_as_stn", group, "long_nom"), Strings{"-3.500000"});

  ASSERT_EQ(Store("e_as_stn", {group, group}), 0);
  ASSERT_EQ(Request("e_as_stn", 'E', {group[0], {"seq_no", Value::I(2)}}), 0) << c_.Error();
  EXPECT_EQ(Column("e_as_stn", group, "seq_no"), Strings{"1"});
}

// What each failing request returns, says and logs: one handler line per
// operation that the failure leaves, innermost first.
TEST_P(GroupStations, EachFailureReturnsItsCodeTextAndHandlerLines) {
  const Row group = Group(g_);
  ASSERT_EQ(Store("gpub", {group}), 0);
  ASSERT_EQ(Store("provn", {{group[0], {"coord_prov", Value::T("9.7")}, {"agree_st", Value::T("A")}}}), 0);
  const auto request = [&](const char* table, char oper, const Row& row) {
    return [=, this] { return Request(table, oper, row); };
  };
  const Row missing = {group[0], {"seq_no", Value::I(9)}};
  struct Case {
    std::function<int32_t()> run;
    int32_t code;
    const char* text;  // nullptr: the conversion's own
    Strings lines;
  } cases[] = {
      {request("gpub", 'M', missing), -15, "The record to update could not be found",
       {"Unknown exception caught in CgpubTbl::UpdateRow"}},
      {request("fdg_ref", 'E', missing), -15, "The record to delete could not be found",
       {"Unknown exception caught in Cfdg_refTbl::RemoveRow"}},
      {request("srv_area", 'M', {group[0], {"ctry", Value::T("F")}}), -15, "The record to update could not be found",
       {"Unknown exception caught in Csrv_areaTbl::UpdateRow"}},
      // A NULL key selects a row, which its conversion then refuses.
      {request("gpub", 'M', group), kTypeMismatch, nullptr,
       {"_com_error exception caught in CgpubTbl::CompareFk", "Unknown exception caught in CgpubTbl::UpdateRow"}},
      {request("provn", 'E', {group[0], {"coord_prov", Value::T("9.7")}}), kTypeMismatch, nullptr,
       {"_com_error exception caught in CprovnTbl::CompareFk", "Unknown exception caught in CprovnTbl::RemoveRow"}},
      // A row without its group, or a provision without its name, is no row
      // to add.
      {request("srv_area", 'S', {{"ctry", Value::T("F")}}), kTypeMismatch, nullptr,
       {"_com_error exception caught in Csrv_areaTbl::AddRows"}},
      {request("provn", 'S', {group[0], {"agree_st", Value::T("A")}}), kTypeMismatch, nullptr,
       {"_com_error exception caught in CprovnTbl::AddRows"}},
      {request("mod_char", 'S', group), kTypeMismatch, nullptr, {"_com_error exception caught in Cmod_charTbl::AddRows"}},
      {[&] { return c_.Put("mod_char", 1, {{" seq_no ", Value::I(1)}}); }, -16, "seq_no is not a field of table mod_char",
       {"Unknown exception caught in Cmod_charTbl::SetRowField"}},
      {[&] { return c_.Get("e_srvcls", 1, "Seq_No_X") == "#-16" ? -16 : 0; }, -16,
       "Seq_No_X is not a field of table e_srvcls", {"Unknown exception caught in Ce_srvclsTbl::GetRowField"}},
      // 16 bits hold no 40000; noise_t's 32 do.
      {[&] { return c_.Put("e_as_stn", 1, {{"pattern_id", Value::I(40000)}}); }, kOverflow, nullptr,
       {"_com_error exception caught in Ce_as_stnTbl::SetRowField"}},
      {[&] { return c_.Put("e_as_stn", 1, {{"noise_t", Value::I(40000)}}); }, 0, nullptr, {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(i);
    int32_t rc = 0;
    const std::string log = LoggedBy([&] { rc = k.run(); });
    EXPECT_EQ(rc, k.code);
    if (k.text) {
      EXPECT_EQ(c_.Error(), k.text);
    }
    EXPECT_EQ(HandlerLines(log), k.lines) << log;
  }
  EXPECT_EQ(Column("gpub", {}, "seq_no"), Strings{"1"});
  EXPECT_EQ(Column("provn", {}, "seq_no"), Strings{"1"});
  EXPECT_EQ(Column("srv_area", {}, "grp_id"), Strings{});
}

// srv_cls rows divide the data part exactly: 4,006 of them fill it to the
// last byte, and one more stops the retrieval with -8.
TEST_P(GroupStations, ARetrievalFillsTheDataPartToItsLastByte) {
  const Row group = Group(g_);
  {
    // The rows are written beside the library, in one transaction: storing
    // 4,006 rows one by one would only make the test slow.
    std::vector<int> grp(4006, g_), seq(4006);
    std::iota(seq.begin(), seq.end(), 1);
    soci::transaction rows(db_->Raw());
    db_->Raw() << "INSERT INTO \"srv_cls\" (\"grp_id\", \"seq_no\", \"stn_cls\") VALUES (:g, :s, 'AB')", soci::use(grp),
        soci::use(seq);
    rows.commit();
  }
  ASSERT_EQ(Retrieve("srv_cls", group), 0) << c_.Error();
  EXPECT_EQ(c_.RawRows(), 4006);
  EXPECT_EQ(c_.Get("srv_cls", 4006, "seq_no"), "4006");
  EXPECT_EQ(c_.Get("srv_cls", 4006, "nat_srv"), "");

  ASSERT_EQ(Store("srv_cls", {group}), 0);
  int32_t rc = 0;
  const std::string log = LoggedBy([&] { rc = Retrieve("srv_cls", group); });
  EXPECT_EQ(rc, -8);
  EXPECT_EQ(HandlerLines(log), Strings{"Data buffer too small, some rows were not copied ! in Csrv_clsTbl::GetAllRows"});
  EXPECT_EQ(c_.RawRows(), 4006);
  EXPECT_EQ(c_.Get("srv_cls", 4006, "seq_no"), "4006");

  // A store of more rows than the data part holds is refused before anything
  // is stored.
  c_.Blank();
  c_.Store(id_, "srv_cls", false, 4007);
  EXPECT_EQ(c_.Query(), -3);
  EXPECT_EQ(c_.Error(), "Invalid row number");
  EXPECT_TRUE(c_.TailUntouched());
}

// Dates lie in the block as YYYYMMDD and reach the component as days; a text
// that is no valid date goes as no date and comes back blank.
TEST_P(GroupStations, AFindingDateThatIsNoDateIsStoredAsNone) {
  const char* dates[] = {"20010315", "20011301", "20010229", "2001AB15", "18991230", "        ", "20000229"};
  const int n = static_cast<int>(std::size(dates));
  Fill("fdg_ref", std::vector<Row>(static_cast<std::size_t>(n), Group(g_)));
  for (int i = 0; i < n; ++i) std::memcpy(c_.Data() + i * 27 + 6, dates[i], 8);
  c_.Store(id_, "fdg_ref", true, n);
  ASSERT_EQ(c_.Query(), 0) << c_.Error();
  EXPECT_EQ(Column("fdg_ref", Group(g_), "d_fdg_rev"), (Strings{"20010315", "", "", "", "", "", "20000229"}));
}

TEST_P(GroupStations, InitLogsTheKeysOfRowOne) {
  struct Case {
    const char* table;
    Row keys;
    const char* line;
  } cases[] = {
      {"e_srvcls", {{"grp_id", Value::I(5)}, {"seq_e_as", Value::I(1)}},
       "The e_srvcls will be initialized with - <Ce_srvclsTbl::Init> : \ngrp_id = 5\nseq_e_as = 1\nseq_no = \n"},
      {"provn", {{"grp_id", Value::I(5)}, {"coord_prov", Value::T("9.7")}, {"agree_st", Value::T("a")}},
       "The provn will be initialized with - <CprovnTbl::Init> : \ngrp_id = 5\ncoord_prov = 9.7         \n"
       "agree_st = A\nseq_no = \n"},
      {"srv_area", {{"grp_id", Value::I(5)}},
       "The srv_area will be initialized with - <Csrv_areaTbl::Init> : \ngrp_id = 5\nctry = \n"},
      {"mod_char", {{"grp_id", Value::I(5)}},
       "The mod_char will be initialized with - <Cmod_charTbl::Init> : \ngrp_id = 5\nseq_emiss = \n"},
      {"s_as_stn", {{"sat_name", Value::T("S")}},
       "The s_as_stn will be initialized with - <Cs_as_stnTbl::Init> : \ngrp_id = \n"
       "sat_name = S                   \nbeam_name = \n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    int32_t rc = -1;
    const std::string log = LoggedBy([&] { rc = Retrieve(k.table, k.keys); });
    EXPECT_EQ(rc, 0) << c_.Error();
    EXPECT_NE(log.find(k.line), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, GroupStations, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

// The row-level exports work on the block alone.

// kvSetNullRow writes the markers of whole rows; in these tables a column
// that ends on the last byte of the data part is still written, and the
// stop comes only at one that would pass it.
TEST(GroupStationRows, NullRowsStopOnlyPastTheEndOfTheDataPart) {
  const kovatest::NullRowsCase cases[] = {
      {"srv_cls", 1, -1, 4006, 40060, false},  {"srv_cls", 4006, 2, 1, 40060, true},
      {"srv_cls", 4007, -1, 0, 40060, false},  {"e_srvcls", 1, -1, 3338, 40056, false},
      {"e_srvcls", 1, 3339, 3338, 40060, true},  // grp_id of row 3,339 fills the last four bytes
      {"e_as_stn", 1, -1, 360, 39960, false},  {"e_as_stn", 2, -1, 359, 39960, false},
      {"e_as_stn", 360, 2, 1, 40060, true},    // row 361 up to clim_zone, which ends on the last byte
      {"s_as_stn", 598, 1, 0, 40060, true},    // up to sat_old, which ends on the last byte
      {"provn", 1, 1382, 1381, 40053, true},   {"fdg_ref", 2, 1, 1, 54, false},
      {"gpub", 1, 2, 2, 48, false},            {"srv_area", 1, 2, 2, 14, false},
      {"mod_char", 1, -1, 396, 39996, false},
  };
  Client c;
  for (const kovatest::NullRowsCase& k : cases) kovatest::ExpectNullRows(c, k);
  EXPECT_TRUE(c.TailUntouched());
}

// A row's text line: each field right-aligned in its print width and a
// comma, NULL numbers as blanks over the width, then the NUL.
TEST(GroupStationRows, RowLinesPrintEachFieldInItsWidth) {
  struct Case {
    const char* table;
    Row values;  // over a row of NULL markers
    std::string line;
  } cases[] = {
      {"srv_cls", {{"grp_id", Value::I(5)}, {"seq_no", Value::I(1)}}, "         5,     1,  ,  ,"},
      {"e_srvcls", {}, std::string(10, ' ') + "," + std::string(6, ' ') + "," + std::string(6, ' ') + ",  ,  ,"},
      {"provn",
       {{"grp_id", Value::I(1203)}, {"coord_prov", Value::T("9.7")}, {"agree_st", Value::T("A")},
        {"seq_no", Value::I(2)}, {"adm", Value::T("F")}, {"ctry", Value::T("F")}},
       "      1203,9.7         ,A,     2, ,F  ,   ,F  ,"},
      {"s_as_stn", {{"long_nom", Value::R(12.5)}},
       "          ,                    ,        , ,        ,                    , ,    12.500, ,"},
      {"srv_area", {{"grp_id", Value::I(5)}, {"ctry", Value::T("f")}}, "         5,F  ,"},
      {"fdg_ref", {{"d_fdg_rev", Value::T("20010315")}, {"fdg_prov", Value::T("no. 12")}},
       "          ,      ,20010315, ,NO. 12      ,"},
      {"gpub", {{"pub_no", Value::I(12)}}, "          ,      ,            ,    12, , ,      ,"},
  };
  Client c;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    c.Blank();
    int32_t n = 0;
    ASSERT_EQ(kvSetNullRow(k.table, 3, 1, &n, c.Block()), 0);
    ASSERT_EQ(c.Put(k.table, 3, k.values), 0) << c.Error();
    char line[600];
    int32_t size = 0;
    ASSERT_EQ(kvGetRowString(k.table, 3, line, sizeof line, &size, c.Block()), 0) << c.Error();
    EXPECT_EQ(std::string(line), k.line);
    EXPECT_EQ(size, static_cast<int32_t>(k.line.size()) + 2);
  }

  // e_as_stn: 213 characters of fields and 32 commas when every value fits,
  // NULLs included; a float of a million or more widens the line.
  c.Blank();
  int32_t n = 0;
  ASSERT_EQ(kvSetNullRow("e_as_stn", 1, 1, &n, c.Block()), 0);
  char line[600];
  int32_t size = 0;
  ASSERT_EQ(kvGetRowString("e_as_stn", 1, line, sizeof line, &size, c.Block()), 0);
  EXPECT_EQ(std::strlen(line), 245u);
  ASSERT_EQ(c.Put("e_as_stn", 1, {{"gain", Value::R(1000000)}}), 0);
  ASSERT_EQ(kvGetRowString("e_as_stn", 1, line, sizeof line, &size, c.Block()), 0);
  EXPECT_EQ(std::strlen(line), 246u);
}

// How values land in the block: texts padded or cut to their width, blanks
// and markers read back as NULL, dates written as YYYYMMDD whatever form
// they come in.
TEST(GroupStationRows, ValuesAreConvertedToTheirColumns) {
  Client c;
  c.Blank();
  const auto set = [&](const char* table, const char* column, kvVariant v) {
    return kvSetRowField(table, 1, column, &v, c.Block());
  };
  const auto date = [](double day) {
    kvVariant v{};
    v.vt = KV_VT_DATE;
    v.v.date = day;
    return v;
  };
  struct Case {
    const char* table;
    const char* column;
    Value value;
    std::string read;  // "" for NULL
  } cases[] = {
      {"e_as_stn", "stn_name", Value::T("abc"), "ABC" + std::string(17, ' ')},
      {"e_as_stn", "stn_name", Value::T("a name of more than twenty"), "A NAME OF MORE THAN "},
      {"e_as_stn", "stn_name", Value::T("    "), ""},
      {"e_as_stn", "noise_t", Value::I(2147483647), ""},
      {"e_as_stn", "pattern_id", Value::I(32767), ""},
      {"e_as_stn", "gain", Value::R(3.4e38), ""},
      {"s_as_stn", "long_nom", Value::R(3.4e38), ""},
      {"s_as_stn", "long_nom", Value::R(12.5), "12.500000"},
      {"s_as_stn", "sat_name", Value::T("twenty-five characters.."), "TWENTY-FIVE CHARACTE"},
      {"srv_area", "ctry", Value::T("f"), "F  "},
      {"srv_area", " CTRY ", Value::T("abcd"), "ABC"},
      {"mod_char", " SEQ_EMISS ", Value::I(3), "3"},
      {"mod_char", "nrg_dsp_type", Value::T("abc"), "ABC       "},
      {"mod_char", "nrg_dsp_type", Value::T("eleven char"), "ELEVEN CHA"},
      {"provn", "coord_prov", Value::T("9.7"), "9.7         "},
      {"gpub", "pub_ref", Value::T("thirteen char"), "THIRTEEN CHA"},
      {"fdg_ref", "d_fdg_rev", Value::T("20010315"), "20010315"},
      {"fdg_ref", "d_fdg_rev", Value::N(), ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.table) + "." + k.column);
    ASSERT_EQ(c.Put(k.table, 1, {{k.column, k.value}}), 0) << c.Error();
    EXPECT_EQ(c.Get(k.table, 1, k.column), k.read);
  }

  // A date with its time of day keeps the day; the empty value is day 0,
  // 30 December 1899, not blanks.
  ASSERT_EQ(set("fdg_ref", "d_fdg_rev", date(36965.4375)), 0);  // 15 March 2001, 10:30
  EXPECT_EQ(c.Get("fdg_ref", 1, "d_fdg_rev"), "20010315");
  ASSERT_EQ(set("fdg_ref", "d_fdg_rev", kvVariant{}), 0);
  EXPECT_EQ(c.Get("fdg_ref", 1, "d_fdg_rev"), "18991230");
  // The empty value is 0 in a number and blanks in a text.
  ASSERT_EQ(set("gpub", "pub_no", kvVariant{}), 0);
  EXPECT_EQ(c.Get("gpub", 1, "pub_no"), "0");
  ASSERT_EQ(set("gpub", "pub_ref", kvVariant{}), 0);
  EXPECT_EQ(c.Get("gpub", 1, "pub_ref"), "");

  // kvGetRow copies one row, the second from its own offset.
  ASSERT_EQ(c.Put("e_as_stn", 2, {{"grp_id", Value::I(9)}, {"f_cmp_rec", Value::T("Z")}}), 0);
  unsigned char row[111];
  ASSERT_EQ(kvGetRow("e_as_stn", 2, row, c.Block()), 0) << c.Error();
  EXPECT_EQ(std::memcmp(row, c.Data() + 111, 111), 0);
  EXPECT_EQ(row[0], 9);
  EXPECT_EQ(row[110], 'Z');
  EXPECT_TRUE(c.TailUntouched());
}

TEST(GroupStationRows, RowSizesAreTheTablesOwn) {
  struct Case {
    const char* table;
    int size;
  } cases[] = {{"mod_char", 101}, {"srv_cls", 10}, {"e_srvcls", 12}, {"e_as_stn", 111}, {"srv_area", 7},
               {"fdg_ref", 27},   {"gpub", 24},    {"provn", 29},    {"s_as_stn", 67}};
  for (const Case& k : cases) EXPECT_EQ(kvGetRowSize(k.table), k.size) << k.table;
}

}  // namespace
