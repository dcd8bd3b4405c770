// The row-deletion object on both engines: the rows of one notice go from
// provn (below the notice's groups) or tr_aff_ntw, and nothing else.
#include <gtest/gtest.h>

#include "NoticeDb.h"
#include "kovacls/Errors.h"
#include "kovacls/RowDeletion.h"
#include "kovacls/Transaction.h"

namespace {

using kovatest::NoticeDb;

// Runs the row deletion against SQLite and PostgreSQL with the same data for two notices, so that
// a delete for notice 1 can be checked against an untouched notice 2. Tests delete through the
// connection of a Database and count what is left through the raw session of NoticeDb. SetUp must
// have filled the tables and opened db_ before a test body uses either helper.
class RowDeletion : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once and the test body does not run, so the null notices_ and
    // db_ are never used.
    if (!NoticeDb::Available(GetParam())) GTEST_SKIP() << "QM_TEST_PG is not set: no PostgreSQL to test on";
    notices_ = std::make_unique<NoticeDb>(GetParam());
    // Notices 1 and 2, each with two groups, provisions below every group
    // and affected networks.
    soci::session& sql = notices_->Raw();
    for (int ntc : {1, 2}) {
      for (int g : {1, 2}) {
        // Keeps group numbers unique across notices: notice 1 gets 11 and 12, notice 2 gets 21 and
        // 22.
        const int grp = ntc * 10 + g;
        sql << "INSERT INTO grp (grp_id, ntc_id) VALUES (:g, :n)", soci::use(grp), soci::use(ntc);
        // Two rows in each of two groups make 4 provn rows per notice, the count the tests expect.
        for (int seq : {1, 2})
          sql << "INSERT INTO provn (grp_id, coord_prov, agree_st, seq_no) VALUES (:g, 'A9A', 'C', :s)",
              soci::use(grp), soci::use(seq);
      }
      for (int aff : {7, 8})
        sql << "INSERT INTO tr_aff_ntw (ntc_id, coord_prov, agree_st, aff_ntc_id) VALUES (:n, 'A9A', 'C', :a)",
            soci::use(ntc), soci::use(aff);
    }
    db_ = notices_->Open();
  }

  // Rows of `table` whose grp_id lies in the groups of notice `ntc`, or
  // whose ntc_id is `ntc`.
  long long Rows(const std::string& table, int ntc) {
    long long n = 0;
    // These rows are reached through grp, so the count would also fall to 0 if the groups were
    // gone; the first test therefore counts the groups separately.
    if (table == "provn")
      notices_->Raw() << "SELECT COUNT(*) FROM provn WHERE grp_id IN (SELECT grp_id FROM grp WHERE ntc_id = :n)",
          soci::use(ntc), soci::into(n);
    else
      notices_->Raw() << "SELECT COUNT(*) FROM " + table + " WHERE ntc_id = :n", soci::use(ntc), soci::into(n);
    return n;
  }

  // Takes the database as a parameter so that a test can pass a read-only one; returns the number
  // of rows deleted.
  long long Delete(std::string_view table, int ntc, kovacls::Database& db) {
    kovacls::RowDeletion d;
    d.SetConnection(db.Connection());
    d.SetNoticeId(ntc);
    return d.DeleteRows(table);
  }

  std::unique_ptr<NoticeDb> notices_;
  // Declared after notices_, so this reference is released before the NoticeDb is destroyed.
  std::shared_ptr<kovacls::Database> db_;
};

TEST_P(RowDeletion, DeletesOneNoticesRowsOfEitherTableAndNoOther) {
  struct Case {
    std::string_view given;
    std::string table;
    long long rows;
  };
  // Upper case, trailing blanks and a leading tab must not keep a table name from matching.
  for (const Case& c : {Case{"PROVN     ", "provn", 4}, Case{"\ttr_aff_NTW", "tr_aff_ntw", 2}}) {
    EXPECT_EQ(Delete(c.given, 1, *db_), c.rows) << c.given;
    EXPECT_EQ(Rows(c.table, 1), 0) << c.given;
    EXPECT_EQ(Rows(c.table, 2), c.rows) << c.given;
  }
  // The groups themselves and the other table stay.
  long long groups = 0;
  notices_->Raw() << "SELECT COUNT(*) FROM grp WHERE ntc_id = 1", soci::into(groups);
  EXPECT_EQ(groups, 2);
  // A notice without rows is no error: the result is 0.
  EXPECT_EQ(Delete("provn", 3, *db_), 0);
}

TEST_P(RowDeletion, RefusesEveryOtherTable) {
  for (std::string_view table : {"provn_x", "grp", "tr_provn", "", "nosuch"}) {
    try {
      Delete(table, 1, *db_);
      ADD_FAILURE() << table << " was accepted";
    } catch (const values::ComError& e) {
      EXPECT_EQ(e.Error(), static_cast<values::HResult>(kovacls::Error::InvalidArgument));
      // The message has to quote the refused name as it was given.
      EXPECT_NE(e.Description().find(std::string(table)), std::string::npos) << e.Description();
    }
  }
  EXPECT_EQ(Rows("provn", 1), 4);
  EXPECT_EQ(Rows("grp", 1), 2);
}

TEST_P(RowDeletion, AReadOnlyConnectionRefusesIt) {
  auto ro = notices_->Open(true);
  try {
    Delete("provn", 1, *ro);
    ADD_FAILURE() << "a read-only connection deleted";
  } catch (const values::ComError& e) {
    EXPECT_EQ(e.Error(), static_cast<values::HResult>(kovacls::Error::ReadOnly));
  }
  EXPECT_EQ(Rows("provn", 1), 4);
}

TEST_P(RowDeletion, JoinsTheCallersTransaction) {
  auto t = kovacls::Transaction::Instance();
  t->SetDatabase(db_);
  // The deletion object is told nothing of the transaction; it takes part because it works on the
  // connection of the same db_.
  t->BeginTrans();
  Delete("tr_aff_ntw", 1, *db_);
  t->Rollback();
  // Both rows are back after the rollback, so the deletion did not commit on its own.
  EXPECT_EQ(Rows("tr_aff_ntw", 1), 2);
  t->BeginTrans();
  Delete("tr_aff_ntw", 1, *db_);
  t->CommitTrans();
  EXPECT_EQ(Rows("tr_aff_ntw", 1), 0);
}

TEST_P(RowDeletion, AClosedConnectionIsRefused) {
  db_->Close();
  kovacls::RowDeletion d;
  // Either call in this expression may throw. The object is left without a connection, so
  // DeleteRows must refuse as well.
  EXPECT_THROW(d.SetConnection(db_->Connection()), values::ComError);
  EXPECT_THROW(d.DeleteRows("provn"), values::ComError);
}

INSTANTIATE_TEST_SUITE_P(Engines, RowDeletion, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
