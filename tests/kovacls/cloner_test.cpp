// The cloner object on both engines: which rows each clone copies, under
// which key and numbers, and that a refused or failed clone copies nothing.
#include <gtest/gtest.h>

#include "NoticeDb.h"
#include "kovacls/Cloner.h"
#include "kovacls/Errors.h"
#include "kovacls/Transaction.h"

namespace {

using kovacls::Error;
using kovatest::NoticeDb;
using values::Variant;
using Lines = std::vector<std::string>;

// Each case starts from the same rows, written over the raw connection, while the cloner works
// through the database selected in the shared Transaction. Results are read back over the raw
// connection, so they show what was committed.
class Cloner : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp here, which leaves the pointers below empty; TearDown has to
    // allow for that.
    if (!NoticeDb::Available(GetParam())) GTEST_SKIP() << "QM_TEST_PG is not set: no PostgreSQL to test on";
    notices_ = std::make_unique<NoticeDb>(GetParam());
    // Notice 1, a space station: beam B1 (E) with group 40 and rows below
    // it, ngma and strap rows.  Notice 2 has its geo row and beam T1 (R).
    // The group counter has handed out 50 numbers.
    soci::session& s = notices_->Raw();
    s << "INSERT INTO notice (ntc_id, adm) VALUES (1, 'F'), (2, 'G')";
    s << "INSERT INTO geo (ntc_id, sat_name) VALUES (1, 'SAT-1'), (2, 'SAT-2')";
    s << "INSERT INTO history (ntc_id, seq_no, hist_text) VALUES (1, 1, 'first'), (1, 2, 'second')";
    s << "INSERT INTO ngma (ntc_id, ngma_id, stn_name) VALUES (1, 1, 'N1'), (1, 2, 'N2')";
    // The gap between 1 and 3 shows whether a copy keeps the row numbers or counts afresh.
    s << "INSERT INTO strap (ntc_id, strp_id, beam_up) VALUES (1, 1, 'B1'), (1, 3, 'B1')";
    s << "INSERT INTO s_beam (ntc_id, emi_rcp, beam_name, gain) VALUES (1, 'E', 'B1', 30.5), (2, 'R', 'T1', 1)";
    // Group 40 refers to itself and group 41 to 7, which is no group of this notice: one reference
    // must follow a copy, the other must stay.
    s << "INSERT INTO grp (grp_id, ntc_id, emi_rcp, beam_name, remark, tgt_grp_id) VALUES "
         "(40, 1, 'E', 'B1', 'the group', 40), (41, 1, 'E', 'B2', 'other beam', 7)";
    s << "INSERT INTO emiss (grp_id, seq_no, design_emi) VALUES (40, 1, 'EM1'), (40, 2, 'EM2'), (41, 1, 'X')";
    s << "INSERT INTO freq (ntc_id, emi_rcp, beam_name, grp_id, seq_no, freq_mhz) VALUES (1, 'E', 'B1', 40, 1, 11700)";
    // Puts the counter well above the highest stored group, 41, so a copy numbered 51 shows that
    // the counter was used.
    s << "UPDATE kova_counter SET value = 50 WHERE name = 'grp.grp_id'";
    db_ = notices_->Open();
    transaction_ = kovacls::Transaction::Instance();
    transaction_->SetDatabase(db_);
  }
  void TearDown() override {
    // Takes the database out of the shared Transaction before the fixture's members go. The
    // pointer is null when SetUp skipped.
    if (transaction_) transaction_->SetDatabase(nullptr);
  }

  Lines Query(const std::string& sql) {
    return kovatest::RowsAsText(notices_->Raw(), sql);
  }
  // The argument is pasted in unquoted, so it may carry a condition, as in "grp WHERE ntc_id =
  // 20".
  long long Count(const std::string& table) {
    long long n = 0;
    notices_->Raw() << "SELECT COUNT(*) FROM " + table, soci::into(n);
    return n;
  }

  // Fails when nothing is thrown as well as on a wrong code. Exceptions of other types pass
  // through to the test framework.
  template <typename Body>
  void ExpectError(Error expected, Body&& body) {
    try {
      body();
      ADD_FAILURE() << "no error was raised";
    } catch (const values::ComError& e) {
      EXPECT_EQ(static_cast<std::uint32_t>(e.Error()), static_cast<std::uint32_t>(expected)) << e.Description();
      EXPECT_FALSE(e.Description().empty());
    }
  }

  // Members are destroyed in reverse order, so the fixture gives up the cloner and its hold on the
  // component's database before this object removes the test database.
  std::unique_ptr<NoticeDb> notices_;
  std::shared_ptr<kovacls::Database> db_;
  std::shared_ptr<kovacls::Transaction> transaction_;
  kovacls::Cloner cloner_;
};

TEST_P(Cloner, CopiesNgmaAndStrapRowsUnderTheTargetNoticeAndRefusesASecondCopy) {
  // Expected rows differ from their source in ntc_id alone; ngma_id and strp_id are carried over,
  // including the gap in strap.
  cloner_.CloneNgma(1, 2);
  cloner_.CloneStrap(1, 2);
  EXPECT_EQ(Query("SELECT ntc_id, ngma_id, stn_name FROM ngma ORDER BY ntc_id, ngma_id"),
            (Lines{"1 1 N1", "1 2 N2", "2 1 N1", "2 2 N2"}));
  EXPECT_EQ(Query("SELECT ntc_id, strp_id, beam_up FROM strap ORDER BY ntc_id, strp_id"),
            (Lines{"1 1 B1", "1 3 B1", "2 1 B1", "2 3 B1"}));
  // A copy onto keys that the target holds is refused whole, as is a copy of
  // a notice onto itself.
  ExpectError(Error::DuplicateKey, [&] { cloner_.CloneNgma(1, 2); });
  ExpectError(Error::DuplicateKey, [&] { cloner_.CloneStrap(1, 1); });
  EXPECT_EQ(Count("ngma"), 4);
  EXPECT_EQ(Count("strap"), 4);
  // A notice without rows has nothing to copy.
  cloner_.CloneNgma(3, 2);
  EXPECT_EQ(Count("ngma"), 4);
}

TEST_P(Cloner, APartlyCollidingCopyLeavesNothingBehind) {
  // This key meets the second of the two rows to be copied. A copy that kept its first insert
  // would leave (2, 1) behind.
  notices_->Raw() << "INSERT INTO ngma (ntc_id, ngma_id) VALUES (2, 2)";
  ExpectError(Error::DuplicateKey, [&] { cloner_.CloneNgma(1, 2); });
  EXPECT_EQ(Query("SELECT ntc_id, ngma_id FROM ngma WHERE ntc_id = 2"), (Lines{"2 2"}));
  // The connection goes on working.
  cloner_.CloneStrap(1, 2);
  EXPECT_EQ(Count("strap"), 4);
}

TEST_P(Cloner, CopiesAGroupWithANewNumberUnderTheTargetBeam) {
  // The beam name comes padded to eight characters, yet the expected rows hold "T1": trailing
  // blanks are not stored.
  cloner_.CloneGroup(1, 2, 40, "T1      ", "R");
  ASSERT_EQ(cloner_.NewGroupId().ToI4(), 51);
  // The group's own reference to itself follows the copy; the rows below it
  // and the frequency rows (which repeat the beam) follow too.
  EXPECT_EQ(Query("SELECT grp_id, ntc_id, emi_rcp, beam_name, remark, tgt_grp_id FROM grp WHERE grp_id = 51"),
            (Lines{"51 2 R T1 the group 51"}));
  EXPECT_EQ(Query("SELECT grp_id, seq_no, design_emi FROM emiss WHERE grp_id = 51 ORDER BY seq_no"),
            (Lines{"51 1 EM1", "51 2 EM2"}));
  EXPECT_EQ(Query("SELECT ntc_id, emi_rcp, beam_name, grp_id, seq_no, freq_mhz FROM freq WHERE grp_id = 51"),
            (Lines{"2 R T1 51 1 11700"}));
  // The source is untouched; the next copy gets the next number.
  EXPECT_EQ(Query("SELECT grp_id, ntc_id, beam_name FROM grp WHERE grp_id = 40"), (Lines{"40 1 B1"}));
  // Source and target are the same beam here. That is no duplicate, because the copy gets a group
  // number of its own.
  cloner_.CloneGroup(1, 1, 40, "B1", "E");
  EXPECT_EQ(cloner_.NewGroupId().ToI4(), 52);
}

TEST_P(Cloner, RefusesAGroupOfAnotherNoticeOrABlankTarget) {
  // Group 40 exists but belongs to notice 1, so naming notice 2 as its source counts as a missing
  // row, just like the unknown group 99.
  ExpectError(Error::NoSuchRow, [&] { cloner_.CloneGroup(2, 2, 40, "T1", "R"); });
  ExpectError(Error::NoSuchRow, [&] { cloner_.CloneGroup(1, 2, 99, "T1", "R"); });
  ExpectError(Error::InvalidArgument, [&] { cloner_.CloneGroup(1, 2, 40, "        ", "R"); });
  ExpectError(Error::InvalidArgument, [&] { cloner_.CloneBeam(1, 2, "B1", " ", "T2", "R"); });
  EXPECT_EQ(Count("grp"), 2);
  // None of the refused calls may leave a number behind that looks like the result of a copy.
  EXPECT_TRUE(cloner_.NewGroupId().IsNull());
}

TEST_P(Cloner, CopiesABeamWithItsGroups) {
  // The source beam is given padded and in lower case and still has to match the stored B1 and E.
  cloner_.CloneBeam(1, 2, "b1      ", "e", "T2      ", "R");
  EXPECT_EQ(Query("SELECT ntc_id, emi_rcp, beam_name, gain FROM s_beam WHERE ntc_id = 2 ORDER BY beam_name"),
            (Lines{"2 R T1 1", "2 R T2 30"}));
  // Group 41 lies under beam B2 of the same notice and therefore stays out; just group 40 is
  // copied, as 51.
  EXPECT_EQ(Query("SELECT grp_id, ntc_id, emi_rcp, beam_name, remark FROM grp WHERE ntc_id = 2"),
            (Lines{"51 2 R T2 the group"}));
  EXPECT_EQ(Query("SELECT grp_id, seq_no FROM emiss WHERE grp_id = 51 ORDER BY seq_no"), (Lines{"51 1", "51 2"}));
  // An earth station's antenna goes the same way, from e_ant.
  notices_->Raw() << "INSERT INTO e_ant (ntc_id, emi_rcp, beam_name, gain) VALUES (3, 'R', 'A1', 50)";
  // The same call has to find its source in e_ant, since notice 3 has no row in s_beam.
  cloner_.CloneBeam(3, 4, "A1", "R", "A9", "E");
  EXPECT_EQ(Query("SELECT ntc_id, emi_rcp, beam_name, gain FROM e_ant ORDER BY ntc_id"),
            (Lines{"3 R A1 50", "4 E A9 50"}));
  // Notice 2 has held beam T1 (R) since SetUp, so the target key is taken.
  ExpectError(Error::DuplicateKey, [&] { cloner_.CloneBeam(1, 2, "B1", "E", "T1", "R"); });
  ExpectError(Error::NoSuchRow, [&] { cloner_.CloneBeam(1, 2, "B7", "E", "T3", "R"); });
  // The two groups from SetUp and the one copied above: neither refused call left a group behind.
  EXPECT_EQ(Count("grp"), 3);
}

TEST_P(Cloner, CopiesANoticeUnderANewNumberOrTheGivenOne) {
  // A link between the notice's two groups follows both copies; a link to
  // a group of another notice stays as it is.
  notices_->Raw() << "INSERT INTO grp_lnk (grp_id, lnk_grp_id, ntc_id) VALUES (40, 41, 1), (41, 7, 1)";
  const Variant null = Variant::Null();
  cloner_.CloneNotice(1, null, null, null, null, null);
  // Notices 1 and 2 exist, so a null target number yields 3.
  ASSERT_EQ(cloner_.NewNoticeId().ToI4(), 3);
  EXPECT_EQ(Query("SELECT ntc_id, adm FROM notice ORDER BY ntc_id"), (Lines{"1 F", "2 G", "3 F"}));
  EXPECT_EQ(Query("SELECT ntc_id, seq_no, hist_text FROM history WHERE ntc_id = 3 ORDER BY seq_no"),
            (Lines{"3 1 first", "3 2 second"}));
  // Groups 40 and 41 become 51 and 52 in that order. The self-reference turns into 51, while 7
  // lies outside the copied notice and stays.
  EXPECT_EQ(Query("SELECT grp_id, ntc_id, beam_name, tgt_grp_id FROM grp WHERE ntc_id = 3 ORDER BY grp_id"),
            (Lines{"51 3 B1 51", "52 3 B2 7"}));
  EXPECT_EQ(Query("SELECT grp_id, seq_no FROM emiss WHERE grp_id > 50 ORDER BY grp_id, seq_no"),
            (Lines{"51 1", "51 2", "52 1"}));
  EXPECT_EQ(Query("SELECT ntc_id, beam_name, grp_id FROM freq WHERE ntc_id = 3"), (Lines{"3 B1 51"}));
  EXPECT_EQ(Query("SELECT grp_id, lnk_grp_id, ntc_id FROM grp_lnk WHERE grp_id > 50 ORDER BY grp_id"),
            (Lines{"51 52 3", "52 7 3"}));
  // Compares with the source's own counts, so the loop holds whatever number of rows SetUp
  // inserts.
  for (std::string table : {"geo", "ngma", "strap", "s_beam"})
    EXPECT_EQ(Count(table + " WHERE ntc_id = 3"), Count(table + " WHERE ntc_id = 1")) << table;

  cloner_.CloneNotice(1, Variant::I4(20), null, null, null, null);
  EXPECT_EQ(cloner_.NewNoticeId().ToI4(), 20);
  EXPECT_EQ(Count("grp WHERE ntc_id = 20"), 2);
}

TEST_P(Cloner, RefusesATakenOrMissingNoticeAndCopiesNothing) {
  const Variant null = Variant::Null();
  // The target number 2 is in use. The next call names a missing source, and the last one a value
  // in an argument that the other calls leave null.
  ExpectError(Error::DuplicateKey, [&] { cloner_.CloneNotice(1, Variant::I4(2), null, null, null, null); });
  ExpectError(Error::NoSuchRow, [&] { cloner_.CloneNotice(9, null, null, null, null, null); });
  ExpectError(Error::InvalidArgument, [&] { cloner_.CloneNotice(1, null, Variant::I4(1), null, null, null); });
  EXPECT_EQ(Count("notice"), 2);
  EXPECT_EQ(Count("grp"), 2);
  EXPECT_EQ(Count("geo"), 2);
}

TEST_P(Cloner, JoinsTheCallersTransaction) {
  transaction_->BeginTrans();
  cloner_.CloneNgma(1, 2);
  cloner_.CloneGroup(1, 2, 40, "T1", "R");
  // Both clones must be undone together, which shows that neither committed on its own inside the
  // open transaction.
  transaction_->Rollback();
  EXPECT_EQ(Count("ngma"), 2);
  EXPECT_EQ(Count("grp"), 2);
  transaction_->BeginTrans();
  cloner_.CloneNgma(1, 2);
  transaction_->CommitTrans();
  // Two rows from SetUp and two copied; the clone undone before left no keys in the way.
  EXPECT_EQ(Count("ngma"), 4);
}

TEST_P(Cloner, AReadOnlyConnectionRefusesIt) {
  // Replaces the writable connection in the shared Transaction; the cloner picks up the new one
  // without being told.
  transaction_->SetDatabase(notices_->Open(true));
  ExpectError(Error::ReadOnly, [&] { cloner_.CloneNgma(1, 2); });
  EXPECT_EQ(Count("ngma"), 2);
}

// Runs each case once per engine and appends the engine's name, which makes failures and test
// filters readable.
INSTANTIATE_TEST_SUITE_P(Engines, Cloner, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
