// The offload executable against the sample notice database, on SQLite and
// PostgreSQL: the notice record file and the console of each notice kind
// byte for byte against golden files (the same files for both engines), a
// missing first notice, several notices in one run, and the round trip
// offload, convert, verify ending in "NO ERRORS" for every notice.
//
// The golden files pin what the bridge hands out today.  When the bridge
// serves more entities the records grow: rerun with QM_UPDATE_GOLDEN=1 to
// rewrite them, and read the diff before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  int RunProgram(const std::string& program) {
    const std::string command =
        "cd '" + folder_.Path() + "' && ODBCINI='" + db_->OdbcIni() + "' QXR_LIBRARY_DIR='" + QXR_KOVA_DIR +
        "' OFLPARAM=OFLPARAM OFLDRECS=OFLDRECS OFLDFLAG=OFLDFLAG OFLDRECX=OFLDRECX VERPARAM=VERPARAM "
        "VERINPUT=OFLDRECS VERLIST=VERLIST '" + std::string(QXR_BIN_DIR) + "/" + program + "' > " + program +
        ".out 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Offload(const std::string& parameters) {
    WriteBytes(File("OFLPARAM"), parameters);
    return RunProgram("QXRPCOFL");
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
