// The checks of an earth-station notice, and of the associated earth
// stations of a space-station notice.
//
// An earth-station notice is its earth station ("0203"), the station's
// horizon elevations ("0207") and antennas ("0206"), each antenna's groups
// ("0208") and each group's assignments, emissions and coordination entries
// ("0209" to "0211").  The earth station is fetched and compared on its own;
// a found station loads its antennas and elevations, a matched antenna its
// groups, a matched group its children, each into a row table that the
// records that follow are matched against.  What each record compares is its
// field table (EarthFields.cpp); what is particular to a check is here.
#include <algorithm>
#include <string>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "verify/EarthFields.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

using batchrt::Display;
using batchrt::FieldText;
namespace request = bridge::request;

// The fields the lines show, where the records hold them.
Field EmiRcp() { return earth::Of(earth::kAntenna, "emi_rcp"); }
Field BeamName() { return earth::Of(earth::kAntenna, "beam_name"); }
Field GrpId() { return earth::Of(earth::kGroup, "grp_id"); }
Field PageNo() { return earth::Of(earth::kGroup, "page_no"); }
Field Azimuth() { return earth::Of(earth::kElevation, "azm"); }
Field StnName() { return earth::Of(earth::kStation, "stn_name"); }
Field StationNoticeId() { return earth::Of(earth::kStation, "ntc_id"); }

std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// Label group of an antenna: " ANTENNA:  " e/r code, beam name.
std::string AntennaLabel(std::string_view antenna) {
  return " ANTENNA:  " + std::string(FieldText(antenna, EmiRcp())) + " " +
         Padded(FieldText(antenna, BeamName()), 8) + " ";
}

// Key group of an earth group: its id and its page number.
std::string EarthGroupLabel(std::string_view group) {
  return GroupLabel(FieldText(group, GrpId()), FieldText(group, PageNo()));
}

// Detail groups.
std::string AssocEarthStationLabel(std::string_view stnName) {
  return "EARTH STATION   " + Padded(stnName, 20) + "   ";
}
std::string ElevationLabel(std::string_view elevation) {
  const std::string_view azm = FieldText(elevation, Azimuth());
  return "HOR-ELEV:AZIM   +" + std::string(azm.substr(0, 3)) + "." + std::string(azm.substr(3, 1)) +
         "0" + std::string(16, ' ');
}
std::string_view View(std::span<const char> record, std::size_t size) {
  return std::string_view(record.data(), std::min(size, record.size()));
}

}  // namespace

// --- the dispatch of the earth records

Next VerifyRun::DispatchEarthStation() {
  if (NoticeKind() == 'S') {
    estnState_.Open();
    CheckAssocEarthStation();
    return Next::kRead;
  }
  if (NoticeKind() == 'E' &&
      (emissState_.open || assignState_.open)) {
    ListUnmatchedEarthEmissions();
    emissState_.Close();
    ListUnmatchedEarthAssignments();
    assignState_.Close();
  }
  // A repeated station record is compared again; the rows loaded for the
  // first stay to be matched.
  if (CheckEarthStation() && !stationRowsLoaded_) {
    stationRowsLoaded_ = true;
    Load(earth_.antennas, "", request::kEanContinuation);
    Load(earth_.elevations, "", request::kEelContinuation);
  }
  return Next::kRead;
}

Next VerifyRun::DispatchAntenna() {
  if (antState_.open) ListAntennaChildren();
  antState_.Open();
  Set(request::kReturnCodeShown, bridge::kRowHandedOut);
  return CheckAntenna();
}

void VerifyRun::DispatchElevation() {
  elevState_.Open();
  CheckElevation();
}

Next VerifyRun::DispatchEarthGroup() {
  if (egroupState_.open) ListEarthGroupChildren();
  egroupState_.Open();
  Set(request::kReturnCodeShown, bridge::kRowHandedOut);
  return CheckEarthGroup();
}

void VerifyRun::DispatchEarthAssignment() {
  assignState_.Open();
  CheckAssignment(EarthChildren());
}

Next VerifyRun::DispatchEarthEmission() {
  emissState_ = {true, 1};
  return ReadAheadEmissions(EarthChildren());
}

void VerifyRun::DispatchEarthCoordination() {
  coordState_.Open();
  CheckCoordination(EarthChildren());
}

ChildFamily VerifyRun::EarthChildren() {
  return {.assignments = &earth_.assignments,
          .emissions = &earth_.emissions,
          .readAhead = &earth_.readAhead,
          .coordination = &earth_.coordination,
          .assignmentKey = earth::AssignmentKey(),
          .assignmentFields = earth::AssignmentFields(),
          .emissionKey = earth::EmissionKey(),
          .emissionFields = earth::EmissionFields(),
          .emissionCode = "0210",
          .assignmentTraces = {" C510 ", "C530", "C540", "C550"},
          .emissionTraces = {" C610 ", "C630", "C640", "C650"},
          .coordinationTraces = {" C710 ", "C730", "C740", "C750"},
          .lineOfRecords = &VerifyRun::EarthLineOfRecords,
          .lineOfRows = &VerifyRun::EarthLineOfRows};
}

// The antenna and earth group labels: of the records (a record without a
// row), or of the rows they matched.
void VerifyRun::EarthLineOfRecords() {
  listing_.Line().Label(AntennaLabel(earth_.antennaInput));
  listing_.Line().Key(EarthGroupLabel(earth_.groupRecord));
}

void VerifyRun::EarthLineOfRows() {
  listing_.Line().Label(AntennaLabel(earth_.antennaWork));
  listing_.Line().Key(EarthGroupLabel(earth_.groupWork));
}

// --- the earth station

void VerifyRun::CheckAssocEarthStation() {
  Display({" B1010"});
  ++estnState_.count;
  StartRecordCheck();
  const std::span<const char> record = InputRecord();
  const std::size_t n = earthStations_.FindByKey(earth::AssocStationKey(), record);
  if (n == 0) {
    noticeError_ = true;
    listing_.Line().Label(BeamLabelOf(beamInput_));
    listing_.Line().Key(GroupLabelOf(groupRecord_));
    listing_.Line().Detail(AssocEarthStationLabel(FieldText(record, StnName())));
    ListNoMatch();
    return;
  }
  const std::string& row = earthStations_.Entry(n);
  if (Compare(earth::AssocStationFields(), row)) {
    listing_.Line().Label(BeamLabelOf(beamWork_));
    listing_.Line().Key(GroupLabelOf(groupWork_));
    listing_.Line().Detail(AssocEarthStationLabel(FieldText(row, StnName())));
    ListError();
    earthStations_.SetFlag(n, kMatchedDiffering);
  } else {
    earthStations_.SetFlag(n, kMatchedIdentical);
  }
}

bool VerifyRun::CheckEarthStation() {
  Display({"C110"});
  stationChecked_ = true;
  StartRecordCheck();
  const std::span<const char> record = InputRecord();
  PrepareRetrieval("EST", 'N');
  Set(request::kQualifier, " ");
  CallBridge();
  if (!RowHandedOut()) {
    const auto key = [&] { listing_.Line().Key(TransactionKey(FieldText(record, StationNoticeId()))); };
    if (NoneAnswered("EST ROW NOT READ", Expect::kRow, key)) {
      noticeError_ = true;
      key();
      listing_.Line().Detail(StationDetail(kEarthStation, FieldText(record, StnName())));
      ListNoMatch();
    }
    return false;
  }
  Display({"C120"});
  // The station's first 332 characters: the part the checks compare.
  const std::string row(View(Data(), 332));
  // Every station found gets its line and its (maybe empty) mismatch lines.
  const bool differs = Compare(earth::StationFields(), row);
  listing_.Line().Key(TransactionKey(FieldText(row, StationNoticeId())));
  listing_.Line().Detail(StationDetail(kEarthStation, FieldText(row, StnName())));
  if (differs) listing_.Line().Error();
  listing_.WriteSingleLine();
  listing_.PrintMismatches();
  if (differs) noticeError_ = true;
  return true;
}

// --- antennas and horizon elevations

Next VerifyRun::CheckAntenna() {
  Display({"C200"});
  StartRecordCheck();
  ++antState_.count;
  earth_.antennaInput.assign(View(InputRecord(), kAntennaRows.kept));
  const std::size_t n = FindEntry(earth_.antennas, earth::AntennaKey(), "C230");
  if (n == 0) {
    Display({"C240"});
    noticeError_ = true;
    listing_.Line().Label(AntennaLabel(earth_.antennaInput));
    ListNoMatch();
    return SkipAntenna();
  }
  Display({"C250"});
  const std::string& entry = earth_.antennas.Entry(n);
  earth_.antennaWork = entry.substr(0, kAntennaRows.kept);
  if (Compare(earth::AntennaFields(), earth_.antennaWork)) {
    listing_.Line().Label(AntennaLabel(earth_.antennaWork));
    ListError();
    earth_.antennas.SetFlag(n, kMatchedDiffering);
  } else {
    earth_.antennas.SetFlag(n, kMatchedIdentical);
  }
  // The bridge stands on this antenna for the group retrieval.
  const auto lineOfAntenna = [this] { listing_.Line().Label(AntennaLabel(earth_.antennaWork)); };
  PositionOn(earth_.antennas, n, lineOfAntenna);
  Load(earth_.groups, "", request::kEgrContinuation, 'E', lineOfAntenna);
  return Next::kRead;
}

void VerifyRun::CheckElevation() {
  Display({"C300"});
  StartRecordCheck();
  ++elevState_.count;
  const std::span<const char> record = InputRecord();
  const std::size_t n = FindEntry(earth_.elevations, earth::ElevationKey(), "C330");
  if (n == 0) {
    Display({"C340"});
    noticeError_ = true;
    listing_.Line().Detail(ElevationLabel(View(record, kElevationRows.kept)));
    ListNoMatch();
    return;
  }
  Display({"C350"});
  const std::string& row = earth_.elevations.Entry(n);
  if (Compare(earth::ElevationFields(), row)) {
    listing_.Line().Detail(ElevationLabel(row));
    ListError();
    earth_.elevations.SetFlag(n, kMatchedDiffering);
  } else {
    earth_.elevations.SetFlag(n, kMatchedIdentical);
  }
}

// --- earth groups and their children

Next VerifyRun::CheckEarthGroup() {
  Display({" C410 "});
  ++egroupState_.count;
  StartRecordCheck();
  earth_.groupRecord.assign(View(InputRecord(), kEarthGroupRows.kept));
  // Option "G" matches a group by its id, any other by its page number.
  const bool byId = param_[17] == 'G';
  const std::size_t n =
      FindEntry(earth_.groups, byId ? earth::GroupKeyById() : earth::GroupKeyByPage(), "C430");
  if (n == 0) {
    Display({"C440"});
    noticeError_ = true;
    listing_.Line().Label(AntennaLabel(earth_.antennaInput));
    listing_.Line().Key(EarthGroupLabel(earth_.groupRecord));
    ListNoMatch();
    return SkipEarthGroup();
  }
  Display({"C450"});
  earth_.groupWork = earth_.groups.Entry(n).substr(0, kEarthGroupRows.kept);
  // Every matched group gets its line and its (maybe empty) mismatch lines.
  const bool differs = Compare(earth::GroupFields(), earth_.groupWork);
  listing_.Line().Label(AntennaLabel(earth_.antennaWork));
  listing_.Line().Key(EarthGroupLabel(earth_.groupRecord));
  if (differs) listing_.Line().Error();
  listing_.WriteSingleLine();
  listing_.PrintMismatches();
  if (differs) noticeError_ = true;
  earth_.groups.SetFlag(n, differs ? kMatchedDiffering : kMatchedIdentical);

  // The bridge stands on this group for its children's retrievals.
  const auto lineOfGroup = [this] { EarthLineOfRows(); };
  PositionOn(earth_.groups, n, lineOfGroup);
  Load(earth_.assignments, "", request::kEasContinuation, 'G', lineOfGroup);
  Load(earth_.emissions, "", request::kEemContinuation, ' ', lineOfGroup);
  Load(earth_.coordination, "", Across(request::kEcoContinuation, request::kEcoKeyPart), ' ', lineOfGroup);
  return Next::kRead;
}

// --- the rows no record matched

void VerifyRun::ListNeverMatched(RowTable& table, std::string_view trace,
                                 const std::function<void(std::size_t)>& fillLine) {
  Display({trace});
  const std::size_t count = table.ToList();
  for (std::size_t n = 1; n <= count; ++n) {
    if (table.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    fillLine(n);
    listing_.Line().Unmatched();
    listing_.WriteSingleLine();
  }
}

void VerifyRun::ListUnmatchedElevations() {
  ListNeverMatched(earth_.elevations, "F120-1",
                   [&](std::size_t n) { listing_.Line().Detail(ElevationLabel(earth_.elevations.Entry(n))); });
}

void VerifyRun::ListUnmatchedEarthGroups() {
  const std::string label = AntennaLabel(earth_.antennaWork);
  ListNeverMatched(earth_.groups, "F130-1", [&](std::size_t n) {
    listing_.Line().Label(label);
    listing_.Line().Key(EarthGroupLabel(earth_.groups.Entry(n)));
  });
}

void VerifyRun::ListUnmatchedEarthAssignments() { ListUnmatchedAssignments(EarthChildren(), "F140-1"); }
void VerifyRun::ListUnmatchedEarthEmissions() { ListUnmatchedEmissions(EarthChildren(), "F150-1"); }
void VerifyRun::ListUnmatchedEarthCoordination() { ListUnmatchedCoordination(EarthChildren(), "F160-1"); }

// The rows of the current earth group's children no record matched, and
// with them those of the antenna's groups; each list closes its state.
void VerifyRun::ListEarthGroupChildren() {
  ListUnmatchedEarthAssignments();
  assignState_.Close();
  ListUnmatchedEarthEmissions();
  emissState_.Close();
  ListUnmatchedEarthCoordination();
  coordState_.Close();
}

void VerifyRun::ListAntennaChildren() {
  ListEarthGroupChildren();
  ListUnmatchedEarthGroups();
  egroupState_.Close();
}

void VerifyRun::ListEarthNoticeRows() {
  if (elevState_.open) {
    ListUnmatchedElevations();
    elevState_.Close();
  }
  // Every antenna no record matched, whatever the antenna state.
  for (std::size_t n = 1; n <= earth_.antennas.Count(); ++n) {
    Display({"E100-5"});
    if (earth_.antennas.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    listing_.Line().Label(AntennaLabel(earth_.antennas.Entry(n)));
    listing_.Line().Unmatched();
    listing_.WriteSingleLine();
  }
  Display({"E100-5"});
  antState_.Close();
}

void VerifyRun::ClearEarthTables() { earth_.Clear(); }

// --- lookups and skips

std::size_t VerifyRun::FindEntry(RowTable& table, std::span<const Field> key, std::string_view trace) {
  const std::size_t n = table.FindByKey(key, InputRecord());
  batchrt::DisplayRepeated(trace, n == 0 ? table.Count() : n);
  return n;
}

// An antenna without its row hides its groups and their records.
Next VerifyRun::SkipAntenna() {
  antState_.Close();
  const Next next = Skip(" Z400 ", "0206");
  if (next == Next::kDispatch && Code() == "0206") {
    Set(request::kEanContinuation, "");
    egroupState_.Close();
  }
  return next;
}

// A group without its row hides its assignments, emissions and coordination.
Next VerifyRun::SkipEarthGroup() {
  egroupState_.Close();
  const Next next = Skip(" Z500 ", "02080206");
  if (next != Next::kDispatch) return next;
  if (Code() == "0208") Set(request::kEgrContinuation, "");
  if (Code() == "0206") {
    emissState_.Close();
    coordState_.Close();
    assignState_.Close();
  }
  return next;
}

}  // namespace verify
