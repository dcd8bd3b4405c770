// Failures and their reports: the exception's texts, the conversion of the
// component's error values, and what each catch frame writes into a block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "CatchFrames.h"
#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Log.h"
#include "TestSupport.h"

using testsupport::Area;

namespace {

TEST(KovaException, WhatJoinsMessageLocationAndCode) {
  const CKovaException e("abc", "X::Y", -3);
  EXPECT_STREQ(e.what(), "abc in X::Y (Error code : -3)");
  EXPECT_EQ(e.GetMessage(), "abc");
  EXPECT_EQ(e.GetLocation(), "X::Y");
  EXPECT_EQ(e.GetCode(), -3);
}

// The last argument decides whether a failed condition throws, and throwing is the default. With
// false, the failure passes without a sign, so the caller has to test the condition itself.
TEST(KovaException, CheckThrowsOnlyWhenTheConditionFailsAndThrowingIsAsked) {
  EXPECT_NO_THROW(Check(true, "m", "l", -3));
  EXPECT_NO_THROW(Check(false, "m", "l", -3, false));
  EXPECT_THROW(Check(false, "m", "l", -3), CKovaException);
}

TEST(KovaException, ComponentErrorsBecomeTheirOffsetOtherErrorsTheirValue) {
  using values::ComError;
  struct Case {
    ComError error;
    std::int32_t code;
    const char* message;
    const char* location;
  } cases[] = {
      {ComError(static_cast<values::HResult>(0x80040200u), "KOVACLS.Table", "No current row"), 0, "No current row",
       "KOVACLS.Table"},
      {ComError(static_cast<values::HResult>(0x80040205u), "src", "five"), 5, "five", "src"},
      {ComError(static_cast<values::HResult>(0x8004FFFFu), "src", "last"), 65023, "last", "src"},
      {ComError(static_cast<values::HResult>(0x80040201u)), 1, "", ""},  // in range, no information
      {ComError(static_cast<values::HResult>(0x80070005u), "src", "denied"), -2147024891, "denied", "src"},
      {ComError(static_cast<values::HResult>(0x80070005u)), -2147024891, "Unknown error 0x80070005", "???"},
      {ComError(values::kTypeMismatch), static_cast<std::int32_t>(0x80020005u), "Type mismatch.", "???"},
      {ComError(static_cast<values::HResult>(0x80040300u), "", ""), 256, "", ""},
  };
  for (const Case& c : cases) {
    const CKovaException e(c.error);
    EXPECT_EQ(e.GetCode(), c.code) << std::hex << c.error.Error();
    EXPECT_EQ(e.GetMessage(), c.message);
    EXPECT_EQ(e.GetLocation(), c.location);
  }
}

// The buffer must hold 300 bytes: 299 characters at most, then the zero at index 299. Byte 300
// keeps its filler, which shows that nothing is written past that.
TEST(CopyErrMsg, HandsOutAtMost299CharactersAndAZero) {
  std::string buffer(400, '#');
  CopyErrMsg(buffer.data(), std::string(500, 'x'));
  EXPECT_EQ(buffer.substr(0, 299), std::string(299, 'x'));
  EXPECT_EQ(buffer[299], '\0');
  EXPECT_EQ(buffer[300], '#');
  // The length is given because the constructor would otherwise stop at the inner zero. Read back
  // as a C string, the copy ends there too.
  CopyErrMsg(buffer.data(), std::string("ab\0cd", 5));
  EXPECT_STREQ(buffer.c_str(), "ab");
  // A null buffer is accepted and the text dropped; the test passes here simply by not crashing.
  CopyErrMsg(nullptr, "nothing to write into");
}

// What a frame left in the block.
struct Report {
  // What the frame returned to its caller, kept apart from the code it stored in the block, since
  // the tests expect the two to agree.
  std::int32_t result;
  // Read from the four bytes at offset 40, lowest byte first.
  std::int32_t returnCode;
  std::string rowCount;
  std::string text;  // the data part's first bytes, as many as the row count says
};

// Runs one frame over a block in a known state and collects what it left there.
Report RunFrame(const std::function<std::int32_t(void*, std::function<void()>)>& frame, std::function<void()> thrower) {
  Area area;
  // A row count of 7 in front of '#' filler marks the untouched state: a frame that writes no text
  // leaves "0007" and seven '#'.
  std::memcpy(area.bytes.data() + 53, "0007", 4);
  Report r;
  r.result = frame(area.block(), std::move(thrower));
  r.returnCode = area.ReturnCode();
  r.rowCount = area.Text(53, 4);
  // Needs the row count read just before, as that gives the width. Four digits allow 9999 bytes at
  // most, which fit in the area after offset 57.
  r.text = area.Text(57, static_cast<std::size_t>(std::atoi(r.rowCount.c_str())));
  return r;
}

// Gives the frame a plain function signature, so that the table below can hold it as a pointer.
// The 0 is reached only when f does not throw.
std::int32_t Query(void* block, std::function<void()> f) {
  return RunInFrame(CatchFrame::Query, block, [&] { f(); return 0; });
}
std::int32_t Request(void* block, std::function<void()> f) {
  return RunInFrame(CatchFrame::Request, block, [&] { f(); return 0; });
}

using namespace std::string_literals;

// The frames differ in two ways. Query writes no text when an exception has neither message nor
// location, while Request writes an empty one, and each has its own wording for a thrown value of
// unknown type. Only the message of a CKovaException reaches the block, not its location.
TEST(CatchFrames, WriteEachFailuresTextAndCode) {
  // The s suffix keeps the written zero as part of the string, so the expected texts count their
  // terminator. This also makes "\0"s, an empty text of length 1, different from "", which stands
  // for no text.
  const std::string illegal =
      "KOVA has performed an illegal operation. This could have caused your application to be in an unstable "
      "state.\0"s;
  struct Case {
    const char* what;
    decltype(&Query) frame;
    std::function<void()> thrower;
    std::int32_t code;
    std::string text;  // "" for no text at all: row count and data part as they were
  } cases[] = {
      {"query: exception", Query, [] { throw CKovaException("Out of memory", "RetrieveData", -1); }, -1,
       "Out of memory\0"s},
      {"query: location only", Query, [] { throw CKovaException("", "X::Y", -3); }, -3, "\0"s},
      {"query: neither message nor location", Query, [] { throw CKovaException("", "", -8); }, -8, ""},
      {"query: log failure", Query, [] { throw CLogException("Cannot open log file x", "No such file"); }, -7,
       "Cannot open log file x - No such file\0"s},
      {"query: standard exception", Query, [] { throw std::runtime_error("boom"); }, KV_E_UNEXPECTED,
       "boom\0"s},
      {"query: component error not converted", Query, [] { throw values::ComError(values::kTypeMismatch); },
       KV_E_UNEXPECTED, "Type mismatch.\0"s},
      {"query: anything else", Query, [] { throw 42; }, KV_E_UNEXPECTED, illegal},
      {"query: component offset 0", Query,
       [] { throw CKovaException(values::ComError(static_cast<values::HResult>(0x80040200u), "s", "d")); }, 0,
       "d\0"s},
      {"request: exception always written", Request, [] { throw CKovaException("", "", -8); }, -8,
       "\0"s},
      {"request: refused value", Request, [] { throw CKovaException("QX-TBL-NAME field too long", "x", -3); }, -3,
       "QX-TBL-NAME field too long\0"s},
      {"request: log failure", Request, [] { throw CLogException("Message possibly too long !", ""); }, -7,
       "Message possibly too long ! - \0"s},
      {"request: standard exception", Request, [] { throw std::runtime_error("boom"); }, KV_E_UNEXPECTED,
       "boom\0"s},
      {"request: anything else", Request, [] { throw 42; }, KV_E_UNEXPECTED,
       "An unexpected error happened in \0"s},
  };
  for (const Case& c : cases) {
    const Report r = RunFrame(c.frame, c.thrower);
    EXPECT_EQ(r.result, c.code) << c.what;
    EXPECT_EQ(r.returnCode, c.code) << c.what;
    // The code is stored even when no text is; the row count and the data part then still hold
    // what RunFrame put there.
    if (c.text.empty()) {
      EXPECT_EQ(r.rowCount, "0007") << c.what;
      EXPECT_EQ(r.text, "#######") << c.what;
    } else {
      char count[24];
      // The row count holds the length of the text with its zero, in four digits: "Out of memory"
      // has 13 characters and gives "0014".
      std::snprintf(count, sizeof count, "%04zu", c.text.size());
      EXPECT_EQ(r.rowCount, count) << c.what;
      EXPECT_EQ(r.text, c.text) << c.what;
    }
  }
}

// The result 17 goes to the caller alone. Comparing the whole area with a fresh one shows that
// even the return code in the block is not set on success.
TEST(CatchFrames, SuccessReturnsTheBodysResultAndWritesNothing) {
  Area area;
  EXPECT_EQ(RunInFrame(CatchFrame::Request, area.block(), [] { return 17; }), 17);
  EXPECT_EQ(area.bytes, Area().bytes);
}

// The accessor frame replaces the exception's own code and text: -3 and its message appear neither
// in the block nor in the log. The name passed in goes to the log line only.
TEST(CatchFrames, AccessorFrameLogsOneLineAndReportsAnUnexpectedError) {
  testsupport::TempDir dir;
  g_Log.ChangeLog(CLog::kStream, dir.File("log"), 0, false);
  Area area;
  // The return type has to be spelled out, since a lambda that only throws would otherwise return
  // void.
  const std::int32_t code = RunInAccessorFrame(area.block(), " in [kvSetTableName]", []() -> std::int32_t {
    throw CKovaException("QX-TBL-NAME field too long", "CExchangeCracker::PutTblName", -3);
  });
  // g_Log is shared by the whole program, so it is taken off the file before the temporary folder
  // goes; later tests would otherwise still log there.
  g_Log.ChangeLog(CLog::kNoLog, "", 0, false);
  EXPECT_EQ(code, KV_E_UNEXPECTED);
  EXPECT_EQ(area.ReturnCode(), KV_E_UNEXPECTED);
  // 32 characters, the blank at the end included, and the zero.
  EXPECT_EQ(area.Text(53, 4), "0033");
  EXPECT_EQ(area.Text(57, 33), "An unexpected error happened in \0"s);
  // Two blanks meet here, one ending the fixed text and one starting the name passed in.
  EXPECT_EQ(testsupport::ReadText(dir.File("log")), "An unexpected error happened in  in [kvSetTableName]\n\n");
}

// With no block to write into, both frames still catch the exception and return the code they
// would have stored.
TEST(CatchFrames, AnAbsentBlockGetsOnlyTheCodeReturned) {
  EXPECT_EQ(Query(nullptr, [] { throw CKovaException("m", "l", -2); }), -2);
  EXPECT_EQ(RunInAccessorFrame(nullptr, " in [kvGetRowCount]", []() -> std::int32_t { throw 1; }),
            KV_E_UNEXPECTED);
}

}  // namespace
