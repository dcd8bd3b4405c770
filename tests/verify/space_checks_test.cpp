// The checks of a space-station notice's own records against a bridge that
// hands out the rows a test gives it: the listing byte for byte, the rows
// listed as never matched, the skips past a missing beam or group, and what
// the end of the notice writes back.
#include "FakeBridge.h"
#include "VerifyFixture.h"
#include "bridge/DisplayLayouts.h"
#include "verify/Listing.h"

namespace verifytest {
namespace {

using schema::Engine;
using verify::BeamLabel;
using verify::GroupLabel;
using verify::KeyGroup;
using verify::RecordLabel;

// Both the header and the station carry this id, and Run asks Verify for the same nine digits. A
// change here must also be made in the literals passed to Param and HeaderLine.
constexpr std::string_view kId = "123456789";

// Fills with blanks up to the width, so "DOWN1" at 8 becomes "DOWN1" and three blanks. A text
// longer than the width is cut, because resize works both ways.
std::string Padded(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

// Building blocks of a space notice: rows the fake bridge hands out, and the
// same rows as the notice records that carry them.
class SpaceChecks : public VerifyTest {
 protected:
  Display Header() {
    return Display(bridge::kTraRecord).Set("ntc_id", kId).At(49, "S").Set("st_cur", "01").Set("act_code", "A");
  }
  Display Station() {
    return Display(bridge::kSstGeoRecord).Set("ntc_type", "G").Set("ntc_id", kId).Set("sat_name", "QM-SAT");
  }
  // The listing shows freq_up with its last five digits as decimals: "0140000000" is printed as
  // 01400.00000.
  Display Strap(std::string_view id) {
    return Display(bridge::kSssRecord).Set("strp_id", id).Set("beam_up", "UP1").Set("freq_symup", "M")
        .Set("freq_up", "0140000000").At(75, "V");
  }
  // The last character of a gain holds both its last digit and the sign. "20p" is listed as
  // -20.00, while a plain "205" is listed as +20.50.
  Display NoiseGamma(std::string_view id) {
    return Display(bridge::kSngRecord).Set("ngma_id", id).Set("gain_as_lo", "20p").At(65, "V").At(69, "V");
  }
  Display Orbit(std::string_view id) {
    return Display(bridge::kSorRecord).Set("orb_id", id).Set("inclin_ang", "0530").At(75, "V");
  }
  // The row holds the phase's own id but not its orbit's, so the orbit's key has to be passed to
  // the bridge when the row is added. The angle has one decimal: "0905" is listed as 090.5.
  Display Phase(std::string_view id, std::string_view angle = "0000") {
    return Display(bridge::kSphRecord).Set("orb_sat_id", id).Set("phase_ang", angle).At(15, "V");
  }
  Display Beam(char emiRcp, std::string_view name) {
    return Display(bridge::kSbmRecord).Set("emi_rcp", std::string(1, emiRcp)).Set("beam_name", name)
        .Set("pattern", "REC-672").Set("gain", "305");
  }
  Display Group(std::string_view grpId, std::string_view page) {
    return Display(bridge::kSgrRecord).Set("grp_id", grpId).Set("page_no", page).Set("act_code", "A");
  }
  // The key is the emi_rcp letter followed by the name in eight columns, nine characters in all. A
  // beam row is added under it, and the beam's group rows give the same key as their parent, so
  // both must be built here to agree.
  static std::string BeamKey(char emiRcp, std::string_view name) { return std::string(1, emiRcp) + Padded(name, 8); }

  // The notice's transaction and station rows; the records start with their
  // two records.
  void SeedNotice() {
    bridge_.Add("TRA", Header().Text());
    bridge_.Add("SST", Station().Text());
  }
  // Puts the header and station records ahead of the given ones, so a test passes only what
  // follows them. Rows are added to the bridge before this call, which installs it and then
  // verifies.
  int Run(const std::vector<std::string>& records, char option = 'G') {
    std::vector<std::string> input = {Header().Record(), Station().Record()};
    input.insert(input.end(), records.begin(), records.end());
    bridge_.Install();
    return Verify(Param("123456789", option), input);
  }
  static std::string StationLine() {
    return Line("", "TRANSACTION  " + std::string(kId), "   SAT STATION   QM-SAT", "");
  }
  // The body goes between the station line and the end line. The no-errors text comes after the
  // body and is wanted only when nothing is listed.
  static std::string Listed(const std::string& body, bool noErrors = false, char option = 'G') {
    return HeaderLine("123456789", option) + kNewPage + StationLine() + body + (noErrors ? kNoErrors : "") +
           EndLine();
  }
  // The end of the notice's writes: the header mark, the final modify, the
  // history row.
  std::vector<char> Flags() const {
    std::vector<char> flags;
    // A write starts with its kind and one more character, so position 215 of the row is at 217 of
    // the write. The kind is tested first because other writes, such as "B", are only one
    // character long.
    for (const std::string& w : bridge_.Writes())
      if (w[0] == 'M') flags.push_back(w[2 + 215]);
    return flags;
  }

  FakeBridge bridge_;
};

TEST_P(SpaceChecks, IdenticalNoticeListsItsStationLineAndNoErrors) {
  SeedNotice();
  bridge_.Add("SSS", Strap("0001").Text());
  bridge_.Add("SNG", NoiseGamma("0001").Text());
  bridge_.Add("SOR", Orbit("01").Text(), "", "01");
  bridge_.Add("SPH", Phase("01").Text(), "01");
  bridge_.Add("SPH", Phase("02", "1800").Text(), "01");
  bridge_.Add("SBM", Beam('E', "DOWN1").Text(), "", BeamKey('E', "DOWN1"));
  bridge_.Add("SGR", Group("000001001", "0001").Text(), BeamKey('E', "DOWN1"), "000001001");
  // Phases follow their orbit and the group follows its beam, since a record is looked up under
  // the parent read before it. The straps and noise gammas have no parent.
  EXPECT_EQ(Run({Orbit("01").Record(), Phase("01").Record(), Phase("02", "1800").Record(),
                 Beam('E', "DOWN1").Record(), Group("000001001", "0001").Record(), Strap("0001").Record(),
                 NoiseGamma("0001").Record()}),
            0);
  EXPECT_EQ(Listing(), Listed("", true));
  // The first flag is the header mark and the second the final modify, which stays blank for a
  // notice without errors and becomes 'E' otherwise.
  EXPECT_EQ(Flags(), (std::vector<char>{'I', ' '}));
  // The final modify and the history row are sent as one unit.
  ASSERT_EQ(bridge_.Writes().size(), 5u);
  EXPECT_EQ(bridge_.Writes()[1], "B");
  EXPECT_EQ(bridge_.Writes()[4], "C");
  EXPECT_EQ(bridge_.Writes()[3].substr(2, 78),
            "20261226QXR-DVER01NO ERRORS FOUND DURING VERIFICATION AT  13.45.07            ");
}

TEST_P(SpaceChecks, StrapDifferencesDuplicatesAndUnmatchedRowsAreListed) {
  SeedNotice();
  for (std::string_view id : {"0001", "0002", "0003"}) bridge_.Add("SSS", Strap(id).Text());
  Display changed = Strap("0001");
  changed.Set("freq_symup", "X").Set("freq_up", "0150000000");
  // The first record takes row 0001 although its fields differ, so the second record with that id
  // finds no row left and is listed as NO MATCH. Row 0003 is never asked for and is listed last.
  EXPECT_EQ(Run({changed.Record(), Strap("0001").Record(), Strap("0002").Record()}), 0);
  const std::string label = RecordLabel("STRAP RECORD");
  EXPECT_EQ(Listing(),
            Listed(Line(label, KeyGroup("SERIAL NBR     ", "0001"), "", "ERROR   ") +
                   Mismatches({{"FREQ-UP", "01400.00000", "01500.00000"}, {"FREQ-UP", "M", "X"}}) +
                   Line(label, KeyGroup("SERIAL NBR     ", "0001"), "", "NO MATCH") +
                   Unmatched(label, KeyGroup("SERIAL NBR     ", "0003"))));
  EXPECT_EQ(Flags(), (std::vector<char>{'I', 'E'}));
  // The message starts at column 18 of the row and fills 40 columns; the time that follows it is
  // left out of this comparison.
  EXPECT_EQ(bridge_.Writes()[3].substr(2 + 18, 40), "  ERRORS FOUND DURING VERICATION AT     ");
}

TEST_P(SpaceChecks, NoiseGammaGainsAreComparedAndShownAsSignedNumbers) {
  SeedNotice();
  bridge_.Add("SNG", NoiseGamma("0001").Set("gain_as_lo", "00p").Text());  // a negative zero
  bridge_.Add("SNG", NoiseGamma("0002").Text());
  Display same = NoiseGamma("0001");
  same.Set("gain_as_lo", "000");
  Display changed = NoiseGamma("0002");
  changed.Set("gain_as_lo", "205");
  EXPECT_EQ(Run({same.Record(), changed.Record()}), 0);
  EXPECT_EQ(Listing(),
            Listed(Line(RecordLabel("NOISE GAMMA "), KeyGroup("  LINE NBR     ", "0002"),
                        "  LINE NBR       0002", "ERROR   ") +
                   Mismatches({{" GAIN-LOW", "-20.00", "+20.50"}})));
}

TEST_P(SpaceChecks, OrbitsMatchByPositionAndTheirPhasesAreListedPerOrbit) {
  SeedNotice();
  for (std::string_view id : {"01", "02", "03"}) bridge_.Add("SOR", Orbit(id).Text(), "", id);
  bridge_.Add("SPH", Phase("01").Text(), "01");
  bridge_.Add("SPH", Phase("02").Text(), "01");
  bridge_.Add("SPH", Phase("01", "0900").Text(), "02");
  bridge_.Add("SPH", Phase("02", "2705").Text(), "02");
  // Orbit 1's second phase has no record; orbit 2's first differs; orbit 2's
  // second and orbit 3 have none: listed at the end of the notice, which they
  // put in error.
  EXPECT_EQ(Run({Orbit("01").Record(), Phase("01").Record(), Orbit("02").Record(),
                 Phase("01", "0905").Record()}),
            0);
  // Orbit 1's leftover phase is expected before orbit 2's difference, so the phases are settled
  // orbit by orbit. The differing phase gets no ERROR line of its own; its id stands in the field
  // name instead. Ids of two digits are shown as four.
  EXPECT_EQ(Listing(),
            Listed(Line(RecordLabel("PHASE RECORD"), KeyGroup("ORB-SAT-ID     ", "0002"), "", "NO MATCH") +
                   Mismatches({{"PHASE-ANG         01", "090.0", "090.5"}}) +
                   Line(RecordLabel("PHASE RECORD"), KeyGroup("ORB-SAT-ID     ", "0002"), "", "NO MATCH") +
                   Line(RecordLabel("ORBIT RECORD"), KeyGroup("ORB-ID         ", "0003"), "", "NO MATCH")));
  EXPECT_EQ(Flags(), (std::vector<char>{'I', 'E'}));
}

TEST_P(SpaceChecks, MissingBeamSkipsItsGroupsAndUnmatchedBeamsAreListed) {
  SeedNotice();
  bridge_.Add("SBM", Beam('E', "DOWN1").Text(), "", BeamKey('E', "DOWN1"));
  bridge_.Add("SBM", Beam('E', "DOWN2").Text(), "", BeamKey('E', "DOWN2"));
  // Had this group been looked up, a second NO MATCH line would follow the beam's. The skip ends
  // at the next beam record, so DOWN1 and its group are checked as usual and only DOWN2 is left
  // over.
  bridge_.Add("SGR", Group("000001001", "0001").Text(), BeamKey('E', "DOWN1"), "000001001");
  // The group under the missing beam is read past unchecked.
  EXPECT_EQ(Run({Beam('E', "DOWN9").Record(), Group("000009999", "0009").Record(),
                 Beam('E', "DOWN1").Record(), Group("000001001", "0001").Record()}),
            0);
  EXPECT_EQ(Listing(), Listed(Line(BeamLabel('E', "DOWN9"), "", "", "NO MATCH") +
                              Unmatched(BeamLabel('E', "DOWN2"), "")));
  EXPECT_TRUE(ConsoleHas(" Z200 "));
}

TEST_P(SpaceChecks, BeamDifferencesAreListedUnderTheRowsLabel) {
  SeedNotice();
  bridge_.Add("SBM", Beam('E', "DOWN1").At(211, "V").Text(), "", BeamKey('E', "DOWN1"));
  Display changed = Beam('E', "DOWN1");
  // Only the last character turns the gain around: "305" is +30.50 and "30u" is -30.50. Position
  // 211 is set alike on both sides and so adds no mismatch.
  changed.Set("pattern", "REC-465").Set("gain", "30u").At(211, "V");
  EXPECT_EQ(Run({changed.Record()}), 0);
  EXPECT_EQ(Listing(), Listed(Line(BeamLabel('E', "DOWN1"), "", "", "ERROR   ") +
                              Mismatches({{" ANT-TYPE", "REC-672", "REC-465"}, {" ISO-GAIN", "+30.50", "-30.50"}})));
}

TEST_P(SpaceChecks, GroupsMatchByIdWithOptionGAndByPageOtherwise) {
  struct Case {
    char option;
    std::string grpId, page;
  };
  // Each case agrees with the row on one field and differs on the other. With 'G' the id matches
  // and page 0008 against 0007 is not reported; with 'P' the page matches and id 000001002 against
  // 000001001 is not reported.
  for (const Case& c : {Case{'G', "000001001", "0008"}, Case{'P', "000001002", "0007"}}) {
    SCOPED_TRACE(c.option);
    // A new bridge drops the rows and writes of the previous case, which would otherwise be seeded
    // twice.
    bridge_ = FakeBridge();
    SeedNotice();
    bridge_.Add("SBM", Beam('E', "DOWN1").Text(), "", BeamKey('E', "DOWN1"));
    bridge_.Add("SGR", Group("000001001", "0007").Text(), BeamKey('E', "DOWN1"), "000001001");
    EXPECT_EQ(Run({Beam('E', "DOWN1").Record(), Group(c.grpId, c.page).Record()}, c.option), 0);
    EXPECT_EQ(Listing(), Listed("", true, c.option));
  }
}

TEST_P(SpaceChecks, MissingGroupSkipsItsRecordsAndUnmatchedGroupsAreListed) {
  SeedNotice();
  bridge_.Add("SBM", Beam('E', "DOWN1").Text(), "", BeamKey('E', "DOWN1"));
  bridge_.Add("SGR", Group("000001001", "0001").Text(), BeamKey('E', "DOWN1"), "000001001");
  bridge_.Add("SGR", Group("000001002", "0002").Text(), BeamKey('E', "DOWN1"), "000001002");
  Display changed = Group("000001001", "0001");
  changed.Set("act_code", "B");
  // The "0109" record belongs to the missing group and is passed over with it. Checking resumes at
  // the next group of the same beam, whose changed act_code is then reported.
  EXPECT_EQ(Run({Beam('E', "DOWN1").Record(), Group("000001005", "0005").Record(), "0109",
                 changed.Record()}),
            0);
  const std::string beam = BeamLabel('E', "DOWN1");
  EXPECT_EQ(Listing(), Listed(Line(beam, GroupLabel("000001005", "0005"), "", "NO MATCH") +
                              Line(beam, GroupLabel("000001001", "0001"), "", "ERROR   ") +
                              Mismatches({{"ACTION-CODE", "A", "B"}}) +
                              Unmatched(beam, GroupLabel("000001002", "0002"))));
  EXPECT_TRUE(ConsoleHas(" Z300 "));
}

TEST_P(SpaceChecks, MissingStationLoadsNothingSoItsRecordsFindNoRows) {
  bridge_.Add("TRA", Header().Text());
  bridge_.Add("SSS", Strap("0001").Text());
  bridge_.Add("SNG", NoiseGamma("0001").Text());
  EXPECT_EQ(Run({Strap("0001").Record()}), 0);
  // Strap 0001 has a row in the bridge, yet its record is listed as NO MATCH. Neither that row nor
  // the noise gamma row is listed as unmatched, which shows they were never loaded. Listed() does
  // not fit here because its station line has no status.
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage +
                           Line("", "TRANSACTION  " + std::string(kId), "   SAT STATION   QM-SAT", "NO MATCH") +
                           Line(RecordLabel("STRAP RECORD"), KeyGroup("SERIAL NBR     ", "0001"), "", "NO MATCH") +
                           EndLine());
}

TEST_P(SpaceChecks, UnmatchedNoiseGammaRowsAreListedAtTheEndOfTheNotice) {
  SeedNotice();
  bridge_.Add("SNG", NoiseGamma("0001").Text());
  bridge_.Add("SNG", NoiseGamma("0002").Text());
  EXPECT_EQ(Run({NoiseGamma("0002").Record()}), 0);
  // The record matches the second row, so row 0001 is the one left over. The blanks in this label
  // differ from those of the ERROR line for the same kind of row, and both must be kept as they
  // are.
  EXPECT_EQ(Listing(), Listed(Unmatched(RecordLabel("NOISE GAMMA "), KeyGroup(" LINE  NBR     ", "0001"))));
  // A leftover row alone is enough to put the notice in error, even though its only record
  // matched.
  EXPECT_EQ(Flags(), (std::vector<char>{'I', 'E'}));
}

// Tests written with TEST_P run only through an instantiation, once for each engine given here.
// The engine's printed value becomes part of the test name, so it may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, SpaceChecks, ::testing::Values(Engine::SQLite),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace verifytest
