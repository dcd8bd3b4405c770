// The clone request through kova.h on both engines: each clonable table
// copied and read back under the new key, the keys written back, and the
// refusals with their texts and codes.
#include <gtest/gtest.h>

#include <map>

#include "SampleRow.h"
#include "TableFixture.h"
#include "TableLog.h"
#include "facts/tables.h"

namespace {

using kovatest::Row;
using kovatest::SampleRow;
using kovatest::Value;

// Gives each test its own database with the same starting rows: a full source notice, a target
// that has the parent rows, and a target that lacks them. The stores skip the parent check, since
// Store leaves it off by default.
class Clone : public kovatest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // A skip or a failed ASSERT in the base SetUp returns from that function alone. Without this
    // line the stores below would run with no open connection.
    if (IsSkipped() || HasFatalFailure()) return;
    // Notice 1 with a row of every clonable table; notice 2, the target,
    // with its geo and e_stn rows and beam T1; notice 5 with neither.
    for (int ntc : {1, 2, 5}) ASSERT_EQ(Store("notice", {SampleRow(schema::kNotice, ntc, {{"ntc_id", I(ntc)}})}), 0);
    // Notice 5 is left out on purpose: the refusal test clones onto it to get the missing-parent
    // answers.
    for (int ntc : {1, 2}) {
      ASSERT_EQ(Store("geo", {SampleRow(schema::kGeo, ntc, {{"ntc_id", I(ntc)}})}), 0) << c_.Error();
      ASSERT_EQ(Store("e_stn", {SampleRow(schema::kEStn, ntc, {{"ntc_id", I(ntc)}})}), 0) << c_.Error();
    }
    // The ngma_id and strp_id are given here, not left to the store, so the tests can select the
    // source row and its copy by known numbers.
    ASSERT_EQ(Store("ngma", {SampleRow(schema::kNgma, 1, {{"ntc_id", I(1)}, {"ngma_id", I(4)}})}), 0);
    ASSERT_EQ(Store("strap", {SampleRow(schema::kStrap, 1, {{"ntc_id", I(1)}, {"strp_id", I(3)}})}), 0);
    // T1 exists on notice 2 with emi_rcp R and not with E. A group can thus be cloned onto (2, R,
    // T1), while (2, E, T1) is refused for want of a beam.
    ASSERT_EQ(Store("s_beam", {SampleRow(schema::kSBeam, 1, Beam(1, "E", "B1")),
                               SampleRow(schema::kSBeam, 2, Beam(2, "R", "T1"))}),
              0);
    ASSERT_EQ(Store("e_ant", {SampleRow(schema::kEAnt, 1, Beam(1, "R", "A1"))}), 0);
    ASSERT_EQ(Store("grp", {SampleRow(schema::kGrp, 1, Beam(1, "E", "B1"))}), 0) << c_.Error();
    // The store writes the number it assigned into the block, so it must be read before another
    // request blanks the block.
    group_ = std::stoi(c_.Get("grp", 1, "grp_id"));
  }

  static Value I(long long v) { return Value::I(v); }
  static Row Beam(int ntc, std::string emi, std::string beam) {
    return {{"ntc_id", I(ntc)}, {"emi_rcp", Value::T(emi)}, {"beam_name", Value::T(beam)}};
  }

  // A clone request with the source key in row 1 and the target key in
  // row 2 (every other column NULL).
  int32_t Request(const std::string& table, const Row& source, const Row& target, const std::string& name = "") {
    // Blanking covers header and data, so it has to come first. The NULL markers go in next and
    // the given columns are then put over them, which leaves the rest of both rows NULL.
    c_.Blank();
    int32_t set = 0;
    kvSetNullRow(table.c_str(), 1, 2, &set, c_.Block());
    EXPECT_EQ(c_.Put(table, 1, source), 0);
    EXPECT_EQ(c_.Put(table, 2, target), 0);
    // The alternative name goes into the request header alone; the rows above are always addressed
    // by the real table name.
    kvSetCloneParam((name.empty() ? table : name).c_str(), id_, c_.Block());
    return c_.Query();
  }

  // Every block column of the row that `keys` select, by name.
  std::map<std::string, std::string> Read(const std::string& table, const Row& keys) {
    std::map<std::string, std::string> out;
    // A failed retrieval, or one that finds no row or several, gives a map with the single entry
    // "#". Callers test for that entry, which no column name can be mistaken for.
    if (Retrieve(table, keys) != 0 || c_.RawRows() != 1) return {{"#", c_.Error()}};
    for (const schema::Column& c : schema::FindTable(table)->columns)
      if (c.inBlock) out[std::string(c.name)] = c_.Get(table, 1, std::string(c.name));
    return out;
  }

  // Number that the store gave to the source group; it is not known before SetUp has run.
  int group_ = 0;
};

TEST_P(Clone, CopiesEachTableUnderTheTargetKey) {
  // Exactly one of copyKey and writtenBack is filled in: either the test knows the copy's key
  // beforehand, or it takes it from the block after the clone.
  struct Case {
    std::string table, name;  // the block's table name, when not the table's
    Row source, target;
    Row copyKey;  // selects the copy; empty: the key written back into row 2
    std::string writtenBack;
  };
  // The cases share one database and run in order, so a copy made by one is still there for the
  // next. The name "  NGMA" shows that leading blanks and capitals in the header do not matter.
  const std::vector<Case> cases = {
      {"ngma", "  NGMA", {{"ntc_id", I(1)}}, {{"ntc_id", I(2)}}, {{"ntc_id", I(2)}, {"ngma_id", I(4)}}, ""},
      {"strap", "", {{"ntc_id", I(1)}}, {{"ntc_id", I(2)}}, {{"ntc_id", I(2)}, {"strp_id", I(3)}}, ""},
      {"s_beam", "", Beam(1, "E", "B1"), Beam(2, "E", "B9"), Beam(2, "E", "B9"), ""},
      {"e_ant", "", Beam(1, "R", "A1"), Beam(2, "E", "A7"), Beam(2, "E", "A7"), ""},
      {"grp", "", {{"ntc_id", I(1)}, {"grp_id", I(group_)}}, Beam(2, "R", "T1"), {}, "grp_id"},
      {"notice", "", {{"ntc_id", I(1)}}, {{"ntc_id", I(7)}}, {{"ntc_id", I(7)}}, ""},
      {"notice", "", {{"ntc_id", I(1)}}, {{"ntc_id", Value::N()}}, {}, "ntc_id"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table + " " + k.name);
    ASSERT_EQ(Request(k.table, k.source, k.target, k.name), 0) << c_.Error();
    Row copyKey = k.copyKey;
    if (!k.writtenBack.empty()) {
      // Has to be read before the calls to Read below, which refill the block with their own
      // requests.
      const std::string id = c_.Get(k.table, 2, k.writtenBack);
      ASSERT_FALSE(id.empty()) << "no key was written back";
      ASSERT_NE(id.substr(0, 1), "#");
      copyKey = {{k.writtenBack, I(std::stoll(id))}};
    }
    // The copy holds the source's values but for the target's key.
    Row sourceKey = k.source;
    // The ngma and strap requests name just the notice. Their number is added here because Read
    // needs a key that selects a single row.
    if (k.table == "ngma") sourceKey.push_back({"ngma_id", I(4)});
    if (k.table == "strap") sourceKey.push_back({"strp_id", I(3)});
    if (k.table == "grp") sourceKey = {{"grp_id", I(group_)}};
    std::map<std::string, std::string> expected = Read(k.table, sourceKey), copy = Read(k.table, copyKey);
    ASSERT_EQ(copy.count("#"), 0u) << copy["#"];
    // Target columns are checked against the request and then dropped from both maps, so what is
    // left must be equal. A NULL target value is dropped without a check.
    for (const auto& [column, value] : k.target) {
      if (value.kind == Value::Int) {
        EXPECT_EQ(copy[column], std::to_string(value.i)) << column;
      }
      if (value.kind == Value::Text) {
        // Compares just as many characters as were given, so padding after the name does not
        // count: "B9" is held against the first two characters.
        EXPECT_EQ(copy[column].substr(0, value.s.size()), value.s) << column;
      }
      copy.erase(column), expected.erase(column);
    }
    // For grp the new number is not among the target columns and would differ from the source's.
    // For notice the column is already gone, and erasing it again does nothing.
    if (!k.writtenBack.empty()) copy.erase(k.writtenBack), expected.erase(k.writtenBack);
    EXPECT_EQ(copy, expected);
  }
  // The notice copies brought their rows along: the group of beam B1 under
  // a new number, the ngma row.
  for (int ntc : {7}) {
    Retrieve("grp", {{"ntc_id", I(ntc)}});
    ASSERT_EQ(c_.RawRows(), 1);
    // A group number cannot be shared by two notices' groups, so the copy gets a new one, whereas
    // the ngma row keeps its ngma_id 4 under notice 7.
    EXPECT_NE(c_.Get("grp", 1, "grp_id"), std::to_string(group_));
    EXPECT_EQ(Read("ngma", {{"ntc_id", I(ntc)}, {"ngma_id", I(4)}}).count("#"), 0u);
  }
}

TEST_P(Clone, AGivenTargetNoticeIdStaysAsGiven) {
  ASSERT_EQ(Request("notice", {{"ntc_id", I(1)}}, {{"ntc_id", I(8)}}), 0) << c_.Error();
  // Read from the block and not from the database: the clone must leave a given id in row 2, where
  // a NULL one would be replaced by the assigned number.
  EXPECT_EQ(c_.Get("notice", 2, "ntc_id"), "8");
}

TEST_P(Clone, RefusesWithTheTextsAndCodesOfEachCloner) {
  const Row noNtc = {{"ntc_id", Value::N()}};
  // An empty logged means that the log is not looked at for that case. The codes are -11 for a
  // table that has no cloner, -3 for a NULL key column and -12 for a missing parent row.
  struct Case {
    std::string table;
    Row source, target;
    int32_t code;
    std::string text, logged;
  };
  const std::vector<Case> cases = {
      {"history", {{"ntc_id", I(1)}}, {{"ntc_id", I(2)}}, -11, "Cloning not implemented for table history", ""},
      {"ngma", {{"ntc_id", I(1)}}, noNtc, -3,
       "The input/target ntc_id may not be NULL when cloning the table ngma", "CngmaCloner::Clone"},
      {"strap", noNtc, {{"ntc_id", I(2)}}, -3,
       "The input/target ntc_id may not be NULL when cloning the table strap", "CstrapCloner::Clone"},
      {"grp", {{"ntc_id", I(1)}, {"grp_id", I(group_)}}, {{"ntc_id", I(2)}, {"emi_rcp", Value::T("R")}}, -3,
       "The input/target beam_name may not be NULL when cloning the table grp", "CgrpCloner::Clone"},
      {"grp", {{"ntc_id", I(1)}, {"grp_id", I(group_)}}, {{"ntc_id", I(2)}, {"beam_name", Value::T("T1")}}, -3,
       "The input/target emi_rcp may not be NULL when cloning the table grp", "CgrpCloner::Clone"},
      {"s_beam", Beam(1, "E", "B1"), {{"ntc_id", I(2)}, {"emi_rcp", Value::T("E")}}, -3,
       "The input/target s_beam may not be NULL when cloning the table s_beam", "Cs_beamCloner::Clone"},
      {"e_ant", {{"ntc_id", I(1)}, {"beam_name", Value::T("A1")}}, Beam(2, "E", "A7"), -3,
       "The input/target emi_rcp may not be NULL when cloning the table e_ant", "Ce_antCloner::Clone"},
      // The NULL checks come before the parent check.
      {"ngma", noNtc, {{"ntc_id", I(5)}}, -3,
       "The input/target ntc_id may not be NULL when cloning the table ngma", "CngmaCloner::Clone"},
      {"strap", {{"ntc_id", I(1)}}, {{"ntc_id", I(5)}}, -12, "There is no geo table for the target ntc_id",
       "CstrapCloner::Clone"},
      {"s_beam", Beam(1, "E", "B1"), Beam(5, "E", "B1"), -12, "There is no geo table for the target ntc_id",
       "Cs_beamCloner::Clone"},
      {"e_ant", Beam(1, "R", "A1"), Beam(5, "R", "A1"), -12, "There is no e_stn table for the target ntc_id",
       "Ce_antCloner::Clone"},
      {"grp", {{"ntc_id", I(1)}, {"grp_id", I(group_)}}, Beam(2, "E", "T1"), -12,
       "There is no s_beam table for the target ntc_id", "CgrpCloner::Clone"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table + ": " + k.text);
    int32_t rc = 0;
    // If the log cannot be switched on, LoggedBy returns without running the request. Then rc
    // stays 0 and the comparison of codes fails, so the case cannot pass unnoticed.
    const std::string log = kovatest::LoggedBy([&] { rc = Request(k.table, k.source, k.target); });
    EXPECT_EQ(rc, k.code);
    EXPECT_EQ(c_.Error(), k.text);
    if (!k.logged.empty()) {
      EXPECT_NE(log.find("CKovaException caught in " + k.logged), std::string::npos) << log;
    }
  }
  // Nothing was copied.
  for (const std::string table : {"ngma", "strap", "s_beam", "e_ant", "grp"})
    EXPECT_EQ(Retrieve(table, {{"ntc_id", I(5)}}) == 0 ? c_.RawRows() : -1, 0) << table;
  // Notice 2 started without a group, so any row here would come from a refused clone. Its s_beam
  // rows cannot be counted this way, because SetUp stored T1 there.
  Retrieve("grp", {{"ntc_id", I(2)}});
  EXPECT_EQ(c_.RawRows(), 0);
}

TEST_P(Clone, ANullKeyThatNoCheckCoversFailsInItsConversion) {
  int32_t rc = 0;
  const std::string log =
      kovatest::LoggedBy([&] { rc = Request("notice", {{"ntc_id", Value::N()}}, {{"ntc_id", Value::N()}}); });
  // 0x80020005 is the platform's type mismatch error, raised when the NULL is converted to a
  // number. It is negative as an int32_t, hence the cast for the comparison.
  EXPECT_EQ(static_cast<uint32_t>(rc), 0x80020005u);
  EXPECT_NE(log.find("_com_error exception caught in CnoticeCloner::Clone"), std::string::npos) << log;
  // Get gives an empty text for NULL, so this shows that no new notice id was written back after
  // the failure.
  EXPECT_EQ(c_.Get("notice", 2, "ntc_id"), "") << "the target row changed";
}

TEST_P(Clone, AComponentRefusalCarriesItsOffset) {
  // A second copy onto the same keys: the component's DuplicateKey.
  ASSERT_EQ(Request("strap", {{"ntc_id", I(1)}}, {{"ntc_id", I(2)}}), 0) << c_.Error();
  // The first copy left strp_id 3 under notice 2, and the second meets the same key. The code is
  // positive, unlike the negative ones of the cloners' own refusals.
  EXPECT_EQ(Request("strap", {{"ntc_id", I(1)}}, {{"ntc_id", I(2)}}), 6);
  EXPECT_FALSE(c_.Error().empty());
}

// Every test above runs once per engine; the PostgreSQL runs are skipped when no server is
// available.
INSTANTIATE_TEST_SUITE_P(Engines, Clone, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

}  // namespace
