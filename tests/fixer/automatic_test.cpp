// MVTFixV7 run as a process in its automatic mode: it repairs the file that
// CurDatabase names and ends with a status, without a display.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "FixerDb.h"
#include "OtherProgram.h"
#include "ddl/Ddl.h"
#include "kovacls/Engine.h"

namespace {

struct ToolRun {
  int status;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tool's command line, behind `runAs` (a command that runs the rest as
// another user) when it is given.
std::vector<std::string> ToolLine(const std::vector<std::string>& args, const std::vector<std::string>& runAs = {}) {
  std::vector<std::string> line = runAs;
  line.push_back(MVTFIXV7);
  line.insert(line.end(), args.begin(), args.end());
  return line;
}

// Runs the tool with these arguments to its end, its standard error caught.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& dir,
                const std::vector<std::string>& runAs = {}) {
  const std::string errFile = dir + "/stderr.txt";
  fixertest::Process tool(ToolLine(args, runAs), errFile);
  const int status = tool.Wait();
  return {status, ReadFile(errFile)};
}

class Automatic : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.Path() + "/notices.db";
    {
      auto sql = kovacls::detail::ConnectSqlite(file_, false, true);
      schema::CreateSchema(*sql, schema::Engine::SQLite);
      *sql << "INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (7, 0)";
      *sql << "INSERT INTO notice (ntc_id, ntc_type, st_cur) VALUES (1, 'G', '05')";
      *sql << "INSERT INTO notice (ntc_id, ntc_type, st_cur) VALUES (2, 'N', NULL)";
    }
    reference_ = fixertest::MakeReferenceFile(dir_.Path());
  }
  std::vector<std::string> Rows(const std::string& query) {
    auto sql = kovacls::detail::ConnectSqlite(file_, false, false);
    return kovatest::RowsAsText(*sql, query);
  }
  kovatest::TempDir dir_;
  fixertest::ToolFolders folders_;
  std::string file_, reference_;
};

TEST_F(Automatic, RepairsTheConfiguredFileStampsEveryNoticeAndEndsWithZero) {
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  const ToolRun r = RunTool({"auto"}, dir_.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Box 15 sets every status to 01 before the stamping.
  EXPECT_EQ(Rows("SELECT ntc_id, seq_no, st_cur FROM history ORDER BY ntc_id"),
            (std::vector<std::string>{"1 1 01", "2 1 01"}));
}

TEST_F(Automatic, ARepairThatReportedAFailureEndsTheRunWithOne) {
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  {
    auto sql = kovacls::detail::ConnectSqlite(file_, false, false);
    *sql << "DROP TABLE ngma";  // box 4 fails at its third statement
  }
  const ToolRun r = RunTool({"auto"}, dir_.Path());
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("no such table: ngma"), std::string::npos) << r.err;
  // The run went on to its end.
  EXPECT_EQ(Rows("SELECT ntc_id, seq_no, st_cur FROM history ORDER BY ntc_id"),
            (std::vector<std::string>{"1 1 01", "2 1 01"}));
}

TEST_F(Automatic, TheNoticeFilterRestrictsTheRun) {
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\nNtc_id=2\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  const ToolRun r = RunTool({"nightly", "run"}, dir_.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Rows("SELECT ntc_id FROM history"), std::vector<std::string>{"2"});
}

TEST_F(Automatic, EachWayOfNotRunningHasItsStatusAndMessage) {
  struct Case {
    std::string profile;
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {"", {"auto"}, 2, "No database specified."},
      {"[MVTFIXV7]\nCurDatabase=QXRD-ING\n", {"auto"}, 2,
       "MVTFixdb cannot be run on the Ingres database without specifying a ntc_id"},
      {"[MVTFIXV7]\nCurDatabase=" + dir_.Path() + "/missing.db\n", {"auto"}, 3, "missing.db"},
      {"[MVTFIXV7]\nCurDatabase=" + file_ + "\n", {"auto"}, 4, "Cannot find astrobase in the qm_soft ini file"},
      {"[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + dir_.Path() + "/none.db\n", {"auto"}, 4,
       "Problem opening the space reference database."},
      {"[MVTFIXV7]\nCurDatabase=" + file_ + "\nNtc_id=-5\n[GLOBAL]\nAstroBase=" + reference_ + "\n", {"auto"}, 2,
       "is not a notice id"},
      {"[MVTFIXV7]\nCurDatabase=" + file_ + "\nNtc_id=4294967297\n[GLOBAL]\nAstroBase=" + reference_ + "\n", {"auto"},
       2, "is not a notice id"},
  };
  for (const Case& c : cases) {
    folders_.WriteProfile(c.profile);
    const ToolRun r = RunTool(c.args, dir_.Path());
    EXPECT_EQ(r.status, c.status) << c.profile << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM history"), std::vector<std::string>{"0"});
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/missing.db"));
}

TEST_F(Automatic, AFileThatCannotBeUpdatedIsReportedTwiceAndNotRepaired) {
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  {
    // The version row refuses its update, as a file that cannot be written does.
    auto sql = kovacls::detail::ConnectSqlite(file_, false, false);
    *sql << "CREATE TRIGGER refuse BEFORE UPDATE ON mvt_ooak BEGIN SELECT RAISE(ABORT, 'read-only'); END";
  }
  const ToolRun r = RunTool({"auto"}, dir_.Path());
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM history"), std::vector<std::string>{"0"});
  EXPECT_NE(r.err.find("Database is readonly.  MVTFixdb cannot update a readonly database."), std::string::npos);
  EXPECT_NE(r.err.find("MVTFixdb cannot fix a readonly database. "), std::string::npos);
}

TEST_F(Automatic, ADatabasePathLongerThan199CharactersIsRepairedWholeAndNotAsItsCutName) {
  const std::string whole = dir_.Path() + "/" + std::string(230, 'n') + ".db";
  const std::string cut = whole.substr(0, 199);
  std::filesystem::copy_file(file_, whole);
  std::filesystem::copy_file(file_, cut);
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + whole + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  const ToolRun r = RunTool({"auto"}, dir_.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(kovatest::RowsAsText(*kovacls::detail::ConnectSqlite(whole, true, false), "SELECT COUNT(*) FROM history"),
            std::vector<std::string>{"2"});
  EXPECT_EQ(kovatest::RowsAsText(*kovacls::detail::ConnectSqlite(cut, true, false), "SELECT COUNT(*) FROM history"),
            std::vector<std::string>{"0"});
}

TEST_F(Automatic, AFileAnotherProgramIsWritingIsReportedAtOnceAndNotRepaired) {
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  auto writer = kovacls::detail::ConnectSqlite(file_, false, false);
  *writer << "BEGIN IMMEDIATE";
  const auto start = std::chrono::steady_clock::now();
  const ToolRun r = RunTool({"auto"}, dir_.Path());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  *writer << "ROLLBACK";
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.err, "Database is locked: another program is updating it.  MVTFixdb cannot update it now.\n");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM history"), std::vector<std::string>{"0"});
}

// Beside other programs on the file.  The other program is a process of its
// own (other_program); it takes and gives up its locks when the test says.

// A writer in short transactions only delays the Fix: every box waits for
// the write lock as the writer's own transactions do, and neither side
// meets "database is locked".
TEST_F(Automatic, AWriterInShortTransactionsBesideTheFixOnlyDelaysIt) {
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  kovacls::detail::ConnectSqlite(file_, false, false)->once << "CREATE TABLE other_writes (n INTEGER)";
  fixertest::OtherProgram writer(file_);
  writer.Send("write-loop");
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    const ToolRun r = RunTool({"auto"}, dir_.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "round " << round;
  }
  writer.Send("stop");
  const std::string wrote = writer.Answer();
  EXPECT_NE(wrote.find(" failed 0"), std::string::npos) << wrote;
  EXPECT_NE(wrote, "wrote 0 failed 0");
  EXPECT_EQ(Rows("SELECT ntc_id, COUNT(*) FROM history GROUP BY ntc_id ORDER BY ntc_id"),
            (std::vector<std::string>{"1 12", "2 12"}));
}

// A program reading the file when the tool opens it and when a box commits:
// the opening's write test finds the file writable (the reader is no
// writer), the commit waits for the reader and keeps the box once the reader
// has ended.  The test ends the read only once it sees the tool at its
// commit (no new reader may begin then).
TEST_F(Automatic, AReaderAcrossTheOpeningAndABoxsCommitDelaysTheFixAndEveryBoxIsKept) {
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  fixertest::OtherProgram reader(file_);
  ASSERT_EQ(reader.Run("BEGIN"), "ok");
  ASSERT_EQ(reader.Run("SELECT COUNT(*) FROM notice"), "ok");
  fixertest::Process tool(ToolLine({"auto"}), dir_.Path() + "/stderr.txt");
  bool committing = false;
  while (!committing && !tool.Ended()) committing = fixertest::ReadersShutOut(file_);
  EXPECT_TRUE(committing) << ReadFile(dir_.Path() + "/stderr.txt");
  EXPECT_EQ(reader.Run("COMMIT"), "ok");
  EXPECT_EQ(tool.Wait(), 0);
  EXPECT_EQ(ReadFile(dir_.Path() + "/stderr.txt"), "");
  // Box 15 ran, and the stamping after it.
  EXPECT_EQ(Rows("SELECT ntc_id, seq_no, st_cur FROM history ORDER BY ntc_id"),
            (std::vector<std::string>{"1 1 01", "2 1 01"}));
}

TEST_F(Automatic, AFileHeldFromEveryReaderIsRefusedAtOnceAsLocked) {
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  fixertest::OtherProgram holder(file_);
  ASSERT_EQ(holder.Run("BEGIN EXCLUSIVE"), "ok");
  const ToolRun r = RunTool({"auto"}, dir_.Path());
  EXPECT_EQ(holder.Run("ROLLBACK"), "ok");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.err, "Database is locked: another program is updating it.  MVTFixdb cannot update it now.\n");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM history"), std::vector<std::string>{"0"});
}

TEST_F(Automatic, AFolderNamedAsTheDatabaseIsNotAFile) {
  std::filesystem::create_directory(dir_.Path() + "/folder.db");
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + dir_.Path() + "/folder.db\n[GLOBAL]\nAstroBase=" + reference_ +
                        "\n");
  const ToolRun r = RunTool({"auto"}, dir_.Path());
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("folder.db is not a file"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("does not exist"), std::string::npos) << r.err;
}

// A version 5.0 file whose upgrade fails is left as it was and repaired as
// it is, but the run says that something failed.
TEST_F(Automatic, AFailedUpgradeOfAVersion5FileEndsTheRunWithOne) {
  const std::string templ = dir_.Path() + "/ap4_v6.db";
  {
    auto t = kovacls::detail::ConnectSqlite(templ, false, true);
    *t << "CREATE TABLE mvt_ooak (version_no SMALLINT, version_no_sub SMALLINT)";
    *t << "INSERT INTO mvt_ooak VALUES (6, 0)";
    auto sql = kovacls::detail::ConnectSqlite(file_, false, false);
    *sql << "UPDATE mvt_ooak SET version_no = 5";
    // The radio astronomy rows after seq_no 1 would take seq_no 2, which is there.
    *sql << "INSERT INTO c_pfd (ntc_id, seq_no, freq_min, freq_max) VALUES (1, 1, 42500, 43500)";
    *sql << "INSERT INTO c_pfd (ntc_id, seq_no, freq_min, freq_max) VALUES (1, 2, 1, 2)";
  }
  struct Case {
    std::string emptyDb, message;
  } cases[] = {
      {dir_.Path() + "/missing.db", "missing.db cannot be found"},
      {templ, "The c_pfd row 2 of notice 1 exists already"},
  };
  for (const Case& c : cases) {
    folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ +
                          "\nEmptyDBV6=" + c.emptyDb + "\n");
    const ToolRun r = RunTool({"auto"}, dir_.Path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Rows("SELECT version_no, version_no_sub FROM mvt_ooak"), std::vector<std::string>{"5 0"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM c_pfd"), std::vector<std::string>{"2"});
  }
}

// A file its user may only read, opened by a user who is not root (root
// writes whatever the file's mode says, so the case runs as "nobody" then).
TEST_F(Automatic, AFileTheUserMayOnlyReadIsRefusedAndNotRepaired) {
  std::vector<std::string> runAs;
  if (::geteuid() == 0) {
    if (::access("/usr/sbin/runuser", X_OK) != 0) GTEST_SKIP() << "root without runuser: no user who may only read";
    runAs = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    namespace fs = std::filesystem;
    const std::string toolFolders = fs::path(folders_.Windows()).parent_path().string();
    for (const std::string& p : {dir_.Path(), toolFolders, folders_.Windows()})
      fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(reference_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  }
  // An empty version table, as every new database has, does not make it writable.
  kovacls::detail::ConnectSqlite(file_, false, false)->once << "DELETE FROM mvt_ooak";
  folders_.WriteProfile("[MVTFIXV7]\nCurDatabase=" + file_ + "\n[GLOBAL]\nAstroBase=" + reference_ + "\n");
  std::filesystem::permissions(folders_.Windows() + "/QM_SOFT.ini",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::others_read);
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
  const ToolRun r = RunTool({"auto"}, dir_.Path(), runAs);
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(r.err,
            "Database is readonly.  MVTFixdb cannot update a readonly database.\n"
            "MVTFixdb cannot fix a readonly database. \n");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM history"), std::vector<std::string>{"0"});
}

}  // namespace
