// kvDelRows and kvExport through kova.h, as a caller sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "SampleRow.h"
#include "TableFixture.h"
#include "facts/tables.h"
#include "kova.h"

namespace {

using kovatest::Row;
using kovatest::SampleRow;
using kovatest::TableFixture;
using kovatest::Value;

// ---- kvDelRows ----

class KvDelRows : public TableFixture {
 protected:
  // A group of notice `ntc` with `provisions` rows of provn below it, and
  // `affected` rows of tr_aff_ntw of the notice; the group's id.
  int AddGroup(int ntc, int provisions, int affected) {
    EXPECT_EQ(Store("grp", {SampleRow(schema::kGrp, 1, {{"ntc_id", Value::I(ntc)}})}), 0) << c_.Error();
    const int grp = std::stoi(c_.Get("grp", 1, "grp_id"));
    std::vector<Row> rows;
    for (int i = 1; i <= provisions; ++i)
      rows.push_back(SampleRow(schema::kProvn, i, {{"grp_id", Value::I(grp)}}));
    if (!rows.empty()) EXPECT_EQ(Store("provn", rows), 0) << c_.Error();
    rows.clear();
    for (int i = 1; i <= affected; ++i)
      rows.push_back(SampleRow(schema::kTrAffNtw, i, {{"ntc_id", Value::I(ntc)}, {"aff_ntc_id", Value::I(i)}}));
    if (!rows.empty()) EXPECT_EQ(Store("tr_aff_ntw", rows), 0) << c_.Error();
    return grp;
  }
  // kvDelRows on a block that names the table as given (the header field
  // written as it stands), the notice and the connection.
  int32_t DelRows(const std::string& table, int ntc, int32_t id) {
    c_.Blank();
    kvSetNoticeID(ntc, c_.Block());
    kvSetConnectId(id, c_.Block());
    std::memcpy(static_cast<char*>(c_.Block()) + 10, table.data(), std::min<std::size_t>(table.size(), 10));
    return kvDelRows(c_.Block());
  }
  std::size_t Rows(const std::string& table, const Row& keys) {
    const auto col = Column(table, keys, "coord_prov");
    if (col.size() == 1 && col[0].starts_with('#')) ADD_FAILURE() << col[0];
    return col.size();
  }
};

TEST_P(KvDelRows, DeletesTheNoticesProvisionsWhateverTheCaseAndPadding) {
  const int mine = AddGroup(1, 3, 2), other = AddGroup(2, 2, 1);
  const int second = AddGroup(1, 1, 0);
  EXPECT_EQ(DelRows("PROVN     ", 1, id_), 0) << c_.Error();
  EXPECT_EQ(c_.Code(), 0);
  EXPECT_EQ(Rows("provn", {{"grp_id", Value::I(mine)}}), 0u);
  EXPECT_EQ(Rows("provn", {{"grp_id", Value::I(second)}}), 0u);
  EXPECT_EQ(Rows("provn", {{"grp_id", Value::I(other)}}), 2u);
  EXPECT_EQ(Rows("tr_aff_ntw", {{"ntc_id", Value::I(1)}}), 2u);

  EXPECT_EQ(DelRows("tr_aff_ntw", 1, id_), 0) << c_.Error();
  EXPECT_EQ(Rows("tr_aff_ntw", {{"ntc_id", Value::I(1)}}), 0u);
  EXPECT_EQ(Rows("tr_aff_ntw", {{"ntc_id", Value::I(2)}}), 1u);
}

TEST_P(KvDelRows, RefusesOtherTablesAndUnknownConnections) {
  AddGroup(1, 1, 1);
  struct Case {
    std::string table;
    int32_t id;  // 0: the open connection
    int32_t code;
    std::string text;
  } cases[] = {
      {"provn_x", 0, KV_E_CLONER_TABLE, "This function does not currently apply to the table provn_x"},
      {"TR_PROVN", 0, KV_E_CLONER_TABLE, "This function does not currently apply to the table tr_provn"},
      {"provn", 999, KV_E_NO_CONNECTION, "The KOVA binary block contains an invalid connection ID"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DelRows(c.table, 1, c.id ? c.id : id_), c.code) << c.table;
    EXPECT_EQ(c_.Code(), c.code) << c.table;
    EXPECT_EQ(c_.Error(), c.text);
  }
  EXPECT_EQ(Rows("provn", {}), 1u);
}

TEST_P(KvDelRows, AClosedConnectIdIsNotRegistered) {
  const int32_t closed = c_.Open(db_->DataSource(), true);
  ASSERT_GT(closed, 0);
  ASSERT_EQ(c_.Close(closed), 0);
  EXPECT_EQ(DelRows("provn", 1, closed), KV_E_NO_CONNECTION);
  EXPECT_EQ(c_.Error(), "The KOVA binary block contains an invalid connection ID");
}

TEST_P(KvDelRows, JoinsTheCallersTransaction) {
  AddGroup(1, 0, 2);
  c_.Blank();
  kvSetConnectId(id_, c_.Block());
  ASSERT_EQ(kvBeginTrans(c_.Block()), 0);
  EXPECT_EQ(DelRows("tr_aff_ntw", 1, id_), 0);
  kvSetConnectId(id_, c_.Block());
  ASSERT_EQ(kvRollback(c_.Block()), 0);
  EXPECT_EQ(Rows("tr_aff_ntw", {{"ntc_id", Value::I(1)}}), 2u);
}

TEST_P(KvDelRows, AReadOnlyConnectionFailsWithTheComponentsError) {
  AddGroup(1, 1, 0);
  const int32_t ro = c_.Open(db_->DataSource(), true, true);
  ASSERT_GT(ro, 0);
  const int32_t rc = DelRows("provn", 1, ro);
  EXPECT_GT(rc, 0);  // the component's error offset
  EXPECT_NE(c_.Error().find("read-only"), std::string::npos) << c_.Error();
  EXPECT_EQ(c_.Close(ro), 0);
  EXPECT_EQ(Rows("provn", {}), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, KvDelRows, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

}  // namespace
