// The retrieval module's frame: positioning a row list, the library call's
// error line and the mapping of the retrieval status.
#include <vector>

#include "BridgeRun.h"
#include "support/TestEnv.h"
#include "bridge/Library.h"
#include "bridge/Retrieval.h"

namespace bridgetest {
namespace {

using bridge::Positioned;

struct PositionCase {
  const char* continuation;
  char mode;
  Positioned answer;
  std::size_t position;
};

TEST(RowListPosition, MovesByCallModeFromTheContinuationKey) {
  const std::vector<std::string> keys = {"0001", "0002", "0003"};
  const std::vector<PositionCase> cases = {
      {"    ", 'N', Positioned::kHandOut, 1},  {"0001", 'N', Positioned::kHandOut, 2},
      {"0003", 'N', Positioned::kNothing, 3},  {"0003", 'I', Positioned::kNothing, 3},
      {"0002", 'P', Positioned::kHandOut, 1},  {"0001", 'P', Positioned::kNothing, 1},
      {"0002", 'C', Positioned::kHandOut, 2},  {"0002", 'S', Positioned::kHandOut, 2},
      {"0009", 'N', Positioned::kNoSuchKey, 99},
  };
  for (const PositionCase& c : cases) {
    std::size_t position = 99;
    EXPECT_EQ(bridge::PositionList(keys, c.continuation, c.mode, position), c.answer)
        << c.continuation << " " << c.mode;
    EXPECT_EQ(position, c.position) << c.continuation << " " << c.mode;
  }
  std::size_t position = 99;
  EXPECT_EQ(bridge::PositionList({}, "    ", 'N', position), Positioned::kNothing);
}

class RetrievalFrame : public BridgeRun {
 protected:
  void SetUp() override {
    BridgeRun::SetUp();
    record_.Set(bridge::request::kTransId, "123456789");
    blk_.fill(' ');
  }
  bridge::Retrieval Make() { return bridge::Retrieval({record_.Bytes(), std::span<char>(blk_)}); }

  Request record_;
  bridge::ExchangeBlock blk_;
};

TEST_F(RetrievalFrame, ALibraryErrorIsShownAndMappedToItsLastFourDigits) {
  // No connection was opened on this block: the library answers -9.
  batchrt::MoveText(blk_, bridge::block::kOperation, "R");
  batchrt::MoveText(blk_, bridge::block::kConnectId, "000000999");
  testsupport::ConsoleCapture console;
  bridge::Retrieval retrieval = Make();
  retrieval.CallLibrary("notice");
  EXPECT_EQ(retrieval.Status(), bridge::kRetrievalLibraryError);
  ASSERT_EQ(console.Displays().size(), 1u);
  EXPECT_EQ(console.Displays()[0].substr(0, 24), "NATIVE KOVA ERROR :0009/");
  EXPECT_EQ(console.Displays()[0].substr(console.Displays()[0].size() - 23), "/ FOR TABLE: notice    ");
  retrieval.MapStatus();
  EXPECT_EQ(record_.Get(bridge::request::kStatus), "Y ");
  // The error text's length stands in the row count, so the code is the library's.
  EXPECT_EQ(record_.Get(bridge::request::kReturnCodeShown), "0009");
}

TEST_F(RetrievalFrame, AnEmptyAnswerMapsByRetrievalStatus) {
  batchrt::MoveText(blk_, bridge::block::kRowCount, "0000");
  for (const auto& [status, code] :
       std::vector<std::pair<char, std::string>>{{bridge::kRetrievalNothing, "0326"},
                                                 {bridge::kRetrievalLibraryError, "0307"}}) {
    bridge::Retrieval retrieval = Make();
    retrieval.SetStatus(status);
    retrieval.MapStatus();
    EXPECT_EQ(record_.Get(bridge::request::kReturnCodeShown), code);
    EXPECT_EQ(record_.Get(bridge::request::kStatus), "Y ");
  }
}

TEST(ReturnCodeForms, ShowTheLastDigitsOfTheMagnitude) {
  EXPECT_EQ(bridge::LastFourDigits(-9), "0009");
  EXPECT_EQ(bridge::LastFourDigits(-2147483647 - 1), "3648");
  EXPECT_EQ(bridge::SignedTenDigits(-8), "-0000000008");
  EXPECT_EQ(bridge::SignedTenDigits(0), "+0000000000");
  EXPECT_EQ(bridge::SignedTenDigits(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(bridge::SignedNineDigits(-2147483647 - 1), "-147483648");
}

}  // namespace
}  // namespace bridgetest
