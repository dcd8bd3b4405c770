// A test of table classes through kova.h on a fresh notice database of its
// own, once per engine: one connection, one caller's block, and the requests
// that tests make again and again.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client.h"
#include "NoticeDb.h"

namespace kovatest {

class TableFixture : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override {
    if (!NoticeDb::Available(GetParam())) GTEST_SKIP() << "no PostgreSQL server (QM_TEST_PG)";
    db_ = std::make_unique<NoticeDb>(GetParam());
    id_ = c_.Open(db_->DataSource(), true);
    ASSERT_GT(id_, 0) << c_.Error();
  }
  void TearDown() override {
    if (db_) c_.Close(id_);
  }

  // Fills block rows 1.. with NULL markers and the given columns.
  void Fill(const std::string& table, const std::vector<Row>& rows) {
    c_.Blank();
    int32_t set = 0;
    if (!rows.empty()) kvSetNullRow(table.c_str(), 1, static_cast<int32_t>(rows.size()), &set, c_.Block());
    for (std::size_t i = 0; i < rows.size(); ++i)
      ASSERT_EQ(c_.Put(table, static_cast<int>(i) + 1, rows[i]), 0) << table << " row " << i + 1 << ": " << c_.Error();
  }
  // A store of those rows, with the parent check when asked.
  int32_t Store(const std::string& table, const std::vector<Row>& rows, bool checkParent = false) {
    Fill(table, rows);
    c_.Store(id_, table, checkParent, static_cast<int>(rows.size()));
    return c_.Query();
  }
  // Key columns left out are NULL: they do not restrict the selection.
  int32_t Retrieve(const std::string& table, const Row& keys) {
    Fill(table, {keys});
    c_.Retrieve(id_, table);
    return c_.Query();
  }
  // The values of one column of the rows that `keys` select, in order.
  std::vector<std::string> Column(const std::string& table, const Row& keys, const std::string& column) {
    std::vector<std::string> out;
    if (Retrieve(table, keys) != 0) return {"#" + c_.Error()};
    for (int i = 1; i <= c_.RawRows(); ++i) out.push_back(c_.Get(table, i, column));
    return out;
  }

  Client c_;
  std::unique_ptr<NoticeDb> db_;
  int32_t id_ = 0;
};

// Names the engine in the test's name.
inline std::string EngineParamName(const ::testing::TestParamInfo<schema::Engine>& info) {
  return EngineName(info.param);
}

}  // namespace kovatest
