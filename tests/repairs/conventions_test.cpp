// What every repair shares: a failing statement and what stays of the work
// before it, the units that fail alone and leave the database as it was,
// failures that belong to the Fix driver, values read from rows reaching the
// engine bound, the read-only test, and the catalogue itself.
#include <stdexcept>

#include "RepairDb.h"
#include "fixer/core/repairs/Catalogue.h"

namespace {

using repairtest::RepairDb;
using repairtest::Setup;
using schema::Engine;

class Conventions : public testing::TestWithParam<Engine> {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests of this suite need no check of
  // their own.
  void SetUp() override { SKIP_WITHOUT_ENGINE(GetParam()); }
};

// The error box's text of an engine's failure starts with its number.
constexpr const char* kEngineErrorNumber = "-2147467259 ";

// Searching backwards from position 0 can match only at the start, so a long text is not scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A trigger that refuses one write: `event` ("delete on grp") of the rows
// that `refused` (a condition on old and new) selects.
std::vector<Setup> Refusing(const std::string& event, const std::string& refused) {
  // Both engines raise a text with "refused" in it, which the unit tests look for in the message
  // shown. SQLite's abort undoes the failing statement but not earlier ones in the transaction.
  // For PostgreSQL the function has to exist before the trigger that names it, and its WHEN
  // condition needs the parentheses. The names are fixed, so one database can take only one such
  // trigger.
  return {
      {"create trigger refuse before " + event + " for each row when " + refused +
           " begin select raise(abort, 'refused'); end",
       Setup::SQLiteOnly},
      {"create function refuse() returns trigger language plpgsql as 'begin raise exception ''refused''; end'",
       Setup::PostgreSQLOnly},
      {"create trigger refuse before " + event + " for each row when (" + refused + ") execute function refuse()",
       Setup::PostgreSQLOnly},
  };
}

// Every statement of every repair, in its whole-database form and in its
// one-notice form, is one that the engine accepts.
TEST_P(Conventions, EveryRepairRunsWithoutAnErrorWithAndWithoutANotice) {
  // A filter of 0 gives the whole-database form, the other two the one-notice form, with a
  // negative number included. The test inserts no notice rows, so what counts is that the engine
  // accepts the statements, not what they change.
  for (std::int32_t notice : {0, 1, -1}) {
    RepairDb db(GetParam());
    // Opened even though it gets no extra rows, since box 35 throws without a reference database.
    db.MakeReference({});
    db.State().NtcIdFilter = notice;
    db.State().DataLevel = -1;
    for (const fixer::RepairBox& box : fixer::RepairCatalogue()) {
      if (box.box == 13 || box.box == 16 || box.box == 19 || box.box == 25) continue;  // the frequency builders
      EXPECT_NO_THROW(fixer::RunRepairBox(box.box, db.State())) << box.box;
    }
    EXPECT_EQ(db.Shown(), std::vector<std::string>{}) << notice;
  }
}

// The third statement fails at its second row: its first row's change is
// undone with it, the statements before it keep theirs (the test reads the
// database on a connection of its own, so what it sees was committed).
TEST_P(Conventions, AFailingThirdStatementKeepsTheFirstTwoAndShowsTheError) {
  RepairDb db(GetParam());
  // Box 4 clears the action codes of s_beam, strap, ngma and grp in that order. Each table starts
  // with 'M', so the rows show afterwards how far the box came; the com_el row is for box 15
  // further down.
  db.Run(std::vector<std::string>{
      "insert into notice (ntc_id, act_code) values (1, 'A')",
      "insert into s_beam (ntc_id, emi_rcp, beam_name, act_code) values (1, 'E', 'B1', 'M')",
      "insert into strap (ntc_id, strp_id, act_code) values (1, 1, 'M')",
      "insert into ngma (ntc_id, ngma_id, act_code) values (1, 1, 'M'), (1, 2, 'M')",
      "insert into grp (grp_id, ntc_id, act_code) values (10, 1, 'M')",
      "insert into com_el (ntc_id, st_cur) values (1, '05')"});
  // Refusing ngma 2 and not ngma 1 makes the third statement fail after it has already changed a
  // row.
  db.Run(Refusing("update on ngma", "old.ngma_id = 2"));
  fixer::RunRepairBox(4, db.State());
  EXPECT_EQ(db.Rows("select act_code from s_beam"), std::vector<std::string>{"-"});
  EXPECT_EQ(db.Rows("select act_code from strap"), std::vector<std::string>{"-"});
  // Row 1 was cleared before row 2 was refused. "1 M" shows that the statement was undone as a
  // whole.
  EXPECT_EQ(db.Rows("select ngma_id, act_code from ngma order by ngma_id"), (std::vector<std::string>{"1 M", "2 M"}));
  // The fourth statement was not reached, as the box ends at its first failure.
  EXPECT_EQ(db.Rows("select act_code from grp"), std::vector<std::string>{"M"});
  ASSERT_EQ(db.Shown().size(), 1u);
  EXPECT_TRUE(StartsWith(db.Shown()[0], kEngineErrorNumber)) << db.Shown()[0];
  // The next box runs as usual.
  fixer::RunRepairBox(15, db.State());
  // Going from '05' to '01' shows that the failure left the tool's connection usable, with no
  // broken transaction in the way.
  EXPECT_EQ(db.Rows("select st_cur from com_el"), std::vector<std::string>{"01"});
  EXPECT_EQ(db.Shown().size(), 1u);
}

TEST_P(Conventions, AFailingProcedureOfBox12EndsItselfAndTheNextOneRuns) {
  RepairDb db(GetParam());
  // The beam row carries one value for each of two procedures: pnt_acc stays 0.5 because its
  // procedure ended early, while ang_alpha goes from 1 to null because the next one still ran.
  // Dropping orbit is what makes the first fail.
  db.Run(std::vector<std::string>{
      "insert into notice (ntc_id, ntc_type, prov_desc) values (1, 'N', 'X')",
      "insert into s_beam (ntc_id, emi_rcp, beam_name, pnt_acc, ang_alpha) values (1, 'E', 'B1', 0.5, 1)",
      "drop table orbit"});
  fixer::RunRepairBox(12, db.State());
  // The orbit defaults failed before the beam statement of their procedure;
  // the beam angles are the next procedure's.
  EXPECT_EQ(db.Rows("select pnt_acc, ang_alpha from s_beam"), std::vector<std::string>{"0.5 -"});
  // One failing procedure gives one message, and the procedures after it add none.
  EXPECT_EQ(db.Shown().size(), 1u);
}

TEST_P(Conventions, FailuresOfTheBoxesWithoutAHandlerReachTheDriver) {
  // These boxes let the exception out of RunRepairBox and show nothing themselves, so whoever
  // calls them has to catch it.
  for (auto [box, table] : {std::pair{38, "diag_grp"}, std::pair{35, "s_beam"}}) {
    RepairDb db(GetParam());
    // With the reference in place, box 35 can fail only for the dropped s_beam table and not for a
    // missing reference database.
    db.MakeReference({});
    db.Run(std::vector<std::string>{"drop table " + std::string(table)});
    EXPECT_ANY_THROW(fixer::RunRepairBox(box, db.State())) << box;
    EXPECT_TRUE(db.Shown().empty()) << box;
  }
}

// A walk's saves before its failure keep their effect, also where the walk
// runs in one transaction to spare the file a sync per row.
TEST_P(Conventions, AWalkThatFailsKeepsTheRowsItSavedBefore) {
  // SQLite does not enforce the range of a declared integer type, whereas PostgreSQL would refuse
  // 70000 already at the insert, as its smallint ends at 32767.
  if (GetParam() != Engine::SQLite) GTEST_SKIP() << "only SQLite stores a number too wide for its column";
  RepairDb db(GetParam());
  // The single conversion turns pattern 7 into 12, so a beam that was saved can be told from one
  // that was not.
  db.MakeReference({"insert into rf_ant_type_convert_rtoe (pattern_id, pattern_id_e) values (7, 12)"});
  // The bad row stands between two good ones: B1 is converted from 7 to 12 and saved, B2 stops the
  // walk with 70000, and B3 keeps its 7 because the walk never gets there.
  db.Run(std::vector<std::string>{
      "insert into s_beam (ntc_id, emi_rcp, beam_name, pattern_id) values (1, 'E', 'B1', 7), (1, 'E', 'B2', 70000), "
      "(1, 'E', 'B3', 7)"});
  // The failure leaves the box as an exception, yet B1's change must be committed on the way out.
  // Rolling back the walk's transaction here would lose it.
  EXPECT_ANY_THROW(fixer::RunRepairBox(35, db.State()));
  EXPECT_EQ(db.Rows("select beam_name, pattern_id from s_beam order by beam_name"),
            (std::vector<std::string>{"B1 12", "B2 70000", "B3 7"}));
}

TEST_P(Conventions, Box35WithoutAReferenceDatabaseReachesTheDriver) {
  RepairDb db(GetParam());
  db.Run(std::vector<std::string>{"insert into s_beam (ntc_id, emi_rcp, beam_name, pattern_id) values (1, 'E', 'B', 7)"});
  EXPECT_ANY_THROW(fixer::RunRepairBox(35, db.State()));
  // The pattern still being 7 shows that the box failed before it changed any beam.
  EXPECT_EQ(db.Rows("select pattern_id from s_beam"), std::vector<std::string>{"7"});
}

// A unit that fails part-way: a trigger refuses one write in one group or
// notice.  The sorts, box 26 and box 24 go on with the next unit; boxes 30
// and 36 end at the failing one, the units before it done.
struct UnitCase {
  const char* name;
  int box;
  std::vector<std::string> fixture;
  // Goes with refused into the trigger that Refusing builds: event names the write and table,
  // refused picks the rows of the one unit that is to fail.
  const char* event;
  const char* refused;
  std::vector<std::pair<std::string, std::vector<std::string>>> expected;
};

// In most cases the failing unit has others on both sides. In the first, groups 10 and 30 end in
// rising order of frequency, 100, 200, 300, while group 20 keeps 300, 200, 100. For box 30, group
// 10 goes with its service classes, group 20 keeps both, and group 30 is not reached. For box 36,
// group 10 trades its area name for an XR2 row, and groups 20 and 30 keep theirs. For box 26, the
// sections of groups 10 and 30 go and only group 20's stays.
const UnitCase kUnits[] = {
    {"SortFrequenciesOfAGroup",
     22,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 1), (30, 1)",
      "insert into assgn (grp_id, seq_no, freq_mhz) values (10, 1, 300), (10, 2, 200), (10, 3, 100), "
      "(20, 1, 300), (20, 2, 200), (20, 3, 100), (30, 1, 300), (30, 2, 200), (30, 3, 100)"},
     "update of seq_no on assgn",
     "old.grp_id = 20 and new.seq_no = 2",
     {{"select grp_id, seq_no, freq_mhz from assgn order by grp_id, seq_no",
       {"10 1 100", "10 2 200", "10 3 300", "20 1 300", "20 2 200", "20 3 100", "30 1 100", "30 2 200",
        "30 3 300"}}}},
    {"SortCoordinationOfAGroup",
     23,
     {"insert into grp (grp_id, ntc_id) values (10, 1), (20, 1)",
      "insert into provn (grp_id, seq_no, coord_prov, agree_st, adm) values (10, 5, '9.7', 'O', 'A'), "
      "(10, 6, '9.7', 'O', 'B'), (20, 5, '9.7', 'O', 'A'), (20, 6, '9.7', 'O', 'B')"},
     "update of seq_no on provn",
     "old.grp_id = 20 and new.seq_no = 2",
     {{"select grp_id, adm, seq_no from provn order by grp_id, adm", {"10 A 1", "10 B 2", "20 A 5", "20 B 6"}}}},
    {"SortTransferProvisionsOfANotice",
     24,
     {"insert into tr_provn (ntc_id, seq_no, pel_no, coord_prov, agree_st, adm) values (1, 5, 1, '9.7', 'O', 'A'), "
      "(1, 6, 1, '9.7', 'O', 'B'), (2, 5, 1, '9.7', 'O', 'A'), (2, 6, 1, '9.7', 'O', 'B')"},
     "update of seq_no on tr_provn",
     "old.ntc_id = 1 and new.seq_no = 2",
     {{"select ntc_id, adm, seq_no from tr_provn order by ntc_id, adm", {"1 A 5", "1 B 6", "2 A 1", "2 B 2"}}}},
    {"EmptyAdvpGroupWithItsServiceClasses",
     30,
     {"insert into grp (grp_id, ntc_id, beam_name) values (10, 1, 'ADVP'), (20, 1, 'ADVP'), (30, 1, 'ADVP')",
      "insert into srv_cls (grp_id, seq_no, stn_cls) values (10, 1, 'EC'), (20, 1, 'EC'), (30, 1, 'EC')"},
     "delete on grp",
     "old.grp_id = 20",
     {{"select grp_id from grp order by grp_id", {"20", "30"}},
      {"select grp_id from srv_cls order by grp_id", {"20", "30"}}}},
    {"VisibleEarthSymbolOfAGroup",
     36,
     {"insert into notice (ntc_id, ntf_rsn) values (1, 'A')",
      "insert into grp (grp_id, ntc_id, area_name) values (10, 1, 'Region 2'), (20, 1, 'Region 2'), "
      "(30, 1, 'Region 2')"},
     "insert on srv_area",
     "new.grp_id = 20",
     {{"select grp_id, area_name from grp order by grp_id", {"10 -", "20 Region 2", "30 Region 2"}},
      {"select grp_id, ctry from srv_area", {"10 XR2"}}}},
    {"NonCoordinationSectionsOfANotice",
     26,
     {"insert into notice (ntc_id, ntf_rsn) values (1, 'C'), (2, 'C'), (3, 'C')",
      "insert into grp (grp_id, ntc_id) values (10, 1), (20, 2), (30, 3)",
      "insert into gpub (grp_id, seq_no, pub_ref) values (10, 1, 'AR11/C'), (20, 1, 'AR11/C'), (30, 1, 'RES46/C')"},
     "delete on gpub",
     "old.grp_id = 20",
     {{"select grp_id, pub_ref from gpub", {"20 AR11/C"}}}},
};

class Units : public testing::TestWithParam<std::tuple<Engine, UnitCase>> {};

TEST_P(Units, AFailingUnitLeavesItsRowsAsTheyWereAndTheOthersAreDone) {
  const auto& [engine, c] = GetParam();
  // Stands before the RepairDb, whose constructor already connects to the engine.
  SKIP_WITHOUT_ENGINE(engine);
  RepairDb db(engine);
  db.Run(c.fixture);
  // Comes after the fixture, so that a trigger on inserts or updates cannot refuse the rows that
  // set up the case.
  db.Run(Refusing(c.event, c.refused));
  fixer::RunRepairBox(c.box, db.State());
  for (const auto& [query, rows] : c.expected) EXPECT_EQ(db.Rows(query), rows) << query;
  // Exactly one message, both for the boxes that go on with the next unit and for those that end
  // at the failing one.
  ASSERT_EQ(db.Shown().size(), 1u);
  // Searched for anywhere in the text, because each engine wraps the trigger's own words in a
  // different way.
  EXPECT_NE(db.Shown()[0].find("refused"), std::string::npos) << db.Shown()[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, Units,
                         testing::Combine(testing::Values(Engine::SQLite, Engine::PostgreSQL),
                                          testing::ValuesIn(kUnits)),
                         [](const testing::TestParamInfo<std::tuple<Engine, UnitCase>>& info) {
                           // The case names are used unchanged, so they must be unique and hold
                           // only letters, digits and underscores.
                           return kovatest::EngineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(Conventions, AntennaTypesStayWhenTheReferenceDatabaseCannotBeRead) {
  // Two ways to fail: first a path where no file is and no reference connection opened, then a
  // readable file from which the list itself was dropped.
  for (bool withFile : {false, true}) {
    RepairDb db(GetParam());
    db.Run(std::vector<std::string>{"insert into ant_type (pattern_id, pattern) values (99, 'OLD')"});
    if (withFile) {
      // A reference file without the list.
      db.MakeReference({"drop table rf_ant_type"});
    } else {
      db.State().RefDatabasePath = "/nonexistent/astrobase.MDB";
    }
    fixer::RunRepairBox(5, db.State());
    // The old row must survive, so the box may not give up the present list before the new one can
    // be read.
    EXPECT_EQ(db.Rows("select pattern_id, pattern from ant_type"), std::vector<std::string>{"99 OLD"}) << withFile;
    EXPECT_TRUE(db.Shown().empty());
  }
}

// A reference list of the six columns the pattern repairs read: those are
// copied, the pattern list's other columns stay empty.
TEST_P(Conventions, AntennaTypesAreCopiedFromTheColumnsBothListsHave) {
  RepairDb db(GetParam());
  db.Run(std::vector<std::string>{"insert into ant_type (pattern_id, pattern) values (99, 'OLD')"});
  // The reference schema already has this table, so it is dropped and built again with just the
  // six columns.
  db.MakeReference({"drop table rf_ant_type",
                    "create table rf_ant_type (pattern_id smallint, pattern varchar(20), emi_rcp varchar(1), "
                    "f_ant_type varchar(2), f_sub_type varchar(2), f_ant_new varchar(1))",
                    "insert into rf_ant_type values (7, 'R13TES', 'E', 'A', 'C', 'N'), (8, 'R13RES', 'R', null, "
                    "null, null)"});
  fixer::RunRepairBox(5, db.State());
  // Pattern 99 is gone, so the list is replaced and not merged. The nulls of pattern 8 come across
  // as nulls, shown as "-".
  EXPECT_EQ(db.Rows("select pattern_id, pattern, emi_rcp, f_ant_type, f_sub_type, f_ant_new from ant_type "
                    "order by pattern_id"),
            (std::vector<std::string>{"7 R13TES E A C N", "8 R13RES R - - -"}));
  EXPECT_TRUE(db.Shown().empty());
}

TEST_P(Conventions, BandEdgeFailuresNameWhatWasBeingBuiltForTheToolsOwnErrors) {
  RepairDb db(GetParam());
  // Both ids are null, which the tool reports as its own error 94 when it reads them; the engine
  // has nothing to object to.
  db.Run(std::vector<std::string>{
      "insert into freq (ntc_id, grp_id, seq_no, emi_rcp, beam_name, freq_min, freq_max) values "
      "(null, null, 1, 'E', 'B1', 100, 200)"});
  fixer::RunRepairBox(27, db.State());
  // Box 27 builds the edges for groups and then for beams, and the failure of the first part does
  // not stop the second. Each part shows two texts, one naming what was being built and then the
  // plain error, which makes four.
  EXPECT_EQ(db.Shown(), (std::vector<std::string>{
                            "Error building Freq Min Max for group 94 Invalid use of Null", "94 Invalid use of Null",
                            "Error building Freq Min Max for beam 94 Invalid use of Null", "94 Invalid use of Null"}));
  // An engine's failure (a negative number) shows the error box alone.
  RepairDb other(GetParam());
  // Without the table both parts fail in the engine. Each then shows a single text, so two are
  // expected instead of four.
  other.Run(std::vector<std::string>{"drop table freq"});
  fixer::RunRepairBox(27, other.State());
  ASSERT_EQ(other.Shown().size(), 2u);
  for (const std::string& shown : other.Shown()) EXPECT_TRUE(StartsWith(shown, kEngineErrorNumber)) << shown;
}

TEST_P(Conventions, TextsReadFromRowsReachTheEngineBound) {
  RepairDb db(GetParam());
  // The beam is named O'B -- x. Pasted into a statement, its quotation mark would end the literal
  // early and the two dashes would turn the rest into a comment. Only when the name is bound does
  // the update find the beam and move its edges from 1 and 2 to 100 and 200.
  db.Run(std::vector<std::string>{
      "insert into s_beam (ntc_id, emi_rcp, beam_name, freq_min, freq_max) values (1, 'E', 'O''B -- x', 1, 2)",
      "insert into freq (ntc_id, grp_id, seq_no, emi_rcp, beam_name, freq_min, freq_max) values "
      "(1, 10, 1, 'E', 'O''B -- x', 100, 200)"});
  fixer::RunRepairBox(27, db.State());
  EXPECT_EQ(db.Rows("select freq_min, freq_max from s_beam"), std::vector<std::string>{"100 200"});
  EXPECT_TRUE(db.Shown().empty());
}

TEST_P(Conventions, TheReadOnlyTest) {
  struct Case {
    const char* name;
    std::vector<repairtest::Setup> setup;
    // -1 stands for read-only and 0 for writable, so a test for 1 would never hold.
    std::int16_t expected;
  };
  // An empty version table still counts as writable, but a missing one counts as read-only, since
  // the attempt on it fails.
  const Case cases[] = {
      {"an empty version table", {}, 0},
      {"a version row that can be written back", {{"insert into mvt_ooak (version_no, version_no_sub) values (7, 0)"}}, 0},
      {"no version table", {{"drop table mvt_ooak"}}, -1},
  };
  for (const Case& c : cases) {
    RepairDb db(GetParam());
    db.Run(c.setup);
    EXPECT_EQ(fixer::IsDatabaseReadOnly(db.State()), c.expected) << c.name;
  }
  // A connection that may not write.
  RepairDb db(GetParam());
  db.Run(std::vector<std::string>{"insert into mvt_ooak (version_no, version_no_sub) values (7, 1)"});
  // Set on the tool's connection alone, and for the session, so it also holds for transactions
  // begun later. The test's own connection is untouched and reads the row below.
  db.State().MainConnection.Cn() << (GetParam() == Engine::SQLite
                                         ? "PRAGMA query_only = 1"
                                         : "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
  EXPECT_EQ(fixer::IsDatabaseReadOnly(db.State()), -1);
  // The version row has to be the same after the test for writing as before it.
  EXPECT_EQ(db.Rows("select version_no, version_no_sub from mvt_ooak"), std::vector<std::string>{"7 1"});
}

INSTANTIATE_TEST_SUITE_P(Engines, Conventions, testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const testing::TestParamInfo<Engine>& info) { return kovatest::EngineName(info.param); });

TEST(Catalogue, HoldsEveryBoxInBoxOrderWithItsCaption) {
  const auto catalogue = fixer::RepairCatalogue();
  // Asserted, not expected, because the lines below index up to 39 and would read past the end of
  // a shorter catalogue.
  ASSERT_EQ(catalogue.size(), 40u);
  // A box's number is also its position, so inserting or moving an entry would shift the boxes
  // after it and fail here.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(catalogue[i].box, i);
  EXPECT_EQ(catalogue[0].caption, "Fix Designation of Emission");
  // The double blank here and the blank at the end of the next caption belong to the texts;
  // tidying them in the catalogue breaks the comparison.
  EXPECT_EQ(catalogue[4].caption, "Fix  Action Code");
  EXPECT_EQ(catalogue[21].caption, "Fix missing Com_el data ");
  EXPECT_EQ(catalogue[39].tooltip, "Sort prov table by administration");
  // A box may have no steps at all, so code that walks the catalogue cannot count on a first one.
  EXPECT_TRUE(catalogue[3].steps.empty());
  EXPECT_EQ(catalogue[12].steps.size(), 6u);
  EXPECT_EQ(catalogue[12].steps[5].name, "SetIntExtFlag");
  // The last step of box 12 hands its failure to the driver, unlike the procedure that fails in
  // the orbit test above, which shows its message and lets the next one run.
  EXPECT_EQ(catalogue[12].steps[5].onFailure, fixer::RepairFailure::ToDriver);
}

TEST(Catalogue, RefusesABoxOutsideTheForty) {
  repairtest::RecordedMessages messages;
  // No connection is opened on this state, so the number has to be refused before any database
  // work; another kind of exception would fail the test.
  fixer::Module1 state(messages);
  // 39 is the last valid box, so 40 and -1 are the nearest numbers outside on either side.
  EXPECT_THROW(fixer::RunRepairBox(40, state), std::out_of_range);
  EXPECT_THROW(fixer::RunRepairBox(-1, state), std::out_of_range);
}

}  // namespace
