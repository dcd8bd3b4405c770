// The project's own callers of the bridge stop at a refusal: the verifier's
// load of a notice's beams and the offload's walk of them end at the first
// "CR", which keeps return code "0000", instead of asking again forever.
// The real bridge and library serve the sample notice; one beam request is
// made to name no row (its continuation key is spoilt before the bridge
// sees it), so that the bridge itself answers "CR".
#include <string>
#include <vector>

#include "EngineRun.h"
#include "batchrt/Run.h"
#include "bridge/Bridge.h"
#include "offload/QXRPCOFL.h"
#include "support/RecordText.h"
#include "verify/VerifyRun.h"

namespace bridgetest {
namespace {

// Above this many refusals a caller that goes on asking is stopped here
// ("0307"), so that the test ends either way.
constexpr int kMostRefusals = 20;

class RefusalCallers : public EngineRun {
 protected:
  void SetUp() override {
    EngineRun::SetUp();
    if (IsSkipped()) return;
    batchrt::RegisterProgram("QXRBKOVA", [this](batchrt::Parameters p) { return Serve(p); });
  }
  void TearDown() override {
    bridge::RegisterBridgePrograms();
    EngineRun::TearDown();
  }

  // The bridge, with every beam request of the connected run that goes on
  // from a beam made to go on from one the notice does not have.
  std::int32_t Serve(batchrt::Parameters p) {
    std::span<char> r = p[0];
    const bool spoilt = batchrt::FieldText(r, request::kConnState) == "R" &&
                        batchrt::FieldText(r, request::kEntity) == "SBM" &&
                        batchrt::FieldText(r, request::kCallMode) == "N" &&
                        !bridge::IsSpaces(batchrt::FieldText(r, request::kSbmContinuation));
    const bool afterRefusal = refusedLast_;
    refusedLast_ = false;
    if (!spoilt) return bridge::QXRBKOVA(p);
    if (afterRefusal) ++askedAgain_;
    if (refusals_ >= kMostRefusals) {
      batchrt::MoveText(r, request::kReturnCodeShown, bridge::kNothingFound);
      batchrt::MoveText(r, request::kStatus, bridge::kStatusNoRow);
      return 0;
    }
    batchrt::MoveText(r, request::kSbmContinuation, "XNOBEAM");
    const std::int32_t result = bridge::QXRBKOVA(p);
    refusedLast_ = batchrt::FieldText(r, request::kStatus) == bridge::kStatusNoSuchKey;
    if (refusedLast_) ++refusals_;
    return result;
  }

  // The display record that the bridge hands out for `entity` of the sample
  // notice, behind its record code.
  std::string RecordOf(std::string_view code, std::string_view entity, std::size_t size) {
    Request r = Connected(entity, "000100001");
    EXPECT_EQ(Ask(r, 'N'), "0000,  ") << entity;
    return std::string(code) + r.Get({"record", 26, size});
  }

  int refusals_ = 0;
  int askedAgain_ = 0;  // the same walk asked on right after its refusal
  bool refusedLast_ = false;
};

TEST_P(RefusalCallers, TheVerifiersLoadEndsAtARefusal) {
  const std::vector<std::string> input = {RecordOf("0101", "TRA", 236), RecordOf("0103", "SST", 255)};
  const std::string param = folder_.File("verparam.txt"), in = folder_.File("verinput.dat");
  testsupport::WriteRecords(param, batchrt::Organisation::kLineSequential, {db_->DataSource() + "000100001GN"});
  testsupport::WriteRecords(in, batchrt::Organisation::kRecordSequential, input);
  testsupport::ScopedEnv p("VERPARAM", param), i("VERINPUT", in), l("VERLIST", folder_.File("verlist.txt")),
      lib("QXR_LIBRARY_DIR", QXR_KOVA_DIR);
  batchrt::Run({{"QXRPCVER", &verify::QXRPCVER}});
  EXPECT_EQ(refusals_, 1);
  EXPECT_EQ(askedAgain_, 0);
}

TEST_P(RefusalCallers, TheOffloadsWalkEndsAtARefusal) {
  const std::string records = folder_.File("OFLDRECS");
  testsupport::WriteBytes(folder_.File("OFLPARAM"), db_->DataSource() + "\n100001\n");
  testsupport::ScopedEnv p("OFLPARAM", folder_.File("OFLPARAM")), r("OFLDRECS", records),
      f("OFLDFLAG", folder_.File("OFLDFLAG")), lib("QXR_LIBRARY_DIR", QXR_KOVA_DIR);
  batchrt::Run({{"QXRPCOFL", &offload::QXRPCOFL}, {"QXRPCOFX", &offload::QXRPCOFX}});
  EXPECT_EQ(refusals_, 1);
  EXPECT_EQ(askedAgain_, 0);
  int beams = 0;
  for (const std::string& rec : testsupport::ReadRecords(records, batchrt::Organisation::kRecordSequential, 824))
    beams += rec.substr(0, 4) == "0107" ? 1 : 0;
  EXPECT_EQ(beams, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, RefusalCallers, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace bridgetest
