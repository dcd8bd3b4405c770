// The offload reads each notice anew: a notice listed twice, with a writer
// committing between the two passes (placed there by the test, at the
// second notice's read transaction), is offloaded the second time as the
// database then stands, byte for byte what a fresh run writes: the deleted
// beam with everything under it gone, the new gain and pattern name shown.
#include <filesystem>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "batchrt/Programs.h"
#include "batchrt/Run.h"
#include "bridge/Bridge.h"
#include "offload/QXRPCOFL.h"
#include "support/RecordText.h"

namespace bridgetest {
namespace {

class OffloadReads : public EngineRun {
 protected:
  void TearDown() override {
    bridge::RegisterBridgePrograms();
    EngineRun::TearDown();
  }

  // The records of one offload run of `notices` (one id a line).
  std::vector<std::string> Offload(const std::string& notices) {
    const std::string records = folder_.File("OFLDRECS");
    testsupport::WriteBytes(folder_.File("OFLPARAM"), db_->DataSource() + "\n" + notices);
    testsupport::ScopedEnv p("OFLPARAM", folder_.File("OFLPARAM")), r("OFLDRECS", records),
        f("OFLDFLAG", folder_.File("OFLDFLAG")), lib("QXR_LIBRARY_DIR", QXR_KOVA_DIR);
    batchrt::Run({{"QXRPCOFL", &offload::QXRPCOFL}, {"QXRPCOFX", &offload::QXRPCOFX}});
    EXPECT_TRUE(std::filesystem::exists(folder_.File("OFLDFLAG")));
    return testsupport::ReadRecords(records, batchrt::Organisation::kRecordSequential, 824);
  }
};

TEST_P(OffloadReads, ANoticeOffloadedTwiceWithAWriteBetweenShowsTheWrite) {
  int begins = 0;
  batchrt::RegisterProgram(bridge::kWriteUnitProgram, [&](batchrt::Parameters p) {
    if (p[1][0] == bridge::kUnitBegin && ++begins == 2) {
      Sql("DELETE FROM s_beam WHERE ntc_id = 100001 AND beam_name = 'UP1'");
      Sql("UPDATE s_beam SET gain = 40.5 WHERE ntc_id = 100001 AND beam_name = 'DOWN1'");
      Sql("UPDATE ant_type SET pattern = 'REC-999' WHERE pattern_id = 11");
    }
    return bridge::QXRBKTRN(p);
  });
  const std::vector<std::string> twice = Offload("100001\n100001\n");
  ASSERT_EQ(begins, 2);
  std::size_t second = 0;
  for (std::size_t i = 1; i < twice.size() && second == 0; ++i)
    if (twice[i].starts_with("0101")) second = i;
  ASSERT_NE(second, 0u);
  const std::vector<std::string> before(twice.begin(), twice.begin() + static_cast<std::ptrdiff_t>(second));
  const std::vector<std::string> after(twice.begin() + static_cast<std::ptrdiff_t>(second), twice.end());

  bridge::RegisterBridgePrograms();
  const std::vector<std::string> fresh = Offload("100001\n");
  EXPECT_EQ(after, fresh);
  EXPECT_NE(before, fresh);
  std::size_t beams = 0;
  for (const std::string& r : after)
    if (r.starts_with("0107")) {
      ++beams;
      EXPECT_EQ(r.substr(4 + 18, 7), "REC-999");
    }
  EXPECT_EQ(beams, 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, OffloadReads, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace bridgetest
