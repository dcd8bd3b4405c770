// The retrieval frame against answers of the fake library: the data part
// full with rows, a library error on one table, the blocks sent, and the
// over-limit codes of each entity's list.
#include <array>
#include <cstring>
#include <set>

#include "FakeRun.h"
#include "batchrt/Programs.h"
#include "batchrt/Switches.h"
#include "fake/FakeKova.h"
#include "support/TestEnv.h"

namespace bridgetest {
namespace {

namespace request = bridge::request;
using batchrt::MoveText;

constexpr std::size_t kHistoryRowSize = 84;

// History rows of a notice, with their seq_no.
std::string HistoryRows(std::int32_t notice, std::initializer_list<int> seqNos) {
  std::string rows;
  for (int seq : seqNos)
    rows += Rows(1, kHistoryRowSize, [&](std::size_t, std::span<char> row) {
      bridge::PutInt32(row, 0, notice);
      bridge::PutInt16(row, 4, static_cast<std::int16_t>(seq));
      MoveText(row, {"oper_id", 6, 8}, "QXR-DVER");
      MoveText(row, {"d_hist", 14, 8}, "20261221");
      MoveText(row, {"hist_text", 24, 60}, "TEXT " + std::to_string(seq));
    });
  return rows;
}

// The index view's rows: one 2-byte seq_no each.
std::string SeqNoRows(std::size_t count) {
  return Rows(count, 2, [](std::size_t n, std::span<char> row) {
    bridge::PutInt16(row, 0, static_cast<std::int16_t>(n));
  });
}

// The module keeps its lists for the run, which is the test program's: each
// test asks for a notice of its own.
using FakeLibrary = FakeRun;

// A list's whole rows cut at a full data part are asked for again through
// the key view: a -8 there too is served from the keys the block holds, and
// the row handed out is fetched by its key.
TEST_F(FakeLibrary, AFullDataPartIsServedFromTheRowsItHolds) {
  Script("history", ' ', -8, 3, HistoryRows(1, {7, 8, 9}), 1);
  Script("history", 'I', -8, 3, SeqNoRows(3));
  ScriptRows("history", ' ', kHistoryRowSize, HistoryRows(1, {1}));
  testsupport::ConsoleCapture console;
  Request r = NewRequest('R', "HST");
  r.Set(request::kTransId, "000000001");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kReturnCodeShown), "0000");
  EXPECT_EQ(r.Get(request::kStatus), "  ");
  EXPECT_EQ(r.Get({"hist_text", 26 + 18, 6}), "TEXT 1");
  for (const std::string& line : console.Displays()) EXPECT_EQ(line.find("NATIVE"), std::string::npos) << line;
}

TEST_F(FakeLibrary, ALibraryErrorOnOneTableIsShownAndAnsweredWithItsCode) {
  const std::string text = "Connection id not registered.\n";
  Script("history", ' ', -9, text.size(), text);
  testsupport::ConsoleCapture console;
  Request r = NewRequest('R', "HST");
  r.Set(request::kTransId, "000000002");
  r.Set(request::kData, "UNTOUCHED");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kReturnCodeShown), "0009");
  EXPECT_EQ(r.Get(request::kStatus), "Y ");
  EXPECT_EQ(r.Get({"data", 26, 9}), "UNTOUCHED");
  ASSERT_EQ(console.Displays().size(), 1u);
  EXPECT_EQ(console.Displays()[0].substr(0, 24), "NATIVE KOVA ERROR :0009/");
}

// What the bridge sends: the header from the request, the entity's table,
// via and key options, and its key row with the other columns spaces, NULL
// markers in the open integer keys and spaces after the row.  The list asks
// for the whole rows first, and (that answer cut) for the keys.
TEST_F(FakeLibrary, TheBlockSentCarriesTheKeyRowAndSpacesBehindIt) {
  Script("history", ' ', -8, 2, HistoryRows(3, {1, 2}), 1);
  ScriptRows("history", 'I', 2, SeqNoRows(2));
  ScriptRows("history", ' ', kHistoryRowSize, HistoryRows(3, {1}));
  Request r = NewRequest('R', "HST");
  r.Set(request::kTransId, "000000003");
  r.Set(request::kMergeOption, "P");
  Bridge(r);
  const std::vector<std::string> sent = Retrievals();
  ASSERT_EQ(sent.size(), 3u);
  std::array<char, 6> key{};
  bridge::PutInt32(key, 0, 3);
  bridge::PutInt16(key, 4, bridge::kNullInt2);
  for (const char* head : {"000000003RHISTORY     P", "000000003RHISTORY   I P"}) {
    const std::string& list = sent[head[20] == 'I' ? 1 : 0];
    EXPECT_EQ(list.substr(0, 23), head);
    EXPECT_EQ(list.substr(32, 8), kDataSource + std::string(8 - std::string(kDataSource).size(), ' '));
    EXPECT_EQ(list.substr(57, 6), std::string(key.data(), 6));
    EXPECT_EQ(list.substr(63, 300 - 6), std::string(300 - 6, ' '));
  }
  // The handout fetches its row by the full key.
  bridge::PutInt16(key, 4, 1);
  EXPECT_EQ(sent[2].substr(9, 13), "RHISTORY     ");  // via and key option spaces
  EXPECT_EQ(sent[2].substr(57, 6), std::string(key.data(), 6));
}

// The rows of a whole answer are gone from behind the next key row: the
// library finds spaces after the row it reads its key from, as after the
// first request of the run.
TEST_F(FakeLibrary, AKeyRowAfterAWholeAnswerHasOnlySpacesBehindIt) {
  ScriptRows("history", ' ', kHistoryRowSize, HistoryRows(4, {1, 2, 3}), 1);
  ScriptRows("history", ' ', kHistoryRowSize, HistoryRows(5, {1}), 1);
  // The second request goes on the connection the first one opened, as a
  // run's requests do.
  std::string connection = " ";
  for (const char* notice : {"000000004", "000000005"}) {
    Request r = NewRequest('R', "HST");
    r.Set(request::kTransId, notice);
    r.Set(request::kConnState, connection);
    Bridge(r);
    EXPECT_EQ(r.Get(request::kReturnCodeShown), "0000") << notice;
    connection = std::string(r.Get(request::kConnState));
  }
  const std::vector<std::string> sent = Retrievals();
  ASSERT_EQ(sent.size(), 2u);
  std::array<char, 6> key{};
  bridge::PutInt32(key, 0, 5);
  bridge::PutInt16(key, 4, bridge::kNullInt2);
  EXPECT_EQ(sent[1].substr(0, 9), "000000005");
  EXPECT_EQ(sent[1].substr(57, 6), std::string(key.data(), 6));
  EXPECT_EQ(sent[1].substr(63), std::string(sent[1].size() - 63, ' '));
}

// A space group for the entities below one: its id in the key area.
void SpaceGroup(FakeRun&, Request& r) { r.Set(request::kSgrContinuation, "000000777"); }

std::string NoticeRow(std::int32_t notice, char type) {
  return Rows(1, 133, [&](std::size_t, std::span<char> row) {
    bridge::PutInt32(row, 0, notice);
    row[4] = type;
  });
}

// A list over its entity's limit answers "9" with digits of the row count
// and hands out nothing; at the limit it is served.
struct OverLimitCase {
  const char* name;
  const char* entity;
  const char* notice;
  const char* table;  // the list's table, its via option and row size
  char via;
  std::size_t rowSize;
  std::size_t count;
  const char* code;
  // The parent keys (and the further answers) the entity needs.
  std::function<void(FakeRun&, Request&)> setUp;
};

class OverLimit : public FakeRun, public ::testing::WithParamInterface<OverLimitCase> {};

TEST_P(OverLimit, AnswersNineAndDigitsOfTheCount) {
  const OverLimitCase& c = GetParam();
  // A list read through a key view asks for the table's whole rows first:
  // cut at a full data part, they are asked for again as keys.
  if (c.via == 'I') Script(c.table, ' ', -8, 0, "");
  ScriptRows(c.table, c.via, c.rowSize, Rows(c.count, c.rowSize, [](std::size_t n, std::span<char> row) {
               // Distinct keys, so that a list that is served can position.
               bridge::PutInt16(row, row.size() == 2 ? 0 : 4, static_cast<std::int16_t>(n));
               bridge::PutInt16(row, row.size() == 2 ? 0 : 6, static_cast<std::int16_t>(n));
             }));
  // The open empties the key area: it comes first.
  Request open = NewRequest('R', "SMA");
  Bridge(open);
  Request r = NewRequest('R', c.entity);
  r.Set(request::kConnState, "R");
  r.Set(request::kTransId, c.notice);
  if (std::string_view(c.entity) == "SAS") r.Set(request::kQualifier, "G");
  if (c.setUp) c.setUp(*this, r);
  r.Set(request::kData, "UNTOUCHED");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kReturnCodeShown), c.code);
  if (std::string(c.code) != "0000") {
    EXPECT_EQ(r.Get(request::kStatus), "Y ");
    EXPECT_EQ(r.Get({"data", 26, 9}), "UNTOUCHED");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entities, OverLimit,
    ::testing::Values(
        // HST: the first three digits of the count.
        // At the limit the list loads; the fake holds no row for its handout.
        OverLimitCase{"HstAtLimit", "HST", "000000101", "history", 'I', 2, 1000, "0326", {}},
        OverLimitCase{"HstOverLimit", "HST", "000000102", "history", 'I', 2, 1001, "9100", {}},
        OverLimitCase{"HstFull", "HST", "000000103", "history", 'I', 2, 9999, "9999", {}},
        // SAS: "9" and the last three digits (the fake holds no grp row).
        OverLimitCase{"SasAtLimit", "SAS", "000000201", "assgn", ' ', 24, 1600, "0326", SpaceGroup},
        OverLimitCase{"SasOverLimit", "SAS", "000000202", "assgn", ' ', 24, 1601, "9601", SpaceGroup},
        // SEM: "90" and the last two.
        OverLimitCase{"SemAtLimit", "SEM", "000000301", "emiss", '*', 47, 60, "0000", SpaceGroup},
        OverLimitCase{"SemOverLimit", "SEM", "000000302", "emiss", '*', 47, 61, "9061", SpaceGroup},
        // SCO: ten entries, then an eleventh (each row a provision of its own).
        OverLimitCase{"ScoAtLimit", "SCO", "000000401", "provn", '*', 29, 10, "0000", SpaceGroup},
        OverLimitCase{"ScoOverLimit", "SCO", "000000402", "provn", '*', 29, 11, "9011", SpaceGroup},
        OverLimitCase{"ScoOverLimitWhateverFollows", "SCO", "000000403", "provn", '*', 29, 25, "9011", SpaceGroup},
        // AST: "90" and the last two.
        OverLimitCase{"AstAtLimit", "AST", "000000501", "s_as_stn", '*', 67, 90, "0000", SpaceGroup},
        OverLimitCase{"AstOverLimit", "AST", "000000502", "s_as_stn", '*', 67, 91, "9091", SpaceGroup},
        // EST "S": "9" and the last three.
        OverLimitCase{"EstAssociatedOverLimit", "EST", "000000601", "e_as_stn", ' ', 111, 100, "9100",
                      [](FakeRun& run, Request& r) {
                        SpaceGroup(run, r);
                        r.Set(request::kQualifier, "S");
                        run.ScriptRows("notice", ' ', 133, NoticeRow(601, 'G'));
                        run.ScriptRows("geo", ' ', 67, Rows(1, 67));
                      }},
        // SOR, SPH, SPF: "90" and the last two; SSS, SNG: "9" and the first three.
        OverLimitCase{"SorAtLimit", "SOR", "000000801", "orbit", '*', 76, 30, "0000", {}},
        OverLimitCase{"SorOverLimit", "SOR", "000000802", "orbit", '*', 76, 31, "9031", {}},
        OverLimitCase{"SphOverLimit", "SPH", "000000803", "phase", '*', 21, 31, "9031",
                      [](FakeRun&, Request& r) { r.Set(request::kSorContinuation, "01"); }},
        OverLimitCase{"SpfAtLimit", "SPF", "000000804", "c_pfd", '*', 26, 10, "0000", {}},
        OverLimitCase{"SpfOverLimit", "SPF", "000000805", "c_pfd", '*', 26, 11, "9011", {}},
        OverLimitCase{"SssOverLimit", "SSS", "000000806", "strap", 'I', 2, 5123, "9512", {}},
        OverLimitCase{"SngOverLimit", "SNG", "000000807", "ngma", 'I', 2, 1401, "9140", {}},
        // EEL: "9" and the last three.
        OverLimitCase{"EelAtLimit", "EEL", "000000701", "hor_elev", '*', 17, 99, "0000", {}},
        OverLimitCase{"EelOverLimit", "EEL", "000000702", "hor_elev", '*', 17, 100, "9100", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Beams and groups answer "9" and the last three digits of a count that the
// data part could not even hold.
TEST_F(FakeLibrary, BeamAndGroupListsOverTheirLimitsAnswerNineAndTheLastThreeDigits) {
  struct Case {
    const char* entity;
    const char* notice;
    const char* table;
    char via;
    std::size_t count;
    const char* code;
  };
  const Case cases[] = {
      {"SBM", "000000901", "s_beam", ' ', 151, "9151"}, {"SBM", "000000902", "s_beam", ' ', 1234, "9234"},
      {"EAN", "000000903", "e_ant", ' ', 151, "9151"},  {"SGR", "000000904", "grp", 'I', 201, "9201"},
      {"EGR", "000000905", "grp", 'I', 201, "9201"},
  };
  Request open = NewRequest('R', "SMA");
  Bridge(open);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entity);
    if (c.via == 'I') Script(c.table, ' ', -8, 0, "", 1);  // whole rows cut: the keys are asked for
    Script(c.table, c.via, 0, c.count, Rows(2, 4), 1);
    Request r = NewRequest('R', c.entity);
    r.Set(request::kConnState, "R");
    r.Set(request::kTransId, c.notice);
    r.Set(request::kSbmContinuation, "EBEAM1");
    r.Set(request::kEanContinuation, "RANT1");
    r.Set(request::kData, "UNTOUCHED");
    Bridge(r);
    EXPECT_EQ(r.Get(request::kReturnCodeShown), c.code);
    EXPECT_EQ(r.Get(request::kStatus), "Y ");
    EXPECT_EQ(r.Get({"data", 26, 9}), "UNTOUCHED");
  }
}

// 250 stations of one longitude: a page holds 200, and the next page, which
// starts from that longitude again, skips the 200 already handed out.
TEST_F(FakeLibrary, TheLongitudeSearchPagesThroughMoreStationsOfOneLongitudeThanAPageHolds) {
  ScriptRows("com_el", 'L', 35, Rows(250, 35, [](std::size_t n, std::span<char> row) {
               const float longitude = 12.5f;
               std::memcpy(row.data(), &longitude, 4);
               bridge::PutInt32(row, 31, static_cast<std::int32_t>(400000000 + n));
             }));
  ScriptRows("notice", ' ', 133, NoticeRow(400000001, 'G'));
  ScriptRows("geo", ' ', 67, Rows(1, 67));
  Request open = NewRequest('R', "SMA");
  Bridge(open);
  Request r = NewRequest('R', "SST");
  r.Set(request::kConnState, "R");
  r.Set(request::kQualifier, "L");
  r.Set(request::kData, "19250");
  r.Set(request::kCallMode, "O");
  Bridge(r);
  std::set<std::string> seen;
  for (int calls = 0; r.Get(request::kReturnCodeShown) == "0000" && calls < 300; ++calls) {
    // The request's notice id is the entry handed out; the fake's one notice
    // row cannot say so, the real one would.
    seen.insert(r.Get(request::kTransId));
    r.Set(request::kSstNoticeId, r.Get(request::kTransId));
    r.Set(request::kCallMode, "N");
    Bridge(r);
  }
  EXPECT_EQ(r.Get(request::kReturnCodeShown), "0307");
  EXPECT_EQ(seen.size(), 250u);
  std::size_t searches = 0;
  for (const std::string& block : Retrievals()) searches += block.substr(10, 6) == "com_el" ? 1 : 0;
  EXPECT_EQ(searches, 2u);
}

// A notice that is not there is not kept as the one the buffer holds: the
// next request asks for it again.
TEST_F(FakeLibrary, AnEarthStationOfAMissingNoticeIsAskedForAgain) {
  for (int i = 0; i < 2; ++i) {
    Request r = NewRequest('R', "EST");
    r.Set(request::kTransId, "000000801");
    r.Set(request::kConnState, i == 0 ? " " : "R");
    Bridge(r);
    EXPECT_EQ(r.Get(request::kReturnCodeShown), "0326");
    EXPECT_EQ(r.Get(request::kStatus), "Y ");
  }
  int asked = 0;
  for (const std::string& b : Retrievals()) asked += b.substr(10, 10) == "notice    ";
  EXPECT_EQ(asked, 2);
}

// An associated space station is handed out from the row its list read: the
// handout asks the library nothing more (the fake would answer no row by key).
TEST_F(FakeLibrary, AnAssociatedSpaceStationIsHandedOutFromTheRowItsListRead) {
  ScriptRows("s_as_stn", ' ', 67, Rows(2, 67, [](std::size_t n, std::span<char> row) {
               batchrt::MoveText(row, {"sat_name", 4, 20}, "SAT-" + std::to_string(n));
             }), 1);
  Request open = NewRequest('R', "SMA");
  Bridge(open);
  Request r = NewRequest('R', "AST");
  r.Set(request::kConnState, "R");
  r.Set(request::kTransId, "000000951");
  r.Set(request::kData, "UNTOUCHED");
  SpaceGroup(*this, r);
  Bridge(r);
  EXPECT_EQ(r.Get(request::kReturnCodeShown), "0000");
  EXPECT_EQ(r.Get(request::kStatus), "  ");
  EXPECT_EQ(r.Get({"data", 26, 9}), " SAT-1   ");
  EXPECT_EQ(r.Get({"AST continuation", 1047, 20}), "SAT-1" + std::string(15, ' '));
  EXPECT_EQ(Retrievals().size(), 1u);
}

// The associated earth stations: a row that the handout reads again by its
// key, the orbit row and the antenna pattern, when missing, answer "0326".
TEST_F(FakeLibrary, AnAssociatedEarthStationWithoutItsOrbitRowAnswersRowMissing) {
  ScriptRows("notice", ' ', 133, NoticeRow(901, 'G'));
  Request open = NewRequest('R', "SMA");
  Bridge(open);
  Request r = NewRequest('R', "EST");
  r.Set(request::kConnState, "R");
  r.Set(request::kTransId, "000000901");
  r.Set(request::kQualifier, "S");
  SpaceGroup(*this, r);
  Bridge(r);
  EXPECT_EQ(r.Get(request::kReturnCodeShown), "0326");
  EXPECT_EQ(r.Get(request::kStatus), "Y ");
}

// The window above a frequency is as wide as the first band that holds it,
// or 100 MHz; its search kind picks the notices' kind (key option "A" space,
// "B" earth).
TEST_F(FakeLibrary, TheFrequencyWindowIsAsWideAsTheFirstBandHoldingItsStart) {
  struct Case {
    const char* request;  // kind, emi_rcp, freq1 (MHz, 5 decimals)
    const char* freqd2;
    char keyOption;
  } cases[] = {
      {"SE00013900000", "freqd2:239.00000", 'A'},    // 139.0 lies in the first band
      {"SE00013900001", "freqd2:239.00001", 'A'},    // just above it: in no band, 100 MHz too
      {"ER00850000000", "freqd2:11000.00000", 'B'},  // 8500: the first of two bands
      {"ER00920000000", "freqd2:11200.00000", 'B'},  // 9200: not the first band's
      {"XE04000000000", "freqd2:60000.00000", ' '},  // 40000: the last band
  };
  batchrt::Switches trace;
  trace.Set(3, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    batchrt::Call(fakekova::kResetEntry);
    Request open = NewRequest('R', "SMA");
    Bridge(open);
    batchrt::SetSwitches(trace);
    testsupport::ConsoleCapture console;
    Request r = NewRequest('R', "SAS");
    r.Set(request::kConnState, "R");
    r.Set(request::kQualifier, "T");
    r.Set(request::kCallMode, "O");
    r.Set(request::kData, c.request);
    Bridge(r);
    batchrt::SetSwitches({});
    EXPECT_EQ(r.Get(request::kReturnCodeShown), "0307");
    const auto& lines = console.Displays();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.freqd2), lines.end());
    const std::vector<std::string> sent = Retrievals();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(10, 12), std::string("freq      T") + c.keyOption);
    EXPECT_EQ(sent[0][57 + 4], c.request[1]);  // emi_rcp of the freq key row
  }
}

}  // namespace
}  // namespace bridgetest
