// QXRPCOFL and QXRPCOFX against a scripted bridge: the parameter file and the
// block it fills, the walk of each notice kind (order, nesting, the records'
// edits, the messages of each step), the history reversal, the totals, the
// completion file, and the runs that must end without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScriptedBridge.h"
#include "batchrt/Layout.h"
#include "batchrt/RecordFile.h"
#include "batchrt/Run.h"
#include "offload/OffloadParameters.h"
#include "offload/QXRPCOFL.h"
#include "support/RecordText.h"
#include "support/TestEnv.h"

namespace {

using offloadtest::Display;
using offloadtest::Row;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

Row Transaction(std::string_view id, char kind) {
  return {Display({{4, "ADMREF"}, {27, "20260112"}, {44, id}, {53, std::string_view(&kind, 1)}}), {}, {}};
}
Row Plain(std::string_view text, std::size_t at = 4) { return {Display({{at, text}}), {}, {}}; }

// A space-station notice with a row of every family, and the gaps whose
// messages the walk must show.
Row SpaceNotice() {
  Row notice = Transaction("000100001", 'S');
  notice.children["HST"] = {Plain("HIST-1"), Plain("HIST-2"), Plain("HIST-3")};
  notice.children["SST"] = {Plain("G")};
  Row orbit = Plain("ORBIT-1");
  orbit.children["SPH"] = {Plain("PHASE-1"), Plain("PHASE-2")};
  notice.children["SOR"] = {orbit};
  Row emission = Plain("EMISS-1");
  emission.children["SMC"] = {Plain("MOD-1"), Plain("MOD-2")};
  Row group = Plain("000001001");
  group.children["SCO"] = {Plain("COORD-1")};
  group.children["SEM"] = {emission};
  group.children["EST"] = {{Display({{5, "000000000"}, {20, "ASSOC-ES"}, {257, "000000777"}}), {}, {}}};
  group.children["SAS"] = {Plain("ASSGN-1"), Plain("ASSGN-2")};
  Row beam1 = Plain("EDOWN1", 5);
  beam1.children["SGR"] = {group};
  Row beam2 = Plain("RUP1", 5);  // a beam without groups
  notice.children["SBM"] = {beam1, beam2};
  notice.children["SSS"] = {Plain("STRAP-1")};
  notice.children["SPF"] = {Plain("PFD-1")};
  return notice;
}

Row EarthNotice() {
  Row notice = Transaction("000200001", 'E');
  notice.children["SST"] = {Plain("NEVER")};  // an earth notice never asks for it
  notice.children["EST"] = {Plain("000000000", 5)};
  notice.children["EEL"] = {Plain("ELEV-1"), Plain("ELEV-2")};
  Row group = Plain("000002001");
  group.children["EEM"] = {Plain("E-EMISS-1")};
  group.children["EAS"] = {Plain("E-ASSGN-1")};
  Row antenna = Plain("EHUBTX", 5);
  antenna.children["EGR"] = {group};
  notice.children["EAN"] = {antenna};
  return notice;
}

// The driver's last line after retrievals failed.
std::string FailedRetrievals(std::string_view count) {
  return " ** FAILED RETRIEVALS = " + std::string(count) + " ; ROWS NOT OFFLOADED, NO OFLDFLAG WRITTEN **";
}

class OffloadRun : public ::testing::Test {
 protected:
  OffloadRun()
      : param_("OFLPARAM", File("OFLPARAM")),
        records_("OFLDRECS", File("OFLDRECS")),
        flag_("OFLDFLAG", File("OFLDFLAG")) {
    bridge_.AddNotice("000100001", SpaceNotice());
    bridge_.AddNotice("000200001", EarthNotice());
  }

  std::string File(std::string_view name) const { return folder_.File(name); }

  int Run(const std::string& parameters) {
    WriteBytes(File("OFLPARAM"), parameters);
    bridge_.Register();
    return batchrt::Run({{"QXRPCOFL", &offload::QXRPCOFL}, {"QXRPCOFX", &offload::QXRPCOFX}});
  }

  std::vector<std::string> Records() const {
    return testsupport::ReadRecords(File("OFLDRECS"), batchrt::Organisation::kRecordSequential, 824);
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const std::string& r : Records()) codes.push_back(r.substr(0, 4));
    return codes;
  }
  // The displays between the last run's extractor start line and its totals.
  std::vector<std::string> WalkLines() const {
    const std::vector<std::string>& shown = console_.Displays();
    auto start = std::find(shown.rbegin(), shown.rend(), " *** QXRPCOFX - START OFFLOAD").base();
    auto end = std::find(start, shown.end(), "*** ALL QXR RECORDS UNLOADED ***");
    return std::vector<std::string>(start, end);
  }
  bool Shown(const std::string& line) const {
    const auto& d = console_.Displays();
    return std::find(d.begin(), d.end(), line) != d.end();
  }
  std::string Counter(std::string_view label) const {
    for (const std::string& line : console_.Displays())
      if (line.find(label) != std::string::npos && line.find("NUMBER OF") != std::string::npos)
        return line.substr(line.size() - 6);
    return "missing";
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedEnv param_, records_, flag_;
  testsupport::ConsoleCapture console_;
  offloadtest::ScriptedBridge bridge_;
};

TEST_F(OffloadRun, SpaceNoticeIsWrittenParentBeforeChildrenWithHistoryReversed) {
  ASSERT_EQ(Run("NOTICES\n100001\n"), 0);
  const std::vector<std::string> expected = {
      "0101", "0102", "0102", "0102", "0103", "0116", "0117", "0117", "0107", "0108", "0111",
      "0110", "0118", "0203", "0109", "0109", "0107", "0104", "0106"};
  EXPECT_EQ(Codes(), expected);
  const std::vector<std::string> records = Records();
  ASSERT_EQ(records.size(), expected.size());
  // Each record is its code's length: the display record cut behind the code.
  const std::vector<std::size_t> lengths = {240, 82, 82, 82, 259, 115, 26, 26, 286, 820,
                                            392, 162, 181, 338, 131, 131, 286, 96, 49};
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].size(), lengths[i]) << i;
  // The row handed out last comes first.
  EXPECT_EQ(records[1].substr(4, 6), "HIST-3");
  EXPECT_EQ(records[3].substr(4, 6), "HIST-1");
  // The station carries the notice id; the associated earth station too.
  EXPECT_EQ(records[4].substr(9, 9), "000100001");
  EXPECT_EQ(records[13].substr(5, 9), "000100001");
  EXPECT_EQ(records[13].substr(257, 9), "000000777");  // merge flag N: kept
  EXPECT_EQ(records[12].substr(4, 5), "MOD-1");         // one modulation record only

  EXPECT_EQ(WalkLines(), (std::vector<std::string>{
                             " ** I * 000001 ** QX-TRANS-ID (I) ** 000100001",
                             " * TRANS TYPE = S",
                             " * NO S-GROUPS FOR TRANS: 000100001 ; BEAM: RUP1  ; ERROR: Y ",
                             " ** I * 000002 ** QX-TRANS-ID (I) ** 000000000",
                         }));
  EXPECT_EQ(Counter("QX-HIST "), "000003");
  EXPECT_EQ(Counter("QX-S-STN RECORDS"), "000001");
  EXPECT_EQ(Counter("QX-S-BEAM "), "000002");
  EXPECT_EQ(Counter("QX-S-MODCHAR"), "000001");
  EXPECT_EQ(Counter("QX-S-ASSGN"), "000002");
  EXPECT_EQ(Counter("QX-E-STN (ASSOC)"), "000001");
  EXPECT_EQ(Counter("QX-ALLOC-ID"), "000000");
}

TEST_F(OffloadRun, EarthNoticeTakesElevationsOnlyFromTheCompareSources) {
  struct Case {
    const char* source;
    std::vector<std::string> codes;
    std::vector<std::string> lines;
  };
  const std::string noCoordination =
      " * NO E-COORDN FOR TRANS: 000200001 ; ANT: EHUBT ; GROUP: 000002001 ; ERROR: Y ";
  const Case cases[] = {
      {"NOTICES", {"0101", "0203", "0206", "0208", "0210", "0209"},
       {" *  NO HISTORY FOR TRANS: 000200001 ; ERROR: Y ", " * TRANS TYPE = E", noCoordination}},
      {"CMPVERIF", {"0101", "0203", "0207", "0207", "0206", "0208", "0210", "0209"},
       {" *  NO HISTORY FOR TRANS: 000200001 ; ERROR: Y ", " * TRANS TYPE = E",
        " * NO ANTELEV DATA FOR TRANS: 000200001 ; ERROR: Y ", noCoordination}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_EQ(Run(std::string(c.source) + "\n200001\n"), 0);
    EXPECT_EQ(Codes(), c.codes);
    std::vector<std::string> lines = WalkLines();
    lines.erase(lines.begin());
    lines.pop_back();
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(OffloadRun, NewIdAndReceiptDateReplaceTheDatabaseOnesButNotInMessages) {
  ASSERT_EQ(Run("NOTICES\n200001   7777777772026/04-01F\n"), 0);
  const std::vector<std::string> records = Records();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].substr(44, 9), "777777777");
  EXPECT_EQ(records[0].substr(27, 8), "20260401");
  EXPECT_EQ(records[1].substr(5, 9), "777777777");  // the earth station
  EXPECT_TRUE(Shown(" *  NO HISTORY FOR TRANS: 000200001 ; ERROR: Y "));
  EXPECT_EQ(ReadBytes(File("OFLDFLAG")), "FINISHED OFFLOAD OF TRANSACTION NO: 000200001/777777777/20260401\n");
}

TEST_F(OffloadRun, MergingGivesAssociatedEarthStationsTheGroupAbove) {
  ASSERT_EQ(Run("NOTICES\n100001                      P\n"), 0);
  const std::vector<std::string> records = Records();
  ASSERT_EQ(records.size(), 19u);
  EXPECT_EQ(records[13].substr(257, 9), "000001001");
  EXPECT_TRUE(Shown(" * LAST-REC-EST =   * OLD GROUP-ID = 000000777"));
  EXPECT_TRUE(Shown(" * NEW GROUP-ID = 000001001"));
  // The associated earth stations are asked for with qualifier S, the
  // assignments with G, every request with the entry's merge flag.
  for (const offloadtest::SeenRequest& r : bridge_.Requests()) {
    if (r.head.substr(17, 1) == "T") continue;
    const std::string entity = r.head.substr(10, 3);
    const char qualifier = r.head[14];
    if (entity == "EST") EXPECT_EQ(qualifier, 'S');
    if (entity == "SAS") EXPECT_EQ(qualifier, 'G');
    if (entity == "SBM") EXPECT_EQ(qualifier, ' ');
    // The driver's opening request (not yet connected) merges nothing.
    EXPECT_EQ(r.head[15], r.head[17] == ' ' ? 'N' : 'P') << r.head;
  }
}

TEST_F(OffloadRun, EveryNoticeStartsWithAnEmptyKeyArea) {
  ASSERT_EQ(Run("NOTICES\n100001\n200001\n100001\n"), 0);
  int transactions = 0;
  for (const offloadtest::SeenRequest& r : bridge_.Requests()) {
    if (r.head.substr(10, 3) != "TRA" || r.head[17] == 'T') continue;
    ++transactions;
    EXPECT_TRUE(r.keysBlank) << "transaction request " << transactions;
  }
  EXPECT_EQ(transactions, 4);  // the opening request and one per notice
  EXPECT_EQ(Counter("QX-TRANS "), "000003");
  EXPECT_EQ(Counter("QX-HIST "), "000006");
}

TEST_F(OffloadRun, FullTableOfTwoHundredFiftyNoticesEndsAfterTheLastEntry) {
  std::string parameters = "NOTICES\n";
  for (int i = 0; i < 250; ++i) parameters += "100001\n";
  ASSERT_EQ(Run(parameters), 0);
  EXPECT_EQ(Counter("QX-TRANS "), "000250");
  EXPECT_TRUE(Shown(" ** I * 000250 ** QX-TRANS-ID (I) ** 000100001"));
  for (const std::string& line : console_.Displays()) EXPECT_EQ(line.find(" ** I * 000251"), std::string::npos);
}

TEST_F(OffloadRun, MissingNoticeIsSkippedAndTheWalkGoesOn) {
  ASSERT_EQ(Run("NOTICES\n200001\n424242\n100001\n"), 0);
  EXPECT_TRUE(Shown(" * NO TRANS: 000424242 ; KOVA ERROR = Y "));
  const std::vector<std::string> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "0101"), 2);
  EXPECT_EQ(Counter("QX-TRANS "), "000002");
}

TEST_F(OffloadRun, FailedLaterHistoryRequestWritesNoHistory) {
  Row notice = SpaceNotice();
  notice.children["HST"] = {Plain("HIST-1"), {"", {}, "CR"}};
  bridge_.AddNotice("000100001", notice);
  ASSERT_EQ(Run("NOTICES\n100001\n"), 3);
  const std::vector<std::string> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "0102"), 0);
  EXPECT_TRUE(Shown(" * RETR. HISTORY FOR TRANS: 000100001 ; ERROR: CR"));
  EXPECT_EQ(Counter("QX-HIST "), "000001");  // counted though not written
  EXPECT_TRUE(Shown(FailedRetrievals("000001")));
}

TEST_F(OffloadRun, ThousandHistoryRowsAreAllWrittenLastFirst) {
  Row notice = Transaction("000100001", 'S');
  for (int i = 1; i <= 1000; ++i) notice.children["HST"].push_back(Plain("H" + std::to_string(i)));
  bridge_.AddNotice("000100001", notice);
  ASSERT_EQ(Run("NOTICES\n100001\n"), 0);
  const std::vector<std::string> records = Records();
  ASSERT_EQ(records.size(), 1001u);
  EXPECT_EQ(records[1].substr(4, 5), "H1000");
  EXPECT_EQ(records[1000].substr(4, 3), "H1 ");
  EXPECT_TRUE(Shown("TOO MANY HISTORY ROWS > 001000"));
}

TEST_F(OffloadRun, FailuresOfLaterRequestsShowTheirOwnMessages) {
  Row notice = SpaceNotice();
  Row& group = notice.children["SBM"][0].children["SGR"][0];
  group.children["SAS"] = {Plain("ASSGN-1"), {"", {}, "CO"}};
  group.children["SCO"] = {{"", {}, "CK"}};
  group.children["SEM"][0].children["SMC"] = {{"", {}, "CR"}};
  bridge_.AddNotice("000100001", notice);
  ASSERT_EQ(Run("NOTICES\n100001\n"), 3);
  EXPECT_TRUE(Shown(" * NO S-COORDN FOR TRANS: 000100001 ; BEAM: EDOWN ; GROUP: 000001001 ; ERROR: = CK"));
  EXPECT_TRUE(Shown(" * NO S-MODCHAR FOR TRANS: 000100001 ; BEAM: EDOWN ; GROUP: 000001001 ; ERROR: = CR"));
  EXPECT_TRUE(Shown(" * RETR. S-ASSGN FOR TRANS: 000100001 ; BEAM: EDOWN ; GROUP: 000001001 : ERROR: CO"));
  // The walk went on to its end; the run says what it lost, last, and
  // leaves no completion file.
  EXPECT_EQ(Counter("QX-S-STRAP"), "000001");
  EXPECT_EQ(console_.Displays().back(), FailedRetrievals("000003"));
  EXPECT_FALSE(std::filesystem::exists(File("OFLDFLAG")));
}

// Answers that find no row lose nothing: a notice that is not there, an
// emission without modulation ("0326" for a row named by its key), an entity
// without rows, and the antenna elevations, which the library never serves.
TEST_F(OffloadRun, AnswersThatFindNoRowAreNoFailure) {
  Row notice = SpaceNotice();
  notice.children["SBM"][0].children["SGR"][0].children["SEM"][0].children["SMC"] = {{"", {}, "Y "}};
  bridge_.AddNotice("000100001", notice);
  Row earth = EarthNotice();
  earth.children["EAE"] = {{"", {}, "Y ", "3648"}};
  bridge_.AddNotice("000200001", earth);
  ASSERT_EQ(Run("CMPVERIF\n100001\n424242\n200001\n"), 0);
  EXPECT_TRUE(Shown(" * NO S-MODCHAR FOR TRANS: 000100001 ; BEAM: EDOWN ; GROUP: 000001001 ; ERROR: = Y "));
  EXPECT_TRUE(Shown(" * NO TRANS: 000424242 ; KOVA ERROR = Y "));
  EXPECT_TRUE(Shown(" * NO ANTELEV DATA FOR TRANS: 000200001 ; ERROR: Y "));
  EXPECT_TRUE(std::filesystem::exists(File("OFLDFLAG")));
  EXPECT_EQ(console_.Displays().back(), "*** END OF RUN - QXRPCOFL ***");
}

// The modulation request names its emission by the group above and the
// emission's own seq_no, which the bridge hands out beside the emission.
TEST_F(OffloadRun, ModulationRequestNamesTheGroupAndTheEmissionsSeqNo) {
  Row notice = SpaceNotice();
  Row& group = notice.children["SBM"][0].children["SGR"][0];
  Row first = Plain("EMISS-1");
  first.keys = {{1162, "00001"}};
  first.children["SMC"] = {Plain("MOD-1")};
  // A seq_no of five digits, whose last four are the first emission's.
  Row second = Plain("EMISS-10001");
  second.keys = {{1162, "10001"}};
  second.children["SMC"] = {Plain("MOD-10001")};
  group.children["SEM"] = {first, second};
  bridge_.AddNotice("000100001", notice);
  ASSERT_EQ(Run("NOTICES\n100001\n"), 0);
  std::vector<std::string> keys;
  for (const offloadtest::SeenRequest& r : bridge_.Requests())
    if (r.head.substr(10, 3) == "SMC") keys.push_back(r.dataHead);
  // Each modulation step asks once more after its row.
  EXPECT_EQ(keys, (std::vector<std::string>{"00000100100001", "00000100100001", "00000100110001",
                                            "00000100110001"}));
  std::vector<std::string> emissions;
  for (const std::string& r : Records())
    if (r.substr(0, 4) == "0110" || r.substr(0, 4) == "0118") emissions.push_back(r.substr(0, 13));
  EXPECT_EQ(emissions,
            (std::vector<std::string>{"0110EMISS-1  ", "0118MOD-1    ", "0110EMISS-100", "0118MOD-10001"}));
}

// The completion file of a good run never outlives the next run unless that
// run is good too.
TEST_F(OffloadRun, RunAfterAGoodOneLeavesTheCompletionFileOnlyWhenItIsGoodToo) {
  Row lossy = SpaceNotice();
  lossy.children["SSS"] = {{"", {}, "Y ", "3011"}};  // a library error
  bridge_.AddNotice("000100003", lossy);
  struct Case {
    const char* name;
    const char* parameters;
    bool done;
  };
  const Case cases[] = {
      {"first notice missing", "NOTICES\n424242\n", false},
      {"a retrieval failed", "NOTICES\n100003\n", false},
      {"no parameter line", "", false},
      {"good", "NOTICES\n100001\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run("NOTICES\n100001\n"), 0);
    ASSERT_TRUE(std::filesystem::exists(File("OFLDFLAG")));
    EXPECT_EQ(Run(c.parameters) == 0, c.done);
    EXPECT_EQ(std::filesystem::exists(File("OFLDFLAG")), c.done);
  }
  // A parameter file that is not there ends the run with its file error,
  // after the old completion file is gone.
  std::filesystem::remove(File("OFLPARAM"));
  bridge_.Register();
  EXPECT_EQ(batchrt::Run({{"QXRPCOFL", &offload::QXRPCOFL}, {"QXRPCOFX", &offload::QXRPCOFX}}), 35);
  EXPECT_FALSE(std::filesystem::exists(File("OFLDFLAG")));
}

// The driver's runs that offload nothing: no extractor, no completion file,
// and a status that says so.
TEST_F(OffloadRun, RunsThatCannotStartEndWithoutTheCompletionFile) {
  struct Case {
    const char* name;
    const char* parameters;
    const char* line;
  };
  const Case cases[] = {
      {"first notice missing", "NOTICES\n424242\n100001\n",
       " ** TRANS. NO.:000424242 NOT FOUND IN DATABASE : NOTICES "},
      {"only the name line", "NOTICES\n", " ** TRANS. NO.:000000000 NOT FOUND IN DATABASE : NOTICES "},
      {"no line at all", "", " ** OFLPARAM HOLDS NO DATA-SOURCE NAME; NOTHING OFFLOADED **"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(File("OFLDFLAG"));
    const std::size_t first = console_.Displays().size();
    EXPECT_NE(Run(c.parameters), 0);
    EXPECT_FALSE(std::filesystem::exists(File("OFLDFLAG")));
    const std::vector<std::string> shown(console_.Displays().begin() + static_cast<std::ptrdiff_t>(first),
                                         console_.Displays().end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.line), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), " *** QXRPCOFX - START OFFLOAD"), shown.end());
  }
}

// A completion file that cannot be removed (here a folder of its name) would
// outlive the run: the run stops before it reads its parameters.
TEST_F(OffloadRun, CompletionFileThatCannotBeRemovedStopsTheRunFirst) {
  std::filesystem::create_directories(File("OFLDFLAG") + "/inside");
  EXPECT_EQ(Run("NOTICES\n100001\n"), 1);
  ASSERT_FALSE(console_.Displays().empty());
  EXPECT_EQ(console_.Displays().back().rfind(" ** OFLDFLAG OF AN EARLIER RUN CANNOT BE REMOVED (", 0), 0u)
      << console_.Displays().back();
  EXPECT_FALSE(Shown("START OF RUN - QXRPCOFL"));
  EXPECT_TRUE(bridge_.Requests().empty());
}

TEST_F(OffloadRun, CompletionFileIsWrittenAfterTheCloseRequest) {
  ASSERT_EQ(Run("NOTICES\n100001   123\n"), 0);
  EXPECT_EQ(ReadBytes(File("OFLDFLAG")), "FINISHED OFFLOAD OF TRANSACTION NO: 000100001/123      /\n");
  ASSERT_FALSE(bridge_.Requests().empty());
  EXPECT_EQ(bridge_.Requests().back().head[17], 'T');
  EXPECT_EQ(console_.Displays().back(), "*** END OF RUN - QXRPCOFL ***");
}

// What the driver puts into the block, seen by an extractor of the test's own.
class ParameterBlock : public OffloadRun {
 protected:
  std::string Block(const std::string& parameters) {
    WriteBytes(File("OFLPARAM"), parameters);
    bridge_.AddNotice("000000123", Transaction("000000123", 'S'));
    bridge_.Register();
    std::string seen;
    batchrt::Run({{"QXRPCOFL", &offload::QXRPCOFL},
                  {"QXRPCOFX", [&seen](batchrt::Parameters p) {
                     seen.assign(p[0].begin(), p[0].end());
                     return 0;
                   }}});
    return seen;
  }
};

TEST_F(ParameterBlock, EntriesAreTakenFromTheIdRecords) {
  struct Case {
    const char* line;
    const char* entry;  // 27 characters
  };
  const Case cases[] = {
      {"123", "000000123                 N"},
      {"000000123", "000000123                 N"},
      {"123      987654321", "000000123987654321        N"},
      {"123      98       2026-01-12", "00000012398       20260112N"},
      {"123               2026x03y04F", "000000123         20260304F"},
      {"123                         P", "000000123                 P"},
      {"123                         X", "000000123                 N"},
      {"123                         Fx", "000000123                 F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string block = Block(std::string("DSNAME12\n") + c.line + "\n");
    ASSERT_EQ(block.size(), offload::kParameterBlockSize);
    EXPECT_EQ(block.substr(0, 9), "DSNAME12R");
    EXPECT_EQ(block.substr(9, 27), c.entry);
    EXPECT_EQ(block.substr(36, 27), "000000000" + std::string(18, ' '));
    EXPECT_EQ(block.find_first_not_of(' ', 63), std::string::npos);
  }
}

TEST_F(ParameterBlock, TwoHundredFiftyIdsFillTheTableAndTheRestIsNotRead) {
  std::string parameters = "NOTICES\n";
  for (int i = 0; i < 251; ++i) parameters += (i == 0 ? "123" : std::to_string(1000 + i)) + "\n";
  const std::string block = Block(parameters);
  ASSERT_EQ(block.size(), offload::kParameterBlockSize);
  EXPECT_EQ(block.substr(9 + 249 * 27, 9), "000001249");
  EXPECT_TRUE(Shown(" ** 250 IDS ENTERED; OFFLOAD STARTING **"));
  EXPECT_FALSE(Shown("ID:000001250,         ,N"));
  EXPECT_TRUE(Shown("ID:000001249,         ,N"));
}

TEST(RightJustifyId, TrailingSpacesBecomeLeadingZeros) {
  const std::pair<const char*, const char*> cases[] = {
      {"123      ", "000000123"}, {"000000123", "000000123"}, {"         ", "00000000 "},
      {" 12      ", "000000 12"}, {"1        ", "000000001"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(offload::RightJustifyId(in), out) << in;
}

}  // namespace
