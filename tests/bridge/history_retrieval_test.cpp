// The HST and EAE retrievals through the front door, against a notice
// database holding a few history rows.
#include <array>
#include <string>
#include <vector>

#include "BridgeRun.h"
#include "kovacls/Engine.h"
#include "support/TestEnv.h"

namespace bridgetest {
namespace {

namespace request = bridge::request;

constexpr std::int32_t kIdValue = 123456789;

class HistoryRetrieval : public BridgeRun {
 protected:
  void SetUp() override {
    BridgeRun::SetUp();
    for (const char* text : {"FIRST", "SECOND", "THIRD"}) {
      std::array<char, 84> row;
      row.fill(' ');
      bridge::PutInt32(row, 0, kIdValue);
      bridge::PutInt16(row, 4, bridge::kNullInt2);
      batchrt::MoveText(row, {"oper_id", 6, 8}, "QXR-DVER");
      batchrt::MoveText(row, {"d_hist", 14, 8}, "20261221");
      batchrt::MoveText(row, {"st_cur", 22, 2}, "05");
      batchrt::MoveText(row, {"hist_text", 24, 60}, text);
      ASSERT_EQ(direct_.Request('S', "history", row), 0) << std::string(direct_.Data().data(), 80);
    }
    run_ = NewRequest('R', "HST");
  }

  // One request of the caller's run; returns code, status and the record's text.
  std::string Next(char mode) {
    run_.Set(request::kCallMode, std::string(1, mode));
    Bridge(run_);
    return run_.Get(request::kReturnCodeShown) + "," + run_.Get(request::kStatus) + "," +
           run_.Get({"hist_text", 26 + 18, 6});
  }

  Request run_;
};

TEST_F(HistoryRetrieval, HandsOutTheRowsOneByOneAndStopsAtTheEnds) {
  EXPECT_EQ(Next('N'), "0000,  ,FIRST ");
  EXPECT_EQ(run_.Get({"HST record", 26, 18}), "20261221QXR-DVER05");
  EXPECT_EQ(run_.Get(request::kHstContinuation), "0001");
  EXPECT_EQ(Next('N'), "0000,  ,SECOND");
  EXPECT_EQ(Next('N'), "0000,  ,THIRD ");
  EXPECT_EQ(Next('N'), "0307,Y ,THIRD ");
  EXPECT_EQ(Next('P'), "0000,  ,SECOND");
  EXPECT_EQ(Next('C'), "0000,  ,SECOND");
  EXPECT_EQ(Next('P'), "0000,  ,FIRST ");
  EXPECT_EQ(Next('P'), "0307,Y ,FIRST ");
  // Spaces in the continuation key start again at the first row.
  run_.Set(request::kHstContinuation, "");
  EXPECT_EQ(Next('N'), "0000,  ,FIRST ");
}

TEST_F(HistoryRetrieval, AContinuationKeyThatNamesNoRowAnswersCr) {
  Next('N');
  run_.Set(request::kHstContinuation, "0099");
  run_.Set(request::kData, "UNTOUCHED");
  Next('N');
  EXPECT_EQ(run_.Get(request::kStatus), "CR");
  EXPECT_EQ(run_.Get({"data", 26, 9}), "UNTOUCHED");
}

TEST_F(HistoryRetrieval, ANoticeWithoutHistoryAnswersNothingFound) {
  run_.Set(request::kTransId, "000000042");
  EXPECT_EQ(Next('N').substr(0, 7), "0307,Y ");
}

// Before the first row "C", "S" and "P" name no row: nothing is handed out,
// not even what the data area held from another request.
TEST_F(HistoryRetrieval, CurrentOrPreviousBeforeTheFirstRowHandsOutNothing) {
  for (char mode : {'C', 'S', 'P'}) {
    run_.Set(request::kHstContinuation, "");
    run_.Set(request::kData, "OLD DATA");
    EXPECT_EQ(Next(mode).substr(0, 7), "0307,Y ") << mode;
    EXPECT_EQ(run_.Get({"data", 26, 8}), "OLD DATA") << mode;
    EXPECT_EQ(run_.Get(request::kHstContinuation), "    ") << mode;
  }
}

// A notice id with a character other than a digit names no notice, however
// its characters would read as digits ("I" is 0x49).
TEST_F(HistoryRetrieval, ANoticeIdThatIsNotDigitsAnswersAsAMissingNotice) {
  for (const char* id : {"12345678I", "1234567 9"}) {
    run_.Set(request::kTransId, id);
    run_.Set(request::kHstContinuation, "");
    EXPECT_EQ(Next('N').substr(0, 7), "0307,Y ") << id;
  }
  Request tra = NewRequest('R', "TRA");
  tra.Set(request::kTransId, "12345678I");
  Bridge(tra);
  EXPECT_EQ(tra.Get(request::kReturnCodeShown), "0326");
  EXPECT_EQ(tra.Get(request::kStatus), "Y ");
}

// seq_no 1 and 10001 show alike in the four-digit continuation key; both are
// handed out, each by its own full number, and then the list ends.
TEST_F(HistoryRetrieval, RowsWhoseNumbersShowAlikeAreEachHandedOutOnce) {
  for (const auto& [seqNo, text] : std::vector<std::pair<std::int16_t, const char*>>{{1, "ONE"}, {10001, "TENTHOUSANDONE"}}) {
    std::array<char, 84> row;
    row.fill(' ');
    bridge::PutInt32(row, 0, 42);
    bridge::PutInt16(row, 4, seqNo);
    batchrt::MoveText(row, {"d_hist", 14, 8}, "20261221");
    batchrt::MoveText(row, {"hist_text", 24, 60}, text);
    ASSERT_EQ(direct_.Request('S', "history", row), 0) << std::string(direct_.Data().data(), 80);
  }
  {
    // The library numbers a stored row 1 + the highest; the second becomes
    // 10001 in the database itself.
    auto sql = kovacls::detail::ConnectSqlite(File(std::string(kDataSource) + ".db"), false, false);
    *sql << "UPDATE history SET seq_no = 10001 WHERE ntc_id = 42 AND seq_no = 2";
  }
  run_.Set(request::kTransId, "000000042");
  std::vector<std::string> answers;
  for (int call = 0; call < 3; ++call) {
    run_.Set(request::kCallMode, "N");
    Bridge(run_);
    answers.push_back(run_.Get(request::kReturnCodeShown) + "," + run_.Get(request::kHstContinuation) + "," +
                      run_.Get({"hist_text", 26 + 18, 14}));
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"0000,0001,ONE           ", "0000,0001,TENTHOUSANDONE",
                                                "0307,0001,TENTHOUSANDONE"}));
}

TEST_F(HistoryRetrieval, AntennaElevationsAlwaysEndInTheLibrarysUnknownTableError) {
  testsupport::ConsoleCapture console;
  Request r = NewRequest('R', "EAE");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kStatus), "Y ");
  EXPECT_EQ(r.Get(request::kReturnCodeShown), "3648");  // of -2147483648
  ASSERT_EQ(console.Displays().size(), 1u);
  EXPECT_EQ(console.Displays()[0].substr(0, 24), "NATIVE KOVA ERROR :3648/");
}

}  // namespace
}  // namespace bridgetest
