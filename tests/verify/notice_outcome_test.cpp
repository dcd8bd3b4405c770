// What a verification says of a notice, on SQLite and PostgreSQL: the sample
// notices offloaded by QXRPCOFL, then a record removed, moved or added, or
// two notices in one file; for each, the listing's status lines (every line
// with "NO MATCH" or "ERROR"), and the notice's f_mod and history text
// afterwards.  Then the end of a notice as one unit: a refused write or a
// kill between the final modify and the history store leaves neither.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>

#include "Fixture.h"
#include "VerifyFixture.h"
#include "batchrt/Layout.h"
#include "batchrt/Programs.h"
#include "batchrt/Run.h"
#include "bridge/Bridge.h"
#include "bridge/RequestRecord.h"
#include "support/RecordText.h"
#include "verify/VerifyRun.h"

namespace verifytest {
namespace {

using schema::Engine;
using Records = std::vector<std::string>;

const std::string kClean = "- NO ERRORS FOUND DURING VERIFICATION AT  13.45.07";
const std::string kErrors = "E   ERRORS FOUND DURING VERICATION AT     13.45.07";

// A status line of the listing, trailing spaces left out.
std::string Status(std::string_view label, std::string_view key, std::string_view detail,
                   std::string_view status) {
  return Line(label, key, detail, status).substr(3);
}
std::string NotMatched(std::string_view label, std::string_view key, std::string_view detail = "") {
  return Unmatched(label, key, detail).substr(3);
}

// The index of the first record of `code` from `from` on whose text at
// `at` (after the code) is `text`; records.size() when none.
std::size_t Find(const Records& records, std::string_view code, std::size_t from = 0, std::size_t at = 0,
                 std::string_view text = "") {
  for (std::size_t i = from; i < records.size(); ++i)
    if (records[i].compare(0, 4, code) == 0 && records[i].compare(4 + at, text.size(), text) == 0) return i;
  return records.size();
}
// The end of the block that starts at `first`: the next record of one of
// `stops` (4-character codes one after the other), or the end.
std::size_t BlockEnd(const Records& records, std::size_t first, std::string_view stops) {
  for (std::size_t i = first + 1; i < records.size(); ++i)
    for (std::size_t s = 0; s + 4 <= stops.size(); s += 4)
      if (records[i].compare(0, 4, stops.substr(s, 4)) == 0) return i;
  return records.size();
}
void Erase(Records& records, std::size_t first, std::size_t end) {
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(first),
                records.begin() + static_cast<std::ptrdiff_t>(end));
}

class NoticeOutcome : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    if (IsSkipped()) return;
    offloaded_ = LoadAndOffloadSamples();
  }
  std::map<std::string, Records> offloaded_;
};

TEST_P(NoticeOutcome, EachCaseListsItsLinesAndRecordsItsOutcome) {
  const std::string down1 = "    BEAM:  T DOWN1    ", up1 = "    BEAM:  R UP1      ";
  const std::string hubrx = " ANTENNA:  R HUBRX    ";
  struct Case {
    const char* name;
    std::vector<const char*> notices;  // offloaded, in file order
    std::function<void(Records&)> change;
    std::vector<std::string> lines;
    std::vector<std::string> outcomes;  // per notice
  };
  const Case cases[] = {
      // The pfd records at the end of 100001 are read past; the earth
      // station's elevations, which an offload through an ordinary data
      // source does not carry, are not listed.
      {"three notices, unchanged", {"100002", "200001", "100001"}, [](Records&) {}, {}, {kClean, kClean, kClean}},
      {"the last beam's group and its records removed",
       {"100001"},
       [](Records& r) {
         const std::size_t g = Find(r, "0108", 0, 0, "000001003");
         Erase(r, g, BlockEnd(r, g, "010801070104"));
       },
       {NotMatched(up1, "GR NO.000001003 P.0003")},
       {kErrors}},
      {"the last antenna's group and its records removed",
       {"200001"},
       [](Records& r) {
         const std::size_t g = Find(r, "0208", 0, 0, "000002002");
         Erase(r, g, r.size());
       },
       {NotMatched(hubrx, "GR NO.000002002 P.0002")},
       {kErrors}},
      {"only the header of a space notice",
       {"100001"},
       [](Records& r) { r.resize(1); },
       {NotMatched("", "TRANSACTION  000100001", "   SAT STATION")},
       {kErrors}},
      {"only the header of an earth-station notice",
       {"200001"},
       [](Records& r) { r.resize(1); },
       {NotMatched("", "TRANSACTION  000200001", "   EARTH STATION")},
       {kErrors}},
      // The last orbit's last phase, listed inside the notice, before the
      // second notice's page; then the whole last orbit.
      {"two notices, the first one's last phase removed",
       {"100002", "100001"},
       [](Records& r) { r.erase(r.begin() + static_cast<std::ptrdiff_t>(Find(r, "0117", Find(r, "0116", 0, 0, "02")) + 1)); },
       {Status("    PHASE RECORD", "ORB-SAT-ID       0002", "", "NO MATCH")},
       {kErrors, kClean}},
      {"two notices, the first one's last orbit removed",
       {"100002", "100001"},
       [](Records& r) {
         const std::size_t o = Find(r, "0116", 0, 0, "02");
         Erase(r, o, BlockEnd(r, o, "0116010701010106"));
       },
       {Status("    ORBIT RECORD", "ORB-ID           0002", "", "NO MATCH")},
       {kErrors, kClean}},
      // Moved: the order of the beams does not matter.
      {"the last beam moved before the first",
       {"100001"},
       [](Records& r) {
         const std::size_t up = Find(r, "0107", 0, 1, "UP1");
         const std::size_t end = BlockEnd(r, up, "01070104");
         Records block(r.begin() + static_cast<std::ptrdiff_t>(up), r.begin() + static_cast<std::ptrdiff_t>(end));
         Erase(r, up, end);
         r.insert(r.begin() + static_cast<std::ptrdiff_t>(Find(r, "0107")), block.begin(), block.end());
       },
       {},
       {kClean}},
      // A record of a code that no writer of the file gives, right after the
      // first beam, ends the run there; the rows its later records would
      // have matched are listed.
      {"a record of an unknown code after the first beam",
       {"100001"},
       [](Records& r) {
         std::string unknown = r[Find(r, "0106")];
         unknown.replace(0, 4, "0113");
         r.insert(r.begin() + static_cast<std::ptrdiff_t>(Find(r, "0107") + 1), unknown);
       },
       {Status("    RECORD 0113", "", "ENDED THE RUN: RECORDS NOT COMPARED", "ERROR   "),
        NotMatched(down1, "GR NO.000001001 P.0001"), NotMatched(down1, "GR NO.000001002 P.0002"),
        NotMatched("    STRAP RECORD", "SERIAL NBR       0001"), NotMatched("    STRAP RECORD", "SERIAL NBR       0002"),
        NotMatched("    NOISE GAMMA", " LINE  NBR       0001"), NotMatched(up1, "")},
       {kErrors}},
      // A character where the row keeps its match flag does not keep the
      // emission from being compared.
      {"an emission record with a character at its flag's position",
       {"100001"},
       [](Records& r) {
         std::string& e = r[Find(r, "0110")];
         Put(e, 4 + 138, "X");
         Put(e, 4 + 105, "B");  // f_emi_type
       },
       {Status(down1, "GR NO.000001001 P.0001", "EMISSION       (   1)  36M0G7W", "ERROR   ")},
       {kErrors}},
      // Notice 100001's associated stations placed in 100002 before its
      // first group find no row: notice 1's rows are gone.
      {"two notices, the first one's associated stations in the second",
       {"100001", "100002"},
       [](Records& r) {
         const std::string space = r[Find(r, "0112")], earth = r[Find(r, "0203")];
         r.erase(std::remove_if(r.begin(), r.end(), [](const std::string& x) { return x.compare(0, 4, "0106") == 0; }),
                 r.end());
         const std::size_t second = Find(r, "0103", Find(r, "0101", 1));
         r.insert(r.begin() + static_cast<std::ptrdiff_t>(second + 1), {space, earth});
       },
       {Status("    BEAM:", "GR NO.          P.", "ASSOC STATION   QM-RELAY-2", "NO MATCH"),
        Status("    BEAM:", "GR NO.          P.", "EARTH STATION   TYPICAL RX 1.2M", "NO MATCH")},
       {kClean, kErrors}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("DELETE FROM history WHERE oper_id = 'QXR-DVER'");
    Records input;
    for (const char* id : c.notices) {
      Records notice = offloaded_.at(id);
      input.insert(input.end(), notice.begin(), notice.end());
    }
    c.change(input);
    EXPECT_EQ(Verify(Param(), input), 0);
    EXPECT_EQ(StatusLines(Listing()), c.lines) << Listing();
    for (std::size_t n = 0; n < c.notices.size(); ++n) EXPECT_EQ(Outcome(c.notices[n]), c.outcomes[n]) << c.notices[n];
  }
}

// Kept: an earth station's elevation rows are listed only when the file
// carries at least one elevation record.
TEST_P(NoticeOutcome, ElevationRowsAreListedOnlyWhenTheFileCarriesAnElevation) {
  Records records = offloaded_.at("200001");
  ASSERT_EQ(Find(records, "0207"), records.size());
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(Find(records, "0203") + 1),
                 RecordOf("0207", "EEL", 200001));
  EXPECT_EQ(Verify(Param(), records), 0);
  EXPECT_EQ(StatusLines(Listing()), (std::vector<std::string>{NotMatched("", "", "HOR-ELEV:AZIM   +090.00"),
                                                     NotMatched("", "", "HOR-ELEV:AZIM   +180.00")}));
  EXPECT_EQ(Outcome("200001"), kErrors);
}

INSTANTIATE_TEST_SUITE_P(Engines, NoticeOutcome, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

// The end of a notice writes the final modify and the history row as one
// unit: both or neither.
class OutcomeUnit : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    if (IsSkipped()) return;
    SeedNotice(kNotice);
    records_ = {RecordOf("0101", "TRA", kNotice), RecordOf("0103", "SST", kNotice)};
  }
  // Makes the database refuse the writes of `table` for which `when` holds
  // (a condition on NEW and OLD; "" for every one).
  void Refuse(const std::string& table, const std::string& operation, const std::string& when = "") {
    if (GetParam() == Engine::SQLite) {
      Sql("CREATE TRIGGER refuse BEFORE " + operation + " ON " + table + " FOR EACH ROW " +
          (when.empty() ? "" : "WHEN (" + when + ") ") + "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
      Sql("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
      Sql("CREATE TRIGGER refuse BEFORE " + operation + " ON " + table + " FOR EACH ROW " +
          (when.empty() ? "" : "WHEN (" + when + ") ") + "EXECUTE FUNCTION refuse()");
    }
  }
  // The notice row as the header mark leaves it, and the history rows.
  std::vector<std::string> NoticeRow() {
    return Rows("SELECT f_mod, st_prv, CAST(d_upd AS TEXT) FROM notice WHERE ntc_id = " + std::to_string(kNotice));
  }
  std::vector<std::string> History() {
    return Rows("SELECT hist_text FROM history WHERE ntc_id = " + std::to_string(kNotice));
  }

  static constexpr int kNotice = 123456789;
  const std::vector<std::string> kMarkedOnly = {"I 00 2019-01-02"};
  Records records_;
};

TEST_P(OutcomeUnit, ARefusedWriteLeavesNeitherAndTheListingSaysSo) {
  const struct {
    const char* name;
    std::string table, operation, when;
  } cases[] = {
      {"history store refused", "history", "INSERT", ""},
      {"final modify refused", "notice", "UPDATE",
       GetParam() == Engine::SQLite ? "NEW.d_upd <> OLD.d_upd" : "NEW.d_upd IS DISTINCT FROM OLD.d_upd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Refuse(c.table, c.operation, c.when);
    EXPECT_EQ(Verify(Param(), records_), 3);
    EXPECT_EQ(NoticeRow(), kMarkedOnly);
    EXPECT_TRUE(History().empty());
    // The result line of its own: "NO ERRORS" stands only over a recorded outcome.
    EXPECT_NE(Listing().find(Line("", "TRANSACTION  123456789", "OUTCOME NOT RECORDED IN THE DATABASE", "ERROR   ") +
                             EndLine()),
              std::string::npos)
        << Listing();
    EXPECT_EQ(Listing().find("NO ERRORS"), std::string::npos);
    Sql("DROP TRIGGER refuse" + std::string(GetParam() == Engine::SQLite ? "" : " ON " + c.table));
    if (GetParam() == Engine::PostgreSQL) Sql("DROP FUNCTION refuse()");
  }
  // Without the refusal both are written.
  EXPECT_EQ(Verify(Param(), records_), 0);
  EXPECT_EQ(NoticeRow(), (std::vector<std::string>{"- 01 2026-12-26"}));
  EXPECT_EQ(History().size(), 1u);
}

// The run is killed right after the final modify was answered, before the
// history store: the database holds neither, and there is no VERLIST.
TEST_P(OutcomeUnit, AKillBetweenTheFinalModifyAndTheStoreLeavesNeither) {
  const std::string paramFile = folder_.File("verparam.txt");
  const std::string inputFile = folder_.File("verinput.dat");
  const std::string listFile = folder_.File("verlist.txt");
  testsupport::WriteRecords(paramFile, batchrt::Organisation::kLineSequential, {Param()});
  testsupport::WriteRecords(inputFile, batchrt::Organisation::kRecordSequential, records_);
  testsupport::WriteBytes(listFile, "a listing of an earlier run\n");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    setenv("VERPARAM", paramFile.c_str(), 1);
    setenv("VERINPUT", inputFile.c_str(), 1);
    setenv("VERLIST", listFile.c_str(), 1);
    setenv("QXR_LIBRARY_DIR", QXR_KOVA_DIR, 1);
    int modifies = 0;
    batchrt::RegisterProgram("QXRBKOVA", [&](batchrt::Parameters p) {
      const std::int32_t result = bridge::QXRBKOVA(p);
      if (batchrt::FieldText(p[0], bridge::request::kOperation) == "M" && ++modifies == 2) _exit(9);
      return result;
    });
    batchrt::Run({{"QXRPCVER", &verify::QXRPCVER}});
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 9) << "the run was not killed between the two writes";
  EXPECT_EQ(NoticeRow(), kMarkedOnly);
  EXPECT_TRUE(History().empty());
  EXPECT_FALSE(std::filesystem::exists(listFile));
}

INSTANTIATE_TEST_SUITE_P(Engines, OutcomeUnit, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace verifytest
