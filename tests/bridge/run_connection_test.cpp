// What a run holds of its database: one connection whatever its requests
// ask, opened only on a data-source name taken whole (no control byte, the
// capture sources known whatever the case of their names); and what a
// modify refuses to write: a number of the transaction record that is not
// one.

#include <filesystem>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "bridge/TransactionRecord.h"

namespace bridgetest {
namespace {

class RunConnection : public EngineRun {
 protected:
  // The connections open on the test's database: the server's backends of
  // it (PostgreSQL), the process's descriptors of its file (SQLite).  The
  // test's own SQL session is one of them.
  int Connections() {
    if (GetParam() == Engine::PostgreSQL) {
      int n = 0;
      db_->Raw() << "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()", soci::into(n);
      return n;
    }
    int n = 0;
    const std::filesystem::path file = std::filesystem::canonical(db_->File());
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), ec);
      if (!ec && target == file) ++n;
    }
    return n;
  }
  std::string Notice(int ntcId) {
    std::vector<std::string> rows =
        kovatest::RowsAsText(db_->Raw(), "SELECT * FROM notice WHERE ntc_id = " + std::to_string(ntcId),
                             kovatest::RealText::Shortest);
    return rows.empty() ? std::string() : rows.front();
  }
};

TEST_P(RunConnection, RequestsThatOpenAgainKeepOneConnection) {
  const int before = Connections();
  for (int i = 0; i < 50; ++i) {
    Request r = Connected("TRA", "000100001");
    r.Set(request::kConnState, i % 2 == 0 ? " " : "X");
    ASSERT_EQ(Ask(r, 'N'), "0000,  ");
    ASSERT_EQ(r.Get(request::kConnState), "R");
  }
  EXPECT_EQ(Connections(), before);
  // The connection the last open made serves the run.
  Request again = Connected("SST", "000100001");
  EXPECT_EQ(Ask(again, 'N'), "0000,  ");
}

TEST_P(RunConnection, ADataSourceNameWithAControlByteOpensNothing) {
  AddAlias("SAMPLE");
  for (const std::string& name : {std::string("SAMPLE\0X", 8), std::string("SAMPLE\tX"), std::string("SAMP\nLE")}) {
    Request r = RequestFor('R', "TRA");
    r.Set(request::kTransId, "000100001");
    r.Set(request::kDbName, name);
    EXPECT_EQ(Ask(r, 'N').substr(4), ",OC");
    EXPECT_EQ(r.Get(request::kConnState), " ");
  }
  Request plain = RequestFor('R', "TRA");
  plain.Set(request::kTransId, "000100001");
  plain.Set(request::kDbName, "SAMPLE");
  EXPECT_EQ(Ask(plain, 'N'), "0000,  ");
}

TEST_P(RunConnection, TheCaptureSourcesAreKnownWhateverTheCaseOfTheirNames) {
  AddAlias("QXRP-ING");
  AddAlias("QXRD-ING");
  for (const char* name : {"QXRP-ING", "qxrp-ing", "Qxrd-Ing"}) {
    Request r = RequestFor('R', "TRA");
    r.Set(request::kTransId, "000100001");
    r.Set(request::kMergeOption, "F");
    r.Set(request::kDbName, name);
    Ask(r, 'N');
    EXPECT_EQ(r.Get(request::kConnState), "R") << name;
    EXPECT_EQ(r.Get(request::kTransId), "200100001") << name;
  }
}

TEST_P(RunConnection, AModifyWithANumberThatIsNotOneWritesNothing) {
  // An updatable connection in place of the read-only one.
  Request tra = Connected("TRA", "000100001", {{request::kOperation, "O"}, {request::kConnState, " "}});
  ASSERT_EQ(Ask(tra, 'N'), "0000,  ");
  const std::string stored = Notice(100001);
  struct Case {
    Field field;
    Field indicator;
    const char* value;
  } cases[] = {
      {bridge::tra::kSplNtcId, bridge::tra::kSplNtcIdIndicator, "ABCDEFGHI"},
      {bridge::tra::kTgtNtcId, bridge::tra::kTgtNtcIdIndicator, "12345678-"},
      {bridge::tra::kPelNo, {}, "28 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.name);
    Request m = tra;
    m.Set(request::kOperation, "M");
    batchrt::MoveText(m.Bytes().subspan(request::kData.offset), c.field, c.value);
    if (c.indicator.width != 0) batchrt::MoveText(m.Bytes().subspan(request::kData.offset), c.indicator, "V");
    EXPECT_EQ(Ask(m), "0000,CR");
    EXPECT_EQ(m.Get(request::kReturnCode).substr(0, 8), "00000000");
    EXPECT_EQ(Notice(100001), stored);
  }
  // The record as it was handed out writes.
  Request m = tra;
  m.Set(request::kOperation, "M");
  EXPECT_EQ(Ask(m), "0000,  ");
}

INSTANTIATE_TEST_SUITE_P(Engines, RunConnection, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace bridgetest
