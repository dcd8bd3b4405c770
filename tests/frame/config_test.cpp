// KOVA.INI at load: which settings switch the log on, and to what.
#include <gtest/gtest.h>

#include <regex>

#include "Library.h"
#include "Log.h"
#include "TestSupport.h"

namespace {

class ReadConfigTest : public ::testing::Test {
 protected:
  void TearDown() override { g_Log.ChangeLog(CLog::kNoLog, "", 0, false); }

  // Writes KOVA.INI, reads it as the library does at load, writes one probe
  // line and closes the log; returns what the log file then holds.
  std::string LogAfter(const std::string& debugSection) {
    testsupport::WriteText(dir.File("KOVA.INI"), "[DEBUG]\n" + debugSection);
    g_Log.ChangeLog(CLog::kNoLog, "", 0, false);
    ReadConfig({{dir.path(), true}});
    g_Log.Write("probe", 1);
    g_Log.Close();
    return testsupport::ReadText(logFile);
  }

  testsupport::TempDir dir;
  std::string logFile = dir.File("kova.log");
  std::string stream = "Type=STREAM\nName=" + logFile + "\n";
};

TEST_F(ReadConfigTest, StateOtherThanOffSwitchesTheStreamLogOn) {
  struct Case {
    const char* state;
    bool on;
  } cases[] = {{"State=ON\n", true},     {"State=off\n", true}, {"State=OFF\n", false},
               {"State=OFFLINE\n", false},  // read into four characters: OFF
               {"", false}};               // the default is OFF
  for (const Case& c : cases) {
    std::filesystem::remove(logFile);
    const std::string log = LogAfter(c.state + stream);
    EXPECT_EQ(std::regex_search(log, std::regex("^Started on .*\n.* : probe\nEnded on ")), c.on) << c.state;
  }
}

TEST_F(ReadConfigTest, TypeMustBeSpelledExactly) {
  EXPECT_EQ(LogAfter("State=ON\nType=stream\nName=" + logFile + "\n"), "");
  testing::internal::CaptureStderr();
  LogAfter("State=ON\nType=MSG_BOX\n");
  EXPECT_TRUE(std::regex_match(testing::internal::GetCapturedStderr(), std::regex("Log Info - .* : probe\n")));
}

TEST_F(ReadConfigTest, AnEmptyNameLogsToStandardOutput) {
  testing::internal::CaptureStdout();
  LogAfter("State=ON\nType=STREAM\nName=\n");
  EXPECT_TRUE(std::regex_search(testing::internal::GetCapturedStdout(), std::regex(" : probe\n")));
}

TEST_F(ReadConfigTest, ANameTooLongForALogLeavesTheLogOff) {
  // Cut to 260 characters, the name would be that of another file.
  const std::string longName = logFile + std::string(261 - logFile.size(), 'x');
  const std::string cut = longName.substr(0, 260);
  LogAfter("State=ON\nType=STREAM\nName=" + longName + "\n");
  EXPECT_FALSE(std::filesystem::exists(cut));
  EXPECT_FALSE(std::filesystem::exists(longName));
  LogAfter("State=ON\nType=STREAM\nName=" + cut + "\n");
  EXPECT_TRUE(std::filesystem::exists(cut));
}

TEST_F(ReadConfigTest, NoFileLeavesTheLogOff) {
  testsupport::TempDir empty;
  ReadConfig({{empty.path(), false}});
  g_Log.Write("probe", 1);  // nothing to see, and nothing fails
  SUCCEED();
}

}  // namespace
