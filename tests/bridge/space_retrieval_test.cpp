// The retrievals of a notice's own rows, beams and groups on the real library
// and SQLite: each entity's display record byte for byte for the fixture
// notices, the walk through its list with its ends, and the answers of a
// missing key, a missing parent and a continuation key that names no row.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "SpaceFixture.h"
#include "batchrt/Programs.h"
#include "bridge/Bridge.h"
#include "support/TestEnv.h"

namespace bridgetest {
namespace {

namespace request = bridge::request;
using Pieces = std::initializer_list<std::pair<std::size_t, std::string>>;

// Zero-pads an id to the nine digits that keys and records carry: 900001 becomes "000900001". The
// id must have at most nine digits. The pad length is unsigned, so a tenth digit would make it
// wrap to a huge count and the string constructor would throw.
std::string Nine(std::int32_t id) {
  std::string s = std::to_string(id);
  return std::string(9 - s.size(), '0') + s;
}

using Retrievals = SpaceFixture;

// The list is keyed by the notice id in kTransId. The request does not claim an open connection,
// so the same call has to open one before it reads.
TEST_F(Retrievals, AGeostationaryStationShowsItsNoticeAndGeoRows) {
  Request r = NewRequest('R', "SST");
  r.Set(request::kTransId, kGeoId);
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  // Each piece is an offset from the start of the data area and the text standing there. The
  // longitude at 15 counts hundredths of a degree from 180 West, so "19234" is 192.34 - 180 =
  // 12.34 East, which position 47 shows again as a plain longitude, "01235" with "E" at 52.
  EXPECT_EQ(Data(r, 255),
            Expected(255, {{0, "G"}, {1, "PLAN"}, {5, "100000001"}, {14, "Y"}, {15, "19234"}, {20, "F  "},
                           {23, "EUT"}, {26, "SAT-ONE"}, {46, "A"}, {47, "01235"}, {52, "E"}, {53, "000"},
                           {56, "050"}, {59, "0125"}, {63, "N"}, {64, "Y"}, {65, "01250"}, {70, "W"},
                           {71, "01050"}, {76, "W"}, {77, "00000"}, {83, "00000"}, {89, "00000"},
                           {95, "000000000000"}, {140, "0000"}, {144, "00"}, {146, "000"}, {149, "000"},
                           {152, "0000"}, {156, "000000"}, {162, "0000"}, {167, "000"}, {171, "00"},
                           {174, "000000000"}, {196, "V"}, {200, "VVVV"}}));
  // The key area takes the id as well as the record, because the next call goes on from the key
  // area.
  EXPECT_EQ(r.Get(request::kSstNoticeId), kGeoId);
}

// The same record layout as the geostationary station, filled from the other table: both
// longitudes (15 and 47) stay zeros, and the orbit fields from 138 on carry the values.
TEST_F(Retrievals, ANonGeostationaryStationShowsItsNonGeoRow) {
  Request r = NewRequest('R', "SST");
  r.Set(request::kTransId, kNonGeoId);
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  EXPECT_EQ(Data(r, 255),
            Expected(255, {{0, "N"}, {1, "PLAN"}, {5, "100000002"}, {14, "Y"}, {15, "00000"}, {20, "F  "},
                           {23, "EUT"}, {26, "NGSO-SAT"}, {46, "A"}, {47, "00000"}, {53, "000"}, {56, "000"},
                           {64, "N"}, {65, "00000"}, {71, "00000"}, {77, "00000"}, {83, "00000"}, {89, "00000"},
                           {95, "000000000000"}, {138, "E"}, {144, "03"}, {146, "012"}, {149, "000"},
                           {152, "1234"}, {156, "654321"}, {162, "0123"}, {166, "Y"}, {167, "073"}, {170, "N"},
                           {171, "05"}, {174, "000000000"}, {212, "VV VV"}, {219, "V"}}));
}

// A notice that exists but has no station row answers like the end of a list, "0307,Y ", and not
// with the row-missing code "0326".
TEST_F(Retrievals, AnEarthNoticeHasNoSpaceStationAndKeepsTheKeyArea) {
  Request r = NewRequest('R', "SST");
  r.Set(request::kTransId, kEarthId);
  r.Set(request::kConnState, "R");
  // The request under test already claims state "R", so this one goes first to open the
  // connection. Its own answer does not matter and is not looked at.
  Request open = NewRequest('R', "SMA");
  Bridge(open);
  // A marker that is no valid id: it survives just when the bridge leaves the key area alone on an
  // answer without a row.
  r.Set(request::kSstNoticeId, "KEEPTHIS1");
  EXPECT_EQ(Ask(r, 'N'), "0307,Y ");
  EXPECT_EQ(r.Get(request::kSstNoticeId), "KEEPTHIS1");
}

// Call mode "O" answers the same key with another record than "N": the notice id stands at 40 of
// the data area, not at 5.
TEST_F(Retrievals, CallModeOHandsOutTheTransactionRecordOfTheStation) {
  Request r = NewRequest('R', "SST");
  r.Set(request::kTransId, kGeoId);
  ASSERT_EQ(Ask(r, 'O'), "0000,  ");
  // Reads 14 positions, five more than the id has, so that the fields right behind it are checked
  // for their place too.
  EXPECT_EQ(r.Get({"ntc_id", 26 + 40, 14}), "100000001S032G");
  EXPECT_EQ(r.Get(request::kKeyId), kGeoId);
}

// Two lists of one notice, each walked by a request of its own. The walk goes on from the id in
// the request's key area, so the key after each answer matters as much as the record.
TEST_F(Retrievals, StrapsAndNoiseGammaRowsAreHandedOutByTheirIds) {
  Request s = NewRequest('R', "SSS");
  s.Set(request::kTransId, kGeoId);
  ASSERT_EQ(Ask(s, 'N'), "0000,  ");
  EXPECT_EQ(Data(s, 92), Expected(92, {{0, "0001"}, {4, "A"}, {5, "UP1"}, {13, "U"}, {14, "0001402500"},
                                       {25, "0000000000"}, {35, "DOWN1"}, {43, "M"}, {44, "1172550000"},
                                       {55, "0000000000"}, {75, "V"}, {77, "V"}, {80, "V"}}));
  EXPECT_EQ(s.Get(request::kSssContinuation), "0001");
  EXPECT_EQ(Ask(s, 'N'), "0000,  ");
  EXPECT_EQ(s.Get({"freq_up", 26 + 14, 10}), "0001406500");
  EXPECT_EQ(Ask(s, 'N'), "0307,Y ");
  // The end of the list leaves the key at the last strap handed out, "0002", not blank and not
  // past it.
  EXPECT_EQ(s.Get(request::kSssContinuation), "0002");
  s.Set(request::kSssContinuation, "0099");
  // The answer is four digits, a comma and two letters. Taking it from position 5 compares the
  // letters alone and leaves the return code out of the check.
  EXPECT_EQ(Ask(s, 'N').substr(5), "CR");

  Request n = NewRequest('R', "SNG");
  n.Set(request::kTransId, kGeoId);
  ASSERT_EQ(Ask(n, 'N'), "0000,  ");
  EXPECT_EQ(Data(n, 84), Expected(84, {{0, "A"}, {1, "0001"}, {5, "0001"}, {13, "00000600"}, {21, "02u"},
                                       {32, "183"}, {35, "UPLINK CENTER"}, {65, "VV VV V"}}));
  EXPECT_EQ(Ask(n, 'N'), "0307,Y ");
}

// Orbits are the parents of phases: a phase walk needs the orbit's key in kSorContinuation, and
// each orbit handed out clears the phase key so that the next phase walk starts at its first row.
TEST_F(Retrievals, OrbitsAndThePhasesOfOneOrbit) {
  Request o = NewRequest('R', "SOR");
  o.Set(request::kTransId, kGeoId);
  // A phase key left over from an earlier walk, planted so that the clearing below can be seen.
  o.Set(request::kSphContinuation, "0102");
  ASSERT_EQ(Ask(o, 'N'), "0000,  ");
  EXPECT_EQ(Data(o, 111),
            Expected(111, {{0, "01"}, {2, "04"}, {4, "12346"}, {9, "0634"}, {13, "002D05"}, {19, "0123450"},
                           {26, "03"}, {28, "0000000"}, {35, "00"}, {38, "0000"}, {42, "0070025"}, {49, "00"},
                           {51, "001"}, {54, "00"}, {56, "00"}, {58, "00"}, {60, "Y"}, {61, "00000"},
                           {66, "04550"}, {71, "005"}, {75, "VVVVVV"}, {86, "V"}, {88, "V"}, {90, "VV"}}));
  EXPECT_EQ(o.Get(request::kSorContinuation), "01");
  EXPECT_EQ(o.Get(request::kSphContinuation), "    ");  // the orbit's phases start again

  Request p = NewRequest('R', "SPH");
  p.Set(request::kTransId, kGeoId);
  // The orbit request above has opened the connection, so this request can claim it.
  p.Set(request::kConnState, "R");
  p.Set(request::kSorContinuation, "01");
  ASSERT_EQ(Ask(p, 'N'), "0000,  ");
  EXPECT_EQ(Data(p, 22), Expected(22, {{0, "01"}, {2, "0453"}, {6, "20260101"}, {15, "VV"}}));
  EXPECT_EQ(p.Get(request::kSphContinuation), "0101");
  ASSERT_EQ(Ask(p, 'N'), "0000,  ");
  EXPECT_EQ(Data(p, 22), Expected(22, {{0, "02"}, {2, "0000"}, {6, "00000000"}, {15, "V"}}));
  EXPECT_EQ(Ask(p, 'N'), "0307,Y ");
  // "P" steps back from the last row handed out, not from the end that was answered in between:
  // phase 01, phase 02, end, then back to phase 01.
  EXPECT_EQ(Ask(p, 'P'), "0000,  ");
  EXPECT_EQ(p.Get(request::kSphContinuation), "0101");

  // The orbit walk goes on to its second row although the phases were walked in between, since its
  // place is held in its own request.
  ASSERT_EQ(Ask(o, 'N'), "0000,  ");
  EXPECT_EQ(o.Get({"orbit_period", 26 + 13, 6}), "012H30");
  EXPECT_EQ(o.Get({"indicators", 26 + 75, 6}), "V   V ");
  EXPECT_EQ(Ask(o, 'N'), "0307,Y ");

  // Without an orbit key there is no parent to list phases for. That answers "CO", unlike a parent
  // without rows, which answers the end of the list.
  Request noOrbit = NewRequest('R', "SPH");
  noOrbit.Set(request::kTransId, kGeoId);
  noOrbit.Set(request::kConnState, "R");
  EXPECT_EQ(Ask(noOrbit, 'N'), "0000,CO");
}

TEST_F(Retrievals, PowerFluxDensityRowsShowTheirPlaceNotTheirNumber) {
  Request r = NewRequest('R', "SPF");
  r.Set(request::kTransId, kGeoId);
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  EXPECT_EQ(Data(r, 50), Expected(50, {{0, "01"}, {2, "01070000000"}, {13, "01170012345"}, {24, "118u"},
                                       {38, "VVVV"}}));
  // The key area holds the same number as the first two positions of the record, so the walk goes
  // on from what was shown.
  EXPECT_EQ(r.Get(request::kSpfContinuation), "01");
  EXPECT_EQ(Ask(r, 'N'), "0307,Y ");
}

// The record joins the beam's row with its antenna pattern, so the test needs both a beam with a
// pattern and one without.
TEST_F(Retrievals, ABeamShowsItsRowAndItsPatternAndKeepsItsStoredKey) {
  Request r = NewRequest('R', "SBM");
  r.Set(request::kTransId, kGeoId);
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  EXPECT_EQ(Data(r, 282),
            Expected(282, {{0, "A"}, {1, "T"}, {2, "DOWN1"}, {10, "OLD1"}, {18, "REC-672"}, {30, "025"},
                           {34, "0350"}, {38, "0250"}, {42, "0450p"}, {47, "01025"}, {52, "W"}, {53, "0550"},
                           {57, "E"}, {59, "00000"}, {65, "00000"}, {70, "0000"}, {74, "352"}, {77, "0125"},
                           {81, "0000"}, {85, "00"}, {87, "21s"}, {90, "000"}, {93, "000"}, {96, "000"},
                           {99, "0000"}, {103, "0125p"}, {108, "29000"}, {113, "00"}, {117, "45"}, {119, "00"},
                           {121, "07"}, {123, "000"}, {126, "000"}, {130, "000"}, {133, "00"}, {146, "N"},
                           {147, "0011"}, {151, "0000"}, {156, "Y"}, {157, "01070099999"}, {168, "01275000000"},
                           {179, "000000000"}, {202, "V"}, {204, "VVVV"}, {211, "VV"}, {215, "V"}, {220, "VV"},
                           {224, "VVV"}, {234, "V"}, {236, "VV"}}));
  // The record shows the beam as "T" and "DOWN1", while the key keeps the stored letter "E" before
  // the name padded to eight. Groups find their beam by this key, so the shown letter must not get
  // into it.
  EXPECT_EQ(r.Get(request::kSbmContinuation), "EDOWN1   ");
  // The beam without a pattern shows the pattern fields of an empty row.
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  EXPECT_EQ(r.Get({"pattern", 26 + 18, 12}), "            ");
  EXPECT_EQ(r.Get({"coefa", 26 + 103, 5}), "00000");
  EXPECT_EQ(r.Get({"coefa indicator", 26 + 220, 2}), "VV");
  EXPECT_EQ(Ask(r, 'N'), "0307,Y ");
}

// With merge option "P" the walk passes over beams instead of ending at them. The fixture's second
// beam, RUP1, is the one passed.
TEST_F(Retrievals, FindingsOnlyPassesTheBeamsThatNeedNoFinding) {
  Request r = NewRequest('R', "SBM");
  r.Set(request::kTransId, kGeoId);
  r.Set(request::kMergeOption, "P");
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  EXPECT_EQ(r.Get(request::kSbmContinuation), "EDOWN1   ");
  EXPECT_EQ(Ask(r, 'N'), "0307,Y ");
  // The key stays at the last beam handed out. A beam that was merely passed over does not move
  // it.
  EXPECT_EQ(r.Get(request::kSbmContinuation), "EDOWN1   ");
}

TEST_F(Retrievals, CallModeSHandsOutTheOneBeamNamedAndThenTheFullList) {
  Request r = NewRequest('R', "SBM");
  r.Set(request::kTransId, kGeoId);
  // Call mode "S" takes its key from the data area, the same place the record is then written to.
  r.Set(request::kData, "EDOWN1");
  ASSERT_EQ(Ask(r, 'S'), "0000,  ");
  EXPECT_EQ(r.Get({"beam", 26 + 1, 9}), "TDOWN1   ");
  EXPECT_EQ(r.Get(request::kSbmContinuation), "EDOWN1   ");
  // "S" has set the key area to EDOWN1, so "N" goes on behind that beam in the full list and does
  // not start at its head.
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  EXPECT_EQ(r.Get(request::kSbmContinuation), "RUP1     ");
}

// A beam that names no pattern is shown with empty pattern fields. One that names a pattern whose
// row is gone is refused as a missing row, and no half-filled record reaches the data area.
TEST_F(Retrievals, ABeamWhosePatternIsMissingIsNotHandedOut) {
  Sql("DELETE FROM ant_type WHERE pattern_id = 11");
  Request r = NewRequest('R', "SBM");
  r.Set(request::kTransId, kGeoId);
  r.Set(request::kData, "UNTOUCHED");
  EXPECT_EQ(Ask(r, 'N'), "0326,Y ");
  EXPECT_EQ(r.Get({"data", 26, 9}), "UNTOUCHED");
}

TEST_F(Retrievals, AnEarthAntennaShowsItsRowAndItsPattern) {
  Request r = NewRequest('R', "EAN");
  r.Set(request::kTransId, kEarthId);
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  EXPECT_EQ(Data(r, 217),
            Expected(217, {{0, "A"}, {1, "R"}, {2, "ANT1"}, {18, "AP8"}, {31, "00000"}, {42, "00000000"},
                           {50, "455"}, {53, "00"}, {57, "00"}, {59, "05"}, {81, "32000"}, {86, "2500p"},
                           {91, "00000"}, {96, "00000"}, {101, "485"}, {104, "035"}, {107, "00000000"},
                           {127, "03"}, {129, "0012"}, {133, "0000"}, {138, "X"}, {139, "000000000"},
                           {166, "VVV VVV"}, {176, "V"}, {183, "VV"}}));
  // The letter in the key is the one shown at position 1 here, "R" in both, where the space beam's
  // "E" was shown as "T".
  EXPECT_EQ(r.Get(request::kEanContinuation), "RANT1    ");
  EXPECT_EQ(Ask(r, 'N'), "0307,Y ");
}

// One record gathers the group's row, its sub-tables and its publications. The test then uses the
// group's dependent key, kSemContinuation, to tell a step to a group from a second handout of it.
TEST_F(Retrievals, ASpaceGroupShowsItsRowItsSubTablesAndItsRoutedPublications) {
  Open();
  Request r = Connected("SGR");
  r.Set(request::kTransId, kGeoId);
  r.Set(request::kSbmContinuation, "EDOWN1");
  // Planted like a key left from another group's rows. The "N" below has to blank it, or the next
  // walk of those rows would start in the wrong place.
  r.Set(request::kSemContinuation, "0003");
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  // Ten slots of nine positions, a letter or blank and a date of eight digits: two with a letter,
  // then eight empty ones. That makes 90 positions, so the block from 581 ends where "REMARK"
  // starts, at 671.
  const std::string fdgDates = "F20260301G00000000" + [] {
    std::string rest;
    for (int i = 0; i < 8; ++i) rest += " 00000000";
    return rest;
  }();
  EXPECT_EQ(Data(r, 816),
            Expected(816, {{0, Nine(spaceGroup_)}, {9, "20270630"}, {17, "API/A"}, {29, "0002"}, {45, "0000"},
                           {61, "0000"}, {65, "OTHER 1"}, {77, "2767"}, {93, "0000"}, {109, "0000"},
                           {125, "0000"}, {141, "0000"}, {145, "15"}, {150, "AA"}, {152, "ECEH"}, {160, "CVCP"},
                           {168, "D  F"}, {192, "00"}, {194, "00036000"}, {202, "000150"}, {208, "CL"},
                           {210, "04567"}, {215, "12r"}, {218, "00"}, {220, "03"}, {222, "00"}, {224, "00"},
                           {259, "SPECIAL 1"}, {271, "0003"}, {287, "0000"}, {303, "0000"}, {307, "00000000"},
                           {316, "0000"}, {320, "20260112"}, {328, "A"}, {329, "00000000"}, {345, "00000000"},
                           {360, "0000"}, {364, "000000000"}, {373, "0007"}, {377, "000000000"},
                           {386, "01170050000"}, {397, "01220000000"}, {408, "RR11.32"}, {427, "D"},
                           {428, "20270630"}, {441, "F"}, {459, "PROV-A"}, {471, "PROV-B"}, {581, fdgDates},
                           {671, "REMARK"}, {701, "COMMENT"}, {731, "Y"}, {732, "VV  V    V"},
                           {748, "VV VV V"}, {758, "V"}, {765, "V"}, {768, "VVVV"}}));
  EXPECT_EQ(r.Get(request::kSgrContinuation), Nine(spaceGroup_));
  EXPECT_EQ(r.Get(request::kSemContinuation), "    ");  // the group's rows start again
  r.Set(request::kSemContinuation, "0003");
  EXPECT_EQ(Ask(r, 'C'), "0000,  ");
  EXPECT_EQ(r.Get(request::kSemContinuation), "0003");  // "C" leaves the key area
  EXPECT_EQ(Ask(r, 'N'), "0307,Y ");
  // The answer at the end of the list leaves the data area as it was, so the group is still
  // readable there.
  EXPECT_EQ(r.Get({"grp_id", 26, 9}), Nine(spaceGroup_));
}

// A group the walk has passed, handed out again by call mode "C" (as the
// verification positions on each group it matched), comes from what the list
// built: its record and, for its assignments, its grp row, with nothing read
// again, so that rows deleted beside the run do not show until the notice's
// next start.
TEST_F(Retrievals, CallModeCOnAPassedGroupReadsNothingAgain) {
  // A second group of the same beam, so that the walk can pass the first. It must be stored before
  // the list is built.
  Sql("INSERT INTO grp (grp_id, ntc_id, emi_rcp, beam_name) VALUES (900001, 100000001, 'E', 'DOWN1')");
  // Gives the first group one assignment, without which the last request of this test would have
  // no row to hand out.
  Sql("INSERT INTO assgn (grp_id, seq_no, freq_sym, freq_assgn) VALUES (" + std::to_string(spaceGroup_) +
      ", 1, 'M', 11700.5)");
  Open();
  Request r = Connected("SGR");
  r.Set(request::kTransId, kGeoId);
  r.Set(request::kSbmContinuation, "EDOWN1");
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  const std::string first = Data(r, 816);
  ASSERT_EQ(r.Get(request::kSgrContinuation), Nine(spaceGroup_));
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  ASSERT_EQ(r.Get(request::kSgrContinuation), "000900001");
  // Takes away the group's row and its sub-tables but not its assignment, so whatever still shows
  // of the group can come from the kept list alone.
  for (const char* table : {"grp", "srv_cls", "srv_area", "gpub", "fdg_ref"})
    Sql(std::string("DELETE FROM ") + table + " WHERE grp_id = " + std::to_string(spaceGroup_));
  // The walk stands on 900001. Call mode "C" hands out the group the key area names, so the key is
  // set back to the first one.
  r.Set(request::kSgrContinuation, Nine(spaceGroup_));
  EXPECT_EQ(Ask(r, 'C'), "0000,  ");
  EXPECT_EQ(Data(r, 816), first);
  Request assignments = Connected("SAS");
  assignments.Set(request::kTransId, kGeoId);
  assignments.Set(request::kQualifier, "G");
  assignments.Set(request::kSbmContinuation, "EDOWN1");
  assignments.Set(request::kSgrContinuation, Nine(spaceGroup_));
  // The assignment is still stored, but its group row is not. "0000" therefore shows that the
  // group was taken from the list built earlier.
  EXPECT_EQ(Ask(assignments, 'N'), "0000,  ");
}

TEST_F(Retrievals, AnEarthGroupShowsItsOwnFields) {
  Open();
  Request r = Connected("EGR");
  r.Set(request::kTransId, kEarthId);
  r.Set(request::kEanContinuation, "RANT1");
  ASSERT_EQ(Ask(r, 'N'), "0000,  ");
  // The same ten date slots of nine positions as in the space group's record, all empty here and
  // placed from 547 on.
  std::string dates;
  for (int i = 0; i < 10; ++i) dates += " 00000000";
  EXPECT_EQ(Data(r, 773),
            Expected(773, {{0, Nine(earthGroup_)}, {9, "00000000"}, {29, "0000"}, {45, "0000"}, {61, "0000"},
                           {77, "0000"}, {93, "0000"}, {109, "0000"}, {125, "0000"}, {141, "0000"}, {145, "00"},
                           {147, "005"}, {168, "00001000"}, {176, "A"}, {177, "000000"}, {185, "04568"},
                           {190, "12s"}, {240, "0000"}, {256, "0000"}, {272, "0000"}, {276, "R"},
                           {277, "00000000"}, {286, "00000000"}, {295, "00000000"}, {311, "00000000"},
                           {326, "0000"}, {330, "000000000"}, {339, "0000"}, {343, "000000000"},
                           {394, "00000000"}, {547, dates}, {708, "V"}, {712, "V"}, {716, "VV"}}));
}

// Three faults with three answers: no beam key is "CO", a beam without groups is the end of the
// list, and a group key the beam does not have is "CR".
TEST_F(Retrievals, GroupsAnswerTheirKeyFaults) {
  Request noBeam = NewRequest('R', "SGR");
  noBeam.Set(request::kTransId, kGeoId);
  EXPECT_EQ(Ask(noBeam, 'N'), "0000,CO");
  Request otherBeam = NewRequest('R', "SGR");
  otherBeam.Set(request::kTransId, kGeoId);
  otherBeam.Set(request::kConnState, "R");
  otherBeam.Set(request::kSbmContinuation, "RUP1");
  EXPECT_EQ(Ask(otherBeam, 'N'), "0307,Y ");
  Request unknown = NewRequest('R', "SGR");
  unknown.Set(request::kTransId, kGeoId);
  unknown.Set(request::kConnState, "R");
  unknown.Set(request::kSbmContinuation, "EDOWN1");
  unknown.Set(request::kSgrContinuation, "999999999");
  EXPECT_EQ(Ask(unknown, 'N').substr(5), "CR");
  // A listed group whose row went missing: the beam's 150 groups are more
  // whole rows than an answer carries, so the list holds their ids and each
  // handout reads its row.
  Sql("INSERT INTO grp (grp_id, ntc_id, emi_rcp, beam_name) WITH RECURSIVE n(i) AS (SELECT 900001 UNION ALL "
      "SELECT i + 1 FROM n WHERE i < 900149) SELECT i, 100000001, 'E', 'DOWN1' FROM n");
  // A TRA request starts the notice again. Without it the bridge would go on with the group list
  // it built for the calls above, and the 149 groups just added would not show.
  Request listed = NewRequest('R', "TRA");
  listed.Set(request::kTransId, kGeoId);
  listed.Set(request::kConnState, "R");
  Bridge(listed);
  // An empty key starts the walk at the first row. The key 999999999 set earlier would answer "CR"
  // again.
  unknown.Set(request::kSgrContinuation, "");
  ASSERT_EQ(Ask(unknown, 'N'), "0000,  ");
  ASSERT_EQ(std::stoi(unknown.Get(request::kSgrContinuation)), spaceGroup_);
  // 900001 is next in the list after the fixture's group. Its id is already held, so the handout
  // finds the id without its row.
  Sql("DELETE FROM grp WHERE grp_id = 900001");
  EXPECT_EQ(Ask(unknown, 'N'), "0326,Y ");
}

// Each notice's start makes what the bridge kept of a notice fetch anew,
// also for the same notice: a TRA request, or the begin of the caller's
// read transaction.  A beam and a group stored beside the run are handed
// out after it.
TEST_F(Retrievals, EachNoticesStartRefetchesBeamsAndGroupsEvenOfTheSameNotice) {
  // Counts the rows of one walk from its start. The beam key plays two parts: for "SGR" it names
  // the parent, for "SBM" it is the walk's own place and must be empty to start at the first beam.
  // The limit of 10 ends the loop if a walk does not.
  const auto walk = [&](std::string_view entity, std::string_view beam) {
    Request r = NewRequest('R', entity);
    r.Set(request::kTransId, kGeoId);
    r.Set(request::kConnState, "R");
    r.Set(request::kSbmContinuation, beam);
    int handed = 0;
    while (Ask(r, 'N') == "0000,  " && handed < 10) ++handed;
    return handed;
  };
  const auto transaction = [&](const char* id) {
    Request t = NewRequest('R', "TRA");
    t.Set(request::kTransId, id);
    t.Set(request::kConnState, "R");
    Bridge(t);
    ASSERT_EQ(t.Get(request::kReturnCodeShown), "0000");
  };
  // Passes the action as a single byte beside the request. The span points at the lambda's own
  // parameter, which lives until the call returns.
  const auto unit = [&](char action) {
    Request u = NewRequest('R', "TRA");
    u.Set(request::kConnState, "R");
    batchrt::Call(bridge::kWriteUnitProgram, {u.Bytes(), std::span<char>(&action, 1)});
    ASSERT_TRUE(bridge::HandedOut(u.Bytes()));
  };
  // The beam gets the given name, but the group goes under DOWN1 each time, so that one group
  // walk, of EDOWN1, counts every group stored. Each call therefore adds one to both counts.
  const auto storeBeamAndGroup = [&](std::string_view beamName) {
    bridge::RowWriter beam = bridge::RowWriter::AllNull(schema::kSBeam);
    beam.Int("ntc_id", 100000001).Text("emi_rcp", "R").Text("beam_name", beamName).Text("f_fdg_reqd", " ");
    Store(beam);
    bridge::RowWriter group = bridge::RowWriter::AllNull(schema::kGrp);
    group.Int("ntc_id", 100000001).Text("emi_rcp", "E").Text("beam_name", "DOWN1");
    Store(group);
  };
  Open();
  transaction(kGeoId);
  EXPECT_EQ(walk("SBM", ""), 2);
  EXPECT_EQ(walk("SGR", "EDOWN1"), 1);
  storeBeamAndGroup("UP2");
  // Held until the notice's next start ...
  EXPECT_EQ(walk("SBM", ""), 2);
  // Starting the same notice again is enough to drop what was held: the beams go from 2 to 3 and
  // the groups from 1 to 2.
  transaction(kGeoId);
  EXPECT_EQ(walk("SBM", ""), 3);
  EXPECT_EQ(walk("SGR", "EDOWN1"), 2);
  storeBeamAndGroup("UP3");
  // ... which a read transaction's begin is too.
  unit(bridge::kUnitBegin);
  EXPECT_EQ(walk("SBM", ""), 4);
  EXPECT_EQ(walk("SGR", "EDOWN1"), 3);
  // Closes the transaction begun above, so that it is not left open when the test ends.
  unit(bridge::kUnitCommit);
}

// A row read by its key that is gone answers "0326"; a continuation key that
// names no beam answers "CR".
TEST_F(Retrievals, ARowGoneBeforeItsHandoutAnswersRowMissing) {
  Open();
  Request missing = Connected("SST");
  // No notice has this id. Call mode "O" reads by the key, so it answers "0326", where a walk over
  // an empty list would answer "0307".
  missing.Set(request::kTransId, "100000099");
  EXPECT_EQ(Ask(missing, 'O'), "0326,Y ");

  // 1,000 straps are more whole rows than an answer carries: the list holds
  // their ids and each handout reads its row.
  Sql("INSERT INTO strap (ntc_id, strp_id) WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n "
      "WHERE i < 1000) SELECT 100000001, i FROM n");
  Request straps = Connected("SSS");
  straps.Set(request::kTransId, kGeoId);
  ASSERT_EQ(Ask(straps, 'N'), "0000,  ");
  // Strap 2 is the next id in the list already built, so the deletion falls between the listing
  // and the handout.
  Sql("DELETE FROM strap WHERE ntc_id = 100000001 AND strp_id = 2");
  straps.Set(request::kData, "UNTOUCHED");
  EXPECT_EQ(Ask(straps, 'N'), "0326,Y ");
  EXPECT_EQ(straps.Get({"data", 26, 9}), "UNTOUCHED");
  // The key still names strap 1, the last one handed out: the failed handout moves neither the
  // data area nor the walk's place.
  EXPECT_EQ(straps.Get(request::kSssContinuation), "0001");

  Request beams = Connected("SBM");
  beams.Set(request::kTransId, kGeoId);
  beams.Set(request::kSbmContinuation, "ENOSUCH");
  EXPECT_EQ(Ask(beams, 'N'), "0000,CR");
}

// 95 geostationary notices from -20.0 to 27.0 degrees, half a degree apart,
// and an earth station at 0.0 that the search never answers: the first page
// takes 90, the next page the other five, in ascending longitude.
TEST_F(Retrievals, TheLongitudeSearchWalksPageByPageInAscendingLongitude) {
  std::vector<std::string> statements;
  for (int i = 0; i < 95; ++i) {
    // Ids rise together with the longitudes, so checking that the ids come out in sequence also
    // checks the order of the longitudes.
    const std::int32_t id = 300000001 + i;
    const double longitude = -20.0 + 0.5 * i;
    bridge::RowWriter notice = bridge::RowWriter::AllNull(schema::kNotice);
    notice.Int("ntc_id", id).Text("ntc_type", "G");
    Store(notice);
    bridge::RowWriter geo = bridge::RowWriter::AllNull(schema::kGeo);
    geo.Int("ntc_id", id).Text("sat_name", "SAT-" + std::to_string(i)).Real("long_nom", longitude);
    Store(geo);
    // Each station needs three rows, in notice, geo and com_el. The com_el rows are gathered as
    // text here and stored after the loop. Half degrees keep their exact value in the six decimals
    // of to_string.
    statements.push_back("INSERT INTO com_el (ntc_id, ntc_type, long_nom, sat_name) VALUES (" + std::to_string(id) +
                         ", 'G', " + std::to_string(longitude) + ", 'SAT-" + std::to_string(i) + "')");
  }
  // Lies within the searched range, between the stations, so it would break the sequence of ids if
  // the search took it.
  statements.push_back("INSERT INTO com_el (ntc_id, ntc_type, long_nom) VALUES (200000001, 'E', 0.0)");
  for (const std::string& statement : statements) Sql(statement);

  Open();
  Request r = Connected("SST");
  r.Set(request::kQualifier, "L");
  r.Set(request::kData, "16000");  // -20.00, counted from 180 West
  ASSERT_EQ(Ask(r, 'O'), "0000,  ");
  // The opening call already hands out the first station, so the list starts with it and the loop
  // adds those that follow.
  std::vector<std::string> ids = {r.Get({"ntc_id", 26 + 5, 9})};
  EXPECT_EQ(r.Get(request::kSstNoticeId), ids.front());
  EXPECT_EQ(r.Get(request::kTransId), ids.front());
  std::string answer;
  while ((answer = Ask(r, 'N')) == "0000,  " && ids.size() < 200) ids.push_back(r.Get({"ntc_id", 26 + 5, 9}));
  EXPECT_EQ(answer, "0307,Y ");
  ASSERT_EQ(ids.size(), 95u);
  // An unbroken sequence over all 95 shows that the step from the first page to the second neither
  // skips nor repeats a station.
  for (int i = 0; i < 95; ++i) EXPECT_EQ(ids[static_cast<std::size_t>(i)], Nine(300000001 + i));
  // Longitude 27.00 east, counted from 180 West: 20700.
  EXPECT_EQ(r.Get({"long_from_180w", 26 + 15, 5}), "20700");

  // A search from 15.0 starts at the notice of 15.0; "P" is refused.
  r.Set(request::kData, "19500");
  // Call mode "I" opens a new search on the same request, though the last one has run to its end.
  // 19500 is 195.00 - 180 = 15.0 East, and -20.0 + 0.5 * 70 = 15.0, so the 71st station comes
  // first.
  ASSERT_EQ(Ask(r, 'I'), "0000,  ");
  EXPECT_EQ(r.Get({"ntc_id", 26 + 5, 9}), Nine(300000071));
  // The refusal is told by the letter "P" behind the comma while the code stays "0000", so a
  // caller that looks at the digits alone would miss it. It also writes over the start of the data
  // area.
  EXPECT_EQ(Ask(r, 'P'), "0000,P ");
  EXPECT_EQ(r.Get({"data", 26, 5}), "SEVI ");
  // Unlike the lists of a notice, a search does not start over on an empty key: with no station to
  // go on from, "N" answers "CR".
  r.Set(request::kSstNoticeId, "");
  EXPECT_EQ(Ask(r, 'N'), "0000,CR");
}

}  // namespace
}  // namespace bridgetest
