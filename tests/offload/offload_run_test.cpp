// The offload executable against the sample notice database, on SQLite and
// PostgreSQL: the notice record file and the console of each notice kind
// byte for byte against golden files (the same files for both engines), a
// missing first notice, several notices in one run, and the round trip
// offload, convert, verify ending in "NO ERRORS" for every notice; the
// statements each notice's offload sends, counted (every row asked for once);
// the modulation records of emissions whose seq_no have gaps; runs that lose
// rows; output files that are whole or absent, also when the run is killed,
// and links planted at their names.
//
// The golden files pin what the bridge hands out today.  When the bridge
// serves more entities the records grow: rerun with QM_UPDATE_GOLDEN=1 to
// rewrite them, and read the diff before committing it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Fixture.h"
#include "NoticeDb.h"
#include "batchrt/RecordFile.h"
#include "support/RecordText.h"
#include "support/TestEnv.h"

namespace {

using schema::Engine;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

const std::string kGolden = QXR_OFFLOAD_GOLDEN;

// The readable form of records (the fixtures' notation): runs of text
// between stretches of two or more spaces, each at its position.
std::string RecordText(const std::vector<std::string>& records) {
  std::ostringstream out;
  for (const std::string& r : records) {
    out << "record " << r.size() << "\n";
    std::size_t i = 0;
    while (i < r.size()) {
      if (r[i] == ' ') {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < r.size() && !(r[end] == ' ' && (end + 1 == r.size() || r[end + 1] == ' '))) ++end;
      out << i << " \"";
      for (std::size_t k = i; k < end; ++k) {
        const unsigned char c = static_cast<unsigned char>(r[k]);
        if (c == '"' || c == '\\') out << '\\' << c;
        else if (c < 0x20 || c >= 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out << hex;
        } else out << c;
      }
      out << "\"\n";
      i = end;
    }
    out << "\n";
  }
  return out.str();
}

std::size_t Occurrences(const std::string& text, std::string_view what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
  return found;
}

class OffloadExecutable : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (!kovatest::NoticeDb::Available(GetParam())) GTEST_SKIP() << "QM_TEST_PG not set";
    FreshDatabase();
  }

  // A new sample database, also under the name of the repair tool's Compare.
  void FreshDatabase() {
    db_.reset();
    db_ = std::make_unique<kovatest::NoticeDb>(GetParam());
    fixture::Load(db_->Raw());
    // The Compare data source of the repair tool, on the same database.
    std::string ini = ReadBytes(db_->OdbcIni());
    const std::size_t at = ini.find("[KOVATEST]");
    ASSERT_NE(at, std::string::npos);
    std::string section = ini.substr(at);
    section.replace(0, 10, "[CMPVERIF]");
    WriteBytes(db_->OdbcIni(), ini + "\n" + section);
  }

  std::string File(std::string_view name) const { return folder_.File(name); }
  void Sql(const std::string& statement) { db_->Raw() << statement; }

  // Starts `program` of the build in the test's folder with the run's files
  // mapped there; the console goes to <program>.out.  `extra` settings are
  // added to the program's environment; `errors` names a file that takes its
  // standard error apart from the console.
  pid_t StartProgram(const std::string& program, const std::vector<std::string>& extra = {},
                     const std::string& errors = "") {
    std::vector<std::string> environment = {
        "ODBCINI=" + db_->OdbcIni(), std::string("QXR_LIBRARY_DIR=") + QXR_KOVA_DIR, "OFLPARAM=OFLPARAM",
        "OFLDRECS=OFLDRECS", "OFLDFLAG=OFLDFLAG", "OFLDRECX=OFLDRECX", "VERPARAM=VERPARAM",
        "VERINPUT=OFLDRECS", "VERLIST=VERLIST"};
    environment.insert(environment.end(), extra.begin(), extra.end());
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);  // after ours: ours count
    const std::string path = std::string(QXR_BIN_DIR) + "/" + program;
    const std::string console = File(program + ".out");
    const std::string apart = errors.empty() ? console : File(errors);
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int efd = errors.empty() ? fd : ::open(apart.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || efd < 0 || ::dup2(fd, 1) < 0 || ::dup2(efd, 2) < 0 || ::chdir(folder_.Path().c_str()) != 0)
        ::_exit(126);
      std::vector<char*> env;
      for (std::string& setting : environment) env.push_back(setting.data());
      env.push_back(nullptr);
      char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
      ::execve(path.c_str(), argv, env.data());
      ::_exit(127);
    }
    return child;
  }

  // Runs `program` to its end.  Returns the exit status.
  int RunProgram(const std::string& program, const std::vector<std::string>& extra = {},
                 const std::string& errors = "") {
    int status = 0;
    ::waitpid(StartProgram(program, extra, errors), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts `program`, waits until the file it writes under a name of its own
  // beside `name` holds bytes, and kills it.  False when the program ended
  // before its first records reached the file.
  bool KillWhileWriting(const std::string& program, const std::string& name) {
    const pid_t child = StartProgram(program);
    const std::string prefix = "." + name + ".";
    for (;;) {
      for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        std::error_code ignored;
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.file_size(ignored) > 0 &&
            ::kill(child, SIGKILL) == 0) {
          int status = 0;
          ::waitpid(child, &status, 0);
          return WIFSIGNALED(status);
        }
      }
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  int Offload(const std::string& parameters) {
    WriteBytes(File("OFLPARAM"), parameters);
    return RunProgram("QXRPCOFL");
  }

  // The statements with which an offload with `parameters` reads the notice
  // tables, in order, each with the values bound: SQLite's through the
  // preloaded statement log, PostgreSQL's from its own log, sent to the
  // program with its notices (the connection's own statements left out).
  std::vector<std::string> OffloadReads(const std::string& parameters) {
    WriteBytes(File("OFLPARAM"), parameters);
    const std::vector<std::string> environment = {
        "LD_PRELOAD=" + std::string(QXR_STATEMENT_LOG), "PGOPTIONS=-c log_statement=all -c client_min_messages=log"};
    EXPECT_EQ(RunProgram("QXRPCOFL", environment, "statements.log"), 0) << ReadBytes(File("QXRPCOFL.out"));
    std::vector<std::string> reads;
    std::istringstream log(ReadBytes(File("statements.log")));
    for (std::string line; std::getline(log, line);) {
      if (line.starts_with("DETAIL:  parameters: ") && !reads.empty()) reads.back() += line.substr(8);
      if (!line.starts_with("LOG:  ") || line.find(" FROM \"") == std::string::npos) continue;
      reads.push_back(line.substr(line.find(": ", 6) + 2));
    }
    return reads;
  }

  std::vector<std::string> Records() const {
    return testsupport::ReadRecords(File("OFLDRECS"), batchrt::Organisation::kRecordSequential, 824);
  }

  // Compares `actual` with the golden file `name`, or rewrites it.
  void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = kGolden + "/" + name;
    if (std::getenv("QM_UPDATE_GOLDEN") != nullptr) {
      WriteBytes(path, actual);
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " missing: run with QM_UPDATE_GOLDEN=1";
    EXPECT_EQ(actual, ReadBytes(path)) << "differs from " << path
                                       << " (after a bridge change: QM_UPDATE_GOLDEN=1, then read the diff)";
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<kovatest::NoticeDb> db_;
};

TEST_P(OffloadExecutable, EachNoticeKindMatchesItsGoldenFiles) {
  struct Case {
    const char* name;
    const char* parameters;
  };
  const Case cases[] = {
      {"geo", "KOVATEST\n100001\n"},
      {"nongeo", "KOVATEST\n100002\n"},
      {"earth", "CMPVERIF\n200001\n"},
      // A missing notice between others, a new id and a receipt date, merging
      // (associated earth stations take the group id above them).
      {"several", "KOVATEST\n100002\n424242\n200001   7777777772026-04-01\n100001                      F\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Offload(c.parameters), 0) << ReadBytes(File("QXRPCOFL.out"));
    ExpectGolden(std::string(c.name) + ".records", RecordText(Records()));
    ExpectGolden(std::string(c.name) + ".console", ReadBytes(File("QXRPCOFL.out")));
    EXPECT_TRUE(std::filesystem::exists(File("OFLDFLAG")));
  }
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A notice's offload asks for each row its records come from once, and for
// each list once: counted in statements the run sends, not timed.  The run
// begins with the driver's opening request, which reads the first notice's
// transaction (its notice and pub_ssn rows) before the extractor does.
TEST_P(OffloadExecutable, ANoticesOffloadReadsEachRowOnce) {
  constexpr std::size_t kOpening = 2;
  struct Case {
    const char* id;
    std::size_t reads;
    const char* why;
  };
  const Case cases[] = {
      {"100001", 46,
       "notice, pub_ssn 2; the history rows 1; geo 1; the orbit list (empty) 1; the beam list and its pattern 2; the "
       "group rows of each of 2 beams 2; for each of 3 groups its srv_cls, srv_area, gpub, fdg_ref, provn, emiss, "
       "s_as_stn, e_as_stn and assgn rows 27; for each of 2 associated earth stations its e_srvcls rows 2 and their "
       "pattern 1; the modulation row of each of 4 emissions 4; the strap rows 1; the ngma rows 1; c_pfd 1"},
      {"100002", 23,
       "notice, pub_ssn 2; the history rows 1; non_geo 1; the orbit list 1; the phases of each of 2 orbits 2; the "
       "beam list and its pattern 2; the group rows 1; the group's 9 as above 9; the modulation row of its emission "
       "1; the strap, ngma and c_pfd lists (empty) 3"},
      {"200001", 23,
       "notice, pub_ssn 2; the history rows 1; e_stn 1; hor_elev 1 (e_ant_elev is no table); the antenna list and "
       "its pattern 2; the group rows of each of 2 antennas 2; for each of 2 groups its srv_cls, srv_area, gpub, "
       "fdg_ref, provn, emiss and assgn rows 14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::vector<std::string> reads = OffloadReads(std::string("CMPVERIF\n") + c.id + "\n");
    ASSERT_GE(reads.size(), kOpening) << ReadBytes(File("statements.log"));
    const std::vector<std::string> notice(reads.begin() + kOpening, reads.end());
    EXPECT_EQ(notice.size(), c.reads) << c.why << "\n" << Lines(notice);
    const std::set<std::string> distinct(notice.begin(), notice.end());
    EXPECT_EQ(distinct.size(), notice.size()) << "a statement ran twice:\n" << Lines(notice);
  }

  // Each notice's read starts with nothing kept from an earlier one: the
  // first notice read again asks for every row again, as the first time,
  // and writes what it wrote the first time.
  const std::vector<std::string> reads = OffloadReads("CMPVERIF\n100001\n100002\n100001\n");
  EXPECT_EQ(reads.size(), kOpening + 46 + 23 + 46) << Lines(reads);
  const std::vector<std::string> records = Records();
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].starts_with("0101")) starts.push_back(i);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(records.begin(), records.begin() + starts[1]),
            std::vector<std::string>(records.begin() + starts[2], records.end()));
}

TEST_P(OffloadExecutable, RunThatCannotStartSaysWhyAndLeavesNoCompletionFile) {
  struct Case {
    const char* parameters;
    const char* line;
  };
  const Case cases[] = {
      {"KOVATEST\n424242\n100001\n", " ** TRANS. NO.:000424242 NOT FOUND IN DATABASE : KOVATEST"},
      {"NOSUCHDB\n100001\n", " ** DATA SOURCE NOSUCHDB CANNOT BE OPENED (UNKNOWN OR UNREACHABLE) ; KOVA ERROR = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    ASSERT_EQ(Offload("KOVATEST\n100001\n"), 0);
    ASSERT_TRUE(std::filesystem::exists(File("OFLDFLAG")));
    EXPECT_NE(Offload(c.parameters), 0);
    EXPECT_FALSE(std::filesystem::exists(File("OFLDFLAG")));
    const std::string console = ReadBytes(File("QXRPCOFL.out"));
    EXPECT_NE(console.find(c.line), std::string::npos) << console;
    EXPECT_EQ(console.find("QXRPCOFX"), std::string::npos);
  }
  EXPECT_EQ(ReadBytes(File("QXRPCOFL.out")).find("NOT FOUND IN DATABASE"), std::string::npos);
}

// Emissions numbered 1 and 5 (or 10001, whose last four digits are the
// first emission's) in one group, each with its modulation row, and a
// modulation row under the number 2 that no emission has: each emission's
// 0118 record is its own row, and the file still verifies without errors.
TEST_P(OffloadExecutable, ModulationRecordsFollowTheirEmissionsWhoseNumbersHaveGaps) {
  for (const char* seqNo : {"5", "10001"}) {
    SCOPED_TRACE(seqNo);
    FreshDatabase();
    const std::string seq(seqNo);
    Sql("UPDATE emiss SET seq_no = " + seq + " WHERE grp_id = 1001 AND seq_no = 2");
    Sql("INSERT INTO mod_char (grp_id, seq_emiss, i_mod_typ, bit_rate, ampl_mod) VALUES (1001, " + seq +
        ", 7, 5555, 'Y')");
    Sql("INSERT INTO mod_char (grp_id, seq_emiss, i_mod_typ, bit_rate, ampl_mod) VALUES (1001, 2, 9, 2222, 'N')");
    ASSERT_EQ(Offload("KOVATEST\n100001\n"), 0) << ReadBytes(File("QXRPCOFL.out"));
    // Each 0118 record right after its 0110 record: i_mod_typ, bit_rate and
    // ampl_mod of its row.
    std::vector<std::string> emissions;
    for (const std::string& r : Records()) {
      if (r.substr(0, 4) == "0110") emissions.push_back(r.substr(4, 9));
      if (r.substr(0, 4) == "0118") emissions.push_back(r.substr(4, 4) + "/" + r.substr(60, 4) + "/" + r.substr(70, 1));
    }
    EXPECT_EQ(emissions, (std::vector<std::string>{"36M0G7W  ", "0002/5000/N", "27M0F8W  ", "0007/5555/Y",
                                                   "72M0G7W  ", "0001/0000/N", "36M0G7W  "}));
    const std::string console = ReadBytes(File("QXRPCOFL.out"));
    EXPECT_NE(console.find("NUMBER OF QX-S-MODCHAR    = 000003"), std::string::npos) << console;
    // Only the emission of group 1003 has no modulation row.
    EXPECT_EQ(Occurrences(console, "NO S-MODCHAR"), 1u) << console;

    ASSERT_EQ(RunProgram("QXRPCNVX"), 0) << ReadBytes(File("QXRPCNVX.out"));
    EXPECT_NE(ReadBytes(File("QXRPCNVX.out")).find("NUMBER OF QX-S-MOD-CHAR   = 000003"), std::string::npos);
    WriteBytes(File("VERPARAM"), "KOVATEST000100001GY\n");
    ASSERT_EQ(RunProgram("QXRPCVER"), 0) << ReadBytes(File("QXRPCVER.out"));
    const std::string listing = ReadBytes(File("VERLIST"));
    EXPECT_NE(listing.find("NO ERRORS"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("NO MATCH"), std::string::npos) << listing;
    EXPECT_EQ(ReadBytes(File("QXRPCVER.out")).find("RECORD CODE 0118"), std::string::npos);
  }
}

// Rows that cannot be retrieved: a beam whose pattern names no ant_type row
// (both beams and all under them are lost) and a group of 61 emissions.  The
// walk goes on, but the run ends with the number of failed retrievals, no
// completion file and a non-zero status, also after a good run.
TEST_P(OffloadExecutable, RunThatLostRowsCountsThemAndLeavesNoCompletionFile) {
  struct Case {
    const char* name;
    std::vector<std::string> statements;
    const char* message;
  };
  std::vector<std::string> emissions = {"DELETE FROM mod_char WHERE grp_id = 1002",
                                        "DELETE FROM emiss WHERE grp_id = 1002"};
  for (int n = 1; n <= 61; ++n)
    emissions.push_back("INSERT INTO emiss (grp_id, seq_no, design_emi, f_emi_type) VALUES (1002, " +
                        std::to_string(n) + ", '36M0G7W', 'A')");
  const Case cases[] = {
      {"61 emissions", emissions, " * NO S-EMISS FOR TRANS: 000100001 ; BEAM: TDOWN ; GROUP: 000001002 ; ERROR: Y "},
      {"dangling pattern", {"UPDATE s_beam SET pattern_id = 999 WHERE ntc_id = 100001 AND beam_name = 'UP1'"},
       " * NO S-BEAM FOR TRANS: 000100001 ; ERROR: Y "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDatabase();
    ASSERT_EQ(Offload("KOVATEST\n100001\n"), 0);
    ASSERT_TRUE(std::filesystem::exists(File("OFLDFLAG")));
    for (const std::string& statement : c.statements) Sql(statement);
    EXPECT_EQ(Offload("KOVATEST\n100001\n"), 3);
    EXPECT_FALSE(std::filesystem::exists(File("OFLDFLAG")));
    const std::string console = ReadBytes(File("QXRPCOFL.out"));
    EXPECT_NE(console.find(std::string(c.message) + "\n"), std::string::npos) << console;
    // The walk went on with the straps; the count is the last line.
    EXPECT_NE(console.find("NUMBER OF QX-S-STRAP      = 000002"), std::string::npos) << console;
    const std::string last = " ** FAILED RETRIEVALS = 000001 ; ROWS NOT OFFLOADED, NO OFLDFLAG WRITTEN **\n";
    EXPECT_EQ(console.substr(console.size() - std::min(console.size(), last.size())), last) << console;
  }
}

// Links planted at the names of the output files: each file takes the
// link's place, and what the link points to (or would point to) is not
// touched.
TEST_P(OffloadExecutable, LinksAtTheOutputNamesAreReplacedNotWrittenThrough) {
  WriteBytes(File("precious"), "keep me\n");
  std::filesystem::create_symlink(File("precious"), File("OFLDRECS"));
  std::filesystem::create_symlink(File("nowhere"), File("OFLDRECX"));
  std::filesystem::create_symlink(File("precious"), File("OFLDFLAG"));
  ASSERT_EQ(Offload("KOVATEST\n100002\n"), 0) << ReadBytes(File("QXRPCOFL.out"));
  ASSERT_EQ(RunProgram("QXRPCNVX"), 0) << ReadBytes(File("QXRPCNVX.out"));
  EXPECT_EQ(ReadBytes(File("precious")), "keep me\n");
  EXPECT_FALSE(std::filesystem::exists(File("nowhere")));
  for (const char* name : {"OFLDRECS", "OFLDRECX", "OFLDFLAG"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File(name))));
  }
  EXPECT_FALSE(Records().empty());
  EXPECT_NE(ReadBytes(File("OFLDRECX")).find("QM-LEOSAT"), std::string::npos);
}

// A large database (a notice with 1,000 history rows, listed 250 times in
// one parameter file: some 260,000 records): killed after its first records
// reached the disk, the offload leaves the notice record file of the run
// before it.  The converter, killed on a file of 200,000 records, leaves no
// converted file at all.
TEST_P(OffloadExecutable, KilledRunsLeaveTheirOutputWholeOrAbsent) {
  {
    soci::session& sql = db_->Raw();
    soci::transaction writing(sql);
    for (int seq = 4; seq <= 1000; ++seq)
      sql << "INSERT INTO history (ntc_id, seq_no, oper_id, d_hist, st_cur, hist_text) "
             "VALUES (100001, :seq, 'QMGEN', '2026-03-04', '02', 'GENERATED HISTORY ROW')",
          soci::use(seq);
    writing.commit();
  }
  auto listed = [](int times) {
    std::string parameters = "KOVATEST\n";
    for (int i = 0; i < times; ++i) parameters += "100001\n";
    return parameters;
  };
  ASSERT_EQ(Offload(listed(20)), 0) << ReadBytes(File("QXRPCOFL.out"));
  const std::string before = ReadBytes(File("OFLDRECS"));
  WriteBytes(File("OFLPARAM"), listed(250));
  ASSERT_TRUE(KillWhileWriting("QXRPCOFL", "OFLDRECS")) << ReadBytes(File("QXRPCOFL.out"));
  EXPECT_TRUE(ReadBytes(File("OFLDRECS")) == before);
  EXPECT_FALSE(std::filesystem::exists(File("OFLDFLAG")));

  std::string large;
  for (int i = 0; i < 10; ++i) large += before;
  ASSERT_GT(large.size(), 10'000'000u);
  WriteBytes(File("OFLDRECS"), large);
  ASSERT_TRUE(KillWhileWriting("QXRPCNVX", "OFLDRECX")) << ReadBytes(File("QXRPCNVX.out"));
  EXPECT_FALSE(std::filesystem::exists(File("OFLDRECX")));
}

// An offload of 250 notices with a writer storing beside it the whole time:
// every store goes through (a notice is read in one transaction, so a writer
// waits one notice at most), and every notice listed again is offloaded as
// it was the first time.
TEST_P(OffloadExecutable, AWriterBesideTheOffloadStoresWhileEachNoticeIsReadWhole) {
  soci::session& sql = db_->Raw();
  if (GetParam() == Engine::SQLite) sql << "PRAGMA busy_timeout = 30000";  // as every writer of the system waits
  const char* notices[] = {"100001", "100002", "200001"};
  std::string parameters = "KOVATEST\n";
  for (int i = 0; i < 250; ++i) parameters += std::string(notices[i % 3]) + "\n";
  WriteBytes(File("OFLPARAM"), parameters);
  const pid_t offload = StartProgram("QXRPCOFL");
  int stores = 0, status = 0;
  while (::waitpid(offload, &status, WNOHANG) == 0) {
    const int id = 800000 + stores;
    sql << "INSERT INTO notice (ntc_id) VALUES (:id)", soci::use(id);
    ++stores;
    ::usleep(2000);  // a writer that also does other work, not one that never lets go
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(File("QXRPCOFL.out"));
  EXPECT_TRUE(std::filesystem::exists(File("OFLDFLAG")));
  EXPECT_GT(stores, 0);
  int stored = 0;
  sql << "SELECT COUNT(*) FROM notice WHERE ntc_id >= 800000", soci::into(stored);
  EXPECT_EQ(stored, stores);

  const std::vector<std::string> records = Records();
  std::vector<std::vector<std::string>> offloaded;
  for (const std::string& r : records) {
    if (r.starts_with("0101")) offloaded.emplace_back();
    ASSERT_FALSE(offloaded.empty());
    offloaded.back().push_back(r);
  }
  ASSERT_EQ(offloaded.size(), 250u);
  for (std::size_t i = 3; i < offloaded.size(); ++i) EXPECT_EQ(offloaded[i], offloaded[i % 3]) << "entry " << i + 1;
}

TEST_P(OffloadExecutable, OffloadConvertAndVerifyFindNoErrors) {
  // The geostationary notice comes last: its pfd record ("0106") ends the
  // verification run, as the first record code outside the dispatch list does.
  ASSERT_EQ(Offload("KOVATEST\n100002\n200001\n100001\n"), 0) << ReadBytes(File("QXRPCOFL.out"));
  ASSERT_EQ(RunProgram("QXRPCNVX"), 0) << ReadBytes(File("QXRPCNVX.out"));
  EXPECT_EQ(ReadBytes(File("QXRPCNVX.out")).find("RECORD ID UNKNOWN"), std::string::npos);
  WriteBytes(File("VERPARAM"), "KOVATEST000100001GY\n");
  ASSERT_EQ(RunProgram("QXRPCVER"), 0) << ReadBytes(File("QXRPCVER.out"));
  const std::string listing = ReadBytes(File("VERLIST"));
  // Every record of the three notices, earth-station records included, is
  // compared and finds its row unchanged.
  EXPECT_EQ(Occurrences(listing, "NO ERRORS"), 3u) << listing;
  EXPECT_EQ(listing.find("NO MATCH"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("ERROR   "), std::string::npos) << listing;
  EXPECT_EQ(ReadBytes(File("QXRPCVER.out")).find("IS NOT VERIFIED"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, OffloadExecutable, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
