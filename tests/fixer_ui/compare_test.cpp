// Compare without a window: the question dialog's checks, the parameter
// files byte for byte, and whole Compare runs against stand-in command files
// that write (or do not write) the flag file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixer/core/Compare.h"
#include "fixer/core/Messages.h"
#include "fixer/core/Module1.h"
#include "fixer/core/QuestionChecks.h"
#include "CompareStandIns.h"

namespace fixer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using comparetest::ProcessGone;
using comparetest::RecordedMessages;
using comparetest::Slurp;
using User = comparetest::ScriptedUser;


void WriteScript(const fs::path& p, const std::string& body) {
  // The stream is a temporary that closes at the end of this statement, so the text is on file
  // before a Compare can start it.
  std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
}

TEST(QuestionChecks, EachModeRefusesWithItsMessageOrAnswers) {
  // `result` is read by `accepted`: the message of a refusal, or else the answer handed on. In
  // Compare mode that answer is the id with the option letter behind it, so "123456789" with 'G'
  // gives "123456789G"; the FTP modes leave the letter out.
  struct Case {
    std::string_view mode, text;
    char option;
    bool accepted;
    std::string result;
  } cases[] = {
      {kModeFtp, "12345678", 'P', false, " 9 characters are requiered."},
      {kModeFtp, "1234567890", 'P', false, " 9 characters are requiered."},
      {kModeFtp, "12345678X", 'P', false, "Id is invalid."},
      {kModeFtp, "123456789", 'P', true, "123456789"},
      {kModeCompare, "12345678", 'G', false, " 9 characters are requiered."},
      {kModeCompare, "12345678a", 'G', false, "Id is invalid."},
      {kModeCompare, "123456789", 'G', true, "123456789G"},
      {kModeCompare, "123456789", 'P', true, "123456789P"},
      {kModeFtpDate, "2013079", 'P', false, " 8 characters are requiered."},
      {kModeFtpDate, "2013-7-9", 'P', false, "Date is invalid."},
      {kModeFtpDate, "17990709", 'P', false, "Error in YEAR (YYYYMMDD)."},
      {kModeFtpDate, "20131309", 'P', false, "Error in MONTH (YYYYMMDD)."},
      {kModeFtpDate, "20130732", 'P', false, "Error in DAY (YYYYMMDD)."},
      {kModeFtpDate, "20130230", 'P', true, "20130230"},  // the dialog passes it; Compare refuses it
      {kModeFtpDate, "20130000", 'P', true, "20130000"},
  };
  // The rows also fix the order of the checks. "2013-7-9" has its 8 characters, so it gets past
  // the length and fails as a date, while "2013079" is refused for its length.
  for (const Case& c : cases) {
    const QuestionCheck check = CheckQuestionAnswer(c.mode, c.text, c.option);
    EXPECT_EQ(check.accepted, c.accepted) << c.mode << " " << c.text;
    EXPECT_EQ(check.answerOrMessage, c.result) << c.mode << " " << c.text;
  }
}

TEST(CompareFiles, ReceiptDatesAreDaysOfTheCalendar) {
  // 2000 divides by 400 and so has a February 29; 18000101 is the first day accepted.
  for (const char* good : {"20130709", "20000229", "18000101", "20241231"}) EXPECT_TRUE(IsValidReceiptDate(good)) << good;
  // 1900 divides by 100 but not by 400, so it has no February 29. 17991231 is the day before the
  // first one accepted, and a month or day of 00 is refused here although the dialog lets it pass.
  for (const char* bad : {"20130230", "19000229", "20130000", "20130700", "20131301", "17991231"})
    EXPECT_FALSE(IsValidReceiptDate(bad)) << bad;
}

// Gives a test its own folder, data source file, message list and Module1. GoogleTest builds a new
// object for each test, so no offload kept in `m_` passes from one test to the next.
class CompareRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs running side by side out of each
    // other's folders.
    folder_ = fs::temp_directory_path() / ("compare-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by an ended run may have this name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    odbcIni_ = folder_ / "odbc.ini";
    // The variable holds for the whole process and stays set after the test; the next SetUp points
    // it at its own folder. The file itself is not made here, so a test can take its presence as a
    // sign that a data source was registered.
    setenv("ODBCINI", odbcIni_.c_str(), 1);
    // The separator turns the answer 20130709 into the 2013/07/09 of the offload's parameter file.
    m_.DateSeparator = "/";
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Run(User& user) { RunCompare(m_, user, {folder_, 10ms}); }

  // Waits for the detached verification command to leave its mark.
  bool WaitForFile(const fs::path& p) {
    // At most 500 pauses of 10 ms, about 5 seconds, so a command that leaves no mark fails the
    // test instead of hanging it.
    for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(10ms);
    return fs::exists(p);
  }

  fs::path folder_;
  fs::path odbcIni_;
  // Must stay declared before `m_`, which is built from it: members are made in the order of
  // declaration and destroyed in reverse.
  RecordedMessages messages_;
  Module1 m_{messages_};
};

TEST_F(CompareRun, WritesTheParameterFilesAndStartsTheVerificationOnceTheFlagIsThere) {
  // A stale flag of an earlier run, in another case, must not end the wait.
  std::ofstream(folder_ / "FLAG.TXT") << "old";
  std::ofstream(folder_ / "qxrpofld.dat") << "old";
  // The pause gives the old flag time to end the wait wrongly. The parameter file is copied while
  // the offload runs, to show it was written before the start, and the new flag has mixed case
  // because its name must be found in whatever case it is written.
  WriteScript(folder_ / kOffloadCommandFile, "sleep 0.1; cp qxrpcofl.inp seen.inp; echo done > Flag.Txt");
  WriteScript(folder_ / kVerifyCommandFile, "cp Qxrpcver.inp verified.inp");
  User user;
  user.answers = {"012345678G", "20130709"};
  // The capture database is asked for first and the verification database second.
  user.files = {"/data/capture.db", "/data/verification.db"};
  Run(user);

  // The second line is the id twice, as both ends of a range, and then the date: 012345678,
  // 012345678, 2013/07/09.
  EXPECT_EQ(Slurp(folder_ / "seen.inp"), "CMPVERIF\r\n0123456780123456782013/07/09\r\n");
  EXPECT_FALSE(fs::exists(folder_ / "qxrpofld.dat"));
  EXPECT_FALSE(fs::exists(folder_ / "FLAG.TXT"));
  ASSERT_TRUE(WaitForFile(folder_ / "verified.inp"));
  // Here the option letter G follows the id; in the offload's file it does not appear.
  EXPECT_EQ(Slurp(folder_ / "verified.inp"), "CMPQXRDB012345678G\r\n");
  EXPECT_TRUE(user.waitEnded);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], "Compare of notice 012345678 started.");
  // The two databases are registered as the data sources the programs open.
  const std::string ini = Slurp(odbcIni_);
  // The names cross over: the notice is offloaded from the verification database as CMPVERIF and
  // then checked against the capture database as CMPQXRDB.
  EXPECT_NE(ini.find("[CMPVERIF]"), std::string::npos);
  EXPECT_NE(ini.find("/data/verification.db"), std::string::npos);
  EXPECT_NE(ini.find("[CMPQXRDB]"), std::string::npos);
  EXPECT_NE(ini.find("/data/capture.db"), std::string::npos);
}

// Links planted at the parameter files' names, dangling or to a file of
// someone else's: the files are made anew under their names, and nothing
// is written through a link.
TEST_F(CompareRun, AParameterFileIsNeverWrittenThroughALinkAtItsName) {
  const fs::path other = folder_ / "someone-elses.txt";
  std::ofstream(other) << "keep me";
  fs::create_symlink(other, folder_ / kVerifyParamFile);
  fs::create_symlink(folder_ / "nowhere" / "x", folder_ / kOffloadParamFile);
  WriteVerificationParameters(folder_, "012345678", "CMPQXRDB", "P");
  WriteOffloadParameters(folder_, "012345678", "2013/07/09", "CMPVERIF");
  EXPECT_EQ(Slurp(other), "keep me");
  for (const char* name : {kVerifyParamFile, kOffloadParamFile}) {
    // is_regular_file follows links and would accept a link to a file, so the name itself has to
    // be tested for being a link first.
    EXPECT_FALSE(fs::is_symlink(folder_ / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(folder_ / name)) << name;
  }
  EXPECT_EQ(Slurp(folder_ / kVerifyParamFile), "CMPQXRDB012345678P\r\n");
  EXPECT_EQ(Slurp(folder_ / kOffloadParamFile), "CMPVERIF\r\n0123456780123456782013/07/09\r\n");
  EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
}

TEST_F(CompareRun, AnOffloadThatEndsWithoutItsFlagEndsTheWaitAndStartsNoVerification) {
  WriteScript(folder_ / kOffloadCommandFile, "exit 3");
  WriteScript(folder_ / kVerifyCommandFile, "touch verified");
  User user;
  user.answers = {"012345678P", "20130709"};
  user.files = {"/data/capture.db", "/data/verification.db"};
  Run(user);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0],
            "The offload of notice 012345678 ended without its completion file; the verification was not started.");
  // The wait must be decided before the verification's parameters are written, so their absence
  // shows how far the run came.
  EXPECT_FALSE(fs::exists(folder_ / kVerifyParamFile));
  EXPECT_TRUE(user.waitEnded);
}

TEST_F(CompareRun, ACancelledWaitEndsTheOffloadWithEveryProcessItStartedAndStartsNoVerification) {
  // The offload starts a program of its own that would leave the flag later.
  WriteScript(folder_ / kOffloadCommandFile,
              "(sleep 1; touch flag.txt) & echo $! > child.pid; echo $$ > shell.pid; sleep 30");
  WriteScript(folder_ / kVerifyCommandFile, "touch verified");
  User user;
  user.answers = {"012345678P", "20130709"};
  user.files = {"/data/capture.db", "/data/verification.db"};
  // shell.pid is the later of the two files the script writes, so once it exists both process ids
  // have been recorded.
  user.cancelOnceThere = folder_ / "shell.pid";
  const auto start = std::chrono::steady_clock::now();
  Run(user);
  // Well under the script's 30 seconds of sleep: a cancel that waited for the command to end would
  // fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], "Compare of notice 012345678 cancelled; the verification was not started.");
  EXPECT_FALSE(fs::exists(folder_ / kVerifyParamFile));
  EXPECT_TRUE(user.waitEnded);
  for (const char* file : {"shell.pid", "child.pid"}) {
    pid_t pid = 0;
    std::ifstream(folder_ / file) >> pid;
    // An unreadable file leaves 0, and /proc has no process 0, so ProcessGone would call it gone
    // and the check below would pass for nothing.
    ASSERT_GT(pid, 0) << file;
    for (int i = 0; i < 100 && !ProcessGone(pid); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ProcessGone(pid)) << file;
  }
  // Nothing of the cancelled offload can end the wait of a later Compare.
  std::this_thread::sleep_for(1500ms);
  // The child would have made the flag after 1 second, and 1.5 seconds have passed since the
  // processes were found gone.
  EXPECT_FALSE(fs::exists(folder_ / kFlagFile));
}

TEST_F(CompareRun, ANewCompareWaitsUntilTheCommandOfThePreviousOneHasEnded) {
  // The conversion goes on after the flag.
  WriteScript(folder_ / kOffloadCommandFile, "touch flag.txt; sleep 0.5; touch converted");
  WriteScript(folder_ / kVerifyCommandFile, "true");
  // Returns how many answers were left over: 0 when both questions were asked, 2 when Compare
  // refused before asking.
  const auto compare = [&] {
    User user;
    user.answers = {"012345678P", "20130709"};
    user.files = {"/data/capture.db", "/data/verification.db"};
    messages_.texts.clear();
    Run(user);
    return user.answers.size();
  };
  EXPECT_EQ(compare(), 0u);
  EXPECT_EQ(messages_.texts, std::vector<std::string>{"Compare of notice 012345678 started."});
  EXPECT_EQ(compare(), 2u);  // refused before the first question
  EXPECT_EQ(messages_.texts,
            std::vector<std::string>{
                "The offload of the previous Compare is still running.  Start the next Compare when it has ended."});
  const auto waitForTheCommand = [&] {
    // The first Compare has set CompareOffload, so it can be followed here without a test for
    // null. The limit is about 3 seconds.
    for (int i = 0; i < 300 && !m_.CompareOffload->HasEnded(); ++i) std::this_thread::sleep_for(10ms);
  };
  waitForTheCommand();
  // The mark comes after the flag and the half second of sleep, so it shows that the command was
  // left to finish.
  EXPECT_TRUE(fs::exists(folder_ / "converted"));
  EXPECT_EQ(compare(), 0u);
  EXPECT_EQ(messages_.texts, std::vector<std::string>{"Compare of notice 012345678 started."});
  // Lets the second command end before TearDown removes the folder it works in.
  waitForTheCommand();
}

TEST_F(CompareRun, ADataSourceThatCannotBeRegisteredStopsCompareBeforeAnythingIsWrittenOrStarted) {
  WriteScript(folder_ / kOffloadCommandFile, "touch started");
  // A line feed in the verification path, then a tab in the capture path: either one alone must
  // stop the run.
  for (const auto& files : {std::vector<std::string>{"/data/capture.db", "/data/verifi\ncation.db"},
                            std::vector<std::string>{"/data/cap\tture.db", "/data/verification.db"}}) {
    messages_.texts.clear();
    User user;
    user.answers = {"012345678P", "20130709"};
    user.files = files;
    Run(user);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Create Temp DSN Failed"});
    EXPECT_FALSE(fs::exists(folder_ / kOffloadParamFile));
    EXPECT_FALSE(fs::exists(folder_ / "started"));
    // WaitEnded belongs to a wait that has begun, and here none did.
    EXPECT_FALSE(user.waitEnded);
  }
}

TEST_F(CompareRun, StopsBeforeWritingAnythingWhenAQuestionOrAFileIsMissingOrTheDateIsNoDay) {
  // The rows give up one step later each time: no id, no date, a date that is no day, no capture
  // file, no verification file. A cancel is silent; the impossible date alone has a message.
  struct Case {
    std::vector<std::string> answers, files;
    std::vector<std::string> messages;
  } cases[] = {
      {{}, {}, {}},
      {{"012345678P"}, {}, {}},
      {{"012345678P", "20130230"}, {"/c.db", "/v.db"}, {"invalid date received."}},
      {{"012345678P", "20130709"}, {}, {}},
      {{"012345678P", "20130709"}, {"/c.db"}, {}},
  };
  WriteScript(folder_ / kOffloadCommandFile, "touch started");
  for (const Case& c : cases) {
    messages_.texts.clear();
    User user;
    user.answers = c.answers;
    user.files = c.files;
    Run(user);
    EXPECT_EQ(messages_.texts, c.messages);
    EXPECT_FALSE(fs::exists(folder_ / kOffloadParamFile));
    EXPECT_FALSE(fs::exists(folder_ / "started"));
    // Both files must be chosen before a data source is registered, so even the last row, with one
    // file, leaves no odbc.ini.
    EXPECT_FALSE(fs::exists(odbcIni_));
  }
}

TEST_F(CompareRun, ACommandFileThatCannotBeStartedIsReportedNotFatal) {
  fs::create_directories(folder_ / "sub");
  User user;
  user.answers = {"012345678P", "20130709"};
  user.files = {"/data/capture.db", "/data/verification.db"};
  CompareSettings settings{folder_ / "missing-folder", 10ms};
  RunCompare(m_, user, settings);
  ASSERT_EQ(messages_.texts.size(), 1u);
  // rfind from position 0 matches at the start alone, which makes this a test of the prefix. The
  // rest of the message is left open.
  EXPECT_EQ(messages_.texts[0].rfind("Compare failed: ", 0), 0u) << messages_.texts[0];
}

}  // namespace
}  // namespace fixer
