// The request-building exports and the log switches, as a caller sees them:
// through kova.h and libkova.so, reading the block at its documented offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "TestSupport.h"
#include "kova.h"

using namespace std::string_literals;
using testsupport::Area;

namespace {

// The error text and code of a block, as kvGetErrorInfo hands them out.
struct ErrorInfo {
  // What the call returns: the text's length with its zero byte counted.
  int32_t length;
  int32_t code;
  std::string text;
};

// The block must be present, since on a refused call the text buffer would be read without a
// terminator.
ErrorInfo GetErrorInfo(void* block) {
  char msg[KV_MESSAGE_SIZE];
  // The buffer holds no zero byte beforehand, so the terminator that the string copy below relies
  // on has to come from the call.
  std::memset(msg, '#', sizeof msg);
  // A value that no case expects, so a code of 0 in the result proves that the call wrote it.
  int32_t code = 12345;
  ErrorInfo e;
  e.length = kvGetErrorInfo(msg, &code, block);
  e.code = code;
  e.text = msg;
  return e;
}

// Each test leaves the log off, as the library starts.
class Exports : public ::testing::Test {
 protected:
  // Runs after a failed test as well, so a log left on cannot reach the next test.
  void TearDown() override { kvSetDebugOff(); }
  // Type 2 is the stream log. The null third argument means that no message text is wanted.
  std::string LogToFile() {
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(kvSetDebugOn(2, log.c_str(), nullptr), 0);
    return log;
  }
  // Switches off before reading, so that the end banner is already in the file.
  std::string CloseLog() {
    kvSetDebugOff();
    return testsupport::ReadText(log);
  }
  // Must stay declared before the log name: members are initialised in order of declaration, and
  // the name is built from this folder.
  testsupport::TempDir dir;
  std::string log = dir.File("kova.log");
  Area area;
};

TEST_F(Exports, RequestSettersWriteTheirHeaderFields) {
  struct Case {
    const char* what;
    std::function<int32_t(void*)> call;
    // Only the listed fields are compared. A run of # in the list states that the setter must
    // leave that field alone.
    std::vector<std::pair<std::size_t, std::string>> fields;  // offset, bytes
  } cases[] = {
      {"retrieve",
       [](void* b) { return kvSetRetrieveParam("history", "i", "s", " ", 12, b); },
       {{9, "R"}, {10, "history   "}, {20, "I"}, {21, "S"}, {22, " "}, {23, "000000012"}}},
      {"store with parent check", [](void* b) { return kvSetStoreParam("c_pfd", 1, 3, b); },
       {{9, "S"}, {10, "c_pfd     "}, {22, "T"}, {23, "000000003"}}},
      {"store without", [](void* b) { return kvSetStoreParam("c_pfd", 0, 3, b); }, {{22, "F"}}},
      {"update", [](void* b) { return kvSetUpdateParam("notice", 4, b); },
       {{9, "M"}, {10, "notice    "}, {23, "000000004"}}},
      {"erase", [](void* b) { return kvSetEraseParam("grp", 5, b); }, {{9, "E"}, {10, "grp       "}}},
      {"clone", [](void* b) { return kvSetCloneParam("s_beam", 6, b); }, {{9, "C"}, {23, "000000006"}}},
      {"renumber", [](void* b) { return kvSetRenumSeqNoParam("emiss", 7, b); }, {{9, "N"}, {10, "emiss     "}}},
      {"close", [](void* b) { return kvSetCloseParam(8, b); }, {{9, "T"}, {23, "000000008"}}},
      {"open a data source read-only", [](void* b) { return kvSetOpenParam(1, "NOTICES", 1, b); },
       {{9, "O"}, {32, "NOTICES "}, {57, "####"}}},
      {"open a path updatable", [](void* b) { return kvSetOpenParam(0, "/data/n.db", 0, b); },
       {{9, "U"}, {32, "########"}, {57, "/data/n.db\0\0"s}}},
  };
  // The two open cases show the choice the first argument makes: a data-source name goes to byte
  // 32 and leaves the path at 57 alone, while a path does the reverse. The read-only flag picks
  // the letter, O when set and U when not.
  for (const Case& c : cases) {
    Area a;
    EXPECT_EQ(c.call(a.block()), 0) << c.what;
    // The fresh area holds fill bytes here, so a 0 shows that a successful request setter writes
    // the return code itself.
    EXPECT_EQ(a.ReturnCode(), 0) << c.what;
    EXPECT_EQ(a.Text(53, 4), "####") << c.what << ": the row count stays";
    for (const auto& [offset, bytes] : c.fields) EXPECT_EQ(a.Text(offset, bytes.size()), bytes) << c.what;
  }
}

// The code must arrive three ways: as the return value, in the block's return code and through
// kvGetErrorInfo. A value that its field refuses gives -3 and a null string gives -2, except for
// the null database name, which ends as KV_E_UNEXPECTED with the general text.
TEST_F(Exports, RequestSettersReportRefusalsThroughTheBlock) {
  struct Case {
    const char* what;
    std::function<int32_t(void*)> call;
    int32_t code;
    // The exact text, also used to work out the expected length.
    const char* message;
  } cases[] = {
      {"empty via option", [](void* b) { return kvSetRetrieveParam("grp", "", " ", " ", 1, b); }, -3,
       "QX-VIA-OPTION field is invalid"},
      {"table name of 11", [](void* b) { return kvSetRetrieveParam("tr_aff_ntw1", " ", " ", " ", 1, b); }, -3,
       "QX-TBL-NAME field too long"},
      {"data-source name of 9", [](void* b) { return kvSetOpenParam(1, "ABCDEFGHI", 1, b); }, -3,
       "QX-DB-NAME field : DSN too long"},
      {"empty path", [](void* b) { return kvSetOpenParam(0, "", 1, b); }, -3,
       "QX-ROW-DATA-GRP field : Path string is empty."},
      {"null database name", [](void* b) { return kvSetOpenParam(1, nullptr, 1, b); }, KV_E_UNEXPECTED,
       "An unexpected error happened in "},
      {"null retrieve table", [](void* b) { return kvSetRetrieveParam(nullptr, " ", " ", " ", 1, b); }, -2,
       "szTblName is an invalid table name string"},
      {"null via", [](void* b) { return kvSetRetrieveParam("grp", nullptr, " ", " ", 1, b); }, -2,
       "szViaOption is an invalid via option string"},
      {"null key", [](void* b) { return kvSetRetrieveParam("grp", " ", nullptr, " ", 1, b); }, -2,
       "szKeyOpt is an invalid key option string"},
      {"null merge", [](void* b) { return kvSetRetrieveParam("grp", " ", " ", nullptr, 1, b); }, -2,
       "szMergeOpt is an invalid merge option string"},
      {"null store table", [](void* b) { return kvSetStoreParam(nullptr, 1, 1, b); }, -2,
       "szTblName is an invalid table name buffer"},
      {"null update table", [](void* b) { return kvSetUpdateParam(nullptr, 1, b); }, -2,
       "szTblName is an invalid table name buffer"},
      {"null erase table", [](void* b) { return kvSetEraseParam(nullptr, 1, b); }, -2,
       "szTblName is not a valid string buffer"},
      {"null clone table", [](void* b) { return kvSetCloneParam(nullptr, 1, b); }, -2,
       "szTblName is not a valid string buffer"},
      {"null renumber table", [](void* b) { return kvSetRenumSeqNoParam(nullptr, 1, b); }, -2,
       "szTblName is an invalid table name buffer"},
      {"closing a connect id of ten digits", [](void* b) { return kvSetCloseParam(1000000000, b); }, -3,
       "QX-CONNECT-ID field : Invalid value"},
  };
  for (const Case& c : cases) {
    Area a;
    EXPECT_EQ(c.call(a.block()), c.code) << c.what;
    EXPECT_EQ(a.ReturnCode(), c.code) << c.what;
    // Asked directly after the refusal, because a successful accessor in between would reset the
    // code to 0.
    const ErrorInfo e = GetErrorInfo(a.block());
    EXPECT_EQ(e.text, c.message) << c.what;
    // The 1 is the zero byte: the via option text has 30 characters and is reported as 31.
    EXPECT_EQ(e.length, static_cast<int32_t>(std::strlen(c.message)) + 1) << c.what;
    EXPECT_EQ(e.code, c.code) << c.what;
  }
}

// The retrieve setter writes the operation letter before it tries the table name, and a refusal
// does not undo earlier writes. A caller must not take the header of a failed request as
// unchanged.
TEST_F(Exports, AFailingSetterKeepsTheFieldsWrittenBeforeIt) {
  EXPECT_EQ(kvSetRetrieveParam("tr_aff_ntw1", " ", " ", " ", 1, area.block()), -3);
  EXPECT_EQ(area.Text(9, 1), "R");
  EXPECT_EQ(area.Text(10, 10), "##########");
}

TEST_F(Exports, SettersRefuseAnAbsentBlock) {
  LogToFile();
  // With no block to carry the error, the return value and the log are the only places where the
  // failure shows.
  EXPECT_EQ(kvSetCloseParam(1, nullptr), -2);
  EXPECT_EQ(kvSetEraseParam("grp", 1, nullptr), -2);
  const std::string text = CloseLog();
  // Both writers have to warn: one would have stored the text and the other the code, and each
  // gives up separately.
  EXPECT_EQ(std::regex_search(text, std::regex("PutErrMsg> - WarningThe memory block is invalid or NULL")), true);
  EXPECT_EQ(std::regex_search(text, std::regex("PutKovaError> - WarningThe memory block is invalid or NULL")), true);
}

TEST_F(Exports, SettersLogTheirInputAndExit) {
  LogToFile();
  // The same call is made with the flag at 1 and at 0 to cover both words it is logged as, True
  // and False.
  kvSetStoreParam("c_pfd", 1, 3, area.block());
  kvSetStoreParam("c_pfd", 0, 3, area.block());
  // This call logs its input without an exit line, so in the expected text the open call follows
  // it directly.
  kvSetCloneParam("grp", 9, area.block());
  kvSetOpenParam(1, "NOTICES", 0, area.block());
  const std::string text = CloseLog();
  // One time stamp and the separator behind it. The day may start with a blank, as in "Jan  5",
  // which is why its first place accepts a space.
  const std::string t = R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4} : )";
  const std::regex expected("Started on .*\n" +
                            t + "Function : <kvSetStoreParam> - Input Parameters\n"
                                "szTblName : c_pfd\nbCheckParent : True\niConnectId : 3\n" +
                            t + "Function : <kvSetStoreParam> - Exiting Successfully\n" +
                            t + "Function : <kvSetStoreParam> - Input Parameters\n"
                                "szTblName : c_pfd\nbCheckParent : False\niConnectId : 3\n" +
                            t + "Function : <kvSetStoreParam> - Exiting Successfully\n" +
                            t + "Function : <kvSetCloneParam> - Input Parameters\nszTblName = grp\niConnectId = 9\n" +
                            t + "Function : <kvSetOpenParam> - Input Parameters\nbUseDSN = 1\nszDbName = NOTICES\n"
                                "bReadOnly = 0\n" +
                            t + "Function : <kvSetOpenParam> - Exiting Successfully\n"
                                "Ended on .*\n");
  // The whole log has to match, so an extra, missing or reordered line fails. The dot does not
  // match a line feed, which keeps each banner pattern to one line.
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(Exports, AccessorsSetAndReadHeaderFields) {
  EXPECT_EQ(kvSetNoticeID(7, area.block()), 0);
  // Reads one byte more than the field has; the # at byte 9 shows that nothing ran over into the
  // operation letter.
  EXPECT_EQ(area.Text(0, 10), "000000007#");
  EXPECT_EQ(kvSetTableName("grp", area.block()), 0);
  EXPECT_EQ(area.Text(10, 10), "grp       ");
  EXPECT_EQ(area.Text(40, 4), "####");  // neither touches the return code
  EXPECT_EQ(kvSetRowCount(42, area.block()), 0);
  EXPECT_EQ(area.Text(53, 4), "0042");
  EXPECT_EQ(area.Text(40, 4), "####");

  EXPECT_EQ(kvSetConnectId(12, area.block()), 0);
  EXPECT_EQ(area.Text(23, 10), "000000012#");
  EXPECT_EQ(area.ReturnCode(), 0);
  // The other three bytes are 0 by now, so this makes the return code 9, and the 0 seen after the
  // getter must have been written by it.
  area.bytes[40] = 9;
  EXPECT_EQ(kvGetConnectId(area.block()), 12);
  EXPECT_EQ(area.ReturnCode(), 0);
  area.bytes[40] = 9;
  EXPECT_EQ(kvGetRowCount(area.block()), 42);
  EXPECT_EQ(area.ReturnCode(), 0);
}

// Unlike the request setters, the accessors turn a refused value and a null string alike into
// KV_E_UNEXPECTED. The block gets only the general text, and the name of the export goes to the
// log.
TEST_F(Exports, AccessorsReportEveryFailureAsUnexpected) {
  struct Case {
    const char* what;
    std::function<int32_t(void*)> call;
    const char* logLiteral;
  } cases[] = {
      {"negative row count", [](void* b) { return kvSetRowCount(-1, b); }, " in [kvSetRowCount]"},
      {"table name of 11", [](void* b) { return kvSetTableName("tr_aff_ntw1", b); }, " in [kvSetTableName]"},
      {"null table name", [](void* b) { return kvSetTableName(nullptr, b); }, " in [kvSetTableName]"},
      {"notice id of ten digits", [](void* b) { return kvSetNoticeID(1000000000, b); }, " in [kvSetNoticeID]"},
  };
  for (const Case& c : cases) {
    Area a;
    // Switched on again in each round, which truncates the file, so the text found belongs to this
    // case alone.
    LogToFile();
    EXPECT_EQ(c.call(a.block()), KV_E_UNEXPECTED) << c.what;
    const std::string logged = CloseLog();
    // The general text ends in a blank and the literal starts with one, so the log line has two
    // blanks between its two parts.
    EXPECT_NE(logged.find(" : An unexpected error happened in "s + c.logLiteral + "\n\n"), std::string::npos)
        << c.what << ":\n" << logged;
    EXPECT_EQ(a.ReturnCode(), KV_E_UNEXPECTED) << c.what;
    // The general text has 32 characters, and the count includes its zero byte.
    EXPECT_EQ(a.Text(53, 4), "0033") << c.what;
    EXPECT_EQ(a.Text(57, 33), "An unexpected error happened in \0"s) << c.what;
  }
  // There is no block to write to, so the return value alone carries the error.
  EXPECT_EQ(kvGetRowCount(nullptr), KV_E_UNEXPECTED);
  EXPECT_EQ(kvGetConnectId(nullptr), KV_E_UNEXPECTED);
}

TEST_F(Exports, ErrorInfoReadsTheTextAndTheCurrentReturnCode) {
  kvSetRetrieveParam("grp", "X", " ", " ", 1, area.block());
  ErrorInfo e = GetErrorInfo(area.block());
  EXPECT_EQ(e.length, 31);
  EXPECT_EQ(e.text, "QX-VIA-OPTION field is invalid");
  EXPECT_EQ(e.code, -3);
  // A successful accessor between the failure and the question resets the code.
  kvGetRowCount(area.block());
  // The getter reset only the return code. The text from the earlier failure stays in the data
  // part and is still handed out, so a code of 0 can come with an old message.
  e = GetErrorInfo(area.block());
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.text, "QX-VIA-OPTION field is invalid");

  int32_t code = 0;
  char msg[KV_MESSAGE_SIZE];
  // Called without the helper, which supplies valid buffers of its own. Any one of the three
  // addresses being null gives -1.
  EXPECT_EQ(kvGetErrorInfo(nullptr, &code, area.block()), -1);
  EXPECT_EQ(kvGetErrorInfo(msg, nullptr, area.block()), -1);
  EXPECT_EQ(kvGetErrorInfo(msg, &code, nullptr), -1);
}

TEST_F(Exports, DebugOnSwitchesToAStreamOrToMessageBoxes) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(kvSetDebugOn(2, nullptr, nullptr), 0);
  kvSetCloseParam(1, area.block());
  // Switching on while a log is on closes the first one, which is why an end banner stands before
  // the second start banner below.
  EXPECT_EQ(kvSetDebugOn(2, "", nullptr), 0);
  EXPECT_EQ(kvSetDebugOff(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::regex_search(out, std::regex("^Started on .*\n.* : Function : <kvSetCloseParam> - Input")));
  EXPECT_TRUE(std::regex_search(out, std::regex("Ended on .*\nStarted on .*\nEnded on .*\n$")));

  LogToFile();
  testing::internal::CaptureStderr();
  // Type 1 sends the lines to standard error as message boxes, with time stamps but without start
  // and end boxes.
  EXPECT_EQ(kvSetDebugOn(1, nullptr, nullptr), 0);
  kvSetCloseParam(1, area.block());
  EXPECT_EQ(kvSetDebugOff(), 0);
  const std::string boxes = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(boxes, std::regex("Log Info - .* : Function : <kvSetCloseParam> - Input Parameters\n"
                                                 "aConnId = 1\n"
                                                 "Log Info - .* : Function : <kvSetCloseParam> - Exiting "
                                                 "Successfully\n")))
      << boxes;
  // The file was closed with its end banner at the switch, and the later call left no line in it.
  EXPECT_TRUE(std::regex_match(testsupport::ReadText(log), std::regex("Started on .*\nEnded on .*\n")));
}

TEST_F(Exports, DebugOnTruncatesAnExistingLog) {
  testsupport::WriteText(log, "yesterday's lines\n");
  LogToFile();
  EXPECT_EQ(CloseLog().find("yesterday"), std::string::npos);
}

TEST_F(Exports, DebugOnRefusesBadArguments) {
  char msg[KV_MESSAGE_SIZE];
  std::memset(msg, '#', sizeof msg);
  // Fills the path up to exactly 260 characters: with a folder path of 20, the slash and 239
  // letters make up the rest.
  const std::string longName = dir.path() + "/" + std::string(260 - dir.path().size() - 1, 'n');
  // The two calls below test the limit from both sides, so a wrong length here would make them
  // meaningless.
  ASSERT_EQ(longName.size(), 260u);
  EXPECT_EQ(kvSetDebugOn(2, longName.c_str(), msg), 0);
  EXPECT_EQ(kvSetDebugOn(2, (longName + "n").c_str(), msg), KV_E_LOG_NAME_TOO_LONG);
  // The refusal of a long name is told by its code alone; the message buffer keeps its fill.
  EXPECT_EQ(msg[0], '#');

  EXPECT_EQ(kvSetDebugOn(3, nullptr, msg), KV_E_INVALID);
  EXPECT_STREQ(msg, "iType parameter is invalid in kvSetDebugOn function");

  // Both refusals come before the switch: the log that was on stays on.
  kvSetCloseParam(1, area.block());
  EXPECT_EQ(kvSetDebugOff(), 0);
  EXPECT_TRUE(std::regex_search(testsupport::ReadText(longName),
                                std::regex(" : Function : <kvSetCloseParam> - Exiting Successfully\nEnded on ")));

  // A file that cannot be opened puts the system's error text in the buffer, and the next call
  // shows that the buffer may be null here too.
  EXPECT_EQ(kvSetDebugOn(2, dir.File("no/such/folder/kova.log").c_str(), msg), KV_E_LOG_ON);
  EXPECT_STREQ(msg, "No such file or directory");
  EXPECT_EQ(kvSetDebugOn(2, dir.File("no/such/folder/kova.log").c_str(), nullptr), KV_E_LOG_ON);
  EXPECT_EQ(kvSetDebugOff(), 0);
}

}  // namespace
