// The default Fix with the real catalogue on the sample notices, on both
// engines: every ticked repair runs without a failure, the run's effects are
// there, and every notice is stamped once.
#include <gtest/gtest.h>

#include "FixerDb.h"
#include "Fixture.h"
#include "ddl/Ddl.h"
#include "kovacls/Engine.h"
#include "fixer/core/FixDriver.h"
#include "fixer/core/RepairServices.h"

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
  Exec("INSERT INTO notice (ntc_id, act_code, st_cur) VALUES (9, 'A', '05')");
  Exec("INSERT INTO s_beam (ntc_id, emi_rcp, beam_name, act_code) VALUES (9, 'E', 'B9', 'M')");
  Exec("INSERT INTO strap (ntc_id, strp_id, act_code) VALUES (9, 1, 'M')");
  Exec("INSERT INTO grp (grp_id, ntc_id, act_code) VALUES (90, 9, 'M')");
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

}  // namespace
