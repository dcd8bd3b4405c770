// The children of a space group: associated stations, assignments,
// emissions, coordination rows and associated earth stations, loaded after
// their group has been matched, with their checks and the lists of the rows
// that no record matched.  They belong to the group last matched: a record
// that arrives before any group of the notice was matched finds the rows
// the last load left, or none.
#include <algorithm>
#include <vector>

#include "batchrt/Console.h"
#include "batchrt/Numeric.h"
#include "bridge/DisplayLayouts.h"
#include "verify/LayoutFields.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

using batchrt::Display;
namespace request = bridge::request;

const bridge::DisplayLayout& kAst = bridge::kAstRecord;
const bridge::DisplayLayout& kSem = bridge::kSemRecord;
const bridge::DisplayLayout& kSco = bridge::kScoRecord;
const bridge::DisplayLayout& kEst = bridge::kEstGeoRecord;

// The fields the checks and labels of the children name.  The bridge writes
// an assignment's frequency and its symbol, an emission's peak powers and a
// coordination row's administration count by rule, beside its fields.
struct ChildFields {
  Field astSatName = Of(kAst, "sat_name");
  Field sasFreqSym = Chars(10, 10);
  Field sasFreq = Chars(11, 20);
  Field semDesignation = Of(kSem, "design_emi");
  Field scoProvision = Of(kSco, "coord_prov");
  Field scoAgreement = Of(kSco, "agree_st");
  Field scoAdmCount = Chars(14, 15);
  Field estStationName = Of(kEst, "stn_name");
};
const ChildFields& F() {
  static const ChildFields fields;
  return fields;
}

// A coordination row's administrations: up to 40 slots of 9 characters
// (administration, network organisation, country) from position 16.
constexpr std::size_t kScoFirstSlot = 16;
constexpr std::size_t kScoSlotWidth = 9;
constexpr std::size_t kScoSlots = 40;

const std::vector<FieldCheck>& AssocStationFields() {
  static const std::vector<FieldCheck> checks = {
      {"ACTION CODE", Of(kAst, "act_code")},
      {" GEO-FLAG", Of(kAst, "stn_type"), At(75)},
      // stn_emi_rcp, a rule, and the beam name
      {"ASSOC-BEAM", Across(Chars(22, 22), Of(kAst, "beam_name")), At(76)},
      {"ASSOC-BEAM", Of(kAst, "beam_old"), At(78)},
      {" SAT-LONG-NOM", Of(kAst, "long_nom"), At(79), "sxxx.xd", Compare::kSignedNumber},
  };
  return checks;
}

const std::vector<FieldCheck>& AssignmentFields() {
  static const std::vector<FieldCheck> checks = {
      {"ACTION CODE", Chars(0, 0)},
      {"ID-RELATED", Chars(71, 79), At(110)},
  };
  return checks;
}

const std::vector<FieldCheck>& EmissionFields() {
  static const std::vector<FieldCheck> checks = {
      {"POWER-INPUT", Chars(62, 64), At(124), "sxx.d0", Compare::kSignedNumber, true},
      {"MAX-DENSITY", Chars(77, 80), At(128), "sxxx.d", Compare::kSignedNumber, true},
      {"QX-POWER-MIN-PEAK", Chars(81, 83), At(129), "sxx.d", Compare::kSignedNumber},
      {"QX-POWER-MIN-DENSITY", Chars(84, 87), At(130), "sxxx.d", Compare::kSignedNumber},
      {"QX-C-TO-N", Of(kSem, "c_to_n"), At(131), "sxx.d", Compare::kSignedNumber},
      {"QX-POWER-DS-NBW", Of(kSem, "pwr_ds_nbw"), At(133), "sxxx.d", Compare::kSignedNumber},
      {"QX-ATTCH-PEP", Of(kSem, "attch_pep"), At(134)},
      {"QX-ATTCH-MPD", Of(kSem, "attch_mpd"), At(135)},
      {"QX-ATTCH-C2N", Of(kSem, "attch_c2n"), At(136)},
      {"F-EMI-TYPE", Of(kSem, "f_emi_type"), At(121)},
  };
  return checks;
}

std::string_view Text(std::string_view row, const Field& field) { return row.substr(field.offset, field.width); }

// The symbol shown in an assignment line: a "U" is shown as "G".
char ListedFreqSymbol(char symbol) { return symbol == 'U' ? 'G' : symbol; }

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string ItemLabel(std::string_view caption14, std::size_t sequence, std::string_view item) {
  return Padded(std::string(caption14) + " (" + SequenceNumber(sequence) + ")  " + std::string(item), 39);
}

std::string AssignmentLabel(std::size_t sequence, std::string_view row) {
  const std::string_view freq = Text(row, F().sasFreq);
  const std::string item = std::string(1, ListedFreqSymbol(row[F().sasFreqSym.offset])) +
                           std::string(freq.substr(0, 5)) + "." + std::string(freq.substr(5, 5));
  return ItemLabel("ASSIGNMENT    ", sequence, item);
}

std::string EmissionLabel(std::size_t sequence, std::string_view row) {
  return ItemLabel("EMISSION      ", sequence, Text(row, F().semDesignation));
}

std::string CoordinationLabel(std::string_view row) {
  return "COORDINATION    " + std::string(Text(row, F().scoProvision)) + "   " +
         std::string(Text(row, F().scoAgreement)) + "       ";
}

std::string AssocStationLabel(std::string_view satName) {
  return "ASSOC STATION   " + std::string(satName) + "   ";
}

std::string EarthStationLabel(std::string_view stnName) {
  return "EARTH STATION   " + std::string(stnName) + "   ";
}

}  // namespace

void VerifyRun::LoadGroupChildren() {
  Load(assocStations_, "", request::kAstContinuation);
  Load(assignments_, "", request::kSasContinuation, 'G');
  Load(emissions_, "", request::kSemContinuation);
  Load(coordination_, "", Across(request::kScoContinuation, request::kScoKeyPart));
  Load(earthStations_, "", request::kEstContinuation, 'S');
}

// The pieces of a child's line: the beam and group labels of the records
// (for a record without a row) or of the matched rows.
void VerifyRun::ChildLineOfRecords() {
  listing_.Line().Label(BeamLabelOf(beamInput_));
  listing_.Line().Key(GroupLabelOf(groupRecord_));
}

void VerifyRun::ChildLineOfRows() {
  listing_.Line().Label(BeamLabelOf(beamWork_));
  listing_.Line().Key(GroupLabelOf(groupWork_));
}

void VerifyRun::CheckAssocStation() {
  Display({" B610 "});
  ++assocState_.count;
  StartRecordCheck();
  const Field key[] = {F().astSatName};
  const std::size_t n = assocStations_.FindByKey(key, InputRecord());
  if (n == 0) {
    noticeError_ = true;
    ChildLineOfRecords();
    listing_.Line().Detail(AssocStationLabel(batchrt::FieldText(InputRecord(), F().astSatName)));
    ListNoMatch();
    return;
  }
  const std::string& row = assocStations_.Entry(n);
  if (Compare(AssocStationFields(), row)) {
    ChildLineOfRows();
    listing_.Line().Detail(AssocStationLabel(Text(row, F().astSatName)));
    ListError();
  }
  assocStations_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

void VerifyRun::CheckAssignment() {
  Display({" B710 "});
  ++assignState_.count;
  StartRecordCheck();
  const Field key[] = {F().sasFreq, F().sasFreqSym, At(100)};
  std::size_t n = 0;
  for (std::size_t k = 1; k <= assignments_.Count() && n == 0; ++k) {
    Display({"B730"});
    if (assignments_.Flag(k) == kUnmatched && assignments_.KeyEquals(k, key, InputRecord())) n = k;
  }
  if (n == 0) {
    noticeError_ = true;
    ChildLineOfRecords();
    listing_.Line().Detail(AssignmentLabel(assignState_.count, std::string_view(InputRecord().data(), 127)));
    ListNoMatch();
    return;
  }
  const std::string& row = assignments_.Entry(n);
  if (Compare(AssignmentFields(), row)) {
    ChildLineOfRows();
    listing_.Line().Detail(AssignmentLabel(n, row));
    ListError();
  }
  assignments_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

Next VerifyRun::ReadAheadEmissions() {
  readAhead_.Clear();
  for (;;) {
    readAhead_.Add(InputRecord(), request_);
    if (!Read()) {
      CheckEmissions();
      return Next::kEndOfInput;
    }
    if (Code() != "0110") break;
    ++emissState_.count;
  }
  CheckEmissions();
  return Next::kDispatch;
}

void VerifyRun::CheckEmissions() {
  Display({" B810 "});
  // An emission record equal to an unmatched row in every character pairs
  // with it at once.
  for (std::size_t r = 1; r <= readAhead_.Count(); ++r) {
    for (std::size_t e = 1; e <= emissions_.Count(); ++e) {
      if (emissions_.Flag(e) != kUnmatched || emissions_.Entry(e) != readAhead_.Entry(r)) continue;
      emissions_.SetFlag(e, kMatchedIdentical);
      readAhead_.SetFlag(r, kMatchedIdentical);
      break;
    }
  }
  const Field key[] = {F().semDesignation, At(121)};
  for (std::size_t r = 1; r <= readAhead_.Count(); ++r) {
    if (readAhead_.Flag(r) != kUnmatched) continue;
    Display({"B830"});
    StartRecordCheck();
    const std::string& record = readAhead_.Entry(r);
    const std::size_t e = emissions_.FindByKey(key, record);
    if (e == 0) {
      noticeError_ = true;
      ChildLineOfRecords();
      listing_.Line().Detail(EmissionLabel(r, record));
      ListNoMatch();
      continue;
    }
    const std::string& row = emissions_.Entry(e);
    if (CompareFields(EmissionFields(), row, record, listing_.Mismatches())) {
      recordError_ = true;
      ChildLineOfRows();
      listing_.Line().Detail(EmissionLabel(e, row));
      ListError();
    }
    emissions_.SetFlag(e, recordError_ ? kMatchedDiffering : kMatchedIdentical);
  }
}

void VerifyRun::CheckCoordination() {
  Display({" B910 "});
  ++coordState_.count;
  StartRecordCheck();
  const Field key[] = {F().scoProvision, At(377)};
  std::size_t n = 0;
  for (std::size_t k = 1; k <= coordination_.Count() && n == 0; ++k) {
    Display({"B930"});
    if (coordination_.Flag(k) == kUnmatched && coordination_.KeyEquals(k, key, InputRecord())) n = k;
  }
  if (n == 0) {
    noticeError_ = true;
    ChildLineOfRecords();
    listing_.Line().Detail(CoordinationLabel(std::string_view(InputRecord().data(), 388)));
    ListNoMatch();
    return;
  }
  const std::string& row = coordination_.Entry(n);
  // The row's administrations are compared slot by slot, as many as it
  // counts (at most the record's 40 slots).
  std::vector<FieldCheck> checks = {{"COORDN-TYPE", F().scoAgreement, At(378)}};
  const Field coordSt = Of(kSco, "coord_st");
  const std::string_view count = Text(row, F().scoAdmCount);
  const std::size_t slots = std::min<std::size_t>(
      batchrt::DigitsValue(std::span<const char>(count.data(), count.size())), kScoSlots);
  for (std::size_t s = 0; s < slots; ++s) {
    const std::size_t at = kScoFirstSlot + kScoSlotWidth * s;
    checks.push_back({"SAT-ADM", Chars(at, at + kScoSlotWidth - 1), At(381)});
  }
  checks.push_back({"COORDN-TYPE", coordSt, At(379)});
  checks.push_back({"SAT-ADM-NBR", F().scoAdmCount, At(380)});
  if (Compare(checks, row)) {
    ChildLineOfRows();
    listing_.Line().Detail(CoordinationLabel(row));
    ListError();
  }
  coordination_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

void VerifyRun::ListUnmatchedChildren(std::string_view trace, RowTable& table,
                                      std::string (*detail)(std::size_t, std::string_view)) {
  Display({trace});
  for (std::size_t n = 1; n <= table.Count(); ++n) {
    if (table.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    ChildLineOfRows();
    listing_.Line().Detail(detail(n, table.Entry(n)));
    listing_.Line().Unmatched();
    listing_.WriteSingleLine();
  }
}

void VerifyRun::ListUnmatchedAssignments() { ListUnmatchedChildren("E130-1", assignments_, AssignmentLabel); }
void VerifyRun::ListUnmatchedEmissions() { ListUnmatchedChildren("E140-1", emissions_, EmissionLabel); }
void VerifyRun::ListUnmatchedCoordination() {
  ListUnmatchedChildren("E150-1", coordination_,
                        [](std::size_t, std::string_view row) { return CoordinationLabel(row); });
}
void VerifyRun::ListUnmatchedAssocStations() {
  ListUnmatchedChildren("E160-1", assocStations_,
                        [](std::size_t, std::string_view row) { return AssocStationLabel(Text(row, F().astSatName)); });
}
void VerifyRun::ListUnmatchedEarthStations() {
  ListUnmatchedChildren("E170-1", earthStations_, [](std::size_t, std::string_view row) {
    return EarthStationLabel(Text(row, F().estStationName));
  });
}

void VerifyRun::ListGroupChildren() {
  ListUnmatchedAssignments();
  assignState_.Close();
  ListUnmatchedEmissions();
  emissState_.Close();
  ListUnmatchedCoordination();
  coordState_.Close();
  ListUnmatchedEarthStations();
  estnState_.Close();
  ListUnmatchedAssocStations();
  assocState_.Close();
}

bool VerifyRun::AnyGroupChildOpen() const {
  return assignState_.open || emissState_.open || estnState_.open || coordState_.open ||
         assocState_.open;
}

}  // namespace verify
