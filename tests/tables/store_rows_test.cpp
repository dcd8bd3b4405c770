// A store of many rows whose fourth row the database refuses: the request
// fails with that row's error, rows 1 to 3 are added, the later rows are not,
// and the transaction it ran in goes on, on both engines.  (PostgreSQL sends
// a store's rows together and, when one fails, again one by one.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TableFixture.h"

using kovatest::Row;
using kovatest::Value;

namespace {

constexpr int32_t kDatabaseError = 0x01;  // the component's offset for a statement the engine refused

class StoreRows : public kovatest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(Store("notice", {{{"ntc_id", Value::I(5)}}}), 0) << c_.Error();
    // The database refuses a history text "BAD".
    db_->Raw() << (GetParam() == schema::Engine::SQLite
                       ? "CREATE TRIGGER no_bad BEFORE INSERT ON history WHEN NEW.hist_text = 'BAD' "
                         "BEGIN SELECT RAISE(ABORT, 'no bad rows'); END"
                       : "ALTER TABLE history ADD CONSTRAINT no_bad CHECK (hist_text <> 'BAD')");
  }

  static std::vector<Row> Rows(const std::vector<std::string>& texts) {
    std::vector<Row> rows;
    for (const std::string& t : texts)
      rows.push_back({{"ntc_id", Value::I(5)}, {"seq_no", Value::N()}, {"hist_text", Value::T(t)}});
    return rows;
  }
  std::vector<std::string> Stored() {
    return kovatest::RowsAsText(db_->Raw(), "SELECT seq_no, hist_text FROM history ORDER BY seq_no");
  }
  int32_t Transaction(int32_t (*call)(void*)) {
    kvSetConnectId(id_, c_.Block());
    return call(c_.Block());
  }
};

TEST_P(StoreRows, AFourthRowThatFailsLeavesTheFirstThreeAndTheRequestFails) {
  EXPECT_EQ(Store("history", Rows({"one", "two", "three", "bad", "five", "six"})), kDatabaseError);
  EXPECT_NE(c_.Error().find("storing the row failed"), std::string::npos) << c_.Error();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1 ONE", "2 TWO", "3 THREE"}));
  // The numbers go on from the rows that are there.
  ASSERT_EQ(Store("history", Rows({"seven"})), 0) << c_.Error();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1 ONE", "2 TWO", "3 THREE", "4 SEVEN"}));
}

TEST_P(StoreRows, TheCallersTransactionGoesOnAfterARowFailed) {
  c_.Blank();
  ASSERT_EQ(Transaction(kvBeginTrans), 0) << c_.Error();
  EXPECT_EQ(Store("history", Rows({"one", "two", "three", "bad", "five"})), kDatabaseError);
  ASSERT_EQ(Store("history", Rows({"six", "seven"})), 0) << c_.Error();
  EXPECT_EQ(Column("history", {{"ntc_id", Value::I(5)}}, "seq_no"),
            (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  c_.Blank();
  ASSERT_EQ(Transaction(kvCommitTrans), 0) << c_.Error();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1 ONE", "2 TWO", "3 THREE", "4 SIX", "5 SEVEN"}));
}

// Rows A, B (refused by the database) and C (refused before it reaches the
// database: its notice id is NULL) in one store inside the caller's
// transaction: the store reports B's failure, the first, and leaves nothing
// waiting for whatever request comes next.  (PostgreSQL sends the rows
// together: A and B are still waiting when C fails.)
TEST_P(StoreRows, ARowRefusedBeforeTheDatabaseLeavesNothingOfTheStoreToTheNextRequest) {
  struct FollowUp {
    const char* what;
    std::function<int32_t()> call;
    int rows;  // that a retrieval gives; -1 for none
  };
  const FollowUp followUps[] = {
      {"a retrieval", [&] { return Retrieve("history", {{"ntc_id", Value::I(5)}}); }, 1},
      {"a deletion in another table", [&] {
         c_.Blank();
         kvSetNoticeID(5, c_.Block());
         kvSetTableName("provn", c_.Block());
         return Transaction(kvDelRows);
       },
       -1},
      {"the commit", [&] { return Transaction(kvCommitTrans); }, -1},
  };
  for (const FollowUp& f : followUps) {
    SCOPED_TRACE(f.what);
    db_->Raw() << "DELETE FROM history";
    c_.Blank();
    ASSERT_EQ(Transaction(kvBeginTrans), 0) << c_.Error();
    std::vector<Row> rows = Rows({"one", "bad", "three"});
    rows[2][0].second = Value::N();
    EXPECT_EQ(Store("history", rows), kDatabaseError);
    EXPECT_NE(c_.Error().find("storing the row failed"), std::string::npos) << c_.Error();
    EXPECT_EQ(f.call(), 0) << c_.Error();
    if (f.rows >= 0) {
      EXPECT_EQ(c_.RawRows(), f.rows);
    }
    if (std::string_view(f.what) != "the commit") {
      c_.Blank();
      EXPECT_EQ(Transaction(kvCommitTrans), 0) << c_.Error();
    }
    EXPECT_EQ(Stored(), std::vector<std::string>{"1 ONE"});
  }
}

// Many rows, beyond what PostgreSQL is sent in one go, and a failure in the
// last of them.
TEST_P(StoreRows, ALastRowThatFailsAfterManyLeavesAllBeforeIt) {
  std::vector<std::string> texts(476, "row");
  texts.back() = "bad";
  EXPECT_EQ(Store("history", Rows(texts)), kDatabaseError);
  EXPECT_EQ(kovatest::RowsAsText(db_->Raw(), "SELECT COUNT(*), MAX(seq_no) FROM history"),
            std::vector<std::string>{"475 475"});
  texts.back() = "row";
  ASSERT_EQ(Store("history", Rows(texts)), 0) << c_.Error();
  EXPECT_EQ(kovatest::RowsAsText(db_->Raw(), "SELECT COUNT(*), COUNT(DISTINCT seq_no) FROM history"),
            std::vector<std::string>{"951 951"});
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreRows, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

}  // namespace
