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
#include "offload/NoticeRecordFile.h"
#include "verify/GroupChildren.h"
#include "verify/LayoutFields.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

using batchrt::Display;
namespace request = bridge::request;

// References only: binding them reads no field, so the lookups by name wait for the first use of a
// table below, when the layouts are sure to exist.
const bridge::DisplayLayout& kAst = bridge::kAstRecord;
const bridge::DisplayLayout& kSem = bridge::kSemRecord;
const bridge::DisplayLayout& kSco = bridge::kScoRecord;
const bridge::DisplayLayout& kEst = bridge::kEstGeoRecord;

// The fields the checks and labels of the children name.  The bridge writes
// an assignment's frequency and its symbol, an emission's peak powers and a
// coordination row's administration count by rule, beside its fields.
struct ChildFields {
  // Fields the bridge's layout names are looked up by that name; those it writes by rule have
  // fixed positions, counted from 0 with both ends included, so Chars(11, 20) is ten characters.
  Field astSatName = Of(kAst, "sat_name");
  Field sasFreqSym = Chars(10, 10);
  Field sasFreq = Chars(11, 20);
  Field semDesignation = Of(kSem, "design_emi");
  Field scoProvision = Of(kSco, "coord_prov");
  Field scoAgreement = Of(kSco, "agree_st");
  Field scoAdmCount = Chars(14, 15);
  Field estStationName = Of(kEst, "stn_name");
};
// Looks the fields up once, at the first call, and shares them with the keys, checks and labels. A
// namespace-scope object would do the lookups during start-up, with no promise that the layouts
// were ready.
const ChildFields& F() {
  static const ChildFields fields;
  return fields;
}

// A coordination row's administrations: up to 40 slots of 9 characters
// (administration, network organisation, country) from position 16.
constexpr std::size_t kScoFirstSlot = 16;
// The 40 slots fill positions 16 to 375 (16 + 9 * 40 = 376), which ends them just before the key's
// indicator at 377.
constexpr std::size_t kScoSlotWidth = 9;
constexpr std::size_t kScoSlots = 40;

// The table order is the compare order. The beam and its old name are both listed as "ASSOC-BEAM",
// told apart only by their order and their indicators, 76 and 78.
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

// Position 100 must agree as well as the frequency and its symbol. The earth records keep the
// frequency at the same place but use 99 here, so the two families cannot share a key.
const std::vector<Field>& AssignmentKey() {
  static const std::vector<Field> key = {F().sasFreq, F().sasFreqSym, At(100)};
  return key;
}
// Position 121 is also the indicator of F-EMI-TYPE in EmissionFields, so a pair found by this key
// already agrees on it.
const std::vector<Field>& EmissionKey() {
  static const std::vector<Field> key = {F().semDesignation, At(121)};
  return key;
}

// The earth table holds the same two checks one position lower for ID-RELATED (70 to 78) and with
// its indicator at 108, so a change to one layout does not carry over.
const std::vector<FieldCheck>& AssignmentFields() {
  static const std::vector<FieldCheck> checks = {
      {"ACTION CODE", Chars(0, 0)},
      {"ID-RELATED", Chars(71, 79), At(110)},
  };
  return checks;
}

// The last value of the first two entries asks for the field to be shown when set. The indicators
// differ from the earth table's (124 here, 120 there for POWER-INPUT), and QX-POWER-DS-NBW is
// compared for space emissions only.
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

// Returns a view into the row, not a copy: it must not outlive the row. An offset past the row's
// end throws, while a width past it is cut.
std::string_view Text(std::string_view row, const Field& field) { return row.substr(field.offset, field.width); }

// The symbol shown in an assignment line: a "U" is shown as "G".
char ListedFreqSymbol(char symbol) { return symbol == 'U' ? 'G' : symbol; }

// Also cuts: a text longer than the width loses its end.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The caption must be 14 characters, which is not checked, for the numbers to stand in one column.
// The result is always 39 characters, so what follows on the line keeps its place.
std::string ItemLabel(std::string_view caption14, std::size_t sequence, std::string_view item) {
  return Padded(std::string(caption14) + " (" + SequenceNumber(sequence) + ")  " + std::string(item), 39);
}

// The ten frequency characters are split in the middle: symbol "U" with "0123450000" is shown as
// "G01234.50000".
std::string AssignmentLabel(std::size_t sequence, std::string_view row) {
  const std::string_view freq = Text(row, F().sasFreq);
  const std::string item = std::string(1, ListedFreqSymbol(row[F().sasFreqSym.offset])) +
                           std::string(freq.substr(0, 5)) + "." + std::string(freq.substr(5, 5));
  return ItemLabel("ASSIGNMENT    ", sequence, item);
}

// The number is the caller's choice: the record's place in its run when no row was found,
// otherwise the row's place in its table.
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

// A family gives an empty trace for a step it does not report, as the space family does for two
// steps of each check.
void Show(std::string_view trace) {
  if (!trace.empty()) Display({trace});
}

// The trace of a search at each entry it examined: up to the entry found,
// or all of them.
void ShowExamined(std::string_view trace, std::size_t found, const RowTable& rows) {
  // Entries are numbered from 1, so 0 can stand for not found. With 7 rows, a hit on entry 3 shows
  // the trace 3 times and a miss shows it 7 times.
  if (!trace.empty()) batchrt::DisplayRepeated(trace, found == 0 ? rows.Count() : found);
}

}  // namespace

// Ties the shared checks to the space tables, as EarthChildren does to the earth ones. The family
// points into this run and to tables made once, so it may be copied but must not outlive the run.
ChildFamily VerifyRun::SpaceChildren() {
  return {.assignments = &assignments_,
          .emissions = &emissions_,
          .readAhead = &readAhead_,
          .coordination = &coordination_,
          .assignmentKey = AssignmentKey(),
          .assignmentFields = AssignmentFields(),
          .emissionKey = EmissionKey(),
          .emissionFields = EmissionFields(),
          .emissionCode = "0110",
          .assignmentTraces = {" B710 ", "B730", "", ""},
          .emissionTraces = {" B810 ", "B830", "", ""},
          .coordinationTraces = {" B910 ", "B930", "", ""},
          .lineOfRecords = &VerifyRun::ChildLineOfRecords,
          .lineOfRows = &VerifyRun::ChildLineOfRows};
}

// The line filler reads beamWork_ and groupWork_, so both must already hold the matched beam and
// group when this is called.
void VerifyRun::LoadGroupChildren() {
  const auto lineOfGroup = [this] { ChildLineOfRows(); };
  Load(assocStations_, "", request::kAstContinuation, ' ', lineOfGroup);
  Load(assignments_, "", request::kSasContinuation, 'G', lineOfGroup);
  Load(emissions_, "", request::kSemContinuation, ' ', lineOfGroup);
  // A coordination retrieval goes on from two request fields taken as one, the continuation and
  // its key part.
  Load(coordination_, "", Across(request::kScoContinuation, request::kScoKeyPart), ' ', lineOfGroup);
  // "S" asks for the associated stations; the station of an earth-station notice is fetched from
  // the same EST rows with "N".
  Load(earthStations_, "", request::kEstContinuation, 'S', lineOfGroup);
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
  // The name alone is the key here, with no indicator position beside it as the other children
  // have.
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
  // A differing row is flagged too, since ListNeverMatched would otherwise list it again as
  // unmatched. recordError_ must concern this record alone, which is why StartRecordCheck comes
  // before the search.
  assocStations_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

void VerifyRun::CheckAssignment(const ChildFamily& f) {
  Show(f.assignmentTraces.check);
  // Counted before the search, because a record without a row is listed under this number.
  ++assignState_.count;
  StartRecordCheck();
  RowTable& rows = *f.assignments;
  const std::size_t n = rows.FindByKey(f.assignmentKey, InputRecord());
  ShowExamined(f.assignmentTraces.entry, n, rows);
  if (n == 0) {
    Show(f.assignmentTraces.none);
    noticeError_ = true;
    (this->*f.lineOfRecords)();
    // Numbered by its place among the assignment records of its group.
    listing_.Line().Detail(AssignmentLabel(assignState_.count, std::string_view(InputRecord().data(), 127)));
    ListNoMatch();
    return;
  }
  Show(f.assignmentTraces.found);
  const std::string& row = rows.Entry(n);
  if (Compare(f.assignmentFields, row)) {
    (this->*f.lineOfRows)();
    // Numbered by the row's place in the table, not the record's: a third record that matches row
    // 5 is listed as 5.
    listing_.Line().Detail(AssignmentLabel(n, row));
    ListError();
  }
  rows.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

// Expects the first emission record of a run in the input, already counted by the caller. The
// whole run is gathered before any of it is compared, because CheckEmissions pairs identical
// records first.
Next VerifyRun::ReadAheadEmissions(const ChildFamily& f) {
  f.readAhead->Clear();
  for (;;) {
    // Kept before the next Read, which replaces the input record.
    f.readAhead->Add(InputRecord(), request_);
    // An emission's modulation record follows it inside the run.
    bool more = Read();
    while (more && Code() == noticefile::kModulationCode) more = Read();
    // The input may end inside a run; the records gathered so far are still checked.
    if (!more) {
      CheckEmissions(f);
      return Next::kEndOfInput;
    }
    if (Code() != f.emissionCode) break;
    ++emissState_.count;
  }
  CheckEmissions(f);
  // The record that ended the run is already in the input, so it has to be dispatched without
  // another read.
  return Next::kDispatch;
}

// Two passes: identical pairs first, then the rest by key. If rows 1 and 2 share a designation but
// differ in power, and the records come in the opposite order, the first pass still pairs each
// with its equal and no difference is listed.
void VerifyRun::CheckEmissions(const ChildFamily& f) {
  Show(f.emissionTraces.check);
  RowTable& rows = *f.emissions;
  RowTable& run = *f.readAhead;
  // An emission record equal to an unmatched row in every character pairs
  // with it at once.
  for (std::size_t r = 1; r <= run.Count(); ++r) {
    for (std::size_t e = 1; e <= rows.Count(); ++e) {
      // A row taken by one record is passed over for the next, so two identical records need two
      // identical rows; the second of them otherwise goes on to the search by key.
      if (rows.Flag(e) != kUnmatched || rows.Entry(e) != run.Entry(r)) continue;
      rows.SetFlag(e, kMatchedIdentical);
      run.SetFlag(r, kMatchedIdentical);
      break;
    }
  }
  for (std::size_t r = 1; r <= run.Count(); ++r) {
    if (run.Flag(r) != kUnmatched) continue;
    Show(f.emissionTraces.entry);
    StartRecordCheck();
    const std::string& record = run.Entry(r);
    // Searched with the kept record: the input by now holds the record after the run, or the input
    // has ended.
    const std::size_t e = rows.FindByKey(f.emissionKey, record);
    if (e == 0) {
      Show(f.emissionTraces.none);
      noticeError_ = true;
      (this->*f.lineOfRecords)();
      // Numbered within this run, so a later run of the same group starts again at 1, unlike the
      // assignments.
      listing_.Line().Detail(EmissionLabel(r, record));
      ListNoMatch();
      continue;
    }
    Show(f.emissionTraces.found);
    const std::string& row = rows.Entry(e);
    // CompareFields takes the record as an argument, where Compare would use the input record;
    // recordError_ is therefore set by hand below.
    if (CompareFields(f.emissionFields, row, record, listing_.Mismatches())) {
      recordError_ = true;
      (this->*f.lineOfRows)();
      listing_.Line().Detail(EmissionLabel(e, row));
      ListError();
    }
    rows.SetFlag(e, recordError_ ? kMatchedDiffering : kMatchedIdentical);
  }
}

// The space and the earth coordination entry lie alike (SCO, ECO).
void VerifyRun::CheckCoordination(const ChildFamily& f) {
  Show(f.coordinationTraces.check);
  ++coordState_.count;
  StartRecordCheck();
  RowTable& rows = *f.coordination;
  // The provision is the key, and position 377 must agree with it.
  const Field key[] = {F().scoProvision, At(377)};
  const std::size_t n = rows.FindByKey(key, InputRecord());
  ShowExamined(f.coordinationTraces.entry, n, rows);
  if (n == 0) {
    Show(f.coordinationTraces.none);
    noticeError_ = true;
    (this->*f.lineOfRecords)();
    listing_.Line().Detail(CoordinationLabel(std::string_view(InputRecord().data(), 388)));
    ListNoMatch();
    return;
  }
  Show(f.coordinationTraces.found);
  const std::string& row = rows.Entry(n);
  // The row's administrations are compared slot by slot, as many as it
  // counts (at most the record's 40 slots).
  std::vector<FieldCheck> checks = {{"COORDN-TYPE", F().scoAgreement, At(378)}};
  const Field coordSt = Of(kSco, "coord_st");
  // The count is the row's, not the record's. Administrations the record has beyond it are not
  // compared one by one; they show as a difference in SAT-ADM-NBR.
  const std::string_view count = Text(row, F().scoAdmCount);
  // Without the limit a count of 99 would reach position 906, far past the 388 characters of an
  // entry.
  const std::size_t slots = std::min<std::size_t>(
      batchrt::DigitsValue(std::span<const char>(count.data(), count.size())), kScoSlots);
  for (std::size_t s = 0; s < slots; ++s) {
    // A count of 2 gives the slots 16 to 24 and 25 to 33; all slots share the indicator at 381.
    const std::size_t at = kScoFirstSlot + kScoSlotWidth * s;
    checks.push_back({"SAT-ADM", Chars(at, at + kScoSlotWidth - 1), At(381)});
  }
  checks.push_back({"COORDN-TYPE", coordSt, At(379)});
  checks.push_back({"SAT-ADM-NBR", F().scoAdmCount, At(380)});
  if (Compare(checks, row)) {
    (this->*f.lineOfRows)();
    listing_.Line().Detail(CoordinationLabel(row));
    ListError();
  }
  rows.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

// The detail function gets the row's own number, so an unmatched row 5 is listed as 5 even when
// rows 1 to 4 were matched. The labels come from the group's current row, so the lists must be
// written before another group takes its place.
void VerifyRun::ListUnmatchedChildren(std::string_view trace, RowTable& table,
                                      std::string (*detail)(std::size_t, std::string_view),
                                      void (VerifyRun::*lineOfRows)()) {
  ListNeverMatched(table, trace, [&](std::size_t n) {
    (this->*lineOfRows)();
    listing_.Line().Detail(detail(n, table.Entry(n)));
  });
}

void VerifyRun::ListUnmatchedAssignments(const ChildFamily& f, std::string_view trace) {
  ListUnmatchedChildren(trace, *f.assignments, AssignmentLabel, f.lineOfRows);
}
void VerifyRun::ListUnmatchedEmissions(const ChildFamily& f, std::string_view trace) {
  ListUnmatchedChildren(trace, *f.emissions, EmissionLabel, f.lineOfRows);
}
void VerifyRun::ListUnmatchedCoordination(const ChildFamily& f, std::string_view trace) {
  ListUnmatchedChildren(
      trace, *f.coordination, [](std::size_t, std::string_view row) { return CoordinationLabel(row); },
      f.lineOfRows);
}
void VerifyRun::ListUnmatchedAssignments() { ListUnmatchedAssignments(SpaceChildren(), "E130-1"); }
void VerifyRun::ListUnmatchedEmissions() { ListUnmatchedEmissions(SpaceChildren(), "E140-1"); }
void VerifyRun::ListUnmatchedCoordination() { ListUnmatchedCoordination(SpaceChildren(), "E150-1"); }
void VerifyRun::ListUnmatchedAssocStations() {
  ListUnmatchedChildren(
      "E160-1", assocStations_,
      [](std::size_t, std::string_view row) { return AssocStationLabel(Text(row, F().astSatName)); },
      &VerifyRun::ChildLineOfRows);
}
// These rows are loaded with the other children, but their records are checked in
// CheckAssocEarthStation, which sets the flags read here.
void VerifyRun::ListUnmatchedEarthStations() {
  ListUnmatchedChildren(
      "E170-1", earthStations_,
      [](std::size_t, std::string_view row) { return EarthStationLabel(Text(row, F().estStationName)); },
      &VerifyRun::ChildLineOfRows);
}

// The order of the calls is the order of the listing. No state is asked first, so the rows of a
// kind that had no record at all are listed too.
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

// False after ListGroupChildren, which closes all five states.
bool VerifyRun::AnyGroupChildOpen() const {
  return assignState_.open || emissState_.open || estnState_.open || coordState_.open ||
         assocState_.open;
}

}  // namespace verify
