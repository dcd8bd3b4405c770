// The log: the stream log's file format, the message-box log's texts on
// standard error, formatting limits, and switching from one kind to another.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "Log.h"
#include "TestSupport.h"

namespace {

// Checks the shared g_Log by switching it to a file, to a standard stream or to message boxes,
// writing through it, and comparing the whole output. Time stamps vary, so texts that hold them
// are matched against patterns built from this one. Lines reach the log through Write, or through
// LogF when they need formatting, and ChangeLog closes the current log before it makes the next.
// The later tests cover refusals, how the log file is created, and the state left behind when a
// switch fails.
const std::string kTime = R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4})";

// The pattern has to cover the full text, so surplus lines fail. File paths are kept out of the
// patterns, where their dots would match any character.
void ExpectMatches(const std::string& text, const std::string& pattern) {
  EXPECT_TRUE(std::regex_match(text, std::regex(pattern))) << "text:\n" << text << "\npattern:\n" << pattern;
}

class LogTest : public ::testing::Test {
 protected:
  // g_Log outlives the test, so it has to let go of the file in the temporary folder here.
  void TearDown() override { g_Log.ChangeLog(CLog::kNoLog, "", 0, false); }
  testsupport::TempDir dir;
  // Built from the folder, so it must stay declared after it.
  std::string file = dir.File("kova.log");
};

TEST_F(LogTest, StreamLogWritesBannersAndTimeStampedLines) {
  g_Log.ChangeLog(CLog::kStream, file, CLog::kBanners | CLog::kTimeStamps, false);
  g_Log.Write("first", 1);
  // A message with a line feed inside is one entry and gets one time stamp; its second line stands
  // bare in the file.
  LogF(g_Log, 1, "Function : <%s> - Input Parameters\naConnId = %d", "kvSetCloseParam", 7);
  g_Log.Close();
  ExpectMatches(testsupport::ReadText(file), "Started on " + kTime + "\n" + kTime + " : first\n" + kTime +
                                                 " : Function : <kvSetCloseParam> - Input Parameters\n"
                                                 "aConnId = 7\n"
                                                 "Ended on " +
                                                 kTime + "\n");
}

TEST_F(LogTest, StreamLogWithoutMaskWritesBareLines) {
  g_Log.ChangeLog(CLog::kStream, file, 0, false);
  g_Log.Write("bare", 1);
  EXPECT_EQ(testsupport::ReadText(file), "bare\n");  // flushed before the log closes
  g_Log.Close();
  EXPECT_EQ(testsupport::ReadText(file), "bare\n");
}

TEST_F(LogTest, OpeningALogTruncatesTheFile) {
  testsupport::WriteText(file, "old contents\n");
  g_Log.ChangeLog(CLog::kStream, file, 0, false);
  g_Log.Close();
  EXPECT_EQ(testsupport::ReadText(file), "");
}

TEST_F(LogTest, StreamLogToTheStandardStreams) {
  testing::internal::CaptureStdout();
  g_Log.ChangeLog(CLog::kStream, "STDOUT", 0, false);
  g_Log.Write("to stdout", 1);
  g_Log.Close();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout\n");
  testing::internal::CaptureStderr();
  g_Log.ChangeLog(CLog::kStream, "STDERR", 0, false);
  g_Log.Write("to stderr", 1);
  g_Log.Close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

TEST_F(LogTest, MessageBoxesGoToStandardErrorWithTheirCaptions) {
  testing::internal::CaptureStderr();
  g_Log.ChangeLog(CLog::kMsgBox, "", CLog::kTimeStamps, false);  // as kvSetDebugOn (1) makes it
  g_Log.Write("a line", 1);
  g_Log.Close();
  ExpectMatches(testing::internal::GetCapturedStderr(), "Log Info - " + kTime + " : a line\n");

  testing::internal::CaptureStderr();
  // The capture has to be on already, because with banners the start box appears during the switch
  // itself.
  g_Log.ChangeLog(CLog::kMsgBox, "", CLog::kBanners, false);
  g_Log.Write("plain", 1);
  g_Log.Close();
  g_Log.Close();  // the end box is shown once
  ExpectMatches(testing::internal::GetCapturedStderr(),
                "Log Info - Start Time : " + kTime + "\nLog Info : plain\nLog Info - End Time : " + kTime + "\n");
}

TEST_F(LogTest, SwitchingClosesTheOldLogFirst) {
  g_Log.ChangeLog(CLog::kStream, file, CLog::kBanners, false);
  testing::internal::CaptureStderr();
  g_Log.ChangeLog(CLog::kMsgBox, "", CLog::kTimeStamps, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no start box
  // The end banner is in the file although Close was never called, so the switch closed the old
  // log.
  ExpectMatches(testsupport::ReadText(file), "Started on " + kTime + "\nEnded on " + kTime + "\n");
}

TEST_F(LogTest, FormattingStopsAt1023Characters) {
  g_Log.ChangeLog(CLog::kStream, file, 0, false);
  LogF(g_Log, 1, "%s", std::string(1023, 'x').c_str());
  try {
    // One character over the limit is refused as a whole and not cut: the file checked below holds
    // just the first message.
    LogF(g_Log, 1, "%s", std::string(1024, 'y').c_str());
    ADD_FAILURE() << "a message of 1024 characters was formatted";
  } catch (const CLogException& e) {
    EXPECT_STREQ(e.what(), "Message possibly too long !");
  }
  g_Log.Close();
  EXPECT_EQ(testsupport::ReadText(file), std::string(1023, 'x') + "\n");

  testing::internal::CaptureStderr();
  try {
    // A log object separate from g_Log, which is closed by now. It is destroyed as the exception
    // leaves the block, and the capture shows that no box appeared on the way.
    CLog proxy;
    proxy.MakeLog(CLog::kMsgBox, "", 0, false);
    LogF(proxy, 1, "%s", std::string(1024, 'z').c_str());
    ADD_FAILURE() << "a box of 1024 characters was formatted";
  } catch (const CLogException& e) {
    EXPECT_STREQ(e.what(), "Message possibly too long !");
    EXPECT_EQ(e.GetDetail(), "");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogTest, RefusesUnknownTypesAndFilesThatCannotOpen) {
  try {
    g_Log.ChangeLog(3, "", 0, false);
    ADD_FAILURE();
  } catch (const CLogException& e) {
    EXPECT_STREQ(e.what(), "Log type 3 is an unknown log type !\n");
    // The detail carries the system's error text, so it stays empty for a wrong type, where no
    // system call failed.
    EXPECT_EQ(e.GetDetail(), "");
  }
  const std::string missing = dir.File("no/such/folder/kova.log");
  try {
    g_Log.ChangeLog(CLog::kStream, missing, 3, false);
    ADD_FAILURE();
  } catch (const CLogException& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open log file " + missing);
    EXPECT_EQ(e.GetDetail(), "No such file or directory");
  }
}

// Whatever holds the log's name, a log file is made anew there: never
// written through a symbolic link (dangling or not) or into a file that
// another name shares, and readable by others at most.
TEST_F(LogTest, TheLogFileIsMadeAnewNeverThroughALink) {
  struct Case {
    const char* what;
    // Sets up what already stands at the log's name before the log is opened; other is the file a
    // link leads to.
    std::function<void(const std::string& name, const std::string& other)> plant;
    bool otherExists;  // afterwards, holding "KEEP"
  };
  const Case cases[] = {
      {"a symbolic link to a file",
       [](const std::string& name, const std::string& other) {
         testsupport::WriteText(other, "KEEP");
         std::filesystem::create_symlink(other, name);
       },
       true},
      {"a dangling symbolic link",
       [](const std::string& name, const std::string& other) { std::filesystem::create_symlink(other, name); },
       false},
      {"a hard link",
       [](const std::string& name, const std::string& other) {
         testsupport::WriteText(other, "KEEP");
         std::filesystem::create_hard_link(other, name);
       },
       true},
      {"a file of its own", [](const std::string& name, const std::string&) { testsupport::WriteText(name, "OLD"); },
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Numbered names keep the cases apart within the one temporary folder.
    const std::string name = dir.File("log" + std::to_string(n)), other = dir.File("other" + std::to_string(n));
    ++n;
    c.plant(name, other);
    // With the mask cleared, the mode read below is the one the log asked for; the usual mask
    // could hide write permission for others.
    const mode_t oldMask = ::umask(0);
    g_Log.ChangeLog(CLog::kStream, name, 0, false);
    ::umask(oldMask);
    g_Log.Write("line", 1);
    g_Log.Close();
    EXPECT_FALSE(std::filesystem::is_symlink(name));
    EXPECT_EQ(testsupport::ReadText(name), "line\n");
    EXPECT_EQ(std::filesystem::exists(other), c.otherExists);
    if (c.otherExists) {
      EXPECT_EQ(testsupport::ReadText(other), "KEEP");
    }
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    // A count of 1 means the log shares its file with no other name, which the hard link case
    // would otherwise break.
    EXPECT_EQ(st.st_nlink, 1u);
    // Keeps the bits beyond 0644: 0600 and 0644 leave 0, while 0664 leaves 020 and fails.
    EXPECT_EQ(st.st_mode & 07777 & ~0644, 0u) << std::oct << (st.st_mode & 07777);
  }
}

TEST_F(LogTest, AProxyWithoutALogWritesNothingAndNeverFails) {
  g_Log.ChangeLog(CLog::kStream, file, 0, false);
  // The old log is closed before the new one fails to open, so from here on g_Log has no log at
  // all.
  EXPECT_THROW(g_Log.ChangeLog(CLog::kStream, dir.File("missing/x"), 0, false), CLogException);
  EXPECT_NO_THROW(g_Log.Write("lost", 1));
  // The length limit does not apply without a log: 5000 characters would throw if one were on.
  EXPECT_NO_THROW(LogF(g_Log, 1, "%s", std::string(5000, 'x').c_str()));
  EXPECT_EQ(testsupport::ReadText(file), "");
}

}  // namespace
