// The sample notices offloaded from a database by QXRPCOFL and verified
// against the same database, on SQLite and PostgreSQL: a notice without
// modulation rows lists "NO ERRORS"; a changed record lists its field.
#include "Fixture.h"
#include "VerifyFixture.h"

namespace verifytest {
namespace {

using schema::Engine;

class RoundTrip : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    if (IsSkipped()) return;
    fixture::Load(db_->Raw());
  }
};

TEST_P(RoundTrip, NonGeostationaryNoticeListsNoErrors) {
  const std::vector<std::string> records = Offload(fixture::kNonGeoNotice);
  ASSERT_GT(records.size(), 5u);
  EXPECT_EQ(Verify(Param("000100002"), records), 0);
  EXPECT_EQ(Listing(), HeaderLine("000100002") + kNewPage +
                           Line("", "TRANSACTION  000100002", "   SAT STATION   QM-LEOSAT", "") + kNoErrors +
                           EndLine());
  EXPECT_EQ(Rows("SELECT f_mod, st_prv FROM notice WHERE ntc_id = 100002"), (std::vector<std::string>{"- 01"}));
}

TEST_P(RoundTrip, ChangedGroupRecordListsItsField) {
  std::vector<std::string> records = Offload(fixture::kNonGeoNotice);
  bool changed = false;
  for (std::string& r : records)
    if (r.substr(0, 4) == "0108") {
      Put(r, 4 + 328, "X");  // act_code
      changed = true;
    }
  ASSERT_TRUE(changed);
  EXPECT_EQ(Verify(Param("000100002"), records), 0);
  EXPECT_NE(Listing().find(Mismatches({{"ACTION-CODE", "A", "X"}})), std::string::npos) << Listing();
  EXPECT_EQ(Listing().find("NO ERRORS"), std::string::npos);
  EXPECT_EQ(Rows("SELECT f_mod FROM notice WHERE ntc_id = 100002"), (std::vector<std::string>{"E"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, RoundTrip, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace verifytest
