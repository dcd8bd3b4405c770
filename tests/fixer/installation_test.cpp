// An installation laid out by scripts/install-qm-soft, and one without the
// frequency log's folder: the pair builders of boxes 16 and 25 run in both.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/FixDriver.h"
#include "fixer/core/FreqBuilder.h"
#include "fixer/core/RepairServices.h"

namespace {

namespace fs = std::filesystem;
using fixertest::FixerDb;

// Runs boxes 16 and 25 with the real repairs, once in a home made by the install script and once
// in an empty one. The fixture gives each box a notice with one pair of assignments, and the
// shared helper points QM_SOFT_HOME at the home, runs the Fix and checks the outcome, the freq
// rows and the log. The variable has to be set before the run, because the log is expected below
// that home.
class Installation : public FixerDb {
 protected:
  void SetUp() override {
    FixerDb::SetUp();
    if (IsSkipped()) return;
    // An ADVP notice and an RS49 notice, each with one pair of assignments.
    Exec("INSERT INTO notice (ntc_id, ntc_type, ntf_rsn) VALUES (3, 'N', 'A')");
    Exec("INSERT INTO notice (ntc_id, ntc_type, ntf_rsn) VALUES (4, 'N', 'U')");
    Exec("INSERT INTO grp (grp_id, ntc_id, emi_rcp, beam_name) VALUES (30, 3, 'E', 'ADVP')");
    Exec("INSERT INTO grp (grp_id, ntc_id, emi_rcp, beam_name) VALUES (40, 4, 'E', 'RS49')");
    // Both groups get the edges 11700 and 11710 MHz, so each builder should produce one row of
    // 10000 kHz.
    for (int grp : {30, 40}) {
      Exec("INSERT INTO assgn (grp_id, seq_no, freq_sym, freq_assgn, freq_mhz) VALUES (" + std::to_string(grp) +
           ", 1, 'M', 11700, 11700)");
      Exec("INSERT INTO assgn (grp_id, seq_no, freq_sym, freq_assgn, freq_mhz) VALUES (" + std::to_string(grp) +
           ", 2, 'M', 11710, 11710)");
    }
    // Without this entry the driver's pre-checks would end the run before any box.
    folders_->WriteProfile("[GLOBAL]\nAstroBase=" + fixertest::MakeReferenceFile(db_->Dir().Path()) + "\n");
    Open();
  }
  // Boxes 16 and 25 alone, as the Fix runs them, with the tool's home at `home`.
  void FixBoxes16And25(const fs::path& home) {
    setenv("QM_SOFT_HOME", home.c_str(), 1);
    fixer::BoxValues boxes{};
    boxes[16] = boxes[25] = 1;
    EXPECT_EQ(fixer::RunFix(*m_, boxes, fixer::CatalogueRepairs()), fixer::FixOutcome::Done);
    EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
    EXPECT_EQ(Rows("SELECT grp_id, seq_no, bdwdth FROM freq ORDER BY grp_id"),
              (std::vector<std::string>{"30 1 10000", "40 1 10000"}));
    std::ifstream log(home / "mvtfixv7" / "mendora.log", std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    // Two headings and nothing else: each of the two builders opened the log once and had no pair
    // to report.
    EXPECT_EQ(text.str(), "Mendora Log for Freq errors \r\nMendora Log for Freq errors \r\n");
  }
};

TEST_P(Installation, TheInstalledLayoutHoldsTheFrequencyLogsFolder) {
  const fs::path home = fs::path(db_->Dir().Path()) / "installed";
  // The quotes keep blanks in the paths together for the shell. Only standard output is dropped,
  // so the script's error messages still show.
  const std::string command = "BUILD_DIR='" + std::string(QM_BUILD_DIR) + "' bash '" + QM_SOURCE_DIR +
                              "/scripts/install-qm-soft' '" + home.string() + "' >/dev/null";
  // Fatal, because the folder checks and the Fix below mean nothing if the script failed.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* folder : {"bin", "zenfile_v5", "system32", "mvtfixv7"})
    EXPECT_TRUE(fs::is_directory(home / folder)) << folder;
  FixBoxes16And25(home);
}

TEST_P(Installation, AHomeWithoutTheFolderGetsItAtTheFirstUse) {
  const fs::path home = fs::path(db_->Dir().Path()) / "bare";
  // Only the home itself is made, so the mvtfixv7 folder that the helper reads the log from has to
  // be created during the run.
  fs::create_directories(home);
  FixBoxes16And25(home);
}

INSTANTIATE_TEST_SUITE_P(Engines, Installation, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

}  // namespace
