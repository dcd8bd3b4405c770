// The Fix driver: its pre-checks in order, the boxes in the driver's order,
// failures that reach it, and the stamping that ends every run.
#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/FixDriver.h"
#include "fixer/core/RepairServices.h"
#include "fixer/core/repairs/RepairSql.h"

namespace {

using fixertest::Critical;
using fixertest::FixerDb;
using fixertest::Information;
using fixertest::Plain;

// A stand-in for the repairs that records the boxes run and fails where told.
struct RecordingRepairs {
  // Boxes in the order of their calls. A box that fails or is held is listed too, because it is
  // added before the throw.
  std::vector<int> ran;
  // These boxes throw an ordinary exception, which the driver reports before it goes on to the
  // next box.
  std::vector<int> failing;
  int held = -1;  // the box whose commit never gets the file
  fixer::RepairServices Services() {
    fixer::RepairServices s;
    s.IsDatabaseReadOnly = [](fixer::Module1&) -> std::int16_t { return 0; };
    // The lambda keeps a pointer to this object, so the object must outlive the services it hands
    // out.
    s.RunRepairBox = [this](int box, fixer::Module1&) {
      ran.push_back(box);
      if (std::find(failing.begin(), failing.end(), box) != failing.end()) throw std::runtime_error("no table");
      // The separate exception type is what lets the driver end the whole run here instead of
      // going on as after a runtime_error.
      if (box == held) throw fixer::repairs::FileHeld(values::kFail, "MVTFixV7", "held");
    };
    return s;
  }
};

class FixDriver : public FixerDb {
 protected:
  void SetUp() override {
    FixerDb::SetUp();
    // A skip inside the base SetUp returns only from that function, so without this check the
    // inserts would run with no database prepared.
    if (IsSkipped()) return;
    // With two notices, a complete run without a filter adds exactly two history rows.
    Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (7, '02')");
    Exec("INSERT INTO notice (ntc_id, st_cur) VALUES (8, '02')");
    Open();
    reference_ = fixertest::MakeReferenceFile(db_->Dir().Path());
    // This profile satisfies the AstroBase and reference checks, so a test reaches the boxes
    // unless it writes another one.
    folders_->WriteProfile("[GLOBAL]\nAstroBase=" + reference_ + "\n");
  }
  // No test here inserts history rows of its own, so the row count is the number of stamps.
  int Stamps() {
    int n = 0;
    Raw() << "SELECT COUNT(*) FROM history", soci::into(n);
    return n;
  }
  std::string reference_;
  RecordingRepairs repairs_;
};

TEST_P(FixDriver, ThePreChecksRunInOrderAndTheFirstThatFailsEndsTheRun) {
  struct Case {
    bool database, astroBase, readOnly, reference;
    fixer::FixOutcome outcome;
    std::string message;
  } cases[] = {
      {false, false, false, true, fixer::FixOutcome::NoDatabase,
       Information("No Database open.  Please open a database to fix.")},
      {true, false, true, true, fixer::FixOutcome::NoAstroBase, Plain("Cannot find astrobase in the qm_soft ini file")},
      {true, true, true, false, fixer::FixOutcome::ReadOnly, Critical("MVTFixdb cannot fix a readonly database. ")},
      {true, true, false, false, fixer::FixOutcome::NoReference,
       Critical("Problem opening the space reference database.  Please make sure it has been installed. ")},
  };
  // Kept aside because the first case blanks the name in the shared module and the later ones need
  // it back.
  const std::string name = m_->DatabaseName;
  // Each of the first three cases also breaks the next check in line: no database and no
  // AstroBase, no AstroBase and read-only, read-only and no reference file. The single message
  // therefore proves the order, not just the check.
  for (const Case& c : cases) {
    messages_.shown.clear();
    m_->DatabaseName = c.database ? name : "";
    m_->ReadOnlyFlag = c.readOnly ? -1 : 0;
    // The ".none" path keeps the AstroBase entry present but names no file, so that check passes
    // and only the opening of the reference fails.
    folders_->WriteProfile(c.astroBase ? "[GLOBAL]\nAstroBase=" + (c.reference ? reference_ : reference_ + ".none") + "\n"
                                       : "");
    EXPECT_EQ(fixer::RunFix(*m_, fixer::DefaultBoxValues(), repairs_.Services()), c.outcome);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{c.message});
  }
  // The recorder is not cleared between the cases, so an empty list here covers all four.
  EXPECT_TRUE(repairs_.ran.empty());
  EXPECT_EQ(Stamps(), 0);
}

TEST_P(FixDriver, TheTickedBoxesRunInTheDriversOrder) {
  fixer::BoxValues all;
  all.fill(1);
  EXPECT_EQ(fixer::RunFix(*m_, all, repairs_.Services()), fixer::FixOutcome::Done);
  EXPECT_EQ(repairs_.ran, std::vector<int>(fixer::kFixOrder.begin(), fixer::kFixOrder.end()));
  EXPECT_TRUE(messages_.shown.empty());  // no window: no "Fix complete."

  repairs_.ran.clear();
  fixer::RunFix(*m_, fixer::DefaultBoxValues(), repairs_.Services());
  std::vector<int> expected;
  // The default values leave boxes 16, 19, 24 and 25 unticked.
  for (int box : fixer::kFixOrder)
    if (box != 16 && box != 19 && box != 24 && box != 25) expected.push_back(box);
  EXPECT_EQ(repairs_.ran, expected);
  // Fixed numbers for both ends, so that the test does not rest on kFixOrder alone.
  EXPECT_EQ(repairs_.ran.front(), 38);
  EXPECT_EQ(repairs_.ran.back(), 39);
}

TEST_P(FixDriver, AFailureThatReachesTheDriverIsReportedAndTheNextBoxRuns) {
  repairs_.failing = {6, 13};
  // The array is indexed by box number and the braces clear it, so only the boxes set below are
  // ticked.
  fixer::BoxValues boxes{};
  boxes[38] = boxes[6] = boxes[13] = boxes[39] = 1;
  fixer::FixView view;
  std::vector<bool> busy;
  view.visible = true;
  view.busy = [&busy](bool b) { busy.push_back(b); };
  EXPECT_EQ(fixer::RunFix(*m_, boxes, repairs_.Services(), view), fixer::FixOutcome::DoneFailures);
  EXPECT_EQ(repairs_.ran, (std::vector<int>{38, 6, 13, 39}));
  // One message for each failing box, with the driver's own text and not the "no table" of the
  // exception.
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{Critical("No Database is open!"), Critical("No Database is open!"),
                                                       Information("Fix complete.")}));
  // Busy goes on once and off once for the whole run, however many boxes fail.
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(Stamps(), 2);
}

TEST_P(FixDriver, ABoxWhoseCommitNeverGotTheFileStopsTheFixBeforeTheStamping) {
  repairs_.held = 6;
  fixer::BoxValues boxes{};
  boxes[38] = boxes[6] = boxes[39] = 1;
  fixer::FixView view;
  std::vector<bool> busy;
  view.visible = true;
  view.busy = [&busy](bool b) { busy.push_back(b); };
  EXPECT_EQ(fixer::RunFix(*m_, boxes, repairs_.Services(), view), fixer::FixOutcome::Stopped);
  EXPECT_EQ(repairs_.ran, (std::vector<int>{38, 6}));
  EXPECT_EQ(messages_.shown, std::vector<std::string>{Critical(
                                 "Database is locked: another program is reading it.  The Fix stopped: the repairs of "
                                 "the box under way were undone, the boxes before it are kept.")});
  // The early stop must also switch busy off again, or the window would stay busy.
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(m_->ReportedFailures, 1);
  EXPECT_EQ(Stamps(), 0);
}

TEST_P(FixDriver, ARunWithEveryBoxClearedStillStampsEveryNotice) {
  fixer::BoxValues none{};
  // The view is visible but has an empty busy callback, which the driver must not call.
  EXPECT_EQ(fixer::RunFix(*m_, none, repairs_.Services(), {true, {}}), fixer::FixOutcome::Done);
  EXPECT_TRUE(repairs_.ran.empty());
  EXPECT_EQ(Stamps(), 2);
  EXPECT_EQ(messages_.shown, std::vector<std::string>{Information("Fix complete.")});

  // The second run covers notice 8 alone, so 7 keeps its one row and 8 gets a second.
  m_->NtcIdFilter = 8;
  fixer::RunFix(*m_, none, repairs_.Services());
  EXPECT_EQ(Rows("SELECT ntc_id, COUNT(*) FROM history GROUP BY ntc_id ORDER BY ntc_id"),
            (std::vector<std::string>{"7 1", "8 2"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, FixDriver, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

}  // namespace
