// The default Fix with the real catalogue on the sample notices, on both
// engines: every ticked repair runs without a failure, the run's effects are
// there, and every notice is stamped once.
#include <gtest/gtest.h>

#include <soci/sqlite3/soci-sqlite3.h>

#include "FixerDb.h"
#include "OtherProgram.h"
#include "Fixture.h"
#include "ddl/Ddl.h"
#include "kovacls/Engine.h"
#include "fixer/core/FixDriver.h"
#include "fixer/core/Opening.h"
#include "fixer/core/RepairServices.h"
#include "fixer/core/repairs/Catalogue.h"
#include "fixer/core/repairs/RepairSql.h"

namespace {

using fixertest::FixerDb;

class WholeFix : public FixerDb {
 protected:
  void SetUp() override {
    FixerDb::SetUp();
    if (IsSkipped()) return;
    fixture::Load(Raw());
    Exec("INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (7, 0)");
    Open();
    const std::string reference = fixertest::MakeReferenceFile(db_->Dir().Path());
    {
      auto ref = kovacls::detail::ConnectSqlite(reference, false, false);
      for (const std::string& sql : schema::ReferenceSchemaStatements(schema::Engine::SQLite)) *ref << sql;
    }
    folders_->WriteProfile("[GLOBAL]\nAstroBase=" + reference + "\n");
  }

  // Notice 9 with one beam, strap and group, each with an act_code that
  // box 4 rewrites.
  void AddNoticeForBoxFour() {
    Exec("INSERT INTO notice (ntc_id, act_code, st_cur) VALUES (9, 'A', '05')");
    Exec("INSERT INTO s_beam (ntc_id, emi_rcp, beam_name, act_code) VALUES (9, 'E', 'B9', 'M')");
    Exec("INSERT INTO strap (ntc_id, strp_id, act_code) VALUES (9, 1, 'M')");
    Exec("INSERT INTO grp (grp_id, ntc_id, act_code) VALUES (90, 9, 'M')");
  }
};

TEST_P(WholeFix, EveryDefaultRepairRunsCleanAndEveryNoticeIsStamped) {
  EXPECT_EQ(fixer::CatalogueRepairs().IsDatabaseReadOnly(*m_), 0);
  fixer::BoxValues all;
  all.fill(1);
  for (const fixer::BoxValues& boxes : {fixer::DefaultBoxValues(), all}) {
    messages_.shown.clear();
    EXPECT_EQ(fixer::RunFix(*m_, boxes, fixer::CatalogueRepairs()), fixer::FixOutcome::Done);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{});
  }
  EXPECT_EQ(Rows("SELECT ntc_id, COUNT(*) FROM history WHERE hist_text LIKE 'MVTFixEN 7.0.2%' GROUP BY ntc_id ORDER BY "
                 "ntc_id"),
            (std::vector<std::string>{"100001 2", "100002 2", "200001 2"}));
  // Box 15 set every status to 01 before the stamping.
  EXPECT_EQ(Rows("SELECT DISTINCT st_cur FROM notice"), std::vector<std::string>{"01"});
}

// A box that fails at its third statement keeps the first two (read here on
// a connection of the test's own, so committed), the run goes on with the
// next box and the stamping, and the outcome tells that a repair failed.
TEST_P(WholeFix, ABoxThatFailsMidwayKeepsWhatItDidAndTheRunGoesOn) {
  AddNoticeForBoxFour();
  Exec("DROP TABLE ngma");
  fixer::BoxValues boxes{};
  boxes[4] = boxes[15] = 1;
  EXPECT_EQ(fixer::RunFix(*m_, boxes, fixer::CatalogueRepairs()), fixer::FixOutcome::DoneFailures);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_NE(messages_.shown[0].find("ngma"), std::string::npos) << messages_.shown[0];
  EXPECT_EQ(Rows("SELECT act_code FROM s_beam WHERE ntc_id = 9"), std::vector<std::string>{"-"});
  EXPECT_EQ(Rows("SELECT act_code FROM strap WHERE ntc_id = 9"), std::vector<std::string>{"-"});
  EXPECT_EQ(Rows("SELECT act_code FROM grp WHERE ntc_id = 9"), std::vector<std::string>{"M"});
  EXPECT_EQ(Rows("SELECT DISTINCT st_cur FROM notice"), std::vector<std::string>{"01"});
  EXPECT_EQ(Rows("SELECT COUNT(DISTINCT ntc_id) FROM history WHERE hist_text LIKE 'MVTFixEN 7.0.2%'"),
            std::vector<std::string>{"4"});
}

INSTANTIATE_TEST_SUITE_P(Engines, WholeFix, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

// What only a notice file has: the box's transaction, its write lock and its
// commit beside other programs, and the engine ending the transaction itself.
class WholeFixOnAFile : public WholeFix {
 protected:
  std::vector<std::string> Stamped() {
    return Rows("SELECT ntc_id FROM history WHERE hist_text LIKE 'MVTFixEN 7.0.2%' ORDER BY ntc_id");
  }
  sqlite_api::sqlite3* ToolHandle() {
    return static_cast<soci::sqlite3_session_backend*>(m_->MainConnection.Cn().get_backend())->conn_;
  }
};

// The commits of the boxes as a busy handler of the test's sees them: the
// first call of each attempt counts it; an attempt before `giveUpUntil`
// gives up at once (as one whose busy wait ran out), the next ends the
// reader's read and waits on.
struct CommitAttempts {
  int attempts = 0;
  int giveUpUntil = 0;
  fixertest::OtherProgram* reader = nullptr;
  static int Busy(void* arg, int calls) {
    auto* a = static_cast<CommitAttempts*>(arg);
    if (calls == 0) ++a->attempts;
    if (a->attempts < a->giveUpUntil) return 0;
    if (a->reader != nullptr) {
      a->reader->Run("COMMIT");
      a->reader = nullptr;
    }
    return 1;
  }
};

// Box 15 alone, so that the busy handler is the test's throughout (the
// Fix's lock test sets the session's own wait); what the Fix does with a
// box that stays undone is the driver's test.
TEST_P(WholeFixOnAFile, ACommitThatAReaderHeldOffIsTriedAgainAndKeepsTheBox) {
  fixertest::OtherProgram reader(db_->File());
  ASSERT_EQ(reader.Run("BEGIN"), "ok");
  ASSERT_EQ(reader.Run("SELECT COUNT(*) FROM notice"), "ok");
  CommitAttempts commits{.giveUpUntil = 2, .reader = &reader};
  sqlite_api::sqlite3_busy_handler(ToolHandle(), &CommitAttempts::Busy, &commits);
  EXPECT_NO_THROW(fixer::RunRepairBox(15, *m_));
  EXPECT_EQ(messages_.shown, std::vector<std::string>{});
  EXPECT_EQ(commits.attempts, 2);  // the first commit gave up, the second kept the box
  EXPECT_EQ(Rows("SELECT DISTINCT st_cur FROM notice"), std::vector<std::string>{"01"});
}

TEST_P(WholeFixOnAFile, ACommitThatAReaderHeldOffThroughoutUndoesTheBox) {
  const std::vector<std::string> before = Rows("SELECT ntc_id, st_cur FROM notice ORDER BY ntc_id");
  fixertest::OtherProgram reader(db_->File());
  ASSERT_EQ(reader.Run("BEGIN"), "ok");
  ASSERT_EQ(reader.Run("SELECT COUNT(*) FROM notice"), "ok");
  CommitAttempts commits{.giveUpUntil = 1000};
  sqlite_api::sqlite3_busy_handler(ToolHandle(), &CommitAttempts::Busy, &commits);
  EXPECT_THROW(fixer::RunRepairBox(15, *m_), fixer::repairs::FileHeld);
  EXPECT_GT(commits.attempts, 1);  // tried again before it gave up
  EXPECT_EQ(reader.Run("COMMIT"), "ok");
  // The box undone, and no transaction left open.
  EXPECT_NE(sqlite_api::sqlite3_get_autocommit(ToolHandle()), 0);
  EXPECT_EQ(Rows("SELECT ntc_id, st_cur FROM notice ORDER BY ntc_id"), before);
}

// A trigger that ends the transaction at the second notice's stamp: the
// stamping is undone whole (the first notice's row too), reported once, and
// no row is stamped outside the transaction after it.
TEST_P(WholeFixOnAFile, AStampingWhoseTransactionTheEngineEndedIsUndoneWholeAndReportedOnce) {
  Exec("CREATE TRIGGER refuse_second BEFORE INSERT ON history WHEN NEW.ntc_id = 100002"
       " BEGIN SELECT RAISE(ROLLBACK, 'the second notice refuses its stamp'); END");
  EXPECT_EQ(fixer::RunFix(*m_, fixer::BoxValues{}, fixer::CatalogueRepairs()), fixer::FixOutcome::DoneFailures);
  ASSERT_EQ(messages_.shown.size(), 1u) << ::testing::PrintToString(messages_.shown);
  EXPECT_NE(messages_.shown[0].find("the second notice refuses its stamp"), std::string::npos) << messages_.shown[0];
  EXPECT_NE(messages_.shown[0].find("undone"), std::string::npos) << messages_.shown[0];
  EXPECT_EQ(Stamped(), std::vector<std::string>{});
  EXPECT_NE(sqlite_api::sqlite3_get_autocommit(ToolHandle()), 0);
}

// The same inside a box: its earlier statements are undone, its later ones
// do not run, and the Fix goes on with the next box.
TEST_P(WholeFixOnAFile, ABoxWhoseTransactionTheEngineEndedStopsThereAndTheFixGoesOn) {
  AddNoticeForBoxFour();
  Exec("CREATE TRIGGER refuse_strap BEFORE UPDATE ON strap BEGIN SELECT RAISE(ROLLBACK, 'strap refused'); END");
  fixer::BoxValues boxes{};
  boxes[4] = boxes[15] = 1;
  EXPECT_EQ(fixer::RunFix(*m_, boxes, fixer::CatalogueRepairs()), fixer::FixOutcome::DoneFailures);
  ASSERT_EQ(messages_.shown.size(), 1u) << ::testing::PrintToString(messages_.shown);
  EXPECT_NE(messages_.shown[0].find("strap refused"), std::string::npos) << messages_.shown[0];
  EXPECT_EQ(Rows("SELECT act_code FROM s_beam WHERE ntc_id = 9"), std::vector<std::string>{"M"});
  EXPECT_EQ(Rows("SELECT act_code FROM grp WHERE ntc_id = 9"), std::vector<std::string>{"M"});
  EXPECT_EQ(Rows("SELECT DISTINCT st_cur FROM notice"), std::vector<std::string>{"01"});
  EXPECT_EQ(Stamped(), (std::vector<std::string>{"9", "100001", "100002", "200001"}));
}

// A file made before the grp (ntc_id) index gets it when it is fixed; making
// it changes no row.
TEST_P(WholeFixOnAFile, AFileWithoutTheGroupNoticeIndexGetsItAndNoRowChanges) {
  const std::string led = "SELECT COUNT(*) FROM pragma_index_list('grp') AS l, pragma_index_info(l.name) AS i"
                          " WHERE i.seqno = 0 AND i.name = 'ntc_id'";
  Exec("DROP INDEX grp_ntc_id");
  ASSERT_EQ(Rows(led), std::vector<std::string>{"0"});
  auto everyRow = [this] {
    std::vector<std::string> rows;
    for (const std::string& table : Rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
      for (const std::string& row : Rows("SELECT * FROM \"" + table + "\" ORDER BY rowid")) rows.push_back(table + " " + row);
    return rows;
  };
  const std::vector<std::string> before = everyRow();
  fixer::AddMissingGroupIndex(*m_);
  EXPECT_EQ(everyRow(), before);
  EXPECT_EQ(Rows(led), std::vector<std::string>{"1"});
  EXPECT_EQ(Rows("SELECT sql FROM sqlite_master WHERE name = 'grp_ntc_id'"),
            std::vector<std::string>{"CREATE INDEX \"grp_ntc_id\" ON \"grp\" (\"ntc_id\")"});
  // A whole Fix on such a file, and a second one, leave one index.
  Exec("DROP INDEX grp_ntc_id");
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(fixer::RunFix(*m_, fixer::DefaultBoxValues(), fixer::CatalogueRepairs()), fixer::FixOutcome::Done);
  EXPECT_EQ(messages_.shown, std::vector<std::string>{});
  EXPECT_EQ(Rows(led), std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(File, WholeFixOnAFile, ::testing::Values(schema::Engine::SQLite));

}  // namespace
