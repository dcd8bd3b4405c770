// The retrievals below a group and of an earth station, on the real library
// over the sample notice database: each display record byte for byte, the
// answers of each family when there is nothing, no such key or no parent,
// the frequency window across its pages, and the mended faults.
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <string>
#include <vector>

#include "BridgeRun.h"
#include "bridge/DisplayLayouts.h"
#include "Fixture.h"
#include "batchrt/Switches.h"
#include "support/TestEnv.h"

namespace bridgetest {
namespace {

namespace request = bridge::request;
using batchrt::Field;

// A record of `size` spaces with the given texts at their positions.
std::string Record(std::size_t size, std::initializer_list<std::pair<std::size_t, std::string_view>> parts) {
  std::string r(size, ' ');
  // A text replaces as many characters as it has, so the size stays put; one that runs past the
  // end lengthens the string, and the comparison fails.
  for (const auto& [pos, text] : parts) r.replace(pos, text.size(), text);
  return r;
}

std::string Zeros(std::size_t n) { return std::string(n, '0'); }

constexpr Field kSasParent = request::kSgrContinuation;  // the space group
constexpr Field kEasParent = request::kEgrContinuation;  // the earth group

// The assignment record's frequency and edges, each edge in the unit its
// size asks for (above 10500 MHz "U", above 28 MHz "M", else "K").
TEST(AssignmentRecord, ShowsTheEdgesOfTheEmissionInTheirUnits) {
  struct Case {
    char sym;
    std::uint64_t freqAssgn;  // 5 implied decimals
    std::uint64_t half;       // half the bandwidth in MHz, 5 decimals
    const char* shown;        // positions 10-44
  } cases[] = {
      {'M', 1425000000, 1800000, "M1425000000AEU0001423200U0001426800"},
      {'M', 2000000, 50000, "M0002000000AEK1950000000K2050000000"},
      {'G', 1250000, 0, "U0001250000AEU0001250000U0001250000"},  // GHz times 1000
      {'K', 50000000, 0, "K0050000000AEK0050000000K0050000000"},  // kHz divided by 1000
      {'M', 1050000000, 0, "M1050000000AEM1050000000M1050000000"},  // 10500 is still MHz
      {'M', 2800000, 0, "M0002800000AEK2800000000K2800000000"},     // 28 is kHz
  };
  // The first row traced: 14250 MHz with 18 MHz to each side has its edges at 14232 and 14268 MHz.
  // Both lie above 10500, so they are shown in GHz with five decimals: "U0001423200" is 14.23200.
  // The second row, 20 MHz with half a MHz to each side, stays below 28 and is shown in kHz:
  // "K1950000000" is 19500.00000.
  for (const Case& c : cases) {
    std::string record = bridge::BuildDisplay(bridge::kSasRecord, {});
    bridge::ShowAssignment({c.sym, c.freqAssgn}, 7, {c.half, 'E'}, record);
    EXPECT_EQ(record.substr(0, 10), " 000000007");
    EXPECT_EQ(record.substr(10, 35), c.shown) << c.sym << c.freqAssgn;
  }
}

// Loads the sample notices into the database file the bridge reads and opens the connection once,
// so that a test starts with a connected run. The open has to come before a test fills a key
// field, because it empties the key area; later requests carry state "R" and so keep their keys.
// Rows that a test adds through sql_ are found by the bridge's retrievals.
class SampleRun : public BridgeRun {
 protected:
  void SetUp() override {
    BridgeRun::SetUp();
    sql_.open(soci::sqlite3, "db=" + File(std::string(kDataSource) + ".db"));
    fixture::Load(sql_);
    // The run's first request opens the connection, which empties the key area.
    Request open = NewRequest('R', "SMA");
    Bridge(open);
    ASSERT_EQ(open.Get(request::kConnState), "R");
  }
  void TearDown() override {
    sql_.close();
    BridgeRun::TearDown();
  }

  // A retrieval of the connected run; the assignments take qualifier "G".
  Request Ask(std::string_view entity, std::string_view notice,
              std::initializer_list<std::pair<Field, std::string_view>> fields = {}) {
    Request r = NewRequest('R', entity);
    r.Set(request::kTransId, notice);
    r.Set(request::kConnState, "R");
    // The default goes in before the caller's fields, so a test can replace it, as the frequency
    // window does with "T".
    if (entity == "SAS" || entity == "EAS") r.Set(request::kQualifier, "G");
    for (const auto& [field, value] : fields) r.Set(field, value);
    Bridge(r);
    return r;
  }
  // The next request of the same record, by call mode.
  void Again(Request& r, char mode) {
    // Only the mode is changed. The keys that the last answer wrote into the record go back with
    // it, as does the data area, which after a row was handed out holds that row and no longer
    // what was asked.
    r.Set(request::kCallMode, std::string(1, mode));
    Bridge(r);
  }
  // The two belong together: "0000" comes with a blank status when a row is handed out, but also
  // with "CO", "CR" or "P " when none is.
  static std::string Code(const Request& r) {
    return r.Get(request::kReturnCodeShown) + "," + r.Get(request::kStatus);
  }
  static std::string Data(const Request& r, std::size_t size) { return r.Get({"record", 26, size}); }

  soci::session sql_;
};

TEST_F(SampleRun, AnAssignmentRecordShowsItsFrequencyAndItsEdgesInTheirUnits) {
  Request sas = Ask("SAS", "000100001", {{kSasParent, "000001001"}});
  EXPECT_EQ(Code(sas), "0000,  ");
  // The assigned 11720 MHz with 18 MHz to each side gives 11702 and 11738, both above 10500 and so
  // shown in GHz: "0001170200" is 11.70200.
  const std::string edges = "A" "E" "U" "0001170200" "U" "0001173800";
  EXPECT_EQ(Data(sas, 127), Record(127, {{1, "000000001"}, {10, "M1172000000"}, {21, edges},
                                         {46, Zeros(24)}, {71, Zeros(18)}, {100, "VVV"}}));
  EXPECT_EQ(sas.Get(request::kSasContinuation), "0001");
  Again(sas, 'N');
  EXPECT_EQ(Data(sas, 45).substr(0, 21), " 000000002M1176000000");
  Again(sas, 'N');
  EXPECT_EQ(Code(sas), "0307,Y ");
  // At the end of the list the data area keeps the last record, so a caller has to test the code
  // and not the data.
  EXPECT_EQ(Data(sas, 21), " 000000002M1176000000");

  Request eas = Ask("EAS", "000200001", {{kEasParent, "000002002"}});
  // The earth record is three characters shorter, and its fields after the edges lie one position
  // earlier: the first zeros start at 45, not at 46.
  EXPECT_EQ(Data(eas, 124), Record(124, {{1, "000000001"}, {10, "M1172000000"}, {21, "ARU0001170200U0001173800"},
                                         {45, Zeros(24)}, {70, Zeros(18)}, {99, "VVV"}}));
}

TEST_F(SampleRun, EmissionRecordsShowThePowerRuleAndTheirIndicators) {
  Request sem = Ask("SEM", "000100001", {{kSasParent, "000001001"}});
  EXPECT_EQ(Code(sem), "0000,  ");
  EXPECT_EQ(Data(sem, 158),
            Record(158, {{0, "36M0G7W"}, {40, Zeros(10)}, {51, Zeros(10)}, {62, "125"}, {65, Zeros(12)},
                         {77, "063u"}, {81, "025"}, {84, "073u"}, {88, "085"}, {92, "000"}, {95, "0000"},
                         {99, "000000"}, {105, "A00"}, {124, "V"}, {128, "VVVV"}}));
  EXPECT_EQ(sem.Get(request::kSemContinuation), "0001");

  // An earth emission without the minimum powers keeps -99.9 without indicator.
  Request eem = Ask("EEM", "000200001", {{kEasParent, "000002002"}});
  // The last character holds the last digit and the minus sign together: "099y" is -99.9 with one
  // implied decimal. The field at 81 has room for three characters and shows the same value as
  // "99y".
  EXPECT_EQ(Data(eem, 153),
            Record(153, {{0, "36M0G7W"}, {40, Zeros(10)}, {51, Zeros(10)}, {62, "125"}, {65, Zeros(12)},
                         {77, "063u"}, {81, "99y"}, {84, "099y"}, {88, "085"}, {92, "000"}, {95, "000000"},
                         {101, "A00"}, {120, "V"}, {124, "V"}, {127, "V"}}));
}

TEST_F(SampleRun, TheModulationRecordOfTheNamedEmission) {
  // The key stands in the data area: nine digits of group, 000001001, and four of sequence number,
  // 0001. The record that comes back overwrites it, so asking for another row means writing a new
  // key there.
  Request smc = Ask("SMC", "000100001", {{request::kData, "0000010010001"}});
  EXPECT_EQ(Code(smc), "0000,  ");
  EXPECT_EQ(Data(smc, 177),
            Record(177, {{0, "0002"}, {4, "00000050000"}, {15, "00000600000"}, {26, "00001250000"},
                         {37, Zeros(11)}, {48, "0001000350000004"}, {64, "00N"}, {67, Zeros(22)}, {89, "0001"},
                         {93, "TRIANGULAR"}, {103, "00000200000001"}, {117, Zeros(16)}, {134, "VVVV"},
                         {139, "VVVV"}, {147, "V"}, {150, "V"}, {152, "V"}}));
  // The same request hands out the same row again; a missing one is "0326".
  Again(smc, 'N');
  EXPECT_EQ(Data(smc, 4), "0002");
  smc.Set(request::kData, "0000010010002");
  Again(smc, 'N');
  EXPECT_EQ(Code(smc), "0326,Y ");
}

TEST_F(SampleRun, CoordinationEntriesGroupTheirProvisionRows) {
  Request sco = Ask("SCO", "000100001", {{kSasParent, "000001001"}});
  EXPECT_EQ(Code(sco), "0000,  ");
  EXPECT_EQ(Data(sco, 388), Record(388, {{0, "9.7"}, {12, "AC01QMBQMPQMB"}}));
  // The key is the provision padded to 12 characters and the one character that follows it in the
  // record. The provision alone would not do: both entries have "9.7", and only "A" against "R" at
  // that place tells their keys apart.
  EXPECT_EQ(sco.Get({"SCO key", 1079, 13}), "9.7         A");
  Again(sco, 'N');
  EXPECT_EQ(Data(sco, 388), Record(388, {{0, "9.7"}, {12, "RR01QMC   QMC"}}));
  Again(sco, 'N');
  EXPECT_EQ(Code(sco), "0307,Y ");
}

TEST_F(SampleRun, AnAssociatedSpaceStationFacesTheBeamHandedOutLast) {
  // The beam key is set by hand here, in place of a beam retrieval before this one. It starts with
  // "E", and the station's beam X1 is answered with "R" before it, the opposite direction.
  Request ast = Ask("AST", "000100001", {{kSasParent, "000001001"}, {request::kSbmContinuation, "EDOWN1"}});
  EXPECT_EQ(Code(ast), "0000,  ");
  EXPECT_EQ(Data(ast, 89), Record(89, {{0, "AQM-RELAY-2"}, {21, "GRX1"}, {59, "0300p"}, {64, Zeros(9)}, {79, "V"}}));
  EXPECT_EQ(ast.Get({"AST key", 1047, 28}), "QM-RELAY-2          X1      ");
}

TEST_F(SampleRun, TheEarthStationOfAnEarthNotice) {
  // These 58 bytes, 1104 to 1161, also contain the elevation key at 1122 and the coordination key
  // at 1145, so handing out the station gives up the place held in those lists. Nines make a byte
  // that was not emptied visible.
  Request est = Ask("EST", "000200001", {{{"earth keys", 1104, 58}, std::string(58, '9')}});
  EXPECT_EQ(Code(est), "0000,  ");
  EXPECT_EQ(Data(est, 334),
            Record(334, {{1, "000200001"},
                         {15, "YQMA   QM-EARTH-HUB"},
                         {42, "21750QM-GEOSAT-1"},
                         {67, "N"},
                         {88, "03750W"},
                         {100, "QMAT"},
                         {107, "077W153038N4510"},
                         {122, "01090018000012005" "0N605" + Zeros(9)},
                         {154, Zeros(5)},
                         {171, Zeros(37)},
                         {209, Zeros(8)},
                         {234, Zeros(9)},
                         {253, Zeros(9)},
                         {265, "V"},
                         {272, "VVVVVV"}}));
  // The station's notice id, and the earth notice's keys emptied.
  EXPECT_EQ(est.Get({"earth keys", 1104, 58}), "000200001" + std::string(49, ' '));
}

TEST_F(SampleRun, AnAssociatedEarthStationOfAGeostationaryGroup) {
  // Qualifier "S" turns EST from the notice's own station to the stations associated with the
  // parent group. That group's id, 000001001, is shown at 253, where the record of an earth
  // notice's own station has zeros.
  Request est = Ask("EST", "000100001", {{request::kQualifier, "S"}, {kSasParent, "000001001"}});
  EXPECT_EQ(Code(est), "0000,  ");
  EXPECT_EQ(Data(est, 334),
            Record(334, {{0, "A000100001A"},
                         {15, "AQMAQMOTYPICAL RX 1.2M"},
                         {42, "21750QM-GEOSAT-1"},
                         {67, "C"},
                         {88, "03750WQMAQMOQMAT"},
                         {107, "000 000000 0000" + Zeros(10) + Zeros(5) + "000 000000120415 00150REC-465     01"
                                "320002500000000000000100000" + Zeros(8) + " 00120000TU      CV"},
                         {234, Zeros(9)},
                         {253, "000001001"},
                         {265, "V"},
                         {272, "V"},
                         {278, "VVV V"},
                         {283, "VVVVV"},
                         {290, "V"},
                         {294, "V"}}));
  EXPECT_EQ(est.Get(request::kEstContinuation), "0001");
}

TEST_F(SampleRun, AnAssociatedEarthStationOfANonGeostationaryNoticeShowsNoLongitude) {
  sql_ << "INSERT INTO e_as_stn (grp_id, seq_no, stn_name, stn_type) VALUES (1004, 1, 'LEO GATEWAY', 'S')";
  Request est = Ask("EST", "000100002", {{request::kQualifier, "S"}, {kSasParent, "000001004"}});
  EXPECT_EQ(Code(est), "0000,  ");
  const std::string record = Data(est, 334);
  EXPECT_EQ(record.substr(42, 25), "00000QM-LEOSAT           ");
  EXPECT_EQ(record.substr(88, 6), "00000 ");
  // Position 265 holds "V" for the geostationary stations above. Here it is blank, which tells the
  // zeros at 42 and 88 from a real longitude of 0.
  EXPECT_EQ(record[265], ' ');
}

TEST_F(SampleRun, HorizonElevationsOneByOne) {
  Request eel = Ask("EEL", "000200001", {{request::kEelKeyPart, "X"}});
  EXPECT_EQ(Code(eel), "0000,  ");
  EXPECT_EQ(Data(eel, 19), "00000250015 VVV    ");
  EXPECT_EQ(eel.Get({"EEL key", 1122, 5}), "0000 ");
  Again(eel, 'N');
  EXPECT_EQ(Data(eel, 19), "09000300020 VVV    ");
  Again(eel, 'N');
  EXPECT_EQ(Data(eel, 19), "18000150005 VVV    ");
  Again(eel, 'N');
  EXPECT_EQ(Code(eel), "0307,Y ");
  // The end left the position on the last row, azimuth 1800, so one step back gives 0900 and not
  // 1800 again.
  Again(eel, 'P');
  EXPECT_EQ(Data(eel, 4), "0900");
}

// Rows of one notice with equal azimuths differ only by where the caller
// stands: the list still moves on and ends.
TEST_F(SampleRun, ElevationsWithEqualAzimuthsAreAllHandedOutAndEnd) {
  // The record shows the azimuth in four characters, the elevation in three and the distance in
  // four, with one implied decimal: 90, 4 and 2.5 become "0900", "040" and "0025". The sample
  // already has a row at azimuth 90, with elevation 3.
  sql_ << "INSERT INTO hor_elev (ntc_id, azm, elev_ang, hor_dist) VALUES (200001, 90, 4, 2.5)";
  Request eel = Ask("EEL", "000200001");
  std::vector<std::string> seen = {Data(eel, 11)};
  // The limit of six stops a list that would hand out the equal azimuths over and over. Four rows
  // need three more calls and one for the end.
  for (int i = 0; i < 6 && eel.Get(request::kReturnCodeShown) == "0000"; ++i) {
    Again(eel, 'N');
    if (eel.Get(request::kReturnCodeShown) == "0000") seen.push_back(Data(eel, 11));
  }
  EXPECT_EQ(Code(eel), "0307,Y ");
  EXPECT_EQ(seen, (std::vector<std::string>{"00000250015", "09000300020", "09000400025", "18000150005"}));
}

// What each family answers when its parent is missing, when it finds
// nothing, when a row it reads by key is gone, and when its continuation
// key names no row.
struct AnswerCase {
  const char* name;
  const char* entity;
  const char* notice;
  std::vector<std::pair<Field, std::string>> fields;
  const char* answer;  // code and status
};

class FamilyAnswers : public SampleRun, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(FamilyAnswers, AnswerWithTheirCodeAndLeaveTheDataArea) {
  const AnswerCase& c = GetParam();
  Request r = NewRequest('R', c.entity);
  r.Set(request::kTransId, c.notice);
  r.Set(request::kConnState, "R");
  if (std::string_view(c.entity).substr(1) == "AS") r.Set(request::kQualifier, "G");
  // The data area must hold something known before the call: the row's own 13-character key if it
  // has one, else a marker.
  bool keyInData = false;
  for (const auto& [field, value] : c.fields) keyInData |= field.offset == request::kData.offset;
  if (!keyInData) r.Set(request::kData, "UNTOUCHED");
  for (const auto& [field, value] : c.fields) r.Set(field, value);
  const std::string before = r.Get(request::kData);
  Bridge(r);
  EXPECT_EQ(Code(r), c.answer);
  EXPECT_EQ(r.Get(request::kData), before) << "nothing is handed out";
}

const Field kQualifier = request::kQualifier;
const Field kData = request::kData;

// The answers sort like this: "CO" for a parent that is blank or not all digits, "CR" for a
// continuation key without a row, "0326" for a row asked for by key that is not there, and "0307"
// for an empty list. A key of 13 spaces gives "0307" too, the "X" behind it lying outside the key,
// and so does call mode "C" before a first row. CO and CR come with code "0000", so the code alone
// does not tell a caller that nothing came back.
INSTANTIATE_TEST_SUITE_P(
    Families, FamilyAnswers,
    ::testing::Values(
        AnswerCase{"SasNoParent", "SAS", "000100001", {}, "0000,CO"},
        AnswerCase{"SasParentNotDigits", "SAS", "000100001", {{kSasParent, "00000100I"}}, "0000,CO"},
        AnswerCase{"SasNothing", "SAS", "000100001", {{kSasParent, "000009999"}}, "0307,Y "},
        AnswerCase{"SasNoSuchKey", "SAS", "000100001", {{kSasParent, "000001001"}, {request::kSasContinuation, "0099"}}, "0000,CR"},
        AnswerCase{"SasSingleMissing", "SAS", "000100001",
                   {{kSasParent, "000001001"}, {request::kCallMode, "S"}, {kData, "0000010010009"}}, "0326,Y "},
        AnswerCase{"SasSingleKeySpaces", "SAS", "000100001",
                   {{kSasParent, "000001001"}, {request::kCallMode, "S"}, {kData, "             X"}}, "0307,Y "},
        AnswerCase{"EasNoParent", "EAS", "000200001", {}, "0000,CO"},
        AnswerCase{"SemNoParent", "SEM", "000100001", {}, "0000,CO"},
        AnswerCase{"SemNothing", "SEM", "000100001", {{kSasParent, "000009999"}}, "0307,Y "},
        AnswerCase{"EemNoSuchKey", "EEM", "000200001", {{kEasParent, "000002002"}, {request::kEemContinuation, "0002"}}, "0000,CR"},
        AnswerCase{"SmcKeySpaces", "SMC", "000100001", {{kData, "             X"}}, "0307,Y "},
        AnswerCase{"SmcMissing", "SMC", "000100001", {{kData, "0000010020009"}}, "0326,Y "},
        AnswerCase{"ScoNoParent", "SCO", "000100001", {}, "0000,CO"},
        AnswerCase{"ScoNothing", "SCO", "000100001", {{kSasParent, "000001002"}}, "0307,Y "},
        AnswerCase{"EcoNoSuchKey", "ECO", "000200001", {{kEasParent, "000002001"}, {{"ECO key", 1145, 13}, "9.8         A"}}, "0000,CR"},
        AnswerCase{"AstNoParent", "AST", "000100001", {}, "0000,CO"},
        AnswerCase{"AstNothing", "AST", "000100001", {{kSasParent, "000001002"}}, "0307,Y "},
        AnswerCase{"AstNoSuchKey", "AST", "000100001", {{kSasParent, "000001001"}, {{"AST key", 1047, 28}, "NONE"}}, "0000,CR"},
        AnswerCase{"EstNoStation", "EST", "000100001", {}, "0307,Y "},
        AnswerCase{"EstNoNotice", "EST", "000999999", {}, "0326,Y "},
        AnswerCase{"EstNoticeNotDigits", "EST", "00020000A", {}, "0326,Y "},
        AnswerCase{"EstAssociatedNoParent", "EST", "000100001", {{kQualifier, "S"}}, "0000,CO"},
        AnswerCase{"EstAssociatedNothing", "EST", "000100001", {{kQualifier, "S"}, {kSasParent, "000001002"}}, "0307,Y "},
        AnswerCase{"EstAssociatedNoSuchKey", "EST", "000100001",
                   {{kQualifier, "S"}, {kSasParent, "000001001"}, {request::kEstContinuation, "0007"}}, "0000,CR"},
        AnswerCase{"EelNothing", "EEL", "000100001", {}, "0307,Y "},
        AnswerCase{"EelNoSuchKey", "EEL", "000200001", {{request::kEelContinuation, "0450"}}, "0000,CR"},
        AnswerCase{"EelCurrentBeforeTheFirst", "EEL", "000200001", {{request::kCallMode, "C"}}, "0307,Y "}),
    [](const auto& info) { return std::string(info.param.name); });

// Call mode "S" for another group answers that group's assignment and
// leaves the list of the group it holds as it was.
TEST_F(SampleRun, ASingleAssignmentLeavesTheListItsGroupAndItsDirection) {
  Request sas = Ask("SAS", "000100001", {{kSasParent, "000001001"}});
  ASSERT_EQ(Code(sas), "0000,  ");
  Request single = Ask("SAS", "000100001",
                       {{kSasParent, "000002002"}, {request::kCallMode, "S"}, {kData, "0000020020002"}});
  EXPECT_EQ(Code(single), "0000,  ");
  EXPECT_EQ(Data(single, 45), " 000000002M1176000000ARU0001174200U0001177800");
  EXPECT_EQ(single.Get(request::kSasContinuation), "0002");
  // The held list goes on from its first assignment to its own second one.
  Again(sas, 'N');
  EXPECT_EQ(Code(sas), "0000,  ");
  // The "E" matters as much as the number: the single assignment belonged to a group with "R", so
  // "AR" here would mean that its direction had passed to the held list.
  EXPECT_EQ(Data(sas, 45), " 000000002M1176000000AEU0001174200U0001177800");
}

// The frequency window: the space assignments (ntc_type "G" or "N") whose
// band lies in the window above the frequency asked, 81 characters each,
// followed through the continuation key; "P" is refused.
TEST_F(SampleRun, TheFrequencyWindowHandsOutTheSpaceAssignmentsInItsBand) {
  // The frequency asked follows two letters, in 11 digits with five implied decimals: 01170000000
  // is 11700 MHz.
  Request w = Ask("SAS", "000100001", {{kQualifier, "T"}, {request::kCallMode, "O"}, {kData, "SE01170000000"}});
  EXPECT_EQ(Code(w), "0000,  ");
  // One entry has 81 characters: notice, direction and beam in the first 14, then group, sequence
  // number, the assigned frequency with its unit, the same frequency in MHz and its edges,
  // 11702.00000 and 11738.00000. The rest of the 816 stays blank.
  EXPECT_EQ(w.Get(kData), "000100001EDOWN000001001" "0001" "M1172000000" "01172000000" "01170200000"
                          "01173800000" "00036000F " + std::string(816 - 81, ' '));
  // Whatever its name says, this field now holds the group id of the entry; with the sequence
  // number at 1432 it forms the key from which the next call goes on.
  EXPECT_EQ(w.Get(request::kWindowFrequency), "000001001");
  EXPECT_EQ(w.Get({"window seq_no", 1432, 4}), "0001");
  std::vector<std::string> seen = {w.Get({"grp and seq", 26 + 14, 13})};
  for (int i = 0; i < 5; ++i) {
    Again(w, 'N');
    if (w.Get(request::kReturnCodeShown) != "0000") break;
    seen.push_back(w.Get({"grp and seq", 26 + 14, 13}));
  }
  EXPECT_EQ(Code(w), "0307,Y ");
  // The entries come from two groups, 1001 and 1002, because the search goes by the band and not
  // by a parent group.
  EXPECT_EQ(seen, (std::vector<std::string>{"0000010010001", "0000010010002", "0000010020001"}));
  Again(w, 'C');
  EXPECT_EQ(w.Get({"grp and seq", 26 + 14, 13}), "0000010020001");
  Again(w, 'P');
  EXPECT_EQ(Code(w), "0000,P ");
  // The refusal puts its codes in the data area, over the first 60 characters of the entry shown
  // there.
  EXPECT_EQ(w.Get({"data", 26, 60}), "SEVI" + std::string(56, ' '));
  // An earth search in the same band finds the earth notice's assignments.
  Request e = Ask("EAS", "000200001", {{kQualifier, "T"}, {request::kCallMode, "I"}, {kData, "ER01170000000"}});
  EXPECT_EQ(e.Get({"grp and seq", 26 + 14, 13}), "0000020020001");
  // A continuation key of spaces names no entry.
  e.Set(request::kWindowFrequency, "");
  Again(e, 'N');
  EXPECT_EQ(Code(e), "0000,CR");
}

// With the trace on, the window shows what it asks for and what its page holds.
TEST_F(SampleRun, TheFrequencyWindowTracesItsSearchAndItsPage) {
  batchrt::Switches trace;
  trace.Set(3, true);
  batchrt::SetSwitches(trace);
  testsupport::ConsoleCapture console;
  Ask("SAS", "000100001", {{kQualifier, "T"}, {request::kCallMode, "O"}, {kData, "SE01170000000"}});
  batchrt::SetSwitches({});
  std::vector<std::string> lines;
  for (const std::string& line : console.Displays())
    if (line.rfind("freq", 0) == 0 || line.rfind("GID:", 0) == 0) lines.push_back(line);
  // The window asked for at 11700 MHz reaches up to 12200, 500 MHz further. The page lists its
  // three entries at once, though the call hands out just the first.
  EXPECT_EQ(lines, (std::vector<std::string>{"freq1:01170000000", "freqd1:11700.00000", "freqd2:12200.00000",
                                             "GID:000001001,SNO:0001", "GID:000001001,SNO:0002",
                                             "GID:000001002,SNO:0001"}));
}

TEST_F(SampleRun, TheFrequencyWindowGoesOnToItsFollowingPage) {
  // 205 assignments of one space group, 1 MHz apart, in one band.
  for (int i = 0; i < 205; ++i) {
    // The assignments run from 20000 to 20204 MHz and the last band ends at 20204.5, which has to
    // lie inside the window opened at 20000 for the count to come out.
    const double low = 20000 + i;
    const double high = low + 0.5;
    const int seq = i + 1;
    sql_ << "INSERT INTO freq (ntc_id, emi_rcp, beam_name, grp_id, seq_no, freq_sym, freq_assgn, freq_mhz, freq_min, "
            "freq_max, bdwdth, ntc_type) VALUES (100001, 'R', 'KA1', 3001, :s, 'M', :a, :a, :l, :h, 1000, 'G')",
        soci::use(seq, "s"), soci::use(low, "a"), soci::use(low, "l"), soci::use(high, "h");
  }
  Request w = Ask("SAS", "000100001", {{kQualifier, "T"}, {request::kCallMode, "O"}, {kData, "SR02000000000"}});
  std::vector<int> seqs;
  for (int i = 0; i < 210 && w.Get(request::kReturnCodeShown) == "0000"; ++i) {
    seqs.push_back(std::stoi(w.Get({"seq_no", 26 + 23, 4})));
    Again(w, 'N');
  }
  EXPECT_EQ(Code(w), "0307,Y ");
  // Stops here on a wrong count, since the loop below indexes up to 204. That loop then shows an
  // entry lost, repeated or out of order where one page gives way to the next.
  ASSERT_EQ(seqs.size(), 205u);
  for (int i = 0; i < 205; ++i) EXPECT_EQ(seqs[static_cast<std::size_t>(i)], i + 1) << "entry " << i + 1;
}

}  // namespace
}  // namespace bridgetest
