// The start of the tool: which mode a command line chooses, what the window
// starts with, and the refusals that end the process before any repair.
#include <gtest/gtest.h>

#include "FixerDb.h"
#include "ddl/Ddl.h"
#include "kovacls/Engine.h"
#include "fixer/core/RepairServices.h"
#include "fixer/core/Startup.h"

namespace {

using fixertest::Critical;
using fixertest::Information;
using fixertest::RecordedMessages;
using fixertest::ToolFolders;

// Repairs that only count their runs; the read-only answer is the test's.
struct CountingRepairs {
  // Counts over all starts of one test, since Start does not reset it.
  int boxes = 0;
  std::int16_t readOnly = 0;
  // The lambdas hold a pointer to this object, so it must outlive the services. In return a change
  // of the read-only answer is seen at the next call, and the count can be read after the run.
  fixer::RepairServices Services() {
    fixer::RepairServices s;
    s.IsDatabaseReadOnly = [this](fixer::Module1&) { return readOnly; };
    s.RunRepairBox = [this](int, fixer::Module1&) { ++boxes; };
    return s;
  }
};

// Each test has its own folder, file and profile. Tests go through Start, which leaves the module
// and the messages behind for the checks.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.Path() + "/notices.db";
    auto sql = kovacls::detail::ConnectSqlite(file_, false, true);
    schema::CreateSchema(*sql, schema::Engine::SQLite);
    reference_ = fixertest::MakeReferenceFile(dir_.Path());
  }
  // Everything that a start could inherit is renewed: the profile is written before the tool reads
  // it, the old messages go, and a new module replaces the last. A test can therefore call it
  // repeatedly, as the refusals do.
  fixer::StartResult Start(const std::string& profile, const std::string& commandLine) {
    folders_.WriteProfile(profile);
    msgs_.shown.clear();
    m_ = std::make_unique<fixer::Module1>(msgs_);
    // Qualified, because inside this class the plain name means the fixture.
    return fixer::StartUp(*m_, commandLine, repairs_.Services());
  }
  // The extra lines go in before the GLOBAL heading, so they belong to the tool's own section of
  // the profile.
  std::string Configured(const std::string& extra = "") {
    return "[MVTFIXV7]\nCurDatabase=" + file_ + "\nNtc_id=5\n" + extra + "[GLOBAL]\nDataLevel=2\nAstroBase=" +
           reference_ + "\n";
  }
  kovatest::TempDir dir_;
  ToolFolders folders_;
  std::string file_, reference_;
  RecordedMessages msgs_;
  CountingRepairs repairs_;
  // Declared last and so destroyed first, while the messages it was built on still exist.
  std::unique_ptr<fixer::Module1> m_;
};

// The profile names a database and notice 5, yet neither is taken up: the connection stays closed
// and the filter is 0. The data level is read all the same.
TEST_F(StartUp, AnInteractiveStartOpensNothingAndShowsNoNoticeId) {
  const fixer::StartResult r = Start(Configured(), "");
  EXPECT_TRUE(r.showWindow);
  EXPECT_EQ(r.statusText, "");
  EXPECT_FALSE(r.clearBoxes);
  EXPECT_FALSE(m_->MainConnection.IsOpen());
  EXPECT_EQ(m_->NtcIdFilter, 0);
  EXPECT_EQ(m_->DataLevel, 2);
  EXPECT_EQ(repairs_.boxes, 0);
}

// The same profile as in the interactive start; the command line alone makes the difference. The
// notice id now appears in the status text, and still no repair runs.
TEST_F(StartUp, ActiveModeOpensTheConfiguredDatabaseForTheWindow) {
  const fixer::StartResult r = Start(Configured(), "Active");
  EXPECT_TRUE(r.showWindow);
  EXPECT_EQ(r.statusText, file_ + " - Ntc_id: 5");
  EXPECT_TRUE(m_->ActiveMode);
  EXPECT_TRUE(m_->MainConnection.IsOpen());
  EXPECT_TRUE(m_->FreqConnection.IsOpen());
  EXPECT_EQ(m_->DataLevel, 2);
  EXPECT_EQ(repairs_.boxes, 0);
  EXPECT_TRUE(msgs_.shown.empty());
}

TEST_F(StartUp, AutomaticModeRunsTheDefaultBoxesAndEnds) {
  const fixer::StartResult r = Start(Configured(), "active");  // not "Active": automatic
  EXPECT_FALSE(r.showWindow);
  EXPECT_EQ(r.exitStatus, fixer::kExitDone);
  EXPECT_EQ(repairs_.boxes, 36);
  EXPECT_EQ(m_->DataLevel, 0);  // read by the window's modes only
  EXPECT_TRUE(msgs_.shown.empty());
}

// The rows pair a profile with a command line and the read-only answer. The order of the checks
// shows in them: -5 is a bad notice id for a file, but for a server database it counts as none
// given. 4294967297 is 2 to the power 32 plus 1 and would become notice 1 if it were cut to 32
// bits, so it has to be refused as text.
TEST_F(StartUp, TheRefusalsEndTheProcessWithTheirMessage) {
  struct Case {
    std::string profile, commandLine;
    // The answer of the read-only test: -1 lets the opening report the file. In an automatic run
    // the refusal of the Fix then follows as a second message.
    std::int16_t readOnly;
    int status;
    std::vector<std::string> messages;
  } cases[] = {
      {"", "auto", 0, fixer::kExitNoDatabase, {Information("No database specified.")}},
      {"", "Active", 0, fixer::kExitNoDatabase, {Information("No database specified.")}},
      {"[MVTFIXV7]\nCurDatabase=QXRP-ING\nNtc_id=0\n", "Active", 0, fixer::kExitNoDatabase,
       {Information("MVTFixdb cannot be run on the Ingres database without specifying a ntc_id")}},
      {Configured(), "Active", -1, fixer::kExitFixRefused,
       {Critical("Database is readonly.  MVTFixdb cannot update a readonly database.")}},
      {Configured(), "auto", -1, fixer::kExitFixRefused,
       {Critical("Database is readonly.  MVTFixdb cannot update a readonly database."),
        Critical("MVTFixdb cannot fix a readonly database. ")}},
      // A notice id that does not fit is no other notice, nor the whole file.
      {"[MVTFIXV7]\nCurDatabase=" + file_ + "\nNtc_id=-5\n[GLOBAL]\nAstroBase=" + reference_ + "\n", "auto", 0,
       fixer::kExitNoDatabase,
       {Critical("The Ntc_id of QM_SOFT.ini, \"-5\", is not a notice id (0 to 2147483647).  Nothing was repaired.")}},
      {"[MVTFIXV7]\nCurDatabase=" + file_ + "\nNtc_id=4294967297\n[GLOBAL]\nAstroBase=" + reference_ + "\n", "Active",
       0, fixer::kExitNoDatabase,
       {Critical("The Ntc_id of QM_SOFT.ini, \"4294967297\", is not a notice id (0 to 2147483647).  Nothing was "
                 "repaired.")}},
      // A server database with a number below 1 has no notice id; with
      // anything else that is no notice id, the notice id is refused.
      {"[MVTFIXV7]\nCurDatabase=QXRP-ING\nNtc_id=-5\n", "auto", 0, fixer::kExitNoDatabase,
       {Information("MVTFixdb cannot be run on the Ingres database without specifying a ntc_id")}},
      {"[MVTFIXV7]\nCurDatabase=QXRD-ING\nNtc_id=-99999999999\n", "Active", 0, fixer::kExitNoDatabase,
       {Information("MVTFixdb cannot be run on the Ingres database without specifying a ntc_id")}},
      {"[MVTFIXV7]\nCurDatabase=QXRP-ING\nNtc_id=abc\n", "auto", 0, fixer::kExitNoDatabase,
       {Critical("The Ntc_id of QM_SOFT.ini, \"abc\", is not a notice id (0 to 2147483647).  Nothing was repaired.")}},
      {"[MVTFIXV7]\nCurDatabase=QXRP-ING\nNtc_id=-5x\n", "auto", 0, fixer::kExitNoDatabase,
       {Critical("The Ntc_id of QM_SOFT.ini, \"-5x\", is not a notice id (0 to 2147483647).  Nothing was repaired.")}},
      // Decimal digits only: a sign is no part of a notice id.
      {"[MVTFIXV7]\nCurDatabase=" + file_ + "\nNtc_id=+100001\n[GLOBAL]\nAstroBase=" + reference_ + "\n", "auto", 0,
       fixer::kExitNoDatabase,
       {Critical("The Ntc_id of QM_SOFT.ini, \"+100001\", is not a notice id (0 to 2147483647).  Nothing was "
                 "repaired.")}},
      {"[MVTFIXV7]\nCurDatabase=QXRP-ING\nNtc_id=+100001\n", "auto", 0, fixer::kExitNoDatabase,
       {Critical("The Ntc_id of QM_SOFT.ini, \"+100001\", is not a notice id (0 to 2147483647).  Nothing was "
                 "repaired.")}},
  };
  for (const Case& c : cases) {
    repairs_.readOnly = c.readOnly;
    const fixer::StartResult r = Start(c.profile, c.commandLine);
    EXPECT_FALSE(r.showWindow) << c.commandLine;
    EXPECT_EQ(r.exitStatus, c.status) << c.profile;
    // Compares the whole list, so an extra message or another order fails too.
    EXPECT_EQ(msgs_.shown, c.messages) << c.profile;
  }
  // Checked once after the loop, because the count adds up over all the cases.
  EXPECT_EQ(repairs_.boxes, 0);
}

// The server's name leads to the SQLite ODBC driver on the test's own file, so no server is
// needed. The connection still counts as Ingres, which therefore does not depend on the engine
// behind it.
TEST_F(StartUp, AServerDataSourceStartsTheWindowWithEveryBoxCleared) {
  kovatest::RegisterDataSource(dir_.Path() + "/odbc.ini", "QXRD-ING", "SQLite3", {{"Database", file_}});
  const fixer::StartResult r = Start("[MVTFIXV7]\nCurDatabase=QXRD-ING\nNtc_id=7\n", "Active");
  EXPECT_TRUE(r.showWindow);
  EXPECT_TRUE(r.clearBoxes);
  EXPECT_EQ(r.statusText, "QXRD-ING - Ntc_id: 7");
  EXPECT_TRUE(m_->MainConnection.IsOpen());
  EXPECT_TRUE(m_->MainConnection.IsIngres());
  EXPECT_TRUE(msgs_.shown.empty());
}

// The test writes no odbc.ini, so the name cannot be resolved. The failed opening empties the
// database name, which is why the status text begins with the separator. The window is shown all
// the same, and its boxes are not cleared as they are after a successful opening.
TEST_F(StartUp, AServerDataSourceThatDoesNotOpenLeavesTheWindowWithoutADatabase) {
  setenv("ODBCINI", (dir_.Path() + "/odbc.ini").c_str(), 1);
  const fixer::StartResult r = Start("[MVTFIXV7]\nCurDatabase=QXRD-ING\nNtc_id=7\n", "Active");
  EXPECT_TRUE(r.showWindow);
  EXPECT_FALSE(r.clearBoxes);
  EXPECT_EQ(msgs_.shown.size(), 1u);
  EXPECT_FALSE(m_->MainConnection.IsOpen());
  EXPECT_EQ(r.statusText, " - Ntc_id: 7");
}

// Without a window to fall back on, the failed opening ends the process. Its status differs from
// the one for a missing or refused configuration, so a caller can tell the two apart.
TEST_F(StartUp, AnAutomaticRunOnADatabaseThatDoesNotOpenEndsWithItsStatus) {
  const fixer::StartResult r = Start("[MVTFIXV7]\nCurDatabase=" + dir_.Path() + "/none.db\n", "auto");
  EXPECT_FALSE(r.showWindow);
  EXPECT_EQ(r.exitStatus, fixer::kExitOpenFailed);
  EXPECT_EQ(msgs_.shown.size(), 1u);
  EXPECT_EQ(repairs_.boxes, 0);
}

}  // namespace
