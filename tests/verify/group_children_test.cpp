// The checks of a space group's children (associated stations, assignments,
// emissions, coordination rows) against a bridge that hands out the rows a
// test gives it: differences, records without rows, rows without records,
// and a group with more assignments than any fixed table would hold.
#include "FakeBridge.h"
#include "VerifyFixture.h"
#include "bridge/DisplayLayouts.h"
#include "verify/Listing.h"

namespace verifytest {
namespace {

using schema::Engine;
using verify::BeamLabel;
using verify::GroupLabel;
using verify::RecordLabel;

// The same id is the default of Param and HeaderLine, so a run started with Param() selects this
// notice.
constexpr std::string_view kId = "123456789";
// The direction code followed by the beam name filled to eight places, nine characters in all;
// Seed hangs the group's row below this key.
const std::string kBeamKey = "EDOWN1   ";
const std::string kGroupKey = "000001001";

// Cuts as well as fills: text longer than `width` loses its end, which keeps the fields after it
// at their positions.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Seed puts the rows into bridge_, Run installs it and verifies the matching records, and Listed
// builds the listing to compare with. Rows and records come from the same builders, so a test gets
// a difference only where it changes one with At.
class GroupChildren : public VerifyTest {
 protected:
  Display Header() {
    return Display(bridge::kTraRecord).Set("ntc_id", kId).At(49, "S").Set("st_cur", "01");
  }
  Display Station() { return Display(bridge::kSstGeoRecord).Set("ntc_id", kId).Set("sat_name", "QM-SAT"); }
  Display Beam() { return Display(bridge::kSbmRecord).Set("emi_rcp", "E").Set("beam_name", "DOWN1"); }
  Display Group() { return Display(bridge::kSgrRecord).Set("grp_id", kGroupKey).Set("page_no", "0001"); }
  // Positions count from 0 without the record code. The frequency is ten digits, five of them
  // decimals: "1172000000" is listed as 11720.00000.
  static Display Assignment(std::string_view symbol, std::string_view freq) {
    return Display("0109", 127).At(10, symbol).At(11, freq).At(71, "000000000").At(100, "VVV");
  }
  // The "125" at 62 is listed as a power of +12.50, but only while 124 holds its "V"; with a blank
  // there the value is shown empty. Position 105 is the type listed as F-EMI-TYPE.
  static Display Emission(std::string_view designation) {
    return Display("0110", 158).At(0, Padded(std::string(designation), 9)).At(62, "125").At(124, "V")
        .At(105, "A");
  }
  // All five slots of nine characters are filled whatever `count` says, so slots beyond the count
  // hold text too. Slot 1 starts at 16 with "QMAQMPQMB", slot 5 at 52 with "QMEQMPQMB".
  static Display Coordination(std::string_view provision, std::string_view count) {
    Display d("0111", 388);
    d.At(0, Padded(std::string(provision), 12)).At(12, "A").At(13, "C").At(14, count);
    for (int slot = 0; slot < 5; ++slot) d.At(16 + 9 * slot, "QM" + std::string(1, char('A' + slot)) + "QMPQMB");
    return d;
  }
  static Display AssocStation(std::string_view satName) {
    return Display("0112", 89).At(0, "A").At(1, Padded(std::string(satName), 20)).At(21, "G");
  }

  // The notice's rows down to one beam and its group; `children` are added
  // under the group.
  void Seed(const std::vector<std::pair<std::string, Display>>& children) {
    // The last two arguments link the levels: the key of the parent row, then the row's own key.
    // The group's parent key must equal the beam's own key, and the children's that of the group.
    bridge_.Add("TRA", Header().Text());
    bridge_.Add("SST", Station().Text());
    bridge_.Add("SBM", Beam().Text(), "", kBeamKey);
    bridge_.Add("SGR", Group().Text(), kBeamKey, kGroupKey);
    for (const auto& [entity, row] : children) bridge_.Add(entity, row.Text(), kGroupKey);
  }
  int Run(const std::vector<Display>& records) {
    std::vector<std::string> input = {Header().Record(), Station().Record(), Beam().Record(), Group().Record()};
    for (const Display& d : records) input.push_back(d.Record());
    // Comes after all rows are added and before Verify, so that the program's calls find the fake
    // bridge in place.
    bridge_.Install();
    return Verify(Param(), input);
  }
  // A beam and group that match add no line of their own, so `body` holds just the children's
  // lines. Leave `noErrors` false whenever `body` reports something, as the closing text is then
  // absent.
  static std::string Listed(const std::string& body, bool noErrors = false) {
    return HeaderLine() + kNewPage +
           Line("", "TRANSACTION  " + std::string(kId), "   SAT STATION   QM-SAT", "") + body +
           (noErrors ? kNoErrors : "") + EndLine();
  }
  static std::string ChildLine(std::string_view detail, std::string_view status) {
    return Line(BeamLabel('E', "DOWN1"), GroupLabel(kGroupKey, "0001"), detail, status);
  }
  // For a row left over without a record; ChildLine is for a record that was read, whether it
  // matched or not.
  static std::string UnmatchedChild(std::string_view detail) {
    return Unmatched(BeamLabel('E', "DOWN1"), GroupLabel(kGroupKey, "0001"), detail);
  }

  FakeBridge bridge_;
};

TEST_P(GroupChildren, IdenticalChildrenListNoErrors) {
  Seed({{"AST", AssocStation("QM-RELAY")},
        {"SAS", Assignment("M", "1172000000")},
        {"SEM", Emission("36M0G7W")},
        {"SCO", Coordination("9.7", "02")}});
  // The kinds come in another order than they were seeded, which must not matter to the matching.
  EXPECT_EQ(Run({Coordination("9.7", "02"), Emission("36M0G7W"), AssocStation("QM-RELAY"),
                 Assignment("M", "1172000000")}),
            0);
  EXPECT_EQ(Listing(), Listed("", true));
}

TEST_P(GroupChildren, AssignmentsMatchByFrequencyAndSymbol) {
  Seed({{"SAS", Assignment("M", "1172000000")},
        {"SAS", Assignment("U", "1176000000")},
        {"SAS", Assignment("M", "1180000000")}});
  Display related = Assignment("M", "1172000000");
  // The related id is not part of the key, so the record still finds its row and is listed as
  // ERROR, not NO MATCH.
  related.At(71, "000000444");
  // Same frequency, other symbol: no row; the symbol "U" is shown as "G".
  EXPECT_EQ(Run({related, Assignment("M", "1176000000"), Assignment("U", "1180000000")}), 0);
  // Rows 2 and 3 differ from their records in the symbol alone, so each pair gives two lines: the
  // record's at once, and the row's at the end of the notice.
  EXPECT_EQ(Listing(),
            Listed(ChildLine("ASSIGNMENT     (   1)  M11720.00000", "ERROR   ") +
                   Mismatches({{"ID-RELATED", "000000000", "000000444"}}) +
                   ChildLine("ASSIGNMENT     (   2)  M11760.00000", "NO MATCH") +
                   ChildLine("ASSIGNMENT     (   3)  G11800.00000", "NO MATCH") +
                   UnmatchedChild("ASSIGNMENT     (   2)  G11760.00000") +
                   UnmatchedChild("ASSIGNMENT     (   3)  M11800.00000")));
}

TEST_P(GroupChildren, EmissionRunsPairIdenticalRecordsFirstThenMatchByDesignation) {
  Display typeOnly = Emission("27M0F8W");
  typeOnly.At(105, "B");
  Display noPower = Emission("72M0G7W");
  noPower.At(124, " ");
  Seed({{"SEM", Emission("36M0G7W")}, {"SEM", Emission("27M0F8W")}, {"SEM", Emission("72M0G7W")}});
  // A row pairs only once: the first 36M0G7W takes row 1 and the second finds nothing left. The
  // 27M0F8W is the third record but is listed with 2, the place of its row.
  EXPECT_EQ(Run({Emission("36M0G7W"), Emission("36M0G7W"), typeOnly, noPower}), 0);
  EXPECT_EQ(Listing(),
            Listed(ChildLine("EMISSION       (   2)  36M0G7W", "NO MATCH") +
                   ChildLine("EMISSION       (   2)  27M0F8W", "ERROR   ") +
                   Mismatches({{"F-EMI-TYPE", "A", "B"}}) +
                   ChildLine("EMISSION       (   3)  72M0G7W", "ERROR   ") +
                   Mismatches({{"POWER-INPUT", "+12.50", ""}})));
}

TEST_P(GroupChildren, CoordinationComparesAsManySlotsAsTheRowCounts) {
  Display five = Coordination("9.7", "05");
  five.At(16 + 9 * 3, "XXXXXXXXX");  // slot 4: beyond the row's count, not compared
  Display wrongSlot = Coordination("9.21", "02");
  wrongSlot.At(16, "QMZQMPQMB");
  Seed({{"SCO", Coordination("9.7", "03")}, {"SCO", Coordination("9.21", "02")}});
  // The row's count decides: with 03 against 05, slots 1 to 3 are compared, so the changed slot 4
  // gives no SAT-ADM line and only the counts differ. The second record's change is in slot 1,
  // inside its count of 02.
  EXPECT_EQ(Run({five, wrongSlot}), 0);
  EXPECT_EQ(Listing(),
            Listed(ChildLine("COORDINATION    9.7            A       ", "ERROR   ") +
                   Mismatches({{"SAT-ADM-NBR", "03", "05"}}) +
                   ChildLine("COORDINATION    9.21           A       ", "ERROR   ") +
                   Mismatches({{"SAT-ADM", "QMAQMPQMB", "QMZQMPQMB"}})));
}

TEST_P(GroupChildren, AssocStationsMatchBySatelliteName) {
  Display action = AssocStation("QM-RELAY");
  action.At(0, "B");
  Seed({{"AST", AssocStation("QM-RELAY")}, {"AST", AssocStation("QM-OTHER")}});
  // The name is the key, so a renamed station is not a difference but a record without a row, and
  // its row QM-OTHER is left over.
  EXPECT_EQ(Run({action, AssocStation("QM-RENAMED")}), 0);
  EXPECT_EQ(Listing(),
            Listed(ChildLine("ASSOC STATION   QM-RELAY", "ERROR   ") + Mismatches({{"ACTION CODE", "A", "B"}}) +
                   ChildLine("ASSOC STATION   QM-RENAMED", "NO MATCH") +
                   UnmatchedChild("ASSOC STATION   QM-OTHER")));
}

TEST_P(GroupChildren, EveryAssignmentOfALargeGroupIsMatched) {
  std::vector<std::pair<std::string, Display>> rows;
  std::vector<Display> records;
  // Frequencies run from 10000.00000 to 11599.00000 in steps of one, so no two rows share a key
  // and each record has exactly one row to find.
  for (int k = 0; k < 1600; ++k) {
    char freq[16];
    std::snprintf(freq, sizeof freq, "%05d00000", 10000 + k);
    rows.push_back({"SAS", Assignment("M", freq)});
    records.push_back(Assignment("M", freq));
  }
  Seed(rows);
  EXPECT_EQ(Run(records), 0);
  EXPECT_EQ(Listing(), Listed("", true));
}

// The run ends there, and says so: the records never read are not taken as
// without errors.
TEST_P(GroupChildren, AnEmissionAfterAClosedRunOfEmissionsEndsTheRun) {
  Seed({{"SEM", Emission("36M0G7W")}, {"SAS", Assignment("M", "1172000000")}});
  // The assignment closes the run of emissions, so the third record is the one that ends the
  // verification. NEVER-READ has no row and would be listed as NO MATCH if it were still read. The
  // exit status stays 0.
  EXPECT_EQ(Run({Emission("36M0G7W"), Assignment("M", "1172000000"), Emission("36M0G7W"),
                 AssocStation("NEVER-READ")}),
            0);
  EXPECT_EQ(Listing(), Listed(Line(RecordLabel("RECORD 0110"), "", "ENDED THE RUN: RECORDS NOT COMPARED",
                                   "ERROR   ")));
  EXPECT_TRUE(ConsoleHas(" ** RECORD CODE 0110 ENDS THE VERIFICATION"));
}

// Each emission's modulation record follows it; the emissions on both sides
// of one are still one run, and the records after it are checked.
TEST_P(GroupChildren, ModulationRecordsAreReadPastInsideAndAfterARunOfEmissions) {
  Seed({{"SEM", Emission("36M0G7W")}, {"SEM", Emission("27M0F8W")}, {"SAS", Assignment("M", "1172000000")}});
  const Display modulation = Display("0118", 177).At(0, "0002");
  // No rows are seeded for the modulation records, yet they add no line. If the first one closed
  // the run of emissions, 27M0F8W would end the verification as in the test above.
  EXPECT_EQ(Run({Emission("36M0G7W"), modulation, Emission("27M0F8W"), modulation,
                 Assignment("M", "1172000000"), modulation}),
            0);
  EXPECT_EQ(Listing(), Listed("", true));
  EXPECT_FALSE(ConsoleHas("ENDS THE VERIFICATION"));
}

TEST_P(GroupChildren, UnmatchedEmissionsAndCoordinationAreListedAtTheNextGroup) {
  Seed({{"SEM", Emission("36M0G7W")}, {"SEM", Emission("27M0F8W")}, {"SCO", Coordination("9.7", "02")}});
  // The second group hangs below the same beam and has no children, so its record matches and
  // everything listed belongs to the first group.
  bridge_.Add("SGR", Display(bridge::kSgrRecord).Set("grp_id", "000001002").Set("page_no", "0002").Text(), kBeamKey,
              "000001002");
  EXPECT_EQ(Run({Emission("36M0G7W"), Display(bridge::kSgrRecord).Set("grp_id", "000001002").Set("page_no", "0002")}),
            0);
  // The leftover rows carry the labels of group 000001001, although the record that brings them
  // out is that of 000001002.
  EXPECT_EQ(Listing(), Listed(UnmatchedChild("EMISSION       (   2)  27M0F8W") +
                              UnmatchedChild("COORDINATION    9.7            A       ")));
}

// One engine is enough here, since the rows compared come from bridge_ and not from the database.
INSTANTIATE_TEST_SUITE_P(Engines, GroupChildren, ::testing::Values(Engine::SQLite),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace verifytest
