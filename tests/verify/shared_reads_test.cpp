// The verification's reads share one library transaction, ended before each
// of its writes, on SQLite and PostgreSQL: told by the database's locks, not
// by time.  A test connection beside the run looks at the locks before each
// request the run sends: at every write (the header mark, the begin of the
// outcome's unit) the run holds no lock, so that a writer waiting beside it
// gets the database there; between its reads it holds its read locks, so
// that the reads are one transaction.
#include <set>

#include "Fixture.h"
#include "VerifyFixture.h"
#include "batchrt/Layout.h"
#include "batchrt/Programs.h"
#include "bridge/Bridge.h"
#include "bridge/RequestRecord.h"

namespace verifytest {
namespace {

using schema::Engine;
namespace request = bridge::request;

class SharedReads : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    if (IsSkipped()) return;
    for (const auto& [id, notice] : LoadAndOffloadSamples()) records_.insert(records_.end(), notice.begin(), notice.end());
    // The test's connection never waits: a lock it cannot have is an answer.
    if (GetParam() == Engine::SQLite) Sql("PRAGMA busy_timeout = 0");
  }
  void TearDown() override {
    bridge::RegisterBridgePrograms();
    VerifyTest::TearDown();
  }

  // Whether the run holds a lock that keeps a writer waiting: on SQLite one
  // that refuses this connection the whole file, on PostgreSQL a lock on a
  // table.
  bool RunHoldsALock() {
    if (GetParam() == Engine::SQLite) {
      try {
        Sql("BEGIN EXCLUSIVE");
      } catch (const std::exception&) {
        return true;
      }
      Sql("COMMIT");
      return false;
    }
    return Rows("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                "WHERE a.datname = current_database() AND l.pid <> pg_backend_pid() AND l.locktype = 'relation'")
               .at(0) != "0";
  }

  std::vector<std::string> records_;
};

TEST_P(SharedReads, TheReadsAreOneTransactionEndedBeforeEachWrite) {
  // What the run sends, with the lock state just before it: "M" and "S"
  // writes, "B", "C" and "R" unit actions, "O" retrievals.
  std::vector<std::string> sent;
  bool inUnit = false;
  std::size_t readsInUnit = 0, heldBetweenReads = 0;
  batchrt::RegisterProgram("QXRBKOVA", [&](batchrt::Parameters p) {
    const std::string operation(batchrt::FieldText(p[0], request::kOperation));
    const bool close = batchrt::FieldText(p[0], request::kConnState) == "T";
    if (!close) {
      const bool held = RunHoldsALock();
      // The outcome's unit sends its modify right after its begin; any
      // other write (the header mark) finds the database free.
      const bool outcomeWrite = inUnit && readsInUnit == 0;
      if ((operation == "M" || operation == "S") && !outcomeWrite) EXPECT_FALSE(held) << "write " << sent.size();
      if (operation == "O" && inUnit && readsInUnit++ > 0 && held) ++heldBetweenReads;
      sent.push_back(operation + (held ? " held" : " free"));
    }
    return bridge::QXRBKOVA(p);
  });
  batchrt::RegisterProgram(bridge::kWriteUnitProgram, [&](batchrt::Parameters p) {
    const char action = p[1][0];
    // A unit begins on a free database: the reads' transaction has ended
    // before the outcome's unit, and one unit never begins inside another.
    if (action == bridge::kUnitBegin) {
      EXPECT_FALSE(inUnit);
      EXPECT_FALSE(RunHoldsALock()) << "unit begin " << sent.size();
    }
    sent.push_back(std::string(1, action));
    inUnit = action == bridge::kUnitBegin;
    readsInUnit = 0;
    return bridge::QXRBKTRN(p);
  });
  EXPECT_EQ(Verify(Param(), records_), 0);
  // Each notice as without the shared reads: clean, its outcome stored.
  EXPECT_EQ(StatusLines(Listing()), std::vector<std::string>{}) << Listing();
  for (const char* id : {"100001", "100002", "200001"})
    EXPECT_EQ(Outcome(id).substr(0, 11), "- NO ERRORS") << id;
  // The reads were shared: the run held its read locks between reads, and
  // every read unit was ended (committed) before the next began.
  EXPECT_GT(heldBetweenReads, 20u);
  std::size_t begins = 0, ends = 0;
  for (const std::string& s : sent) {
    begins += s == "B";
    ends += s == "C" || s == "R";
  }
  EXPECT_EQ(begins, ends);
  // Three notices: each with a read unit after its header mark and its
  // outcome's unit; the second and third also read their transaction row in
  // a unit of its own, after the outcome before them.
  EXPECT_EQ(begins, 3u + 2u + 3u);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedReads, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace verifytest
