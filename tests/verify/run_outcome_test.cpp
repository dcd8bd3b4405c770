// What a verification run leaves when a part of its work could not be done,
// on SQLite and PostgreSQL: the sample notices offloaded by QXRPCOFL, then
// the database, the files or the run changed so that a load is over its
// limit or fails, a retrieval fails, a header repeats, the listing or the
// input cannot be had, or the outcome is refused.  For each case: the
// listing's status lines (runs of blanks shown as one), every notice's f_mod
// and history text afterwards, and the exit status.  No case may leave a
// notice stamped clean over rows that were never compared.
#include <odbcinst.h>

#include <filesystem>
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
namespace request = bridge::request;

const std::string kClean = "- NO ERRORS FOUND DURING VERIFICATION AT  13.45.07";
const std::string kErrors = "E   ERRORS FOUND DURING VERICATION AT     13.45.07";
// A notice the run left as the sample holds it.
const std::map<std::string, std::string> kSampleFlags = {{"100001", "I"}, {"100002", "-"}, {"200001", "I"}};
std::string Untouched(const std::string& ntcId) { return kSampleFlags.at(ntcId) + " (no history)"; }

// A status line as its groups, each with its runs of blanks shown as one
// and "-" for a blank one: "label | key | detail | status and where".
std::string Groups(std::string line) {
  line.resize(128, ' ');
  const auto squeezed = [&](std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t at = from; at < to; ++at)
      if (line[at] != ' ' || (!out.empty() && out.back() != ' ')) out += line[at];
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out.empty() ? std::string("-") : out;
  };
  return squeezed(0, 22) + " | " + squeezed(22, 44) + " | " + squeezed(44, 103) + " | " + squeezed(103, 128);
}

// `count` rows added to `table`: `values` is a select list over i, 1 to count.
std::string AddRows(std::string_view table, std::string_view columns, int count, std::string_view values) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
         ") INSERT INTO " + std::string(table) + " (" + std::string(columns) + ") SELECT " + std::string(values) +
         " FROM n";
}

// How the run is set up besides its records.
enum class Setup { kPlain, kListingIsAFolder, kNoInput, kControlByteInName };

struct Case {
  const char* name;
  std::vector<const char*> notices;  // offloaded, in file order
  std::vector<std::string> lines;    // status lines, squeezed
  std::map<std::string, std::string> outcomes;  // notices whose outcome is not Untouched
  int status;
  std::function<void(Records&)> change = {};
  // SQL before the run and after it.
  std::vector<std::string> before = {}, after = {};
  // Runs before each bridge request of the run, with the request record.
  std::function<void(std::span<const char>)> beside = {};
  Setup setup = Setup::kPlain;
  char updateFlag = 'Y';
  // The data source's user for the run (PostgreSQL); empty: the test's.
  std::string user = {};
};

class RunOutcome : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    if (IsSkipped()) return;
    offloaded_ = LoadAndOffloadSamples();
    if (Pg()) testUser_ = Rows("SELECT current_user").at(0);
  }
  bool Pg() const { return GetParam() == Engine::PostgreSQL; }

  // Runs the case's verification; the exit status.
  int Run(const Case& c) {
    const std::string paramFile = folder_.File("verparam.txt");
    const std::string inputFile = folder_.File("verinput.dat");
    const std::string listFile = folder_.File("verlist.txt");
    std::string param = Param("123456789", 'G', c.updateFlag);
    if (c.setup == Setup::kControlByteInName) param.replace(0, 8, std::string("KOVA\0EST", 8));
    testsupport::WriteRecords(paramFile, batchrt::Organisation::kLineSequential, {param});
    Records input;
    for (const char* id : c.notices) input.insert(input.end(), offloaded_.at(id).begin(), offloaded_.at(id).end());
    if (c.change) c.change(input);
    std::filesystem::remove_all(inputFile);
    if (c.setup != Setup::kNoInput)
      testsupport::WriteRecords(inputFile, batchrt::Organisation::kRecordSequential, input);
    std::filesystem::remove_all(listFile);
    if (c.setup == Setup::kListingIsAFolder) std::filesystem::create_directory(listFile);
    if (c.setup == Setup::kNoInput) testsupport::WriteBytes(listFile, "an earlier run's listing\n");
    if (!c.user.empty()) ConnectAs(c.user);
    if (c.beside)
      batchrt::RegisterProgram("QXRBKOVA", [&](batchrt::Parameters p) {
        c.beside(p[0]);
        return bridge::QXRBKOVA(p);
      });
    testsupport::ScopedEnv pe("VERPARAM", paramFile), ie("VERINPUT", inputFile), le("VERLIST", listFile),
        lib("QXR_LIBRARY_DIR", QXR_KOVA_DIR);
    const int status = batchrt::Run({{"QXRPCVER", &verify::QXRPCVER}});
    bridge::RegisterBridgePrograms();
    if (!c.user.empty()) ConnectAs(testUser_);
    listing_ = std::filesystem::is_regular_file(listFile) ? testsupport::ReadBytes(listFile) : std::string();
    if (c.setup == Setup::kListingIsAFolder) EXPECT_TRUE(std::filesystem::is_directory(listFile));
    if (c.setup == Setup::kNoInput) EXPECT_FALSE(std::filesystem::exists(listFile));
    return status;
  }

  static std::string Rename(std::string_view table, std::string_view to) {
    return "ALTER TABLE " + std::string(table) + " RENAME TO " + std::string(to);
  }
  std::vector<std::string> RefuseHistory() {
    if (!Pg())
      return {"CREATE TRIGGER refuse BEFORE INSERT ON history BEGIN SELECT RAISE(ABORT, 'refused'); END"};
    return {"CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$",
            "CREATE TRIGGER refuse BEFORE INSERT ON history FOR EACH ROW EXECUTE FUNCTION refuse()"};
  }
  std::vector<std::string> AllowHistory() {
    if (!Pg()) return {"DROP TRIGGER refuse"};
    return {"DROP TRIGGER refuse ON history", "DROP FUNCTION refuse()"};
  }
  // The user the data source connects as.
  void ConnectAs(const std::string& user) {
    ASSERT_TRUE(SQLWritePrivateProfileString(db_->DataSource().c_str(), "Username", user.c_str(), "odbc.ini"));
  }
  // Records of `notice` picked by code, in the order given.
  Records Picked(const char* notice, std::initializer_list<std::string_view> codes) {
    Records picked;
    for (const std::string_view code : codes)
      for (const std::string& r : offloaded_.at(notice))
        if (r.compare(0, 4, code) == 0) {
          picked.push_back(r);
          break;
        }
    return picked;
  }

  std::map<std::string, Records> offloaded_;
  std::string testUser_;
};

TEST_P(RunOutcome, EveryCaseEndsWithItsSoundOutcome) {
  const std::string reader = "qm_noread_" + std::to_string(getpid());
  const std::string beam = "BEAM: T DOWN1 | GR NO.000001001 P.0001 | ";
  std::vector<Case> cases = {
      // Each list one row over the bridge's limit: no row of it is loaded,
      // the line names it, and its records find no row.
      {"emissions 61",
       {"100001"},
       {beam + "SEM ROWS NOT LOADED: OVER LIMIT 9061 | ERROR",
        beam + "EMISSION ( 1) 36M0G7W | NO MATCH IN DB VERIFY", beam + "EMISSION ( 2) 27M0F8W | NO MATCH IN DB VERIFY"},
       {{"100001", kErrors}},
       0,
       {},
       {AddRows("emiss", "grp_id, seq_no, design_emi", 59, "1001, 2 + i, 'E' || (100 + i)")},
       {"DELETE FROM emiss WHERE grp_id = 1001 AND seq_no > 2"}},
      {"assignments 1601",
       {"100001"},
       {beam + "SAS ROWS NOT LOADED: OVER LIMIT 9601 | ERROR",
        beam + "ASSIGNMENT ( 1) M11720.00000 | NO MATCH IN DB VERIFY",
        beam + "ASSIGNMENT ( 2) M11760.00000 | NO MATCH IN DB VERIFY"},
       {{"100001", kErrors}},
       0,
       {},
       {AddRows("assgn", "grp_id, seq_no, freq_sym, freq_assgn, freq_mhz", 1599, "1001, 2 + i, 'M', 20000 + i, 20000 + i")},
       {"DELETE FROM assgn WHERE grp_id = 1001 AND seq_no > 2"}},
      {"groups 201",
       {"100001"},
       {"BEAM: T DOWN1 | - | SGR ROWS NOT LOADED: OVER LIMIT 9201 | ERROR",
        "BEAM: T DOWN1 | GR NO.000001001 P.0001 | - | NO MATCH IN DB VERIFY",
        "BEAM: T DOWN1 | GR NO.000001002 P.0002 | - | NO MATCH IN DB VERIFY"},
       {{"100001", kErrors}},
       0,
       {},
       {AddRows("grp", "grp_id, ntc_id, emi_rcp, beam_name, page_no", 199, "5000 + i, 100001, 'E', 'DOWN1', 100 + i")},
       {"DELETE FROM grp WHERE grp_id > 5000"}},
      {"beams 151",
       {"100001"},
       {"- | TRANSACTION 000100001 | SBM ROWS NOT LOADED: OVER LIMIT 9151 | ERROR",
        "BEAM: T DOWN1 | - | - | NO MATCH IN DB VERIFY", "BEAM: R UP1 | - | - | NO MATCH IN DB VERIFY"},
       {{"100001", kErrors}},
       0,
       {},
       {AddRows("s_beam", "ntc_id, emi_rcp, beam_name", 149, "100001, 'E', 'B' || (1000 + i)")},
       {"DELETE FROM s_beam WHERE ntc_id = 100001 AND beam_name LIKE 'B1%'"}},
      {"antennas 151",
       {"200001"},
       {"- | TRANSACTION 000200001 | EAN ROWS NOT LOADED: OVER LIMIT 9151 | ERROR",
        "ANTENNA: E HUBTX | - | - | NO MATCH IN DB VERIFY", "ANTENNA: R HUBRX | - | - | NO MATCH IN DB VERIFY"},
       {{"200001", kErrors}},
       0,
       {},
       {AddRows("e_ant", "ntc_id, emi_rcp, beam_name", 149, "200001, 'E', 'A' || (1000 + i)")},
       {"DELETE FROM e_ant WHERE ntc_id = 200001 AND beam_name LIKE 'A1%'"}},
      {"orbits 31",
       {"100002"},
       {"- | TRANSACTION 000100002 | SOR ROWS NOT LOADED: OVER LIMIT 9031 | ERROR",
        "ORBIT RECORD | ORB-ID 0001 | - | NO MATCH IN DB VERIFY",
        "PHASE RECORD | ORB-SAT-ID 0001 | - | NO MATCH IN DB VERIFY",
        "PHASE RECORD | ORB-SAT-ID 0002 | - | NO MATCH IN DB VERIFY",
        "ORBIT RECORD | ORB-ID 0002 | - | NO MATCH IN DB VERIFY",
        "PHASE RECORD | ORB-SAT-ID 0001 | - | NO MATCH IN DB VERIFY",
        "PHASE RECORD | ORB-SAT-ID 0002 | - | NO MATCH IN DB VERIFY"},
       {{"100002", kErrors}},
       0,
       {},
       {AddRows("orbit", "ntc_id, orb_id, nbr_sat_pl", 29, "100002, 2 + i, 1")},
       {"DELETE FROM orbit WHERE ntc_id = 100002 AND orb_id > 2"}},
      {"phases 31",
       {"100002"},
       {"ORBIT RECORD | ORB-ID 0001 | SPH ROWS NOT LOADED: OVER LIMIT 9031 | ERROR",
        "PHASE RECORD | ORB-SAT-ID 0001 | - | NO MATCH IN DB VERIFY",
        "PHASE RECORD | ORB-SAT-ID 0002 | - | NO MATCH IN DB VERIFY"},
       {{"100002", kErrors}},
       0,
       {},
       {AddRows("phase", "ntc_id, orb_id, orb_sat_id", 29, "100002, 1, 2 + i")},
       {"DELETE FROM phase WHERE ntc_id = 100002 AND orb_id = 1 AND orb_sat_id > 2"}},
      {"coordination entries 11",
       {"100001"},
       {beam + "SCO ROWS NOT LOADED: OVER LIMIT 9011 | ERROR",
        beam + "COORDINATION 9.7 A | NO MATCH IN DB VERIFY", beam + "COORDINATION 9.7 R | NO MATCH IN DB VERIFY"},
       {{"100001", kErrors}},
       0,
       {},
       {AddRows("provn", "grp_id, coord_prov, agree_st, seq_no, coord_st, adm", 9, "1001, 'X' || i, 'A', 1, 'C', 'QMB'")},
       {"DELETE FROM provn WHERE grp_id = 1001 AND coord_prov LIKE 'X%'"}},
      {"associated space stations 91",
       {"100001"},
       {beam + "AST ROWS NOT LOADED: OVER LIMIT 9091 | ERROR",
        beam + "ASSOC STATION QM-RELAY-2 | NO MATCH IN DB VERIFY"},
       {{"100001", kErrors}},
       0,
       {},
       {AddRows("s_as_stn", "grp_id, sat_name", 90, "1001, 'SAT' || (100 + i)")},
       {"DELETE FROM s_as_stn WHERE grp_id = 1001 AND sat_name LIKE 'SAT%'"}},
      {"associated earth stations 100",
       {"100001"},
       {beam + "EST ROWS NOT LOADED: OVER LIMIT 9100 | ERROR",
        beam + "EARTH STATION TYPICAL RX 1.2M | NO MATCH IN DB VERIFY"},
       {{"100001", kErrors}},
       0,
       {},
       {AddRows("e_as_stn", "grp_id, seq_no, stn_name", 99, "1001, 1 + i, 'STN' || (100 + i)")},
       {"DELETE FROM e_as_stn WHERE grp_id = 1001 AND seq_no > 1"}},
      // The associated stations' table changed under the run at its header
      // mark (where the run holds no lock that the change would wait for):
      // each group's load of them fails in the library, and the loads after
      // it go on.
      {"a load that fails",
       {"100001"},
       {beam + "AST ROWS NOT LOADED: RETURN CODE 0001 | ERROR", beam + "ASSOC STATION QM-RELAY-2 | NO MATCH IN DB VERIFY",
        "BEAM: T DOWN1 | GR NO.000001002 P.0002 | AST ROWS NOT LOADED: RETURN CODE 0001 | ERROR",
        "BEAM: R UP1 | GR NO.000001003 P.0003 | AST ROWS NOT LOADED: RETURN CODE 0001 | ERROR"},
       {{"100001", kErrors}},
       3,
       {},
       {},
       {Rename("s_as_stn_was", "s_as_stn")},
       [this, renamed = false](std::span<const char> r) mutable {
         if (renamed || batchrt::FieldText(r, request::kOperation) != "M") return;
         Sql(Rename("s_as_stn", "s_as_stn_was"));
         renamed = true;
       }},
      // The notices cannot be read: on PostgreSQL the run's user has no
      // SELECT on notice; SQLite has no grants, so the table is renamed.
      {"a retrieval that fails",
       {"100001", "100002", "200001"},
       {"- | TRANSACTION 000100001 | TRA ROW NOT READ: RETURN CODE 0001 | ERROR",
        "- | TRANSACTION 000100002 | TRA ROW NOT READ: RETURN CODE 0001 | ERROR",
        "- | TRANSACTION 000200001 | TRA ROW NOT READ: RETURN CODE 0001 | ERROR"},
       {},
       3,
       {},
       Pg() ? std::vector<std::string>{"CREATE ROLE " + reader + " LOGIN",
                                       "GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA public TO " + reader,
                                       "REVOKE SELECT ON notice FROM " + reader}
            : std::vector<std::string>{Rename("notice", "notice_was")},
       Pg() ? std::vector<std::string>{"DROP OWNED BY " + reader, "DROP ROLE " + reader}
            : std::vector<std::string>{Rename("notice_was", "notice")},
       {},
       Setup::kPlain,
       'Y',
       Pg() ? reader : ""},
      // A header repeated inside its notice: the rows loaded for the notice
      // stay to be matched, and are listed at its end.
      {"a repeated header of a space notice",
       {"100001"},
       {"STRAP RECORD | SERIAL NBR 0001 | - | NO MATCH", "STRAP RECORD | SERIAL NBR 0002 | - | NO MATCH",
        "NOISE GAMMA | LINE NBR 0001 | - | NO MATCH", "BEAM: T DOWN1 | - | - | NO MATCH", "BEAM: R UP1 | - | - | NO MATCH"},
       {{"100001", kErrors}},
       0,
       [this](Records& r) { r = Picked("100001", {"0101", "0103", "0101"}); }},
      {"a repeated header of an earth-station notice",
       {"200001"},
       {"ANTENNA: E HUBTX | - | - | NO MATCH", "ANTENNA: R HUBRX | - | - | NO MATCH"},
       {{"200001", kErrors}},
       0,
       [this](Records& r) { r = Picked("200001", {"0101", "0203", "0101"}); }},
      // One offload of three notices: the pfd records read past, each notice
      // verified on its own records.
      {"three notices, space first",
       {"100001", "100002", "200001"},
       {},
       {{"100001", kClean}, {"100002", kClean}, {"200001", kClean}},
       0},
      {"three notices, earth first",
       {"200001", "100002", "100001"},
       {},
       {{"100001", kClean}, {"100002", kClean}, {"200001", kClean}},
       0},
      // A listing that cannot be written ends the run at its open, before
      // any write to the database; so does a missing input, which leaves no
      // listing of an earlier run.
      {"VERLIST a folder", {"100001"}, {}, {}, 37, {}, {}, {}, {}, Setup::kListingIsAFolder},
      {"VERINPUT missing", {"100001"}, {}, {}, 35, {}, {}, {}, {}, Setup::kNoInput},
      {"the history store refused",
       {"100001"},
       {"- | TRANSACTION 000100001 | OUTCOME NOT RECORDED IN THE DATABASE | ERROR"},
       {{"100001", "I (no history)"}},
       3,
       {},
       RefuseHistory(),
       AllowHistory()},
      {"a NUL in the data-source name",
       {"100001"},
       {"- | TRANSACTION 000100001 | TRA ROW NOT READ: STATUS OC | ERROR"},
       {},
       3,
       {},
       {},
       {},
       {},
       Setup::kControlByteInName},
  };
  // The connection ended under the run, between two notices.
  if (Pg())
    cases.push_back({"the connection ended",
                     {"100002", "100001"},
                     {"- | TRANSACTION 000100001 | TRA ROW NOT READ: RETURN CODE 0001 | ERROR"},
                     {{"100002", "I (no history)"}},
                     3,
                     {},
                     {},
                     {},
                     [this](std::span<const char> r) {
                       if (batchrt::FieldText(r, request::kEntity) == "TRA" &&
                           batchrt::FieldText(r, request::kTransId) == "000100001")
                         Sql("DO $$ BEGIN PERFORM pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                             "WHERE datname = current_database() AND pid <> pg_backend_pid(); END $$");
                     },
                     Setup::kPlain,
                     'N'});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("DELETE FROM history WHERE oper_id = 'QXR-DVER'");
    Sql("UPDATE notice SET f_mod = 'I' WHERE ntc_id IN (100001, 200001)");
    Sql("UPDATE notice SET f_mod = NULL WHERE ntc_id = 100002");
    for (const std::string& statement : c.before) Sql(statement);
    EXPECT_EQ(Run(c), c.status);
    for (const std::string& statement : c.after) Sql(statement);
    std::vector<std::string> lines;
    for (const std::string& line : StatusLines(Listing())) lines.push_back(Groups(line));
    EXPECT_EQ(lines, c.lines) << Listing();
    for (const auto& [id, flag] : kSampleFlags) {
      const auto expected = c.outcomes.find(id);
      EXPECT_EQ(Outcome(id), expected == c.outcomes.end() ? Untouched(id) : expected->second) << id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, RunOutcome, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace verifytest
