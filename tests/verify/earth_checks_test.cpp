// Whole runs of QXRPCVER on the sample notices, mostly the earth-station
// notice (200001): the records are the bridge's own answers for the notice's
// rows, in the order of a notice record file, changed where a test wants a
// difference; the listing is compared byte for byte.
#include <map>

#include "Fixture.h"
#include "VerifyFixture.h"
#include "bridge/Bridge.h"
#include "bridge/RequestRecord.h"
#include "batchrt/Layout.h"
#include "batchrt/Programs.h"
#include "offload/NoticeRecordFile.h"
#include "verify/EarthFields.h"

namespace verifytest {
namespace {

using schema::Engine;
namespace request = bridge::request;

constexpr int kEarth = 200001;
constexpr std::string_view kEarthId = "200001";

const std::string kEmptyMismatches = "\n\n\n\n";

std::string Antenna(char emiRcp, std::string_view beam) {
  std::string b(beam);
  b.resize(8, ' ');
  return " ANTENNA:  " + std::string(1, emiRcp) + " " + b + " ";
}
std::string Group(std::string_view grpId, std::string_view page) {
  return "GR NO." + std::string(grpId) + " P." + std::string(page);
}
std::string Station(std::string_view name) {
  std::string n(name);
  n.resize(20, ' ');
  return "   EARTH STATION " + n;
}

class EarthRun : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    if (IsSkipped()) return;
    fixture::Load(db_->Raw());
    // Statuses "01" and "03" take the final flag.
    Sql("UPDATE notice SET st_cur = '01' WHERE ntc_id = " + std::string(kEarthId));
    records_ = NoticeRecords();
  }

  // One entity of a notice's walk: its record code and entity, the
  // qualifier of its requests, whether it is one row fetched on its own, and
  // the entities handed out below each of its rows.
  struct Step {
    std::string_view code, entity;
    char qualifier = ' ';
    bool once = false;
    std::vector<Step> below = {};
  };

  // The notice's records in file order, as the bridge hands its rows out.
  std::vector<std::string> NoticeRecords(int ntcId, const std::vector<Step>& walk) {
    std::array<char, bridge::kRequestRecordSize> r;
    r.fill(' ');
    auto set = [&](const batchrt::Field& f, std::string_view v) { batchrt::MoveText(r, f, v); };
    std::string id = std::to_string(ntcId);
    set(request::kTransId, std::string(9 - id.size(), '0') + id);
    set(request::kOperation, "R");
    set(request::kMergeOption, "N");
    set(request::kYnFlag, "N");
    set(request::kDbName, db_->DataSource());
    std::vector<std::string> out;
    std::function<void(const std::vector<Step>&)> walkAll = [&](const std::vector<Step>& steps) {
      for (const Step& step : steps) {
        // No list of the bridge holds more than 1,600 rows; more would mean
        // the entity hands out rows without end.
        constexpr int kMostRows = 1600;
        for (int rows = 0; rows < kMostRows; ++rows) {
          set(request::kEntity, step.entity);
          set(request::kCallMode, "N");
          set(request::kQualifier, std::string(1, step.qualifier));
          set(request::kReturnCodeShown, "");
          batchrt::Call("QXRBKOVA", {std::span<char>(r)});
          if (batchrt::FieldText(r, request::kReturnCodeShown) != "0000") break;
          const noticefile::RecordCode* rc = noticefile::FindRecordCode(step.code);
          out.push_back(std::string(step.code) +
                        std::string(batchrt::FieldText(r, request::kData).substr(0, rc->length - 4)));
          walkAll(step.below);
          if (step.once) break;
          if (rows == kMostRows - 1) ADD_FAILURE() << step.entity << " hands out rows without end";
        }
      }
    };
    walkAll(walk);
    set(request::kConnState, "T");
    batchrt::Call("QXRBKOVA", {std::span<char>(r)});
    return out;
  }
  std::vector<std::string> NoticeRecords() {
    return NoticeRecords(kEarth, {{"0101", "TRA", ' ', true},
                                  {"0203", "EST", ' ', true},
                                  {"0207", "EEL"},
                                  {"0206", "EAN", ' ', false,
                                   {{"0208", "EGR", ' ', false,
                                     {{"0209", "EAS", 'G'}, {"0210", "EEM"}, {"0211", "ECO"}}}}}});
  }

  // The index of the first record of `code` from `from` on.
  std::size_t Find(std::string_view code, std::size_t from = 0) const {
    for (std::size_t i = from; i < records_.size(); ++i)
      if (records_[i].compare(0, 4, code) == 0) return i;
    ADD_FAILURE() << "no record " << code;
    return 0;
  }
  // Text put into record i at a display-record position (after the code).
  void Change(std::size_t i, std::size_t at, std::string_view text) { Put(records_[i], 4 + at, text); }

  std::string Run(char option = 'G', char updateFlag = 'Y') {
    Verify(Param("123456789", option, updateFlag), records_);
    return Listing();
  }

  std::vector<std::string> records_;
};

TEST_P(EarthRun, TheSampleNoticeReadsAsItsOwnRecordFile) {
  std::string codes;
  for (const std::string& r : records_) codes += r.substr(0, 4) + " ";
  EXPECT_EQ(codes, "0101 0203 0207 0207 0207 0206 0208 0209 0210 0211 0206 0208 0209 0209 0210 ");
}

TEST_P(EarthRun, AnIdenticalNoticeListsItsStationAndGroupsAndNoErrors) {
  const std::string listing = Run();
  const std::string expected =
      HeaderLine() + kNewPage + Line("", "TRANSACTION  " + std::string("000") + std::string(kEarthId), Station("QM-EARTH-HUB"), "") +
      kEmptyMismatches + Line(Antenna('E', "HUBTX"), Group("000002001", "0001"), "", "") +
      kEmptyMismatches + Line(Antenna('R', "HUBRX"), Group("000002002", "0002"), "", "") +
      kEmptyMismatches + kNoErrors + EndLine();
  EXPECT_EQ(listing, expected);
  EXPECT_EQ(Rows("SELECT f_mod, st_prv FROM notice WHERE ntc_id = 200001"), std::vector<std::string>{"- 01"});
}

TEST_P(EarthRun, StationDifferencesAreListedInTheTablesOrderAndShownInTheirForms) {
  const std::size_t st = Find("0203");
  Change(st, 47, "QM-GEOSAT-2");  // sat_name
  Change(st, 124, "090p");        // azm_fr -90.0 against +90.0
  Change(st, 275, " ");           // ant_alt's indicator only
  Change(st, 173, "1234p");       // coefa -12.340 against zeros
  const std::string listing = Run();
  const std::string expected =
      HeaderLine() + kNewPage +
      Line("", "TRANSACTION  000200001", Station("QM-EARTH-HUB"), "ERROR   ") +
      Mismatches({{"SAT NAME", "QM-GEOSAT-1", "QM-GEOSAT-2"},
                  {"AZIM-OF-RAD FROM", "+090.00", "-090.00"},
                  {"ANT ALTITUDE", "+00120", "+00120"},
                  {"QX-ANT-RAD-COEFF-A", "+00.0", "-12.3"}}) +
      Line(Antenna('E', "HUBTX"), Group("000002001", "0001"), "", "") + kEmptyMismatches +
      Line(Antenna('R', "HUBRX"), Group("000002002", "0002"), "", "") + kEmptyMismatches +
      EndLine();
  EXPECT_EQ(listing, expected);
  EXPECT_EQ(Rows("SELECT f_mod FROM notice WHERE ntc_id = 200001"), std::vector<std::string>{"E"});
}

TEST_P(EarthRun, AMissingEarthStationLeavesEveryAntennaAndElevationUnmatched) {
  Sql("DELETE FROM e_stn WHERE ntc_id = 200001");
  const std::string listing = Run();
  std::string expected = HeaderLine() + kNewPage +
                         Line("", "TRANSACTION  000200001", Station("QM-EARTH-HUB"), "NO MATCH");
  for (const char* azm : {"+000.00", "+090.00", "+180.00"})
    expected += Line("", "", "HOR-ELEV:AZIM   " + std::string(azm), "NO MATCH");
  // Each antenna's groups and their records are read past unchecked.
  expected += Line(Antenna('E', "HUBTX"), "", "", "NO MATCH");
  expected += Line(Antenna('R', "HUBRX"), "", "", "NO MATCH");
  EXPECT_EQ(listing, expected + EndLine());
  EXPECT_EQ(Rows("SELECT f_mod FROM notice WHERE ntc_id = 200001"), std::vector<std::string>{"E"});
}

TEST_P(EarthRun, AntennasAreMatchedByTheirKeyAndTheOnesNoRecordMatchedListedAtTheEnd) {
  Change(Find("0206"), 50, "560");  // gain 55.5 becomes 56.0
  const std::size_t rx = Find("0206", Find("0206") + 1);
  Change(rx, 2, "HUBRX2");  // no such antenna: it and its group are skipped
  const std::string listing = Run();
  const std::string expected =
      HeaderLine() + kNewPage + Line("", "TRANSACTION  000200001", Station("QM-EARTH-HUB"), "") +
      kEmptyMismatches + Line(Antenna('E', "HUBTX"), "", "", "ERROR   ") +
      Mismatches({{" ISO-GAIN", "+55.50", "+56.00"}}) +
      Line(Antenna('E', "HUBTX"), Group("000002001", "0001"), "", "") + kEmptyMismatches +
      Line(Antenna('R', "HUBRX2"), "", "", "NO MATCH") +
      // The end of the notice: the antenna row no record matched.
      Unmatched(Antenna('R', "HUBRX"), "", "") + EndLine();
  EXPECT_EQ(listing, expected);
}

TEST_P(EarthRun, ElevationsAreMatchedByAzimuthAndTheRestListedAtTheEnd) {
  const std::size_t first = Find("0207");
  Change(first, 4, "025p");      // elev_ang 2.50 becomes -2.50
  Change(first + 1, 0, "1234");  // azimuth 123.4: no such row
  const std::string listing = Run();
  const std::string expected =
      HeaderLine() + kNewPage + Line("", "TRANSACTION  000200001", Station("QM-EARTH-HUB"), "") +
      kEmptyMismatches + Line("", "", "HOR-ELEV:AZIM   +000.00", "ERROR   ") +
      Mismatches({{"ELEV-ANG", "+02.50", "-02.50"}}) +
      Line("", "", "HOR-ELEV:AZIM   +123.40", "NO MATCH") +
      Line(Antenna('E', "HUBTX"), Group("000002001", "0001"), "", "") + kEmptyMismatches +
      Line(Antenna('R', "HUBRX"), Group("000002002", "0002"), "", "") + kEmptyMismatches +
      Unmatched("", "", "HOR-ELEV:AZIM   +090.00") + EndLine();
  EXPECT_EQ(listing, expected);
}

// With option "G" a group is found by its id, with any other by its page.
TEST_P(EarthRun, EarthGroupsAreFoundByIdOrPageAsTheOptionSays) {
  Change(Find("0208"), 339, "0009");  // page_no of group 2001
  const std::string station =
      Line("", "TRANSACTION  000200001", Station("QM-EARTH-HUB"), "") + kEmptyMismatches;
  const std::string rx =
      Line(Antenna('R', "HUBRX"), Group("000002002", "0002"), "", "") + kEmptyMismatches;
  EXPECT_EQ(Run('G'), HeaderLine("123456789", 'G') + "\f" + station +
                          Line(Antenna('E', "HUBTX"), Group("000002001", "0009"), "", "") +
                          kEmptyMismatches + rx + kNoErrors + EndLine());
  EXPECT_EQ(Run('P'),
            HeaderLine("123456789", 'P') + "\f" + station +
                Line(Antenna('E', "HUBTX"), Group("000002001", "0009"), "", "NO MATCH") +
                // The next antenna lists the group that no record matched.
                Unmatched(Antenna('E', "HUBTX"), Group("000002001", "0001"), "") +
                rx + EndLine());
}

TEST_P(EarthRun, EarthGroupDifferencesAreListedUnderTheirNames) {
  const std::size_t g = Find("0208");
  Change(g, 177, "000150");  // noise_t, NULL in the row
  Change(g, 714, "V");
  Change(g, 9, "20270701");  // d_inuse
  const std::string listing = Run();
  EXPECT_NE(listing.find(Line(Antenna('E', "HUBTX"), Group("000002001", "0001"), "", "ERROR   ") +
                         Mismatches({{"SYST-NOISE", "000000", "000150"}, {"DATE-IN-USE", "20270630", "20270701"}})),
            std::string::npos)
      << listing;
  EXPECT_EQ(listing.find("NO ERRORS"), std::string::npos);
}

TEST_P(EarthRun, AChangedFrequencyFindsNoAssignmentAndTheRowIsListedAtTheNextAntenna) {
  Change(Find("0209"), 11, "1403000000");  // 14030 MHz: no such assignment
  const std::string listing = Run();
  const std::string tx = Antenna('E', "HUBTX");
  const std::string group = Group("000002001", "0001");
  EXPECT_NE(listing.find(Line(tx, group, "ASSIGNMENT     (   1)  M14030.00000", "NO MATCH")),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find(Unmatched(tx, group, "ASSIGNMENT     (   1)  M14020.00000") +
                         Line(Antenna('R', "HUBRX"), Group("000002002", "0002"), "", "")),
            std::string::npos)
      << listing;
}

TEST_P(EarthRun, EmissionsPairIdenticalRecordsFirstThenMatchByDesignation) {
  Sql("INSERT INTO emiss (grp_id, seq_no, design_emi, pep_max, pwr_ds_max, c_to_n, f_emi_type) "
      "VALUES (2002, 2, '27M0F8W', 10, -60.25, 12, 'A')");
  records_ = NoticeRecords();
  const std::size_t e = Find("0210", Find("0208", Find("0208") + 1));
  ASSERT_EQ(records_[e + 1].substr(0, 4), "0210");
  // The second is listed first in the file: identical records pair in order.
  std::swap(records_[e], records_[e + 1]);
  Change(e + 1, 88, "090");  // c_to_n 8.5 becomes 9.0
  Change(e + 1, 120, " ");   // no peak power on the input side
  const std::string listing = Run();
  EXPECT_NE(listing.find(Line(Antenna('R', "HUBRX"), Group("000002002", "0002"), "EMISSION       (   1)  36M0G7W", "ERROR   ") +
                         Mismatches({{"POWER-INPUT", "+12.50", ""}, {"QX-C-TO-N", "+08.5", "+09.0"}})),
            std::string::npos)
      << listing;
}

TEST_P(EarthRun, ACoordinationEntryComparesTheRowsAdministrationsAndTheirCount) {
  const std::size_t c = Find("0211");
  Change(c, 14, "02");             // adm_count
  Change(c, 16, "QMCQMOQMC");      // slot 1
  Change(c, 25, "QMDQMOQMD");      // slot 2: beyond the row's count
  const std::string listing = Run();
  EXPECT_NE(listing.find(Line(Antenna('E', "HUBTX"), Group("000002001", "0001"), "COORDINATION    9.7            A", "ERROR   ") +
                         Mismatches({{"SAT-ADM", "QMB   QMB", "QMCQMOQMC"}, {"SAT-ADM-NBR", "01", "02"}})),
            std::string::npos)
      << listing;
}

// A notice starts with empty earth tables: the elevation rows an earlier
// notice loaded, and left unmatched, are not there for a later notice whose
// earth station is missing.
TEST_P(EarthRun, ANoticeDoesNotMatchTheEarthRowsOfTheNoticeBeforeIt) {
  SeedNotice(200002, 'T', "01");
  // The first notice carries only the first of its three elevation records.
  std::vector<std::string> input, elevations;
  for (const std::string& r : records_) {
    const bool elevation = r.compare(0, 4, "0207") == 0;
    if (elevation) elevations.push_back(r);
    if (!elevation || elevations.size() == 1) input.push_back(r);
  }
  input.push_back(RecordOf("0101", "TRA", 200002));
  std::string station = records_[Find("0203")];
  Put(station, 5, "000200002");
  input.push_back(station);
  input.insert(input.end(), elevations.begin(), elevations.end());
  Verify(Param(), input);
  const std::string& listing = Listing();
  const std::size_t second = listing.find("TRANSACTION  000200002");
  ASSERT_NE(second, std::string::npos) << listing;
  // The first notice lists the two elevation rows no record matched ...
  EXPECT_NE(listing.substr(0, second).find(Unmatched("", "", "HOR-ELEV:AZIM   +090.00") +
                                           Unmatched("", "", "HOR-ELEV:AZIM   +180.00")),
            std::string::npos)
      << listing;
  // ... and the second one's records find none of them.
  for (const char* azm : {"+000.00", "+090.00", "+180.00"})
    EXPECT_NE(listing.find(Line("", "", "HOR-ELEV:AZIM   " + std::string(azm), "NO MATCH"), second),
              std::string::npos)
        << listing;
}

// Records of an antenna's group that come before any antenna or group find
// no row and are listed with blank labels; the run goes on.
TEST_P(EarthRun, ChildRecordsBeforeAnyAntennaFindNoRow) {
  const std::vector<std::string> input = {records_[0], records_[Find("0203")], records_[Find("0209")],
                                          records_[Find("0211")], records_[Find("0208")]};
  EXPECT_EQ(Verify(Param(), input), 0);
  EXPECT_EQ(Listing(), HeaderLine() + kNewPage +
                           Line("", "TRANSACTION  000200001", Station("QM-EARTH-HUB"), "") + kEmptyMismatches +
                           Line(Antenna(' ', ""), Group("         ", "    "), "ASSIGNMENT     (   1)  M14020.00000",
                                "NO MATCH") +
                           Line(Antenna(' ', ""), Group("         ", "    "), "COORDINATION    9.7            A",
                                "NO MATCH") +
                           Line(Antenna(' ', ""), Group("000002001", "0001"), "", "NO MATCH") +
                           // The end of the notice: the station's antennas, which no record matched.
                           Unmatched(Antenna('E', "HUBTX"), "") + Unmatched(Antenna('R', "HUBRX"), "") + EndLine());
}

// So are a space group's records before any beam.
TEST_P(EarthRun, SpaceChildRecordsBeforeAnyBeamFindNoRow) {
  records_ = NoticeRecords(100002, {{"0101", "TRA", ' ', true},
                                    {"0103", "SST", ' ', true},
                                    {"0107", "SBM", ' ', false, {{"0108", "SGR", ' ', false, {{"0109", "SAS", 'G'}}}}}});
  const std::string blankBeam = "    BEAM:            ";
  EXPECT_EQ(Verify(Param(), {records_[0], records_[Find("0103")], records_[Find("0109")]}), 0);
  EXPECT_NE(Listing().find(Line(blankBeam, Group("         ", "    "), "ASSIGNMENT     (   1)  M10825.00000",
                                "NO MATCH")),
            std::string::npos)
      << Listing();
}

// The bridge hands out up to 150 antennas of a station: every one is matched,
// more than a table of 99 entries would hold.
TEST_P(EarthRun, EveryAntennaTheBridgeHandsOutCanBeMatched) {
  Sql("DELETE FROM grp WHERE ntc_id = 200001");
  for (int k = 1; k <= 120; ++k) {
    char name[9];
    std::snprintf(name, sizeof name, "X%03d", k);
    Sql(std::string("INSERT INTO e_ant (ntc_id, emi_rcp, beam_name, act_code, gain) VALUES (200001, 'R', '") + name +
        "', 'A', 40.5)");
  }
  records_ = NoticeRecords(kEarth, {{"0101", "TRA", ' ', true}, {"0203", "EST", ' ', true}, {"0206", "EAN"}});
  ASSERT_EQ(records_.size(), 124u);
  // The last antenna's record changed: found, and listed with its difference.
  Change(records_.size() - 1, 50, "410");
  EXPECT_EQ(Verify(Param(), records_), 0);
  EXPECT_EQ(Listing().find("NO MATCH"), std::string::npos) << Listing();
  EXPECT_NE(Listing().find(Line(Antenna('R', "X120"), "", "", "ERROR   ") +
                           Mismatches({{" ISO-GAIN", "+40.50", "+41.00"}})),
            std::string::npos)
      << Listing();
}

// The associated earth stations of a space notice's groups, matched by name.
TEST_P(EarthRun, AssociatedEarthStationsOfASpaceGroupAreMatchedByName) {
  records_ = NoticeRecords(100001, {{"0101", "TRA", ' ', true},
                                    {"0103", "SST", ' ', true},
                                    {"0104", "SSS"},
                                    {"0105", "SNG"},
                                    {"0107", "SBM", ' ', false,
                                     {{"0108", "SGR", ' ', false,
                                       {{"0112", "AST"},
                                        {"0109", "SAS", 'G'},
                                        {"0110", "SEM"},
                                        {"0111", "SCO"},
                                        {"0203", "EST", 'S'}}}}}});
  const std::size_t first = Find("0203");
  Change(first, 150, "420");  // gain 41.5 becomes 42.0
  Change(Find("0203", first + 1), 22, "QM UPLINK RENAMED   ");
  Verify(Param("100001   "), records_);
  const std::string& listing = Listing();
  const std::string down = "    BEAM:  T DOWN1    ", up = "    BEAM:  R UP1      ";
  EXPECT_NE(listing.find(Line(down, Group("000001001", "0001"), "EARTH STATION   TYPICAL RX 1.2M", "ERROR   ") +
                         Mismatches({{" MAX-GAIN", "+41.50", "+42.00"}})),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find(Line(up, Group("000001003", "0003"), "EARTH STATION   QM UPLINK RENAMED", "NO MATCH")),
            std::string::npos)
      << listing;
  // The row that no record matched, at the end of the notice.
  EXPECT_NE(listing.find(Unmatched(up, Group("000001003", "0003"), "EARTH STATION   QM UPLINK CENTER")),
            std::string::npos)
      << listing;
}

// A field table that names a field its layout does not have would fail the
// run at the first record of its kind; every field lies inside its record.
TEST(EarthFieldTables, NameOnlyFieldsOfTheirLayoutsInsideTheRecords) {
  namespace earth = verify::earth;
  const struct {
    std::string_view code;
    std::span<const verify::FieldCheck> fields;
    std::span<const batchrt::Field> key;
  } tables[] = {
      {earth::kStation, earth::AssocStationFields(), earth::AssocStationKey()},
      {earth::kStation, earth::StationFields(), {}},
      {earth::kAntenna, earth::AntennaFields(), earth::AntennaKey()},
      {earth::kElevation, earth::ElevationFields(), earth::ElevationKey()},
      {earth::kGroup, earth::GroupFields(), earth::GroupKeyById()},
      {earth::kGroup, {}, earth::GroupKeyByPage()},
      {earth::kAssignment, earth::AssignmentFields(), earth::AssignmentKey()},
      {earth::kEmission, earth::EmissionFields(), earth::EmissionKey()},
  };
  for (const auto& t : tables) {
    const std::size_t size = noticefile::FindRecordCode(t.code)->length - 4;
    for (const verify::FieldCheck& f : t.fields) {
      EXPECT_LE(f.chars.offset + f.chars.width, size) << t.code << " " << f.name;
      EXPECT_LE(f.indicator.offset + f.indicator.width, size) << t.code << " " << f.name;
      EXPECT_GT(f.chars.width, 0u) << t.code << " " << f.name;
    }
    for (const batchrt::Field& k : t.key) EXPECT_LE(k.offset + k.width, size) << t.code << " key";
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, EarthRun, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
}  // namespace verifytest
