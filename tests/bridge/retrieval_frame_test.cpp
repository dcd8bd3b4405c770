// The retrieval module's frame: positioning a row list, the library call's
// error line and the mapping of the retrieval status.
#include <vector>

#include "BridgeRun.h"
#include "support/TestEnv.h"
#include "bridge/Library.h"
#include "bridge/Retrieval.h"
#include "bridge/RowList.h"

namespace bridgetest {
namespace {

using bridge::ListEntry;
using bridge::OverLimitDigits;
using bridge::Positioned;
using bridge::RowList;

// One call of Move with its expected outcome. Positions count from 1, and 0 is the place before
// the first row.
struct PositionCase {
  const char* continuation;
  char mode;
  Positioned answer;
  std::size_t position;  // where the list then stands
};

// Loads one entry per key, numbered from 1, so that entries with equal keys still differ in their
// number. The position is set after the load, so a test can start from any place in the list.
void Fill(RowList& list, std::vector<std::string> keys, std::size_t position) {
  std::vector<ListEntry> entries;
  for (std::size_t i = 0; i < keys.size(); ++i) entries.push_back({keys[i], static_cast<std::int64_t>(i + 1), {}});
  list.Load("000000001", std::move(entries));
  list.SetPosition(position);
}

// The continuation key, not the old position, decides where a move starts: "0003" with 'N' hands
// out nothing, yet leaves the list at 3. An unknown key such as "0009" leaves it at 2, where it
// stood.
TEST(RowListPosition, MovesByCallModeFromTheContinuationKey) {
  const std::vector<PositionCase> cases = {
      {"    ", 'N', Positioned::kHandOut, 1},  {"0001", 'N', Positioned::kHandOut, 2},
      {"0003", 'N', Positioned::kNothing, 3},  {"0003", 'I', Positioned::kNothing, 3},
      {"0002", 'P', Positioned::kHandOut, 1},  {"0001", 'P', Positioned::kNothing, 1},
      {"0002", 'C', Positioned::kHandOut, 2},  {"0002", 'S', Positioned::kHandOut, 2},
      {"0009", 'N', Positioned::kNoSuchKey, 2},
      // Spaces name the place before the first row, which "C", "S" and "P"
      // cannot hand out.
      {"    ", 'C', Positioned::kNothing, 0},  {"    ", 'S', Positioned::kNothing, 0},
      {"    ", 'P', Positioned::kNothing, 0},
  };
  // A new list for each case, standing at 2, keeps one move from influencing the next.
  for (const PositionCase& c : cases) {
    RowList list(10, OverLimitDigits::kLastThree);
    Fill(list, {"0001", "0002", "0003"}, 2);
    EXPECT_EQ(list.Move(c.continuation, c.mode), c.answer) << c.continuation << " " << c.mode;
    EXPECT_EQ(list.Position(), c.position) << c.continuation << " " << c.mode;
  }
}

// Keys that show alike (seq_no 1 and 10001 both show "0001") are told apart
// by where the caller stands: each "N" goes on from the entry handed out last.
TEST(RowListPosition, KeysThatShowAlikeAreMatchedFromTheCurrentPositionOn) {
  // The first two entries share a key, and a search from the top would find entry 1 each time and
  // hand out entry 2 forever. Searching from the current position gives 1, 2, 3 and then the end.
  RowList list(10, OverLimitDigits::kLastThree);
  Fill(list, {"0001", "0001", "0002"}, 0);
  std::string continuation = "    ";
  std::vector<std::size_t> places;
  for (int call = 0; call < 4; ++call) {
    const Positioned moved = list.Move(continuation, 'N');
    // A 0 records that nothing was handed out; the list itself still stands on its last entry
    // then.
    places.push_back(moved == Positioned::kNothing ? 0 : list.Position());
    continuation = list.Current().key;
  }
  EXPECT_EQ(places, (std::vector<std::size_t>{1, 2, 3, 0}));
  // A key behind the current position is still found.
  EXPECT_EQ(list.Move("0001", 'C'), Positioned::kHandOut);
  // The list stood at 3, so the search had to go round to the front to find entry 1.
  EXPECT_EQ(list.Position(), 1u);
}

// Only "B" passes the filter. From "B" both directions run out of entries, and the position stays
// at 2.
TEST(RowListPosition, SkippedEntriesArePassedInBothDirections) {
  RowList list(10, OverLimitDigits::kLastThree);
  Fill(list, {"A", "B", "C", "D"}, 0);
  const auto skip = [](const ListEntry& e) { return e.key == "A" || e.key == "C" || e.key == "D"; };
  EXPECT_EQ(list.Move("", 'N', skip), Positioned::kHandOut);
  EXPECT_EQ(list.Position(), 2u);
  EXPECT_EQ(list.Move("B", 'N', skip), Positioned::kNothing);
  EXPECT_EQ(list.Position(), 2u);
  EXPECT_EQ(list.Move("B", 'P', skip), Positioned::kNothing);
  // A skipped entry still serves as a continuation key: "D" is found, "C" is passed over and "B"
  // is handed out.
  EXPECT_EQ(list.Move("D", 'P', skip), Positioned::kHandOut);
  EXPECT_EQ(list.Position(), 2u);
}

// The code is a 9 followed by digits of the row count, and the list's setting picks which: 5123
// gives 9512 by its first three, 1234 gives 9234 by its last three, and 31 gives 9031 by its last
// two with a zero before them.
TEST(RowListLimit, OverLimitCodesCarryTheDigitsEachEntityShows) {
  struct Case {
    std::size_t limit;
    OverLimitDigits digits;
    std::size_t count;
    const char* rowCount;
    const char* code;
  };
  const Case cases[] = {
      {30, OverLimitDigits::kLastTwo, 31, "0031", "9031"},       // SOR
      {5000, OverLimitDigits::kFirstThree, 5123, "5123", "9512"},  // SSS
      {150, OverLimitDigits::kLastThree, 1234, "1234", "9234"},  // SBM
      {200, OverLimitDigits::kLastThree, 201, "0201", "9201"},   // SGR
  };
  for (const Case& c : cases) {
    RowList list(c.limit, c.digits);
    // A count equal to the limit is still allowed; only more than that yields a code.
    EXPECT_EQ(list.OverLimit(c.limit, "0000"), std::nullopt);
    EXPECT_EQ(list.OverLimit(c.count, c.rowCount), std::optional<std::string>(c.code));
  }
}

// Neither clearing call is given a list, so both reach lists that exist elsewhere. A list made
// with kForTheRun outlives ClearNoticeState, while one made without that argument does not;
// ClearKeptState empties the former as well.
TEST(KeptState, AnOpenEmptiesEveryListAndANoticesStartOnlyItsOwn) {
  RowList run(10, OverLimitDigits::kLastTwo, bridge::Kept::kForTheRun);
  RowList notice(10, OverLimitDigits::kLastTwo);
  run.Load("000000001", {{"01", 1, {}}});
  notice.Load("000000001", {{"01", 1, {}}});
  bridge::ClearNoticeState();
  EXPECT_TRUE(run.Holds("000000001"));
  EXPECT_FALSE(notice.Holds("000000001"));
  bridge::ClearKeptState();
  EXPECT_FALSE(run.Holds("000000001"));
  EXPECT_EQ(run.Count(), 0u);
}

// Drives the Retrieval class directly on a request record and an exchange block owned by the
// fixture, so a test can prepare the block's fields itself and read the outcome back from the
// record.
class RetrievalFrame : public BridgeRun {
 protected:
  void SetUp() override {
    BridgeRun::SetUp();
    record_.Set(bridge::request::kTransId, "123456789");
    blk_.fill(' ');
  }
  // Each call makes a new Retrieval over the same block, so what a test wrote there beforehand is
  // seen by it. The block is passed as a span and must outlive the result.
  bridge::Retrieval Make() { return bridge::Retrieval({record_.Bytes(), std::span<char>(blk_)}); }

  Request record_;
  bridge::ExchangeBlock blk_;
};

// Follows a failing call through both steps: CallLibrary sets the status and displays the error
// line, and MapStatus then writes the caller's status and return code. The -9 shows as 0009 in
// both places.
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
  // The last 23 characters are the 13 of the label and the table name padded to 10, the width of
  // the block's table field.
  EXPECT_EQ(console.Displays()[0].substr(console.Displays()[0].size() - 23), "/ FOR TABLE: notice    ");
  retrieval.MapStatus();
  EXPECT_EQ(record_.Get(bridge::request::kStatus), "Y ");
  // The error text's length stands in the row count, so the code is the library's.
  EXPECT_EQ(record_.Get(bridge::request::kReturnCodeShown), "0009");
}

// With a row count of zero there is no error text, so the code depends on the retrieval status
// alone: 0326 for nothing found, 0307 for a library error.
TEST_F(RetrievalFrame, AnEmptyAnswerMapsByRetrievalStatus) {
  batchrt::MoveText(blk_, bridge::block::kRowCount, "0000");
  for (const auto& [status, code] :
       std::vector<std::pair<char, std::string>>{{bridge::kRetrievalNothing, "0326"},
                                                 {bridge::kRetrievalLibraryError, "0307"}}) {
    bridge::Retrieval retrieval = Make();
    // Setting the status by hand stands in for a library call, so MapStatus is tested alone.
    retrieval.SetStatus(status);
    retrieval.MapStatus();
    EXPECT_EQ(record_.Get(bridge::request::kReturnCodeShown), code);
    EXPECT_EQ(record_.Get(bridge::request::kStatus), "Y ");
  }
}

// The smallest 32-bit value is the hard case, as its magnitude, 2147483648, does not fit the same
// type. Ten digits show it whole, nine drop the leading 2, and four leave 3648. Zero takes a plus
// sign.
TEST(ReturnCodeForms, ShowTheLastDigitsOfTheMagnitude) {
  EXPECT_EQ(bridge::LastFourDigits(-9), "0009");
  // Written as a subtraction because 2147483648 by itself is too large for an int literal.
  EXPECT_EQ(bridge::LastFourDigits(-2147483647 - 1), "3648");
  EXPECT_EQ(bridge::SignedTenDigits(-8), "-0000000008");
  EXPECT_EQ(bridge::SignedTenDigits(0), "+0000000000");
  EXPECT_EQ(bridge::SignedTenDigits(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(bridge::SignedNineDigits(-2147483647 - 1), "-147483648");
}

}  // namespace
}  // namespace bridgetest
