// History stamping: the text of the repair tool's row, and one row per
// covered notice numbered after the notice's own.
#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/Config.h"
#include "fixer/core/History.h"

namespace {

using fixertest::FixerDb;

TEST(HistoryText, NamesTheToolVersionPatternTextAndTimeWithoutLeadingZeros) {
  struct Case {
    const char* pattern;
    int hour, minute;
    const char* text;
  } cases[] = {
      {"", 9, 5, "MVTFixEN 7.0.2 at 9:5"},
      {" Potential Pattern Errors ", 14, 30, "MVTFixEN 7.0.2 Potential Pattern Errors  at 14:30"},
      {"", 0, 0, "MVTFixEN 7.0.2 at 0:0"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixer::FixHistoryText(c.pattern, c.hour, c.minute), c.text);
}

class Stamping : public FixerDb {
 protected:
  void SetUp() override {
    FixerDb::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (1, '05')");
    Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (2, NULL)");
    Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (3, '11')");
    for (int s = 1; s <= 5; ++s)
      Exec("INSERT INTO history (ntc_id, seq_no, hist_text) VALUES (1, " + std::to_string(s) + ", 'old')");
    Open();
  }
  // The stamped rows: notice, number, status, operator, whether the text is the tool's.
  std::vector<std::string> Stamped() {
    return Rows("SELECT ntc_id, seq_no, st_cur, oper_id, CASE WHEN hist_text LIKE 'MVTFixEN 7.0.2 at %' THEN 1 ELSE 0 "
                "END, CASE WHEN d_hist IS NULL THEN 0 ELSE 1 END FROM history WHERE hist_text <> 'old' "
                "ORDER BY ntc_id, seq_no");
  }
  std::string Oper() { return fixer::GetWindowsUserName().substr(0, 8); }
};

TEST_P(Stamping, EveryNoticeGetsTheNextNumberAndItsStatus) {
  fixer::StampFixHistory(*m_);
  EXPECT_EQ(Stamped(), (std::vector<std::string>{"1 6 05 " + Oper() + " 1 1", "2 1 01 " + Oper() + " 1 1",
                                                 "3 1 11 " + Oper() + " 1 1"}));
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_P(Stamping, TheNoticeFilterStampsOnlyItsNotice) {
  m_->NtcIdFilter = 3;
  fixer::StampFixHistory(*m_);
  EXPECT_EQ(Stamped(), std::vector<std::string>{"3 1 11 " + Oper() + " 1 1"});
}

TEST_P(Stamping, TheTextCarriesThePatternText) {
  m_->PatternErrorText = " Potential Pattern Errors ";
  m_->NtcIdFilter = 2;
  fixer::StampFixHistory(*m_);
  const auto rows = Rows("SELECT hist_text FROM history WHERE ntc_id = 2");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].rfind("MVTFixEN 7.0.2 Potential Pattern Errors  at ", 0), 0u) << rows[0];
}

TEST_P(Stamping, ANoticeWithoutNumbersLeftIsReportedAndTheOthersAreStamped) {
  Exec("INSERT INTO history (ntc_id, seq_no, hist_text) VALUES (2, 32767, 'old')");
  fixer::StampFixHistory(*m_);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].rfind("none|-2147352566 ", 0), 0u) << messages_.shown[0];
  EXPECT_EQ(Stamped(), (std::vector<std::string>{"1 6 05 " + Oper() + " 1 1", "3 1 11 " + Oper() + " 1 1"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, Stamping, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

}  // namespace
