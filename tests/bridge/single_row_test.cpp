// Call mode "S" of the beams, antennas and groups for a notice or beam whose
// list the bridge does not hold: the one row named in the data area is
// handed out beside the held list, which a later walk finds as it was; a
// key of spaces or a group id that is not digits names no row.
#include <string>
#include <vector>

#include "EngineRun.h"

namespace bridgetest {
namespace {

const Field kData{"data", 26, 9};

struct Walk {
  const char* entity;
  const char* notice;
  Field parent;  // the beam of a group walk (width 0: none)
  const char* parentKey;
  Field continuation;
};


class SingleRow : public EngineRun {
 protected:
  Request WalkRequest(const Walk& w) const {
    Request r = Connected(w.entity, w.notice);
    if (w.parent.width != 0) r.Set(w.parent, w.parentKey);
    return r;
  }
  std::vector<std::string> WalkKeys(const Walk& w, std::string& end) {
    Request r = WalkRequest(w);
    std::vector<std::string> keys;
    for (int i = 0; i < 20; ++i) {
      end = Ask(r, 'N');
      if (end != "0000,  ") break;
      keys.push_back(r.Get(w.continuation));
    }
    return keys;
  }
};

TEST_P(SingleRow, AnotherNoticeOrBeamLeavesTheHeldWalkAsItWas) {
  // An antenna of an earth notice other than the sample's one.
  Sql("INSERT INTO e_ant (ntc_id, emi_rcp, beam_name, act_code, pattern_id) VALUES (200009, 'E', 'DISH', 'A', 12)");
  struct Case {
    Walk held;
    Walk other;          // the single row's notice and beam
    const char* given;   // the data area's key
    const char* handedKey;
  } cases[] = {
      {{"SBM", "000100001", {}, "", request::kSbmContinuation},
       {"SBM", "000100002", {}, "", request::kSbmContinuation}, "ELDN", "ELDN     "},
      {{"EAN", "000200001", {}, "", request::kEanContinuation},
       {"EAN", "000200009", {}, "", request::kEanContinuation}, "EDISH", "EDISH    "},
      {{"SGR", "000100001", request::kSbmContinuation, "EDOWN1", request::kSgrContinuation},
       {"SGR", "000100002", request::kSbmContinuation, "ELDN", request::kSgrContinuation}, "000001004", "000001004"},
      {{"EGR", "000200001", request::kEanContinuation, "EHUBTX", request::kEgrContinuation},
       {"EGR", "000200001", request::kEanContinuation, "RHUBRX", request::kEgrContinuation}, "000002002", "000002002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held.entity);
    std::string end;
    const std::vector<std::string> before = WalkKeys(c.held, end);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(end, "0307,Y ");

    Request single = WalkRequest(c.other);
    single.Set(kData, c.given);
    EXPECT_EQ(Ask(single, 'S'), "0000,  ");
    EXPECT_EQ(single.Get(c.other.continuation), c.handedKey);

    EXPECT_EQ(WalkKeys(c.held, end), before);
    EXPECT_EQ(end, "0307,Y ");
  }
}

TEST_P(SingleRow, AKeyThatNamesNoRowHandsNothingOut) {
  struct Case {
    Walk walk;
    const char* given;
    const char* answer;
  } cases[] = {
      {{"SBM", "000100001", {}, "", request::kSbmContinuation}, "", "0307,Y "},
      {{"EAN", "000200001", {}, "", request::kEanContinuation}, "", "0307,Y "},
      {{"SGR", "000100001", request::kSbmContinuation, "EDOWN1", request::kSgrContinuation}, "", "0307,Y "},
      {{"EGR", "000200001", request::kEanContinuation, "EHUBTX", request::kEgrContinuation}, "", "0307,Y "},
      {{"SGR", "000100001", request::kSbmContinuation, "EDOWN1", request::kSgrContinuation}, "00000100A", "0326,Y "},
      {{"EGR", "000200001", request::kEanContinuation, "EHUBTX", request::kEgrContinuation}, "0000 2001", "0326,Y "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.walk.entity) + " '" + c.given + "'");
    Request r = WalkRequest(c.walk);
    std::string given(c.given);
    given.resize(9, ' ');
    r.Set({"data area", 26, 816}, given + "UNTOUCHED");
    const std::string data = r.Get({"data area", 26, 816});
    EXPECT_EQ(Ask(r, 'S'), c.answer);
    EXPECT_EQ(r.Get({"data area", 26, 816}), data);
    EXPECT_EQ(r.Get(c.walk.continuation), std::string(9, ' '));
    // The next walk of the same record starts at its first row.
    EXPECT_EQ(Ask(r, 'N'), "0000,  ");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SingleRow, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace bridgetest
