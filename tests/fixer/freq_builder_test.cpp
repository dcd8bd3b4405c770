// The frequency-row builders: rows by SQL from each assignment, rows from
// pairs of assignments, which notices each builder takes, and the log.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/FreqBuilder.h"

namespace {

using fixertest::FixerDb;

// Fills the freq table from assignments in two ways: by SQL, with a band laid around each
// assignment, or from two neighbouring assignments taken as the lower and upper edge. The fixture
// supplies one notice for each reason, a test adds groups and assignments to them, and a builder
// called on the shared module selects its notices by reason, plan and NtcIdFilter. The results are
// read back from the table and from the log, which the pair builders append to.
TEST(PairRow, TheCentreIsGivenInTheFirstAssignmentsUnit) {
  struct Case {
    double lower, upper;
    const char* sym;
    double mhz;
    std::optional<double> assgn;
    // In kHz, while the edges are in MHz: 11700 to 11710 is 10 MHz, hence 10000.
    int bdwdth;
  } cases[] = {
      {11700, 11710, "M", 11705, 11705, 10000},
      {11700, 11710, "G", 11705, 11.705, 10000},
      {11700, 11710, "K", 11705, 11705000, 10000},
      {11700, 11710, "X", 11705, std::nullopt, 10000},
      {100.123456, 100.123460, "M", 100.12346, 100.12346, 0},  // five decimals
      {1.0, 1.0025, "M", 1.00125, 1.00125, 2},     // 2.5 kHz: a half goes to the even number
      {1.0, 1.0035, "M", 1.00175, 1.00175, 4},     // 3.5 kHz
  };
  for (const Case& c : cases) {
    // The centre is the mean of the edges, rounded to five decimals: 100.123456 and 100.123460
    // give 100.123458, hence 100.12346. For "G" it is divided by 1000 and for "K" multiplied by
    // 1000; a symbol that is none of the three, such as "X", leaves the assigned value empty.
    const fixer::PairValues v = fixer::PairRow(c.lower, c.upper, c.sym);
    EXPECT_DOUBLE_EQ(v.freqMhz, c.mhz) << c.lower << " " << c.sym;
    EXPECT_DOUBLE_EQ(v.freqMin, std::round(c.lower * 1e5) / 1e5);
    EXPECT_DOUBLE_EQ(v.freqMax, std::round(c.upper * 1e5) / 1e5);
    // A fatal check, because the value is dereferenced below and reading an empty optional is
    // undefined.
    ASSERT_EQ(v.freqAssgn.has_value(), c.assgn.has_value()) << c.sym;
    if (c.assgn) {
      EXPECT_DOUBLE_EQ(*v.freqAssgn, *c.assgn) << c.sym;
    }
    EXPECT_EQ(v.bdwdth, c.bdwdth) << c.lower << " " << c.upper;
  }
}

class FreqBuilder : public FixerDb {
 protected:
  void SetUp() override {
    FixerDb::SetUp();
    if (IsSkipped()) return;
    // Notices by reason: 1 AP4 (N, no plan), 2 plan (N with a plan), 3 ADVP (A), 4 RS49 (U), 5 plan (B).
    Exec("INSERT INTO notice (ntc_id, ntc_type, ntf_rsn, plan_id) VALUES (1, 'G', 'N', NULL)");
    Exec("INSERT INTO notice (ntc_id, ntc_type, ntf_rsn, plan_id) VALUES (2, 'G', 'N', 'P1')");
    Exec("INSERT INTO notice (ntc_id, ntc_type, ntf_rsn, plan_id) VALUES (3, 'N', 'A', NULL)");
    Exec("INSERT INTO notice (ntc_id, ntc_type, ntf_rsn, plan_id) VALUES (4, 'N', 'U', NULL)");
    Exec("INSERT INTO notice (ntc_id, ntc_type, ntf_rsn, plan_id) VALUES (5, 'G', 'B', NULL)");
    Open();
  }
  // The arguments bdwdth, srType and extra are pasted in as SQL, so text needs its own quotes and
  // NULL stays bare; only the beam is quoted here. The extra text must give fdg_reg, d_prot_eff
  // and pel_no in that order.
  void Group(int id, int ntc, const std::string& beam, const std::string& bdwdth, const std::string& srType = "NULL",
             const std::string& extra = "NULL, NULL, NULL") {
    Exec("INSERT INTO grp (grp_id, ntc_id, emi_rcp, beam_name, bdwdth, sr_type, fdg_reg, d_prot_eff, pel_no) VALUES (" +
         std::to_string(id) + ", " + std::to_string(ntc) + ", 'E', '" + beam + "', " + bdwdth + ", " + srType + ", " +
         extra + ")");
  }
  // The frequencies are SQL text too, so that a test can pass NULL; the symbol is quoted here.
  void Assignment(int grp, int seq, const std::string& sym, const std::string& assgn, const std::string& mhz) {
    Exec("INSERT INTO assgn (grp_id, seq_no, freq_sym, freq_assgn, freq_mhz) VALUES (" + std::to_string(grp) + ", " +
         std::to_string(seq) + ", '" + sym + "', " + assgn + ", " + mhz + ")");
  }
  // Number 9 is one that the builders do not reach in these tests, so an old row that survives
  // stands out in the result.
  void OldRow(int ntc, int grp, const std::string& beam) {
    Exec("INSERT INTO freq (ntc_id, grp_id, seq_no, beam_name) VALUES (" + std::to_string(ntc) + ", " +
         std::to_string(grp) + ", 9, '" + beam + "')");
  }
  // grp_id seq_no freq_sym freq_assgn*1000 freq_mhz*1000 freq_min*1000 freq_max*1000 bdwdth ntc_type
  std::vector<std::string> Freq() {
    // Scaling and rounding to whole numbers makes both engines print the same text: 11699.985
    // becomes 11699985. BIGINT is needed, as 11705000 kHz becomes 11705000000, which is past 32
    // bits.
    return Rows("SELECT grp_id, seq_no, freq_sym, CAST(ROUND(freq_assgn * 1000) AS BIGINT), CAST(ROUND(freq_mhz * "
                "1000) AS BIGINT), CAST(ROUND(freq_min * 1000) AS BIGINT), CAST(ROUND(freq_max * 1000) AS BIGINT), "
                "bdwdth, ntc_type, beam_name FROM freq ORDER BY grp_id, seq_no");
  }
  std::string Log() {
    std::ifstream in(fixer::FreqLogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_P(FreqBuilder, AP4RebuildsEachGroupFromItsAssignmentsWithARealHalfBand) {
  Group(10, 1, "B1", "30");  // 30 kHz: half a band of 0.015 MHz, not 0
  // The 30 kHz band puts 15 kHz on each side of 11700 MHz: 11699.985 to 11700.015.
  Assignment(10, 1, "M", "11700", "11700");
  Assignment(10, 2, "K", "0", "11.7");  // freq_assgn not above 0: no row
  Group(11, 1, "B2", "0");            // no bandwidth: its rows go and none come back
  Assignment(11, 1, "M", "5000", "5000");
  OldRow(1, 11, "B2");
  Group(20, 2, "P", "100");  // a plan notice: not AP4's
  Assignment(20, 1, "M", "3000", "3000");
  fixer::BuildFreqForAP4(*m_);
  EXPECT_EQ(Freq(), std::vector<std::string>{"10 1 M 11700000 11700000 11699985 11700015 30 G B1"});
  EXPECT_TRUE(messages_.shown.empty());

  // The second builder adds its row beside the AP4 row. Its 100 kHz put 0.05 MHz on each side of
  // 3000, so 2999.95 to 3000.05.
  fixer::BuildFreqForPlanNotices(*m_);
  EXPECT_EQ(Freq(), (std::vector<std::string>{"10 1 M 11700000 11700000 11699985 11700015 30 G B1",
                                              "20 1 M 3000000 3000000 2999950 3000050 100 G P"}));
}

TEST_P(FreqBuilder, TheNoticeFilterKeepsTheOtherNoticesRows) {
  Group(10, 1, "B1", "25");
  Assignment(10, 1, "M", "11700", "11700");
  Group(50, 5, "B5", "100");
  Assignment(50, 1, "M", "3000", "3000");
  // Notice 2 has no groups in this test, while notice 1 would be taken by the first builder and
  // notice 5 by the second; with the filter on 2, neither may add a row.
  m_->NtcIdFilter = 2;
  fixer::BuildFreqForAP4(*m_);
  fixer::BuildFreqForPlanNotices(*m_);
  EXPECT_TRUE(Freq().empty());
  m_->NtcIdFilter = 5;
  fixer::BuildFreqForPlanNotices(*m_);
  EXPECT_EQ(Freq(), std::vector<std::string>{"50 1 M 3000000 3000000 2999950 3000050 100 G B5"});
}

TEST_P(FreqBuilder, ADVPBuildsRowsFromPairsAndDropsEveryADVPRowFirst) {
  // Without a bandwidth and a service type the group is built from pairs, unlike group 31 below.
  Group(30, 3, "ADVP", "NULL", "NULL", "'AB', '2020-05-17', 12");
  Assignment(30, 1, "M", "11700", "11700");
  Assignment(30, 2, "M", "11710", "11710");
  Assignment(30, 3, "G", "12", "12000");
  Assignment(30, 4, "G", "0", "NULL");  // no upper edge: no row, but the position moves on
  Assignment(30, 5, "G", "12", "12000");
  Assignment(30, 6, "G", "12.01", "12010");
  Assignment(30, 7, "M", "1", "1");  // without a partner: nothing
  Group(31, 3, "ADVP", "1000", "'X'");  // with a service type: by SQL
  Assignment(31, 1, "M", "2000", "2000");
  OldRow(1, 10, "ADVP");  // another notice's ADVP row goes too
  fixer::BuildFreqForADVP(*m_);
  // Assignments 1 and 2 give row 1, 3 and 4 give none, and 5 and 6 give row 3: the number counts
  // pairs, including the one that was passed over. Group 31 has 1000 kHz around 2000 MHz, so
  // 1999.5 to 2000.5.
  EXPECT_EQ(Freq(), (std::vector<std::string>{"30 1 M 11705000 11705000 11700000 11710000 10000 N ADVP",
                                              "30 3 G 12005 12005000 12000000 12010000 10000 N ADVP",
                                              "31 1 M 2000000 2000000 1999500 2000500 1000 N ADVP"}));
  // The pair rows take over the group's finding data. The date is checked only for being there,
  // which keeps its printed form on each engine out of the test.
  EXPECT_EQ(Rows("SELECT fdg_reg, pel_no, CASE WHEN d_prot_eff IS NULL THEN 0 ELSE 1 END, spare FROM freq WHERE grp_id = "
                 "30 ORDER BY seq_no"),
            (std::vector<std::string>{"AB 12 1 -", "AB 12 1 -"}));
  // The heading alone: a pair without an upper edge and an assignment without a partner are not
  // logged as errors.
  EXPECT_EQ(Log(), "Mendora Log for Freq errors \r\n");
}

TEST_P(FreqBuilder, RS49BuildsPairsForReasonUAndBothWriteToOneLog) {
  Group(40, 4, "RS49", "NULL", "NULL", "'AB', '2020-05-17', 12");
  Assignment(40, 1, "K", "11700000", "11700");
  Assignment(40, 2, "K", "11710000", "11710");
  // This group has no assignments, so the first builder adds no row and contributes only its
  // heading to the log.
  Group(30, 3, "ADVP", "NULL");
  fixer::BuildFreqForADVP(*m_);
  fixer::BuildFreqForRS49(*m_);
  EXPECT_EQ(Freq(), std::vector<std::string>{"40 1 K 11705000000 11705000 11700000 11710000 10000 N RS49"});
  // RS49 takes none of the group's finding data.
  EXPECT_EQ(Rows("SELECT fdg_reg, pel_no, d_prot_eff FROM freq"), std::vector<std::string>{"- - -"});
  EXPECT_EQ(Log(), "Mendora Log for Freq errors \r\nMendora Log for Freq errors \r\n");
}

TEST_P(FreqBuilder, TheLogIsNeverWrittenThroughALinkAtItsName) {
  const std::string other = db_->Dir().Path() + "/someone-elses.txt";
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // link is made.
  std::ofstream(other) << "keep me";
  std::filesystem::remove(fixer::FreqLogPath());
  std::filesystem::create_symlink(other, fixer::FreqLogPath());
  fixer::BuildFreqForRS49(*m_);
  std::ifstream in(other);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "keep me");
  // The link itself must be replaced by a regular file, and that file starts with the heading
  // instead of the target's text.
  EXPECT_FALSE(std::filesystem::is_symlink(fixer::FreqLogPath()));
  EXPECT_EQ(Log(), "Mendora Log for Freq errors \r\n");
}

TEST_P(FreqBuilder, ALogThatCannotBeWrittenIsTheCallersFailure) {
  // A file where the log's folder should be: the folder cannot be made.
  const std::filesystem::path folder = std::filesystem::path(fixer::FreqLogPath()).parent_path();
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "no folder";
  EXPECT_ANY_THROW(fixer::BuildFreqForRS49(*m_));
  // The shared module holds this number even though the call failed.
  EXPECT_EQ(m_->LogFileNo, 3);
  // The other pair builder uses the same log and must fail in the same way.
  EXPECT_ANY_THROW(fixer::BuildFreqForADVP(*m_));
}

TEST_P(FreqBuilder, APairThatCannotBeWrittenIsLoggedAndTheNextGroupIsBuilt) {
  Group(40, 4, "RS49", "NULL");
  Assignment(40, 1, "M", "11700", "11700");
  Assignment(40, 2, "M", "11710", "11710");
  Group(41, 4, "RS49", "NULL");
  Assignment(41, 1, "M", "11700", "11700");
  Assignment(41, 2, "M", "11710", "11710");
  // Only inserts for group 40 are refused. Group 41 has the same assignments, so its row shows
  // that the loop went on after the failure.
  if (GetParam() == schema::Engine::SQLite)
    Exec("CREATE TRIGGER refuse_40 BEFORE INSERT ON freq WHEN NEW.grp_id = 40 BEGIN SELECT RAISE(ABORT, 'refused'); "
         "END");
  else {
    // A PostgreSQL trigger calls a function, so the test on the group sits there; RETURN NEW lets
    // the other rows through.
    Exec("CREATE FUNCTION refuse_40() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.grp_id = 40 THEN RAISE "
         "EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
    Exec("CREATE TRIGGER refuse_40 BEFORE INSERT ON freq FOR EACH ROW EXECUTE FUNCTION refuse_40()");
  }
  fixer::BuildFreqForRS49(*m_);
  EXPECT_EQ(Rows("SELECT grp_id, seq_no FROM freq"), std::vector<std::string>{"41 1"});
  const std::string log = Log();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // engine's error text follows the ids and differs between engines, so only the word "refused" is
  // looked for in it.
  EXPECT_EQ(log.rfind("Mendora Log for Freq errors \r\nntc_id 4 grp_id 40 ", 0), 0u) << log;
  EXPECT_NE(log.find("refused"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Engines, FreqBuilder, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

}  // namespace
