// What the bridge keeps of a notice's rows belongs to that notice, its
// entity and one read of it, on both engines: the beam list is not the
// antenna list, a close empties everything, a NULL frequency is shown as
// zeros; and on PostgreSQL a notice read in one read transaction sees no
// commit made beside it.
#include <string>

#include "EngineRun.h"
#include "batchrt/Programs.h"
#include "bridge/Bridge.h"

namespace bridgetest {
namespace {

class NoticeReads : public EngineRun {
 protected:
  // The caller's read transaction on the run's connection.
  void Unit(char action) {
    Request u = Connected("TRA", "000100001");
    batchrt::Call(bridge::kWriteUnitProgram, {u.Bytes(), std::span<char>(&action, 1)});
    ASSERT_TRUE(bridge::HandedOut(u.Bytes())) << u.Get(request::kReturnCodeShown) << u.Get(request::kStatus);
  }
};

// A space notice has beams and no antennas, an earth notice antennas and no
// beams, whichever of the two lists was asked for first.
TEST_P(NoticeReads, TheBeamAndAntennaListsAreApart) {
  struct Case {
    const char* notice;
    const char* first;
    const char* second;
  };
  const Case cases[] = {{"000100001", "SBM", "EAN"}, {"000200001", "EAN", "SBM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    Request first = Connected(c.first, c.notice);
    ASSERT_EQ(Ask(first), "0000,  ");
    Request second = Connected(c.second, c.notice);
    EXPECT_EQ(Ask(second), "0307,Y ");
    EXPECT_EQ(second.Get({"record", 26, 30}), std::string(30, ' '));
  }
}

// After a close no row kept from before it is handed out: not to a request
// that still names the connection, nor to one that opens again, which reads
// the notice as it stands.
TEST_P(NoticeReads, ACloseEmptiesWhatTheBridgeHolds) {
  Request beams = Connected("SBM", "000100001");
  ASSERT_EQ(Ask(beams), "0000,  ");
  ASSERT_EQ(beams.Get(request::kSbmContinuation), "EDOWN1   ");
  Request close = Connected("TRA", "000100001");
  close.Set(request::kConnState, "T");
  Ask(close);
  Sql("DELETE FROM s_beam WHERE ntc_id = 100001 AND beam_name = 'UP1'");
  // The second beam was held whole, with its pattern; the closed connection
  // serves nothing.
  EXPECT_NE(Ask(beams, 'N'), "0000,  ");
  // The open empties the key area: the walk starts again, and the beam
  // deleted meanwhile is not among its rows.
  beams.Set(request::kConnState, " ");
  ASSERT_EQ(Ask(beams, 'N'), "0000,  ");
  EXPECT_EQ(beams.Get(request::kSbmContinuation), "EDOWN1   ");
  EXPECT_EQ(Ask(beams, 'N'), "0307,Y ");
  EXPECT_EQ(beams.Get(request::kConnState), "R");
}

// A NULL frequency of a strap (0104) or an assignment (0109, 0209) is shown
// as zeros, never as the digits of the library's NULL marker.
TEST_P(NoticeReads, ANullFrequencyIsShownAsZeros) {
  Sql("UPDATE strap SET freq_up = NULL, freq_dn = NULL WHERE ntc_id = 100001 AND strp_id = 1");
  Sql("UPDATE assgn SET freq_assgn = NULL WHERE grp_id IN (1001, 2001) AND seq_no = 1");
  struct Case {
    const char* entity;
    const char* notice;
    Field parent;
    const char* group;
    std::size_t at[2];
  };
  const Case cases[] = {
      {"SSS", "000100001", {}, "", {14, 44}},
      {"SAS", "000100001", request::kSgrContinuation, "000001001", {11, 11}},
      {"EAS", "000200001", request::kEgrContinuation, "000002001", {11, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entity);
    Request r = Connected(c.entity, c.notice);
    if (c.parent.width != 0) r.Set(c.parent, c.group);
    ASSERT_EQ(Ask(r), "0000,  ");
    for (std::size_t at : c.at) EXPECT_EQ(r.Get({"frequency", 26 + at, 10}), "0000000000") << at;
  }
}

// Two reads of one notice in one read transaction see the same state,
// whatever another connection commits between them; the next transaction
// sees the commit.  (On SQLite the writer cannot commit beside the reader:
// the offload's tests show it waiting.)
TEST_P(NoticeReads, ANoticeReadInOneTransactionSeesNoCommitBesideIt) {
  if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "a SQLite writer waits for the reader";
  const auto reference = [&]() {
    Request t = Connected("TRA", "000100001");
    EXPECT_EQ(Ask(t), "0000,  ");
    return t.Get({"adm_ref_id", 26, 20});
  };
  Unit(bridge::kUnitBegin);
  const std::string before = reference();
  Sql("UPDATE notice SET adm_ref_id = 'QM-CHANGED' WHERE ntc_id = 100001");
  EXPECT_EQ(reference(), before);
  Unit(bridge::kUnitCommit);
  EXPECT_EQ(reference(), "QM-CHANGED          ");
}

INSTANTIATE_TEST_SUITE_P(Engines, NoticeReads, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace bridgetest
