// A transaction that SQLite rolls back by itself (here a trigger's
// RAISE(ROLLBACK); a full disk or an I/O error does the same) stays ended
// for its caller: every later request on the connection is refused until the
// caller rolls back, no row is stored one by one meanwhile, and a commit
// keeps reporting the loss.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TableFixture.h"

using kovatest::Row;
using kovatest::Value;

namespace {

// The component's offsets.
constexpr int32_t kDatabaseError = 0x01;
constexpr int32_t kTransactionState = 0x0B;
constexpr int32_t kCommitFailed = 0x0E;
constexpr int32_t kTransactionLost = 0x12;

class LostTransaction : public kovatest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(Store("notice", {{{"ntc_id", Value::I(5)}}}), 0) << c_.Error();
    db_->Raw() << "CREATE TRIGGER roll BEFORE INSERT ON history WHEN NEW.hist_text = 'ROLL' "
                  "BEGIN SELECT RAISE(ROLLBACK, 'rolled back by the database'); END";
  }

  int32_t StoreHistory(const std::vector<std::string>& texts) {
    std::vector<Row> rows;
    for (const std::string& t : texts)
      rows.push_back({{"ntc_id", Value::I(5)}, {"seq_no", Value::N()}, {"hist_text", Value::T(t)}});
    return Store("history", rows);
  }
  int32_t Transaction(int32_t (*call)(void*)) {
    c_.Blank();
    kvSetConnectId(id_, c_.Block());
    return call(c_.Block());
  }
  int32_t DeleteProvisions() {
    c_.Blank();
    kvSetNoticeID(5, c_.Block());
    kvSetTableName("provn", c_.Block());
    kvSetConnectId(id_, c_.Block());
    return kvDelRows(c_.Block());
  }
  std::vector<std::string> Stored() {
    return kovatest::RowsAsText(db_->Raw(), "SELECT seq_no, hist_text FROM history ORDER BY seq_no");
  }

  struct Step {
    const char* what;
    std::function<int32_t()> call;
    int32_t rc;
    const char* text = nullptr;  // found in the block's error text
  };
  void Walk(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      EXPECT_EQ(s.call(), s.rc) << c_.Error();
      if (s.text) {
        EXPECT_NE(c_.Error().find(s.text), std::string::npos) << c_.Error();
      }
    }
  }
};

TEST_P(LostTransaction, TheCallersTransactionRefusesEveryRequestUntilItIsRolledBack) {
  const char* lost = "ended the transaction by itself";
  Walk({
      {"begin", [&] { return Transaction(kvBeginTrans); }, 0},
      {"a store", [&] { return StoreHistory({"one"}); }, 0},
      {"the store the database rolls back", [&] { return StoreHistory({"roll"}); }, kDatabaseError,
       "rolled back by the database"},
      {"a store after it", [&] { return StoreHistory({"two"}); }, kTransactionLost, lost},
      {"a retrieval", [&] { return Retrieve("history", {{"ntc_id", Value::I(5)}}); }, kTransactionLost, lost},
      {"a deletion", [&] { return DeleteProvisions(); }, kTransactionLost, lost},
      {"begin again", [&] { return Transaction(kvBeginTrans); }, kTransactionLost, lost},
      {"commit", [&] { return Transaction(kvCommitTrans); }, kTransactionLost, lost},
      {"commit again", [&] { return Transaction(kvCommitTrans); }, kTransactionLost, lost},
      {"rollback", [&] { return Transaction(kvRollback); }, 0},
      {"rollback again", [&] { return Transaction(kvRollback); }, kTransactionState},
      {"a store on its own", [&] { return StoreHistory({"three"}); }, 0},
  });
  EXPECT_EQ(Stored(), std::vector<std::string>{"1 THREE"});
}

// A request's own transaction: the store fails and its rows are reported not
// stored; the next request works.
TEST_P(LostTransaction, ARequestWhoseTransactionTheDatabaseEndsStoresNothing) {
  Walk({
      {"a store whose second row the database rolls back", [&] { return StoreHistory({"one", "roll", "two"}); },
       kCommitFailed, "were not stored"},
      {"a retrieval", [&] { return Retrieve("history", {{"ntc_id", Value::I(5)}}); }, 0},
      {"a store", [&] { return StoreHistory({"three"}); }, 0},
  });
  EXPECT_EQ(Stored(), std::vector<std::string>{"1 THREE"});
}

INSTANTIATE_TEST_SUITE_P(Engines, LostTransaction, ::testing::Values(schema::Engine::SQLite),
                         kovatest::EngineParamName);

}  // namespace
