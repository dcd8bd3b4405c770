// How much a table object reads, counted by the engine itself: an open reads
// nothing until a row is asked for, so a store into a large table reads none
// of its rows; and a selection still being read when a write begins keeps
// handing out its rows, in order, after the write.
#include <gtest/gtest.h>

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "NoticeDb.h"
#include "facts/tables.h"
#include "kovacls/Database.h"
#include "kovacls/Session.h"
#include "kovacls/TableObject.h"
#include "kovacls/Transaction.h"

namespace {

using kovacls::TableObject;
using kovatest::NoticeDb;
using values::Variant;

constexpr int kNotices = 2000;

class Reading : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override {
    if (!NoticeDb::Available(GetParam())) GTEST_SKIP() << "QM_TEST_PG is not set: no PostgreSQL to test on";
    notices_ = std::make_unique<NoticeDb>(GetParam());
    db_ = notices_->Open();
    transaction_->SetDatabase(db_);
  }

  soci::session& Component() { return db_->Session("test")->sql(); }

  // The rows of `table` that the engine read for the component while `body`
  // ran: SQLite counts every row a statement of the connection produced,
  // PostgreSQL the table's rows that its scans fetched.
  long long RowsRead(const std::string& table, const std::function<void()>& body) {
    if (GetParam() == schema::Engine::SQLite) {
      auto* handle = static_cast<soci::sqlite3_session_backend*>(Component().get_backend())->conn_;
      long long rows = 0;
      sqlite_api::sqlite3_trace_v2(
          handle, SQLITE_TRACE_ROW,
          [](unsigned, void* count, void*, void*) {
            ++*static_cast<long long*>(count);
            return 0;
          },
          &rows);
      body();
      sqlite_api::sqlite3_trace_v2(handle, 0, nullptr, nullptr);
      return rows;
    }
    const auto fetched = [&] {
      // The component's connection hands its counts to the server's
      // statistics as it goes idle after this.
      Component() << "SELECT pg_stat_force_next_flush()";
      long long n = 0;
      notices_->Raw() << "SELECT COALESCE(seq_tup_read, 0) + COALESCE(idx_tup_fetch, 0) FROM pg_stat_user_tables "
                         "WHERE relname = :t",
          soci::use(table), soci::into(n);
      return n;
    };
    const long long before = fetched();
    body();
    return fetched() - before;
  }

  // libpq's trace of the component's connection, kept in memory while the
  // object lives: how many messages of a kind the connection took in.
  class PgTrace {
   public:
    explicit PgTrace(PGconn* conn) : conn_(conn), file_(open_memstream(&text_, &size_)) {
      PQtrace(conn_, file_);
      PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~PgTrace() {
      PQuntrace(conn_);
      std::fclose(file_);
      std::free(text_);
    }
    long long Count(const char* message) {
      std::fflush(file_);
      long long n = 0;
      for (const char* at = text_; at && (at = std::strstr(at, message)) != nullptr; ++at) ++n;
      return n;
    }

   private:
    PGconn* conn_;
    char* text_ = nullptr;
    std::size_t size_ = 0;
    FILE* file_;
  };
  PGconn* ComponentConn() { return static_cast<soci::postgresql_session_backend*>(Component().get_backend())->conn_; }

  // The rows that reached the component while `body` ran: SQLite's rows
  // produced, PostgreSQL's DataRow messages in libpq's trace.
  long long RowsReceived(const std::function<void()>& body) {
    if (GetParam() == schema::Engine::SQLite) return RowsRead("", body);
    PgTrace trace(ComponentConn());
    body();
    return trace.Count("\tDataRow\t");
  }

  std::shared_ptr<kovacls::Transaction> transaction_ = kovacls::Transaction::Instance();
  std::unique_ptr<NoticeDb> notices_;
  std::shared_ptr<kovacls::Database> db_;
};

TEST_P(Reading, AStoreIntoATableWithManyRowsReadsNoneOfThem) {
  notices_->Raw() << (GetParam() == schema::Engine::SQLite
                          ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                            "INSERT INTO notice (ntc_id) SELECT i FROM n"
                          : "INSERT INTO notice (ntc_id) SELECT generate_series(1, 2000)");
  long long id = 0;
  const long long read = RowsRead("notice", [&] {
    // As a store of one notice opens and adds: its key NULL, its id numbered.
    TableObject t(schema::kNotice);
    t.Open({Variant::Null()});
    t.AddNew({Variant::Null()});
    t.Update();
    id = t.GetCurrentRow()->Get("ntc_id").ToI4();
  });
  EXPECT_EQ(id, kNotices + 1);
  EXPECT_LT(read, 10) << "rows read for one store into " << kNotices << " notices";
  // An open that is read reads its rows.
  EXPECT_GE(RowsRead("notice",
                     [&] {
                       TableObject t(schema::kNotice);
                       t.Open({Variant::Null()});
                       for (int i = 0; i < kNotices; ++i) t.Move("NEXT");
                       EXPECT_FALSE(t.IsEOF());
                     }),
            kNotices);
}

// A caller that will read only a few rows says so before the first: the
// engine hands over no more (a server sends no more), counted through it.
TEST_P(Reading, ASelectionReadAtMostNRowsGetsNoMoreFromTheEngine) {
  notices_->Raw() << (GetParam() == schema::Engine::SQLite
                          ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                            "INSERT INTO notice (ntc_id) SELECT i FROM n"
                          : "INSERT INTO notice (ntc_id) SELECT generate_series(1, 2000)");
  struct Case {
    const char* what;
    int atMost;     // 0: not said
    bool early;     // said before the first row was asked for
    int expected;   // rows handed out
  } cases[] = {
      {"one row", 1, true, 1},
      {"477 rows", 477, true, 477},
      {"more rows than there are", 5000, true, kNotices},
      {"said once reading has begun", 3, false, kNotices},
      {"not said", 0, true, kNotices},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int handed = 0;
    const long long read = RowsReceived([&] {
      TableObject t(schema::kNotice);
      t.Open({Variant::Null()});
      if (!k.early) (void)t.IsEOF();
      if (k.atMost) t.ReadAtMost(k.atMost);
      for (; !t.IsEOF(); t.Move("NEXT")) ++handed;
    });
    EXPECT_EQ(handed, k.expected);
    EXPECT_GE(read, k.expected);
    EXPECT_LT(read, k.expected + 10);
  }
}

// Updating each row of a selection as it is read: the first write begins the
// transaction while the selection is still being read, and the rows after it
// come as they would have, each of them updated in turn.
TEST_P(Reading, ASelectionBeingReadWhenAWriteBeginsGoesOnInOrder) {
  for (int i = 0; i < 5; ++i) {
    TableObject t(schema::kHistory);
    t.AddNew({Variant::I4(7)});
    t.GetCurrentRow()->Put("hist_text", Variant::Text("row " + std::to_string(i + 1)));
    t.Update();
  }
  std::vector<std::string> seen;
  {
    TableObject t(schema::kHistory);
    t.Open({Variant::I4(7), Variant::Null()});
    for (; !t.IsEOF(); t.Move("NEXT")) {
      kovacls::RowObject* row = t.GetCurrentRow();
      seen.push_back(std::to_string(row->Get("seq_no").ToI4()) + " " + row->Get("hist_text").ToText().substr(0, 5));
      row->Put("hist_text", Variant::Text("done"));
      t.Update();
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1 row 1", "2 row 2", "3 row 3", "4 row 4", "5 row 5"}));
  EXPECT_EQ(kovatest::RowsAsText(notices_->Raw(), "SELECT seq_no, hist_text FROM history ORDER BY seq_no"),
            (std::vector<std::string>{"1 done", "2 done", "3 done", "4 done", "5 done"}));
}

// An open positions on the first row when a row is first asked for; a Move
// straight after it still goes to the second row, and an AddNew in place of
// the first row still leaves the second row next.
TEST_P(Reading, AnOpenReadLateKeepsThePositionsOfAnOpenReadAtOnce) {
  for (int i = 0; i < 3; ++i) {
    TableObject t(schema::kHistory);
    t.AddNew({Variant::I4(7)});
    t.Update();
  }
  struct Case {
    const char* what;
    std::function<void(TableObject&)> steps;
    int seq;  // the current row's seq_no after the steps
  } cases[] = {
      {"open", [](TableObject&) {}, 1},
      {"open, move", [](TableObject& t) { t.Move("NEXT"); }, 2},
      {"open, move, move", [](TableObject& t) { t.Move("NEXT"), t.Move("NEXT"); }, 3},
      {"open, add new, move", [](TableObject& t) { t.AddNew({Variant::I4(8)}), t.Move("NEXT"); }, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TableObject t(schema::kHistory);
    t.Open({Variant::I4(7), Variant::Null()});
    k.steps(t);
    ASSERT_FALSE(t.IsEOF());
    EXPECT_EQ(t.GetCurrentRow()->Get("seq_no").ToI4(), k.seq);
  }
}

// Rows added after DeferRows may reach the database later and together;
// across many of them (more than one exchange's worth on PostgreSQL) a
// failure of one late row keeps every row before it, in order, with its
// number, and the row object's id still names its own row.
TEST_P(Reading, RowsAddedTogetherAreStoredInOrderUpToOneThatFails) {
  notices_->Raw() << (GetParam() == schema::Engine::SQLite
                          ? "CREATE TRIGGER no_bad BEFORE INSERT ON history WHEN NEW.hist_text = 'bad' "
                            "BEGIN SELECT RAISE(ABORT, 'no bad rows'); END"
                          : "ALTER TABLE history ADD CONSTRAINT no_bad CHECK (hist_text <> 'bad')");
  constexpr int kRows = 1200, kBad = 1100;
  {
    TableObject t(schema::kHistory);
    t.DeferRows();
    t.Open({Variant::I4(7), Variant::Null()});
    try {
      for (int i = 1; i <= kRows; ++i) {
        t.AddNew({Variant::I4(7)});
        t.GetCurrentRow()->Put("hist_text", Variant::Text(i == kBad ? "bad" : std::to_string(i)));
        t.Update();
      }
      t.SendRows();
      ADD_FAILURE() << "row " << kBad << " was stored";
    } catch (const values::ComError& e) {
      EXPECT_NE(e.Description().find("storing the row failed"), std::string::npos) << e.Description();
    }
  }
  EXPECT_EQ(kovatest::RowsAsText(notices_->Raw(),
                                 "SELECT COUNT(*), MIN(seq_no), MAX(seq_no), SUM(CASE WHEN hist_text = "
                                 "CAST(seq_no AS text) THEN 1 ELSE 0 END) FROM history"),
            std::vector<std::string>{"1099 1 1099 1099"});
  // A row sent with others is updated as its own row afterwards.
  {
    TableObject t(schema::kHistory);
    t.DeferRows();
    t.AddNew({Variant::I4(8)});
    t.Update();
    t.AddNew({Variant::I4(8)});
    t.GetCurrentRow()->Put("hist_text", Variant::Text("first"));
    t.Update();
    t.GetCurrentRow()->Put("hist_text", Variant::Text("second"));
    t.Update();
  }
  EXPECT_EQ(kovatest::RowsAsText(notices_->Raw(), "SELECT seq_no, hist_text FROM history WHERE ntc_id = 8"),
            (std::vector<std::string>{"1 -", "2 second"}));
}

// On PostgreSQL a store costs the same few round trips whatever its number
// of rows: each exchange with the server ends with the server's
// ReadyForQuery, counted in libpq's trace of the component's connection.
TEST_P(Reading, AStoreOfManyRowsCostsAsManyRoundTripsAsAStoreOfFew) {
  if (GetParam() != schema::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no server to go to";
  auto roundTrips = [&](int ntc, int rows) {
    PgTrace trace(ComponentConn());
    {
      TableObject t(schema::kHistory);
      t.DeferRows();
      t.Open({Variant::I4(ntc), Variant::Null()});
      for (int i = 0; i < rows; ++i) {
        t.AddNew({Variant::I4(ntc)});
        t.GetCurrentRow()->Put("hist_text", Variant::Text("row"));
        t.Update();
      }
      t.SendRows();
    }  // the request transaction commits here
    return trace.Count("\tReadyForQuery");
  };
  roundTrips(1, 3);  // the statements are prepared on the server once
  const int few = roundTrips(2, 10);
  EXPECT_EQ(roundTrips(3, 400), few);
  // BEGIN, the numbering lock, the highest seq_no inside a savepoint (three),
  // the rows, COMMIT.
  EXPECT_LE(few, 7);
  EXPECT_EQ(kovatest::RowsAsText(notices_->Raw(), "SELECT ntc_id, COUNT(*) FROM history GROUP BY ntc_id ORDER BY 1"),
            (std::vector<std::string>{"1 3", "2 10", "3 400"}));
}

// On PostgreSQL a selection streams: its first row is handed out when the
// server's first row has been received, not the whole result, counted in
// libpq's trace of the component's connection (the DataRow messages taken
// in).  The rest comes as it is read, also when another selection is read
// beside it on the same connection.
TEST_P(Reading, APostgreSQLSelectionHandsOutItsFirstRowBeforeTheRestIsReceived) {
  if (GetParam() != schema::Engine::PostgreSQL) GTEST_SKIP() << "SQLite reads its file row by row anyway";
  notices_->Raw() << "INSERT INTO notice (ntc_id) SELECT generate_series(1, 2000)";
  notices_->Raw() << "INSERT INTO history (ntc_id, seq_no) SELECT 7, generate_series(1, 500)";
  PgTrace trace(ComponentConn());
  auto received = [&] { return trace.Count("\tDataRow\t"); };
  {
    TableObject notices(schema::kNotice), history(schema::kHistory);
    notices.Open({Variant::Null()});
    ASSERT_FALSE(notices.IsEOF());
    EXPECT_EQ(notices.GetCurrentRow()->Get("ntc_id").ToI4(), 1);
    EXPECT_LE(received(), 1);
    // A second selection beside it: the first one's rows stay in order.
    history.Open({Variant::I4(7), Variant::Null()});
    int n = 1, seq = 0;
    for (; !history.IsEOF(); history.Move("NEXT")) {
      EXPECT_EQ(history.GetCurrentRow()->Get("seq_no").ToI4(), ++seq);
      if (n < 2000) {
        notices.Move("NEXT");
        EXPECT_EQ(notices.GetCurrentRow()->Get("ntc_id").ToI4(), ++n);
      }
    }
    EXPECT_EQ(seq, 500);
    for (notices.Move("NEXT"); !notices.IsEOF(); notices.Move("NEXT"))
      EXPECT_EQ(notices.GetCurrentRow()->Get("ntc_id").ToI4(), ++n);
    EXPECT_EQ(n, 2000);
    EXPECT_EQ(received(), 2500);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, Reading, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
