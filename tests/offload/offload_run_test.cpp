// The offload executable against the sample notice database, on SQLite and
// PostgreSQL: the notice record file and the console of each notice kind
// byte for byte against golden files (the same files for both engines), a
// missing first notice, several notices in one run, the round trip offload,
// convert, verify ending in "NO ERRORS" for every notice, and the statements
// each notice's offload sends, counted (every row asked for once).
//
// The golden files pin what the bridge hands out today.  When the bridge
// serves more entities the records grow: rerun with QM_UPDATE_GOLDEN=1 to
// rewrite them, and read the diff before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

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

class OffloadExecutable : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (!kovatest::NoticeDb::Available(GetParam())) GTEST_SKIP() << "QM_TEST_PG not set";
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

  // Runs `program` of the build in the test's folder with the run's files
  // mapped there; the console goes to <program>.out.  Returns the exit status.
  // `environment` is added to the program's; `errors` names a file that
  // takes its standard error apart from the console.
  int RunProgram(const std::string& program, const std::string& environment = "", const std::string& errors = "") {
    const std::string command =
        "cd '" + folder_.Path() + "' && ODBCINI='" + db_->OdbcIni() + "' QXR_LIBRARY_DIR='" + QXR_KOVA_DIR +
        "' OFLPARAM=OFLPARAM OFLDRECS=OFLDRECS OFLDFLAG=OFLDFLAG OFLDRECX=OFLDRECX VERPARAM=VERPARAM "
        "VERINPUT=OFLDRECS VERLIST=VERLIST " + environment + " '" + std::string(QXR_BIN_DIR) + "/" + program +
        "' > " + program + ".out 2>&1" + (errors.empty() ? "" : " 2>" + errors);
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const std::string environment = "LD_PRELOAD='" + std::string(QXR_STATEMENT_LOG) +
                                    "' PGOPTIONS='-c log_statement=all -c client_min_messages=log'";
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
      {"100001", 51,
       "notice, pub_ssn 2; the history key list and 3 rows 4; geo 1; the orbit list (empty) 1; the beam list and its "
       "pattern 2; the group key list of each of 2 beams 2; for each of 3 groups its grp, srv_cls, srv_area, gpub, "
       "fdg_ref, provn, emiss, s_as_stn, e_as_stn and assgn rows 30; for each of 2 associated earth stations its "
       "e_srvcls rows 2 and their pattern 1; the strap key list and 2 rows 3; the ngma key list and 1 row 2; c_pfd 1"},
      {"100002", 24,
       "notice, pub_ssn 2; the history key list and 1 row 2; non_geo 1; the orbit list 1; the phases of each of 2 "
       "orbits 2; the beam list and its pattern 2; the group key list 1; the group's 10 as above 10; the strap, "
       "ngma and c_pfd lists (empty) 3"},
      {"200001", 27,
       "notice, pub_ssn 2; the history key list and 2 rows 3; e_stn 1; hor_elev 1 (e_ant_elev is no table); the "
       "antenna list and its pattern 2; the group key list of each of 2 antennas 2; for each of 2 groups its grp, "
       "srv_cls, srv_area, gpub, fdg_ref, provn, emiss and assgn rows 16"},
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

  // A transaction for another notice makes what is kept for the notice read
  // anew (the beam and group lists, the orbit-data, pattern and group rows),
  // and the first notice again writes what it wrote the first time.  Lists
  // kept by notice or group that 100002 asked for and found empty still hold
  // the first notice's: its associated space stations of group 1001, its
  // strap and noise-gamma lists with the noise-gamma row handed out last, its
  // pfd rows (5 reads fewer).
  const std::vector<std::string> reads = OffloadReads("CMPVERIF\n100001\n100002\n100001\n");
  EXPECT_EQ(reads.size(), kOpening + 51 + 24 + 46) << Lines(reads);
  const std::vector<std::string> records = Records();
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].starts_with("0101")) starts.push_back(i);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(records.begin(), records.begin() + starts[1]),
            std::vector<std::string>(records.begin() + starts[2], records.end()));
}

TEST_P(OffloadExecutable, MissingFirstNoticeEndsTheRunWithoutTheCompletionFile) {
  const int status = Offload("KOVATEST\n424242\n100001\n");
  EXPECT_NE(status, 0);
  EXPECT_FALSE(std::filesystem::exists(File("OFLDFLAG")));
  const std::string console = ReadBytes(File("QXRPCOFL.out"));
  EXPECT_NE(console.find(" ** TRANS. NO.:000424242 NOT FOUND IN DATABASE : KOVATEST"), std::string::npos);
  EXPECT_EQ(console.find("QXRPCOFX"), std::string::npos);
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
  std::size_t found = 0;
  for (std::size_t at = listing.find("NO ERRORS"); at != std::string::npos; at = listing.find("NO ERRORS", at + 1))
    ++found;
  // Every record of the three notices, earth-station records included, is
  // compared and finds its row unchanged.
  EXPECT_EQ(found, 3u) << listing;
  EXPECT_EQ(listing.find("NO MATCH"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("ERROR   "), std::string::npos) << listing;
  EXPECT_EQ(ReadBytes(File("QXRPCVER.out")).find("IS NOT VERIFIED"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, OffloadExecutable, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
