// The reads of one request on a SQLite file share one read transaction: the
// file stays share-locked from the request's second statement to its end,
// not taken and dropped again for every statement, and it is free again the
// moment the request ends or begins to write.  (A request's first statement
// runs in the engine's own transaction, which ends with it.)  Shown by the lock state that a
// second connection meets (it asks for the file with no wait at all).
#include <gtest/gtest.h>

#include <soci/sqlite3/soci-sqlite3.h>

#include <string>

#include "NoticeDb.h"
#include "facts/tables.h"
#include "kovacls/Database.h"
#include "kovacls/TableObject.h"
#include "kovacls/Transaction.h"

namespace {

using kovacls::TableObject;
using kovatest::NoticeDb;
using values::Variant;

// A connection of another program, which never waits for a lock.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& file) {
    sqlite_api::sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~OtherProgram() { sqlite_api::sqlite3_close(db_); }
  int Run(const char* sql) { return sqlite_api::sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // Whether it can have the file to itself at once.
  bool TakesTheFile() {
    if (Run("BEGIN EXCLUSIVE") != SQLITE_OK) return false;
    Run("COMMIT");
    return true;
  }

 private:
  sqlite_api::sqlite3* db_ = nullptr;
};

class RequestReads : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = notices_.Open();
    transaction_->SetDatabase(db_);
    notices_.Raw() << "INSERT INTO notice (ntc_id) VALUES (1), (2), (3)";
    notices_.Raw() << "INSERT INTO history (ntc_id, seq_no) VALUES (1, 1), (1, 2)";
  }

  int Rows(const schema::TableFacts& table, int keys) {
    TableObject t(table);
    std::vector<Variant> open(static_cast<std::size_t>(keys), Variant::Null());
    t.Open(open);
    int n = 0;
    for (; !t.IsEOF(); t.Move("NEXT")) ++n;
    return n;
  }

  NoticeDb notices_{schema::Engine::SQLite};
  std::shared_ptr<kovacls::Database> db_;
  std::shared_ptr<kovacls::Transaction> transaction_ = kovacls::Transaction::Instance();
  OtherProgram other_{notices_.File()};
};

TEST_F(RequestReads, HoldTheFileFromTheSecondStatementToTheEndOfTheRequest) {
  transaction_->StartRequest();
  EXPECT_EQ(Rows(schema::kNotice, 1), 3);
  EXPECT_TRUE(other_.TakesTheFile());
  EXPECT_EQ(Rows(schema::kHistory, 2), 2);
  // Every row read and the statement given back: still the request's.
  EXPECT_FALSE(other_.TakesTheFile());
  EXPECT_EQ(Rows(schema::kNotice, 1), 3);
  EXPECT_FALSE(other_.TakesTheFile());
  transaction_->EndRequest();
  EXPECT_TRUE(other_.TakesTheFile());
}

TEST_F(RequestReads, OutsideARequestEachStatementLetsGoOfTheFile) {
  EXPECT_EQ(Rows(schema::kNotice, 1), 3);
  EXPECT_TRUE(other_.TakesTheFile());
}

TEST_F(RequestReads, AWriterWaitingToCommitGetsTheFileWhenTheReadingRequestEnds) {
  ASSERT_EQ(other_.Run("BEGIN IMMEDIATE"), SQLITE_OK);
  ASSERT_EQ(other_.Run("INSERT INTO notice (ntc_id) VALUES (4)"), SQLITE_OK);
  transaction_->StartRequest();
  EXPECT_EQ(Rows(schema::kNotice, 1), 3);
  EXPECT_EQ(Rows(schema::kHistory, 2), 2);
  EXPECT_NE(other_.Run("COMMIT"), SQLITE_OK);  // the reader holds the file
  transaction_->EndRequest();
  EXPECT_EQ(other_.Run("COMMIT"), SQLITE_OK);
  // The next request sees the writer's row.
  transaction_->StartRequest();
  EXPECT_EQ(Rows(schema::kNotice, 1), 4);
  transaction_->EndRequest();
}

TEST_F(RequestReads, AWriteInsideARequestEndsItsReadsAndTheSelectionGoesOnInOrder) {
  transaction_->StartRequest();
  std::vector<int> seen;
  {
    TableObject notices(schema::kNotice);
    notices.Open({Variant::Null()});
    for (; !notices.IsEOF(); notices.Move("NEXT")) {
      const int ntc = notices.GetCurrentRow()->Get("ntc_id").ToI4();
      seen.push_back(ntc);
      TableObject history(schema::kHistory);
      history.AddNew({Variant::I4(ntc)});
      history.Update();
    }
  }  // the request transaction of the writes commits here
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(other_.TakesTheFile());
  EXPECT_EQ(Rows(schema::kHistory, 2), 5);
  EXPECT_FALSE(other_.TakesTheFile());
  transaction_->EndRequest();
  EXPECT_TRUE(other_.TakesTheFile());
}

}  // namespace
