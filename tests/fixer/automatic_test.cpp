// MVTFixV7 run as a process in its automatic mode: it repairs the file that
// CurDatabase names and ends with a status, without a display.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "FixerDb.h"
#include "ddl/Ddl.h"
#include "kovacls/Engine.h"

namespace {

struct ToolRun {
  int status;
  std::string err;
};

// Runs the tool with these arguments, its standard error caught.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& dir) {
  const std::string errFile = dir + "/stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    std::vector<char*> argv{const_cast<char*>(MVTFIXV7)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(MVTFIXV7, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(errFile);
  std::stringstream s;
  s << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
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

}  // namespace
