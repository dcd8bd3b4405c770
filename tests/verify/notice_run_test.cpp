// Whole runs of QXRPCVER on notices of the test database: the listing byte
// for byte, the transaction row and the history row afterwards, the console
// and the exit status.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "VerifyFixture.h"
#include "batchrt/Run.h"
#include "offload/NoticeRecordFile.h"
#include "support/RecordText.h"
#include "verify/VerifyRun.h"

namespace verifytest {
namespace {

using schema::Engine;

// The number and its text must stay the same digits: rows are seeded and read by the number, and
// expected lines are built from the text.
constexpr int kId = 123456789;
constexpr std::string_view kIdText = "123456789";

// Builds input records that match a seeded notice and reads back what a run left in the database.
// A test makes a difference by overwriting characters of a record; offsets within the data are
// written as 4 + n, because the record code takes the first four characters.
class NoticeRun : public VerifyTest {
 protected:
  std::string Header() { return RecordOf("0101", "TRA", kId); }
  std::string Station(int id = kId) { return RecordOf("0103", "SST", id); }
  // The records of a seeded notice: its header and its station.
  std::vector<std::string> Notice(int id = kId) { return {RecordOf("0101", "TRA", id), Station(id)}; }
  // The status is empty because this line names the station and is printed whether or not the
  // notice has errors.
  static std::string StationLine(std::string_view id = kIdText) {
    return Line("", "TRANSACTION  " + std::string(id), "   SAT STATION   QM-SAT", "");
  }
  std::vector<std::string> NoticeRow(int id = kId) {
    return Rows("SELECT f_mod, st_prv, CAST(d_upd AS TEXT) FROM notice WHERE ntc_id = " + std::to_string(id));
  }
  std::vector<std::string> HistoryRows(int id = kId) {
    // Ordered by seq_no so that a notice with several history rows would compare in a fixed order.
    return Rows("SELECT oper_id, CAST(d_hist AS TEXT), st_cur, hist_text FROM history WHERE ntc_id = " +
                std::to_string(id) + " ORDER BY seq_no");
  }
};

// The final modify is seen in three columns: f_mod becomes "-", st_prv goes from 00 to the
// notice's status 01, and d_upd from 2019-01-02 to the run's date. The history row carries the
// same status and date.
TEST_P(NoticeRun, IdenticalNoticeListsNoErrorsAndRecordsTheOutcome) {
  SeedNotice(kId);
  EXPECT_EQ(Verify(Param(), Notice()), 0);
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage + StationLine() + kNoErrors + EndLine());
  EXPECT_EQ(NoticeRow(), (std::vector<std::string>{"- 01 2026-12-26"}));
  EXPECT_EQ(HistoryRows(),
            (std::vector<std::string>{"QXR-DVER 2026-12-26 01 NO ERRORS FOUND DURING VERIFICATION AT  13.45.07"}));
  EXPECT_TRUE(ConsoleHas(" *** QXRPCVER - START OF RUN "));
  EXPECT_TRUE(ConsoleHas("TRANS-ID = 123456789"));
}

TEST_P(NoticeRun, HeaderDifferencesAreListedAndMarkTheNoticeInError) {
  SeedNotice(kId);
  std::string header = Header();
  Put(header, 4 + 20, "B");                     // act_code
  Put(header, 4 + 0, "OTHER-REF           ");  // adm_ref_id
  EXPECT_EQ(Verify(Param(), {header, Station()}), 0);
  // The reference is listed before the action code although it was altered second: mismatches
  // follow the order of the field checks, not the order of the changes here.
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage + Single(TransactionLine(kIdText, "ERROR   ")) +
                           Mismatches({{"ADM-REF-ID", "ADM-REF-123456789", "OTHER-REF"},
                                       {"ACTION-CODE", "A", "B"}}) +
                           StationLine() + EndLine());
  EXPECT_EQ(NoticeRow(), (std::vector<std::string>{"E 01 2026-12-26"}));
  EXPECT_EQ(HistoryRows(),
            (std::vector<std::string>{"QXR-DVER 2026-12-26 01   ERRORS FOUND DURING VERICATION AT     13.45.07"}));
}

TEST_P(NoticeRun, MissingNoticeIsListedAndTheNextOneVerified) {
  SeedNotice(kId);
  std::string missing = Header();
  // This offset is used without adding 4, so it already counts the record code.
  Put(missing, noticefile::kTransNoticeId.offset, "000000777");
  // The "0102" record between the two notices is read past. The missing notice gets a page and a
  // NO MATCH line but neither a "no errors" line nor a history row, and its failure does not mark
  // the next notice.
  EXPECT_EQ(Verify(Param(), {missing, "0102", Header(), Station()}), 0);
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage + Single(TransactionLine("000000777", "NO MATCH")) +
                           kNewPage + StationLine() + kNoErrors + EndLine());
  EXPECT_TRUE(HistoryRows(777).empty());
  EXPECT_EQ(HistoryRows().size(), 1u);
}

TEST_P(NoticeRun, UpdateFlagNKeepsTheHeaderMarkOnly) {
  SeedNotice(kId);
  EXPECT_EQ(Verify(Param("123456789", 'G', 'N'), Notice()), 0);
  // The listing is the same as with updates switched on; the flag changes what is written to the
  // database, not what is compared or printed.
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage + StationLine() + kNoErrors + EndLine());
  // The header check marked the row "I"; the end of the notice wrote nothing.
  EXPECT_EQ(NoticeRow(), (std::vector<std::string>{"I 00 2019-01-02"}));
  EXPECT_TRUE(HistoryRows().empty());
  EXPECT_TRUE(ConsoleHas("  ** NO UPDATE OF DATABASE **"));
}

TEST_P(NoticeRun, TwoNoticesInOneFileAreEndedOneAfterTheOther) {
  constexpr int kSecond = 223344556;
  SeedNotice(kId);
  // A status of 03 on the second notice shows that st_prv is taken from each notice's own row: 01
  // for the first and 03 here.
  SeedNotice(kSecond, 'G', "03");
  std::string first = Header();
  Put(first, 4 + 20, "B");
  std::vector<std::string> input = {first, Station()};
  for (const std::string& r : Notice(kSecond)) input.push_back(r);
  // The second notice's header is what ends the first one, and the end of the input ends the
  // second.
  EXPECT_EQ(Verify(Param(), input), 0);
  // The second notice starts afresh: the first one's error is not carried.
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage + Single(TransactionLine(kIdText, "ERROR   ")) +
                           Mismatches({{"ACTION-CODE", "A", "B"}}) + StationLine() + kNewPage +
                           StationLine("223344556") + kNoErrors + EndLine());
  EXPECT_EQ(NoticeRow(), (std::vector<std::string>{"E 01 2026-12-26"}));
  EXPECT_EQ(NoticeRow(kSecond), (std::vector<std::string>{"- 03 2026-12-26"}));
  EXPECT_EQ(HistoryRows().size(), 1u);
  EXPECT_EQ(HistoryRows(kSecond),
            (std::vector<std::string>{"QXR-DVER 2026-12-26 03 NO ERRORS FOUND DURING VERIFICATION AT  13.45.07"}));
}

TEST_P(NoticeRun, StatusOtherThanOneOrThreeKeepsTheHeaderFlag) {
  SeedNotice(kId, 'G', "02");
  EXPECT_EQ(Verify(Param(), Notice()), 0);
  // With status 02 the result line is missing from the listing and f_mod stays at the header's
  // "I". The end of the notice is still recorded: d_upd moves to the run's date and a history row
  // is stored, while st_prv stays 00.
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage + StationLine() + EndLine());
  EXPECT_EQ(NoticeRow(), (std::vector<std::string>{"I 00 2026-12-26"}));
  EXPECT_EQ(HistoryRows().size(), 1u);
}

TEST_P(NoticeRun, SameNoticeTwiceIsComparedAgainWithoutEndingIt) {
  SeedNotice(kId);
  // A header with the id of the current notice starts a new page and is compared, but the notice
  // goes on: one result line and one history row come out, not two.
  EXPECT_EQ(Verify(Param(), {Header(), Station(), Header()}), 0);
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage + StationLine() + kNewPage + kNoErrors + EndLine());
  EXPECT_EQ(HistoryRows().size(), 1u);
}

TEST_P(NoticeRun, InputWithoutNoticeWritesHeaderAndEndLineOnly) {
  // Both codes come before any header, so there is no current notice: no page is started and
  // nothing is compared.
  EXPECT_EQ(Verify(Param(), {"0102", "0301"}), 0);
  EXPECT_EQ(Listing(), HeaderLine() + EndLine());
}

TEST_P(NoticeRun, UnhandledCodeEndsTheNoticeAndTheRun) {
  constexpr int kSecond = 223344556;
  SeedNotice(kId);
  SeedNotice(kSecond);
  std::string later = Header();
  Put(later, 4 + 20, "B");  // never compared: the run ended before it
  // A code no writer of the file gives ends the run; the rest of the notice
  // is not compared, and the notice after it is named, not verified.
  EXPECT_EQ(Verify(Param(), {Header(), Station(), "0113", later, RecordOf("0101", "TRA", kSecond)}), 0);
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage + StationLine() +
                           Line("    RECORD 0113", "", "ENDED THE RUN: RECORDS NOT COMPARED", "ERROR   ") +
                           kNewPage +
                           Line("", "TRANSACTION  223344556", "NOT VERIFIED: THE RUN ENDED BEFORE IT", "ERROR   ") +
                           EndLine());
  EXPECT_EQ(NoticeRow(), (std::vector<std::string>{"E 01 2026-12-26"}));
  EXPECT_EQ(NoticeRow(kSecond), (std::vector<std::string>{"- 00 2019-01-02"}));
  EXPECT_TRUE(ConsoleHas(" ** RECORD CODE 0113 ENDS THE VERIFICATION"));
}

INSTANTIATE_TEST_SUITE_P(Engines, NoticeRun, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         ::testing::PrintToStringParamName());

// Runs that fail: the exit status says so, and no notice that was not
// compared is listed as without errors.
class FailingRun : public VerifyTest {};

TEST_P(FailingRun, EmptyParameterFileStopsBeforeAnyOtherFile) {
  // The message quotes the parameters, here as blanks, and the listing is empty because the run
  // stopped before opening it.
  EXPECT_EQ(Verify("", {}), 1);
  EXPECT_TRUE(Listing().empty());
  EXPECT_TRUE(ConsoleHas(" ** ERROR IN INPUT PARAMS:" + std::string(19, ' ')));
}

TEST_P(FailingRun, UnknownDataSourceGivesExitThreeAndNoMatch) {
  std::string param = Param();
  // The data source name takes the first eight characters of the parameter record, so the
  // replacement must be eight long to keep the fields after it in place.
  param.replace(0, 8, "NOSUCHDB");
  EXPECT_EQ(Verify(param, {"0101" + std::string(236, ' ')}), 3);
  EXPECT_EQ(Listing().find("NO ERRORS"), std::string::npos);
  EXPECT_TRUE(ConsoleHas(" ** DATA SOURCE NOSUCHDB COULD NOT BE OPENED: RETURN CODE "));
}

TEST_P(FailingRun, BrokenFrameOrOverlongRecordEndsTheRunWithItsFileStatus) {
  SeedNotice(kId);
  const std::string header = RecordOf("0101", "TRA", kId);
  struct Case {
    std::string after;  // bytes after the notice's header record
    int status;
  };
  // A frame is a four-digit length, a blank, the record and a line end. "12x4" is not a number,
  // which gives status 30. The second frame is well formed, since 4 characters of code and 826 of
  // data make the 830 announced, but the record is too long and gives status 34.
  const Case cases[] = {
      {"12x4 broken\n", 30},
      {"0830 0102" + std::string(826, 'x') + "\n", 34},
  };
  for (const Case& c : cases) {
    // This first run serves to write a valid parameter file and input file; its result is not
    // checked. The bad bytes are then appended, so the second run reads a good header record
    // before it meets them.
    Verify(Param(), {header});
    const std::string input = folder_.File("verinput.dat");
    testsupport::WriteBytes(input, testsupport::ReadBytes(input) + c.after);
    testsupport::ScopedEnv p("VERPARAM", folder_.File("verparam.txt")), i("VERINPUT", input),
        l("VERLIST", folder_.File("verlist.txt")), lib("QXR_LIBRARY_DIR", QXR_KOVA_DIR);
    EXPECT_EQ(batchrt::Run({{"QXRPCVER", &verify::QXRPCVER}}), c.status);
    // The run never closed its listing: there is none, and nothing of it is
    // left in the folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.File("verlist.txt")));
    // An unfinished listing has ".verlist" inside its file name. The finished name "verlist.txt"
    // has no dot in front and would not match here.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      EXPECT_EQ(entry.path().filename().string().find(".verlist"), std::string::npos) << entry.path();
  }
}

TEST_P(FailingRun, ARecordOfAnotherLengthThanItsCodesSaysHowItWasCompared) {
  SeedNotice(kId);
  const std::string header = RecordOf("0101", "TRA", kId);
  const std::string station = RecordOf("0103", "SST", kId);
  // The short record keeps 60 of 240 characters, and the spaces put in for the rest differ from
  // the row, so errors are listed. The long one has 240 equal characters and 5 that are ignored,
  // so it passes. Neither length changes the exit status.
  const struct {
    std::string record;
    std::string console;
    bool noErrors;  // the record's own characters equal the row's
  } cases[] = {
      {header.substr(0, 60), " ** RECORD 0101 OF LENGTH 60, NOT 240: COMPARED AS PADDED WITH SPACES", false},
      {header + "EXTRA",
       " ** RECORD 0101 OF LENGTH 245, NOT 240: THE CHARACTERS AFTER ITS LENGTH ARE NOT COMPARED", true},
  };
  // Both cases use the one seeded row. The "E" that the first leaves on it does not count against
  // the second, whose result comes from its own comparison.
  for (const auto& c : cases) {
    EXPECT_EQ(Verify(Param(), {c.record, station}), 0);
    EXPECT_TRUE(ConsoleHas(c.console)) << c.console;
    EXPECT_EQ(Listing().find("NO ERRORS") != std::string::npos, c.noErrors) << Listing();
  }
}

// VERLIST is renamed onto its path: a link planted there is replaced, its
// target never written.
TEST_P(FailingRun, ALinkPlantedAtTheListingsNameIsNotWrittenThrough) {
  SeedNotice(kId);
  const std::string target = folder_.File("target.txt");
  testsupport::WriteBytes(target, "kept\n");
  const std::string list = folder_.File("verlist.txt");
  // create_symlink fails if the name is taken, so a file there is removed first; removing a name
  // that does not exist is no error.
  std::filesystem::remove(list);
  std::filesystem::create_symlink(target, list);
  const std::string param = folder_.File("verparam.txt");
  const std::string input = folder_.File("verinput.dat");
  testsupport::WriteRecords(param, batchrt::Organisation::kLineSequential, {Param()});
  testsupport::WriteRecords(input, batchrt::Organisation::kRecordSequential, {RecordOf("0101", "TRA", kId)});
  testsupport::ScopedEnv p("VERPARAM", param), i("VERINPUT", input), l("VERLIST", list),
      lib("QXR_LIBRARY_DIR", QXR_KOVA_DIR);
  EXPECT_EQ(batchrt::Run({{"QXRPCVER", &verify::QXRPCVER}}), 0);
  EXPECT_EQ(testsupport::ReadBytes(target), "kept\n");
  // is_symlink looks at the name itself and does not follow it, so this shows that the link is
  // gone, while the read below shows that a complete listing stands in its place.
  EXPECT_FALSE(std::filesystem::is_symlink(list));
  EXPECT_NE(testsupport::ReadBytes(list).find("END OF VERIFICATION"), std::string::npos);
}

// The executable itself: its exit status as a shell sees it.
TEST_P(FailingRun, ExecutableExitsWithItsStopValueOrFileStatus) {
  struct Case {
    std::string param;
    bool input;
    int status;
  };
  const Case cases[] = {
      {"", true, 1},         // an empty VERPARAM
      {Param(), false, 35},  // VERINPUT does not exist
      {Param(), true, 0},    // no notice in VERINPUT
  };
  for (const Case& c : cases) {
    const std::string paramFile = folder_.File("p.txt");
    const std::string inputFile = folder_.File("i.dat");
    // An empty parameter must become a file with no records at all; a list holding one empty
    // string would write a record.
    testsupport::WriteRecords(paramFile, batchrt::Organisation::kLineSequential,
                              c.param.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.param});
    // The cases share one folder. Without this removal the second case would find the input file
    // of the first and would not end with status 35.
    std::filesystem::remove(inputFile);
    if (c.input) testsupport::WriteRecords(inputFile, batchrt::Organisation::kRecordSequential, {"0102"});
    // The command changes into the folder so that the short file names resolve there. The output
    // goes to out.txt, which the check below prints when a status is wrong.
    const std::string command = "cd '" + folder_.Path() + "' && VERPARAM=p.txt VERINPUT=i.dat VERLIST=l.txt " +
                                "QXR_LIBRARY_DIR='" + QXR_KOVA_DIR + "' '" + QXR_QXRPCVER + "' > out.txt 2>&1";
    // std::system returns a wait status and not the exit code, so it has to be taken apart with
    // the macros from sys/wait.h before it is compared.
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.param << " " << testsupport::ReadBytes(folder_.File("out.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, FailingRun, ::testing::Values(Engine::SQLite),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace verifytest
