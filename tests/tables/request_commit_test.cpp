// A writing request whose commit fails reports that failure itself: it does
// not return 0 with rows that were never stored, and the next request on the
// connection does not inherit it.
//
// The commit is made to fail as it fails in use: another connection holds a
// read transaction on the SQLite file, so the writer cannot get the file for
// itself.  The library's connection waits for it only briefly here; the test
// links the library's objects so that it can shorten that wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <soci/sqlite3/soci-sqlite3.h>

#include "TableFixture.h"
#include "kovacls/Database.h"
#include "kovacls/Session.h"
#include "kovacls/Transaction.h"

using kovatest::Row;
using kovatest::Value;

namespace {

constexpr int32_t kCommitFailed = 0x0E;  // the component's offset for a request whose rows were not stored

class RequestCommit : public kovatest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(Store("notice", {{{"ntc_id", Value::I(5)}, {"adm", Value::T("F")}}}), 0) << c_.Error();
    ASSERT_EQ(Store("history", {History(5, "first"), History(5, "second")}), 0) << c_.Error();
    ASSERT_EQ(Store("pub_ssn", {{{"ntc_id", Value::I(5)}, {"seq_no", Value::I(4)}}}), 0) << c_.Error();
    // The library's connection gives up on a held file after 100 ms.
    soci::session& sql = kovacls::Transaction::Current()->Database()->Session("test")->sql();
    auto* backend = static_cast<soci::sqlite3_session_backend*>(sql.get_backend());
    sqlite_api::sqlite3_busy_timeout(backend->conn_, 100);
  }

  static Row History(int ntc, const std::string& text) {
    return {{"ntc_id", Value::I(ntc)}, {"seq_no", Value::N()}, {"hist_text", Value::T(text)}};
  }

  // Runs the request while another connection reads the file.
  int32_t WhileRead(const std::function<int32_t()>& request) {
    soci::session& other = db_->Raw();
    int notices = 0;
    other << "BEGIN";
    other << "SELECT COUNT(*) FROM notice", soci::into(notices);
    const int32_t rc = request();
    other << "COMMIT";
    return rc;
  }

  std::vector<std::string> Stored(const std::string& query) { return kovatest::RowsAsText(db_->Raw(), query); }
};

TEST_P(RequestCommit, EachWritingRequestReportsItsFailedCommitAndStoresNothing) {
  const std::vector<std::string> notices = Stored("SELECT ntc_id FROM notice ORDER BY ntc_id");
  const std::vector<std::string> history = Stored("SELECT seq_no, hist_text FROM history ORDER BY seq_no");
  const std::vector<std::string> pubs = Stored("SELECT seq_no FROM pub_ssn");
  struct Case {
    const char* what;
    std::function<int32_t()> request;
  } cases[] = {
      {"store of a new notice", [&] { return Store("notice", {{{"ntc_id", Value::N()}}}); }},
      {"store of history rows", [&] { return Store("history", {History(5, "third"), History(5, "fourth")}); }},
      {"update",
       [&] {
         Fill("history", {{{"ntc_id", Value::I(5)}, {"seq_no", Value::I(1)}, {"hist_text", Value::T("changed")}}});
         c_.Update(id_, "history");
         return c_.Query();
       }},
      {"erase",
       [&] {
         Fill("history", {{{"ntc_id", Value::I(5)}, {"seq_no", Value::I(2)}}});
         c_.Erase(id_, "history");
         return c_.Query();
       }},
      {"renumber",
       [&] {
         Fill("pub_ssn", {{{"ntc_id", Value::I(5)}}});
         kvSetRenumSeqNoParam("pub_ssn", id_, c_.Block());
         return c_.Query();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(WhileRead(k.request), kCommitFailed);
    EXPECT_EQ(c_.Error().rfind("The rows of the last request were not stored: Committing the transaction failed", 0),
              0u)
        << c_.Error();
    EXPECT_EQ(Stored("SELECT ntc_id FROM notice ORDER BY ntc_id"), notices);
    EXPECT_EQ(Stored("SELECT seq_no, hist_text FROM history ORDER BY seq_no"), history);
    EXPECT_EQ(Stored("SELECT seq_no FROM pub_ssn"), pubs);
    // The failure was this request's: the next one, unrelated, goes through.
    EXPECT_EQ(Retrieve("notice", {{"ntc_id", Value::I(5)}}), 0) << c_.Error();
    EXPECT_EQ(c_.RawRows(), 1);
  }
  // With the file free again the same requests store their rows.
  ASSERT_EQ(Store("history", {History(5, "third")}), 0) << c_.Error();
  EXPECT_EQ(Stored("SELECT seq_no, hist_text FROM history ORDER BY seq_no"),
            (std::vector<std::string>{"1 FIRST", "2 SECOND", "3 THIRD"}));
}

// A store whose later row fails keeps the rows before it only when they are
// committed: when the commit fails too, the commit's failure is reported.
TEST_P(RequestCommit, AFailedCommitOutweighsTheFailureOfALaterRow) {
  const int32_t rc = WhileRead([&] {
    // The second row has no notice id: its conversion fails after the first
    // row was added.
    Fill("history", {History(5, "third"), {}});
    int32_t set = 0;
    kvSetNullRow("history", 2, 1, &set, c_.Block());
    c_.Store(id_, "history", false, 2);
    return c_.Query();
  });
  EXPECT_EQ(rc, kCommitFailed) << c_.Error();
  EXPECT_EQ(Stored("SELECT seq_no FROM history ORDER BY seq_no"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Retrieve("history", {{"ntc_id", Value::I(5)}}), 0) << c_.Error();
}

INSTANTIATE_TEST_SUITE_P(Engines, RequestCommit, ::testing::Values(schema::Engine::SQLite),
                         kovatest::EngineParamName);

}  // namespace
