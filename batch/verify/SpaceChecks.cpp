// The checks of a space-station notice's own records: the station, its
// straps, noise-gamma rows, orbits and phases, its beams and their groups,
// with the loads that fill their row tables, the lists of the rows that no
// record matched, and the skips past the records of a missing beam or group.
// The group's children (associated stations, assignments, emissions,
// coordination) are in GroupChildren.cpp.
#include <vector>

#include "batchrt/Console.h"
#include "bridge/DisplayLayouts.h"
#include "verify/LayoutFields.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

using batchrt::Display;
using bridge::DisplayLayout;
namespace request = bridge::request;

// The station row is read through two layouts, kSst and kSstNonGeo: StationFields lays fields of
// both over the same row and the same record.
const DisplayLayout& kSst = bridge::kSstGeoRecord;
const DisplayLayout& kSstNonGeo = bridge::kSstNonGeoRecord;
const DisplayLayout& kSss = bridge::kSssRecord;
const DisplayLayout& kSng = bridge::kSngRecord;
const DisplayLayout& kSor = bridge::kSorRecord;
const DisplayLayout& kSph = bridge::kSphRecord;
const DisplayLayout& kSbm = bridge::kSbmRecord;
const DisplayLayout& kSgr = bridge::kSgrRecord;

// Ten characters with the point after the fifth: "1234567890" is shown as "12345.67890".
constexpr std::string_view kFreq = "xxxxx.xxxxx";
// Three signed digits, the last one a decimal: "12u", whose last character is a 5 with the
// negative mark, is shown as "-12.50". The closing 0 is fixed text.
constexpr std::string_view kGain = "sxx.d0";
// As kGain without the fixed 0: "125" is shown as "+12.5".
constexpr std::string_view kPower = "sxx.d";

// The order of the entries is the order in which differences reach the mismatch table. A "+" in
// these pictures is fixed text, not a sign read from the field, and "_" drops a character: "0012"
// under "+_xxx.00" is shown as "+012.00".
const std::vector<FieldCheck>& StationFields() {
  static const std::vector<FieldCheck> checks = {
      {"STN-TYPE", Of(kSst, "ntc_type"), At(194)},
      {" SAT-ADM", Of(kSst, "adm", "ntwk_org"), At(197)},
      {"SAT-NAME", Of(kSst, "sat_name"), At(198)},
      {"NOT-REASON", Of(kSst, "ntf_rsn"), At(199)},
      {" SAT-LONG", Of(kSst, "long_nom", "long_nom_ew"), At(196)},
      {"SAT-TOLER", Of(kSst, "tol_west", "tol_east"), At(200)},
      {"SERVICE-ARC", Of(kSst, "srv_arc_fr", "srv_ew_to"), At(203)},
      {" SAT-LIFE", Chars(105, 106), At(207)},
      {" REF-BODY", Of(kSstNonGeo, "ref_body"), At(209)},
      {"  SAT-ORB", Chars(139, 139), At(210)},
      {"NBR-USED", Of(kSstNonGeo, "nbr_plane"), At(212)},
      {"ECLIPSE-TIME", Chars(95, 99), At(205), "+xxx.xx"},
      {"NBR-SAT-NH", Of(kSstNonGeo, "nbr_sat_nh"), At(213), "+xxx.00"},
      {"NBR-SAT-SH", Of(kSstNonGeo, "nbr_sat_sh"), At(214), "+xxx.00"},
      {"NBR-SAT-TD", Of(kSstNonGeo, "nbr_sat_td"), At(215), "+_xxx.00"},
  };
  return checks;
}

// The strap record's fillers (24-34, 54-64) and its blank indicators are
// compared all the same.
const std::vector<FieldCheck>& StrapFields() {
  // The strp_id field and the character at 75 are absent because CheckStrap has already used them
  // to find the row. Four names stand twice, so two lines named FREQ-UP, for example, can be the
  // frequency and its freq_symup field.
  static const std::vector<FieldCheck> checks = {
      {"ACTION-CODE", Of(kSss, "act_code")},
      {" BEAM-UP", Of(kSss, "beam_up"), At(76)},
      {"FREQ-UP", Of(kSss, "freq_up"), At(77), kFreq},
      {"FREQ-UP", Of(kSss, "freq_symup")},
      {"FREQ-UP-1", Chars(24, 24)},
      {"FREQ-DOWN-1", Chars(54, 54)},
      {"FREQ-DOWN", Of(kSss, "freq_symdn")},
      {"FREQ-UP-1", Chars(25, 34), At(78), kFreq},
      {"BEAM-DOWN", Of(kSss, "beam_dn"), At(79)},
      {"FREQ-DOWN", Of(kSss, "freq_dn"), At(80), kFreq},
      {"FREQ-DOWN-1", Chars(55, 64), At(81), kFreq},
  };
  return checks;
}

const std::vector<FieldCheck>& NoiseGammaFields() {
  // The two gains compare by value, so a zero with and without the negative mark are equal. The
  // noise fields compare by character, so "0100" and " 100" differ.
  static const std::vector<FieldCheck> checks = {
      {"SERIAL-NBR-FROM", Of(kSng, "strp_id_fr"), At(66)},
      {" ACTION CODE", Of(kSng, "act_code")},
      {"SERIAL-NBR-TO", Of(kSng, "strp_id_to"), At(67)},
      {"NOISE-LOW", Of(kSng, "noise_t_lo"), At(68)},
      {" GAIN-LOW", Of(kSng, "gain_as_lo"), At(69), kGain, Compare::kSignedNumber},
      {"NOISE-HIGH", Of(kSng, "noise_t_hr"), At(70)},
      {" GAIN-HIGH", Of(kSng, "gain_as_hr"), At(71), kGain, Compare::kSignedNumber},
      {" STN-NAME", Of(kSng, "stn_name"), At(72)},
  };
  return checks;
}

// An orbit is matched by position: its key is compared as a field.
const std::vector<FieldCheck>& OrbitFields() {
  // An empty {} only fills the indicator's place before a picture; apogee and perigee have no
  // indicator compared. Their two adjacent fields are joined, so "1234502" is shown as "12345.02".
  // A character dropped by "_" is still compared, so a difference in it alone lists two values
  // that look the same.
  static const std::vector<FieldCheck> checks = {
      {"ORB-ID", Of(kSor, "orb_id"), At(75)},
      {"NBR-SAT-PLANE", Of(kSor, "nbr_sat_pl"), At(76)},
      {"QX-RIGHT-ASCENSION", Of(kSor, "right_asc"), At(77), "xxx.xx"},
      {"SAT-INCLIN-ANG", Of(kSor, "inclin_ang"), At(78), "+_xx.x"},
      {"QX-ARG-PERIGEE", Of(kSor, "perig_arg"), At(85), "+_xx.x"},
      {"SAT-PERIOD", Of(kSor, "orbit_period"), At(79)},
      {"SAT-APOGEE", Of(kSor, "apog", "apog_exp"), {}, "xxxxx.xx"},
      {"SAT-PERIGEE", Of(kSor, "perig", "perig_exp"), {}, "xxxxx.xx"},
      {"KEEP-FLAG", Chars(37, 37), At(84)},
      {"SAT-OP-HT", Of(kSor, "op_ht"), At(86), "xxxxx.xx"},
      {"SAT-OP-HT-EXP", Of(kSor, "op_ht_exp"), At(87)},
      {"SAT-RPT-PERIOD", Of(kSor, "rpt_prd_dd", "rpt_prd_ss")},
      {"SAT-PRECESSION", Of(kSor, "precession"), At(89), "xxx.xx"},
      {"SAT-F-PRECESS", Of(kSor, "f_precess")},
      {"SAT-LONG-ASC", Of(kSor, "long_asc"), At(90), "xxx.xx"},
  };
  return checks;
}

const std::vector<FieldCheck>& BeamFields() {
  // The fields emi_rcp and beam_name are absent because CheckBeam matches on them. The zeros in
  // "xxx.x0" and "000xx" are fixed text: "1234" is shown as "123.40" and "07" as "00007".
  static const std::vector<FieldCheck> checks = {
      {"ACTION-CODE", Of(kSbm, "act_code")},
      {"BEAM-OLD", Of(kSbm, "beam_old"), At(200)},
      {" ANT-TYPE", Of(kSbm, "pattern"), At(201)},
      {" ISO-GAIN", Of(kSbm, "gain"), At(211), kGain, Compare::kSignedNumber},
      {"POINT-ACC", Of(kSbm, "pnt_acc"), At(202), "x.xx"},
      {"BEAMWIDTH", Chars(59, 63), At(208), "+xxx.xx"},
      {"MIN-BEAMWID", Chars(65, 69), At(209), "+xxx.xx"},
      {"GAIN-DIAGR", Of(kSbm, "diag_gain"), At(224)},
      {"RAD-PATTERN", Of(kSbm, "diag_e"), At(225)},
      {"RAD-VS-ORB", Of(kSbm, "diag_elev"), At(226)},
      {"F-FDG-REQD", Of(kSbm, "f_fdg_reqd")},
      {"ANG-ALPHA", Of(kSbm, "ang_alpha"), At(212), "xxx.x0"},
      {"ANG-BETA", Of(kSbm, "ang_beta"), At(213), "xxx.x0"},
      {"LOSS-ATTCH", Of(kSbm, "loss_attch"), At(214), "000xx"},
      {"POWER-MAX-4K", Of(kSbm, "pwr_max_4k"), At(215), kPower, Compare::kSignedNumber},
      {"POWER-AVG-4K", Of(kSbm, "pwr_avg_4k"), At(216), kPower, Compare::kSignedNumber},
      {"POWER-MAX-1M", Of(kSbm, "pwr_max_1m"), At(217), kPower, Compare::kSignedNumber},
      {"POWER-AVG-1M", Of(kSbm, "pwr_avg_1m"), At(218), kPower, Compare::kSignedNumber},
      {"QX-ANT-RAD-COEFF-A", Of(kSbm, "coefa"), At(220), "sxx.x", Compare::kSignedNumber},
      {"QX-ANT-RAD-COEFF-B", Of(kSbm, "coefb"), At(221), "sxx.x", Compare::kSignedNumber},
      {" F-STEER", Of(kSbm, "f_steer")},
      {"QX-PATTERN-ID", Of(kSbm, "pattern_id"), At(234)},
      {" QX-PATTERN-ID-X", Of(kSbm, "pattern_id_x"), At(235)},
      {" QX-S-BEAM-FREQ-MIN", Of(kSbm, "freq_min"), At(236), "xxxxxx.xxxxx"},
      {" QX-S-BEAM-FREQ-MAX", Of(kSbm, "freq_max"), At(237), "xxxxxx.xxxxx"},
  };
  return checks;
}

// The publication slots and the eight countries repeat: their positions are
// the slots', the listing names are numbered.
const std::vector<FieldCheck>& GroupFields() {
  // Built once, on the first call, by a lambda because the repeating entries come from loops. A
  // section and its number share one indicator, such as At(733), so a difference in that indicator
  // alone lists both names.
  static const std::vector<FieldCheck> checks = [] {
    std::vector<FieldCheck> c = {
        {"ACTION-CODE", Of(kSgr, "act_code")},
        {"CLASS-OF-STN", Chars(152, 159), At(744)},
        {"NAT-OF-SRVC", Chars(160, 167), At(745)},
        {"ASSGN-BAND", Of(kSgr, "bdwdth"), At(748)},
        {"SYST-NOISE", Of(kSgr, "noise_t"), At(749)},
        {"DATE-IN-USE", Of(kSgr, "d_inuse"), At(732)},
        {"SECTION 11A", Chars(17, 28), At(733)},
        {"  11A NBR", Chars(29, 32), At(733)},
        {"SECTION 11C", Chars(33, 44), At(734)},
        {"  11C NBR", Chars(45, 48), At(734)},
        {"SECTION 14C", Chars(49, 60), At(735)},
        {"  14C NBR", Chars(61, 64), At(735)},
    };
    // FieldCheck keeps only a view of its name, so the numbered names must be literals; a string
    // put together inside the loop would be gone before the table is used.
    static const char* const kSections[] = {"SECTION 1", "SECT-1 NBR", "SECTION 2", "SECT-2 NBR",
                                            "SECTION 3", "SECT-3 NBR", "SECTION 4", "SECT-4 NBR",
                                            "SECTION 5", "SECT-5 NBR"};
    for (std::size_t slot = 0; slot < 5; ++slot) {
      // A slot takes 16 positions, 12 for the section and 4 for its number: slot 2 starts at 97
      // and gives 97 to 108 and 109 to 112, with its indicator at 738.
      const std::size_t at = 65 + 16 * slot;
      c.push_back({kSections[2 * slot], Chars(at, at + 11), At(736 + slot)});
      c.push_back({kSections[2 * slot + 1], Chars(at + 12, at + 15), At(736 + slot)});
    }
    c.push_back({"VALIDITY", Of(kSgr, "prd_valid"), At(741)});
    c.push_back({" OP-AGENCY", Of(kSgr, "op_agcy")});
    c.push_back({" RESP-ADM", Of(kSgr, "adm_resp"), At(743)});
    static const char* const kCountries[] = {"ADM-SYMB-1", "ADM-SYMB-2", "ADM-SYMB-3", "ADM-SYMB-4",
                                             "ADM-SYMB-5", "ADM-SYMB-6", "ADM-SYMB-7", "ADM-SYMB-8"};
    // Three characters a country, from 168 to 170 up to 189 to 191. All eight share the indicator
    // at 746, so a difference there lists all eight names.
    for (std::size_t k = 0; k < 8; ++k) c.push_back({kCountries[k], Chars(168 + 3 * k, 170 + 3 * k), At(746)});
    const std::vector<FieldCheck> rest = {
        {"AREA-DIAGR", Of(kSgr, "diag_area"), At(747)},
        {"F-FDG-REQD", Of(kSgr, "f_fdg_reqd")},
        {"ID RELATED", Of(kSgr, "tgt_grp_id")},
        {"POLAR-TYPE", Of(kSgr, "polar_type"), At(750)},
        {"POLAR-ANG", Of(kSgr, "polar_ang"), At(751), "_xx.x"},
        {"POWER-MAX", Of(kSgr, "pwr_max"), At(752), kPower, Compare::kSignedNumber},
        {"ATTCH-MUX", Of(kSgr, "attch_mux"), At(753), "000xx"},
        {"DIAG-SPECT", Of(kSgr, "diag_spect"), At(754), "000xx"},
        {"AREA-NO", Of(kSgr, "area_no"), At(755), "000xx"},
        {"BDWDTH-AGGR", Of(kSgr, "bdwdth_aggr"), At(761)},
        {"F-TRP-BDWDTH", Of(kSgr, "f_trp_band"), At(762)},
        {"PFD-PK-7G", Of(kSgr, "pfd_pk_7g"), At(763), "sxxx.d", Compare::kSignedNumber},
        {"DATE-GRP-REC", Of(kSgr, "d_rcv"), At(764)},
        {" QX-S-GROUP-FREQ-MIN", Of(kSgr, "freq_min"), At(770), "xxxxxx.xxxxx"},
        {" QX-S-GROUP-FREQ-MAX", Of(kSgr, "freq_max"), At(771), "xxxxxx.xxxxx"},
    };
    // Appended last, because the compare order is also the listing order.
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
  }();
  return checks;
}

// Returns a view into the row, which must outlive it; substr throws if the field starts past the
// row's end.
std::string_view Text(std::string_view row, const Field& field) { return row.substr(field.offset, field.width); }

// A key value of two characters is shown as "00" and the two.
std::string TwoCharacterKey(std::string_view key) { return "00" + std::string(key); }

std::string NoiseGammaDetail(std::string_view ngmaId) {
  return "  LINE NBR       " + std::string(ngmaId) + std::string(18, ' ');
}

// Console lines of a list step: its trace at every entry and once at the end.
void ShowEntry(std::string_view trace) {
  if (!trace.empty()) Display({trace});
}

}  // namespace

// Takes a loaded row or a copied input record alike, since both hold the beam at the same
// positions. The text must reach past emi_rcp, as [] does not check its index.
std::string VerifyRun::BeamLabelOf(std::string_view beamRow) const {
  return BeamLabel(beamRow[Of(kSbm, "emi_rcp").offset], Text(beamRow, Of(kSbm, "beam_name")));
}

std::string VerifyRun::GroupLabelOf(std::string_view groupRow) const {
  return GroupLabel(Text(groupRow, Of(kSgr, "grp_id")), Text(groupRow, Of(kSgr, "page_no")));
}

// The station has no row table: its row is fetched here, when the record arrives. Once a row has
// been handed out and compared, the first station record also loads the straps, noise-gamma rows,
// orbits and beams that the later checks search.
Next VerifyRun::CheckStation() {
  Display({" B210 "});
  stationChecked_ = true;
  StartRecordCheck();
  PrepareRetrieval("SST", Get(request::kCallMode)[0]);
  CallBridge();
  const Field ntcId = Of(kSst, "ntc_id");
  const Field satName = Of(kSst, "sat_name");
  const std::string_view record(InputRecord().data(), InputRecord().size());
  if (!RowHandedOut()) {
    const auto key = [&] { listing_.Line().Key(TransactionKey(Text(record, ntcId))); };
    // The record is listed as without a match only when NoneAnswered returns true. On either
    // result the method leaves before the loads, so no tables are filled from here.
    if (NoneAnswered("SST ROW NOT READ", Expect::kRow, key)) {
      noticeError_ = true;
      key();
      listing_.Line().Detail(StationDetail(kSatStation, Text(record, satName)));
      ListNoMatch();
    }
    return Next::kRead;
  }
  Display({"B220"});
  // The row is copied out of the bridge's data area and cut to the layout's size before it is
  // compared and listed.
  const std::string row(Data().data(), kSst.size);
  Compare(StationFields(), row);
  listing_.Line().Key(TransactionKey(Text(row, ntcId)));
  listing_.Line().Detail(StationDetail(kSatStation, Text(row, satName)));
  // The station gets a line even when nothing differs; the strap, noise-gamma, orbit, beam and
  // group checks write theirs only for a difference or a missing row.
  if (recordError_) {
    ListError();
  } else {
    listing_.WriteSingleLine();
  }
  // While this flag is set, a further station record is compared but does not load the tables
  // again, so the match flags already given stay.
  if (stationRowsLoaded_) return Next::kRead;
  stationRowsLoaded_ = true;
  LoadStraps();
  LoadNoiseGamma();
  LoadOrbits();
  LoadBeams();
  return Next::kRead;
}

void VerifyRun::LoadStraps() { Load(straps_, "B301  ", request::kSssContinuation); }
void VerifyRun::LoadNoiseGamma() { Load(noiseGamma_, "  B351", request::kSngContinuation); }
// No continuation field is passed here. The orbit row still keeps the kSorContinuation key, which
// CheckOrbit needs to position the bridge for the phases.
void VerifyRun::LoadOrbits() { Load(orbits_, "B365  ", {}); }
// Loads the phases of the orbit the bridge is positioned on, so CheckOrbit calls it only after
// PositionOn.
void VerifyRun::LoadPhases(const std::function<void()>& lineOfOrbit) {
  Load(phases_, "B375  ", request::kSphContinuation, ' ', lineOfOrbit);
}
void VerifyRun::LoadBeams() { Load(beams_, "", request::kSbmContinuation); }

// Looks the strap up by key, so records may come in another order than the rows. A record without
// a row is listed and changes no flag.
void VerifyRun::CheckStrap() {
  Display({"B300-V1"});
  StartRecordCheck();
  const Field id = Of(kSss, "strp_id");
  const Field key[] = {id, At(75)};
  // Only unmatched rows are found, so a row serves one record: of two records with the same key
  // and one such row, the second is listed as having no match.
  const std::size_t n = straps_.FindByKey(key, InputRecord());
  if (n == 0) {
    noticeError_ = true;
    listing_.Line().Label(RecordLabel("STRAP RECORD"));
    listing_.Line().Key(KeyGroup("SERIAL NBR     ", batchrt::FieldText(InputRecord(), id)));
    ListNoMatch();
    return;
  }
  const std::string& row = straps_.Entry(n);
  if (Compare(StrapFields(), row)) {
    listing_.Line().Label(RecordLabel("STRAP RECORD"));
    listing_.Line().Key(KeyGroup("SERIAL NBR     ", Text(row, id)));
    ListError();
  }
  // Either flag takes the row off the list made by ListSpaceNoticeRows, so a row that differs is
  // listed once, as an error, and not again as unmatched.
  straps_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

// Works as CheckStrap does, with ngma_id and the character at 65 as the key and an extra detail
// text on the line.
void VerifyRun::CheckNoiseGamma() {
  Display({"B350-V1"});
  StartRecordCheck();
  const Field id = Of(kSng, "ngma_id");
  const Field key[] = {id, At(65)};
  const std::size_t n = noiseGamma_.FindByKey(key, InputRecord());
  if (n == 0) {
    noticeError_ = true;
    const std::string_view recordId = batchrt::FieldText(InputRecord(), id);
    listing_.Line().Label(RecordLabel("NOISE GAMMA "));
    listing_.Line().Key(KeyGroup(" LINE  NBR     ", recordId));
    listing_.Line().Detail(NoiseGammaDetail(recordId));
    ListNoMatch();
    return;
  }
  const std::string& row = noiseGamma_.Entry(n);
  // The row's id can stand for the record's in this line, because the search has already found the
  // two equal.
  if (Compare(NoiseGammaFields(), row)) {
    listing_.Line().Label(RecordLabel("NOISE GAMMA "));
    listing_.Line().Key(KeyGroup("  LINE NBR     ", Text(row, id)));
    listing_.Line().Detail(NoiseGammaDetail(Text(row, id)));
    ListError();
  }
  noiseGamma_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

// Takes the rows strictly in order. With rows 01, 02, 03 and records 01, 03, the second record is
// compared with row 02 and differs in ORB-ID, and row 03 is left for ListUnmatchedOrbits.
void VerifyRun::CheckOrbit() {
  Display({"B360-V1"});
  StartRecordCheck();
  ++orbitRecords_;
  const Field id = Of(kSor, "orb_id");
  const std::size_t n = orbits_.FirstUnmatched();
  if (n == 0) {
    noticeError_ = true;
    listing_.Line().Label(RecordLabel("ORBIT RECORD"));
    listing_.Line().Key(KeyGroup("ORB-ID         ", TwoCharacterKey(batchrt::FieldText(InputRecord(), id))));
    ListNoMatch();
    // Leaves before the phases are loaded, so phases_ keeps what it held.
    return;
  }
  const std::string& row = orbits_.Entry(n);
  if (Compare(OrbitFields(), row)) {
    listing_.Line().Label(RecordLabel("ORBIT RECORD"));
    listing_.Line().Key(KeyGroup("ORB-ID         ", TwoCharacterKey(Text(row, id))));
    ListError();
  }
  orbits_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
  const std::string key = TwoCharacterKey(Text(row, id));
  // Fills in the label and key but writes nothing; it is handed to both steps below so that they
  // can identify the orbit on a listing line.
  const auto lineOfOrbit = [&] {
    listing_.Line().Label(RecordLabel("ORBIT RECORD"));
    listing_.Line().Key(KeyGroup("ORB-ID         ", key));
  };
  // Must come before the load: the phases asked for are those of the orbit whose key this entry
  // keeps.
  PositionOn(orbits_, n, lineOfOrbit);
  LoadPhases(lineOfOrbit);
}

// Matches by position, as CheckOrbit does, against the phases loaded for the last orbit that had a
// row.
void VerifyRun::CheckPhase() {
  Display({"B370-V1"});
  StartRecordCheck();
  ++phaseRecords_;
  const Field id = Of(kSph, "orb_sat_id");
  const std::size_t n = phases_.FirstUnmatched();
  if (n == 0) {
    noticeError_ = true;
    listing_.Line().Label(RecordLabel("PHASE RECORD"));
    listing_.Line().Key(KeyGroup("ORB-SAT-ID     ", TwoCharacterKey(batchrt::FieldText(InputRecord(), id))));
    ListNoMatch();
    return;
  }
  const std::string& row = phases_.Entry(n);
  // The angle's name carries the row's satellite id.
  std::string angleName = "PHASE-ANG";
  // Pads the name to 18 characters before the id, so satellite 07 gives "PHASE-ANG", nine spaces
  // and "07".
  angleName.resize(18, ' ');
  angleName += Text(row, id);
  // Built on each call, unlike the static tables, because the name changes with the row. The entry
  // only views angleName, which therefore has to live as long as this array.
  const FieldCheck checks[] = {
      {"ORB-SAT-ID", id, At(15)},
      {angleName, Of(kSph, "phase_ang"), At(16), "xxx.x"},
  };
  // A phase difference goes straight to the mismatch table without a labelled line, so
  // noticeError_ is set here by hand.
  if (Compare(checks, row)) {
    listing_.PrintMismatches();
    noticeError_ = true;
  }
  phases_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
}

// Lists the phase rows left without a record, then empties the table, so a second call lists
// nothing until LoadPhases has filled it again.
void VerifyRun::ListUnmatchedPhases() {
  const Field id = Of(kSph, "orb_sat_id");
  for (std::size_t n = 1; n <= phases_.Count(); ++n) {
    if (phases_.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    listing_.Line().Label(RecordLabel("PHASE RECORD"));
    listing_.Line().Key(KeyGroup("ORB-SAT-ID     ", TwoCharacterKey(Text(phases_.Entry(n), id))));
    ListNoMatch();
  }
  phaseRecords_ = 0;
  phases_.Clear();
}

// Has to run while the orbit rows are still loaded, since it clears them at the end together with
// the count of orbit records.
void VerifyRun::ListUnmatchedOrbits() {
  const Field id = Of(kSor, "orb_id");
  for (std::size_t n = 1; n <= orbits_.Count(); ++n) {
    if (orbits_.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    listing_.Line().Label(RecordLabel("ORBIT RECORD"));
    listing_.Line().Key(KeyGroup("ORB-ID         ", TwoCharacterKey(Text(orbits_.Entry(n), id))));
    ListNoMatch();
  }
  orbitRecords_ = 0;
  orbits_.Clear();
}

// Finds the beam by emi_rcp and beam_name in a plain walk, not with FindByKey, because each entry
// passed writes trace lines. A match loads the beam's groups for CheckGroup; a miss skips the
// records that belong to the beam.
Next VerifyRun::CheckBeam() {
  Display({" B410 "});
  ++beamState_.count;
  StartRecordCheck();
  // Kept as a copy because later records replace the input record, while CheckGroup still labels a
  // group without a row with this beam.
  beamInput_.assign(InputRecord().data(), kSbm.size);
  const Field key = Of(kSbm, "emi_rcp", "beam_name");
  std::size_t n = 1;
  for (;; ++n) {
    Display({"B430 - BEAM"});
    // Tested after the trace, so three rows without a match write "B430 - BEAM" four times.
    // Setting n to 0 marks the miss.
    if (n > beams_.Count()) {
      n = 0;
      break;
    }
    // Assigned before the flag and key tests, so after a miss beamWork_ holds the last entry
    // examined, or its former content when the table is empty.
    beamWork_ = beams_.Entry(n);
    if (beams_.Flag(n) != kUnmatched) continue;
    std::string index = std::to_string(n);
    // Pads to at least three digits: 7 becomes "007", while 1234 stays as it is.
    if (index.size() < 3) index.insert(0, 3 - index.size(), '0');
    Display({"I= ", index, " BEAM-ID VERIF ", Text(beamInput_, key), " BEAM-ID PROD  ", Text(beamWork_, key)});
    if (Text(beamWork_, key) == Text(beamInput_, key)) break;
  }
  if (n == 0) {
    noticeError_ = true;
    listing_.Line().Label(BeamLabelOf(beamInput_));
    ListNoMatch();
    // Passes on the skip's own result, not kRead: the skip has already read the record that comes
    // next, and reading again would lose it.
    return SkipBeam();
  }
  if (Compare(BeamFields(), beamWork_)) {
    listing_.Line().Label(BeamLabelOf(beamWork_));
    ListError();
  }
  beams_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
  // Copied again so that beamWork_ carries the flag just set.
  beamWork_ = beams_.Entry(n);
  const auto lineOfBeam = [&] { listing_.Line().Label(BeamLabelOf(beamWork_)); };
  // The groups loaded next are those of the beam the bridge stands on, so the positioning has to
  // come first.
  PositionOn(beams_, n, lineOfBeam);
  Load(groups_, "", request::kSgrContinuation, ' ', lineOfBeam);
  return Next::kRead;
}

// Matches the record against the groups loaded by CheckBeam and, on a match, loads the group's
// children. As with a beam, a miss returns what the skip found.
Next VerifyRun::CheckGroup() {
  Display({" B510 "});
  ++groupState_.count;
  StartRecordCheck();
  groupRecord_.assign(InputRecord().data(), kSgr.size);
  // Option "G" matches a group by its id, any other by its page number.
  const Field key = param_[17] == 'G' ? Of(kSgr, "grp_id") : Of(kSgr, "page_no");
  // The walk ends at the first match. With three rows and a match at the second, both numbers are
  // 2; without a match n stays 0 and examined is 3; with no rows both stay 0 and groupWork_ is
  // left alone.
  std::size_t n = 0, examined = 0;
  for (std::size_t k = 1; k <= groups_.Count() && n == 0; ++k) {
    examined = k;
    if (groups_.Flag(k) == kUnmatched && Text(groups_.Entry(k), key) == Text(groupRecord_, key)) n = k;
  }
  // The group row is the last one examined, as the lines after a group
  // without a row show it.
  if (examined != 0) groupWork_ = groups_.Entry(examined);
  if (n == 0) {
    noticeError_ = true;
    listing_.Line().Label(BeamLabelOf(beamInput_));
    listing_.Line().Key(GroupLabelOf(groupRecord_));
    ListNoMatch();
    return SkipGroup();
  }
  const Field inUse = Of(kSgr, "d_inuse");
  // Only a trace: the date and its indicator are compared again through GroupFields, and that
  // comparison decides the result.
  if (Text(groupWork_, inUse) == Text(groupRecord_, inUse) && groupWork_[732] == groupRecord_[732])
    Display({"       DATE-BRING-USE OK"});
  if (Compare(GroupFields(), groupWork_)) {
    listing_.Line().Label(BeamLabelOf(beamWork_));
    // The key shows the record's group id and page number. When groups are matched by page number,
    // the row's id can be another one.
    listing_.Line().Key(GroupLabelOf(groupRecord_));
    ListError();
  }
  groups_.SetFlag(n, recordError_ ? kMatchedDiffering : kMatchedIdentical);
  groupWork_ = groups_.Entry(n);
  // Positions the bridge on this group before its children are loaded, because they are asked for
  // by group.
  PositionOn(groups_, n, [this] { ChildLineOfRows(); });
  LoadGroupChildren();
  return Next::kRead;
}

// Lists the groups of the current beam that no record matched. ToList gives the full count only
// once per fill, so a repeated call writes its two traces and no rows.
void VerifyRun::ListUnmatchedGroups() {
  Display({"E120-1"});
  const std::size_t count = groups_.ToList();
  for (std::size_t n = 1; n <= count; ++n) {
    ShowEntry("E120-2");
    if (groups_.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    // The groups table holds one beam's rows at a time, so the label comes from beamWork_ and not
    // from the group row.
    listing_.Line().Label(BeamLabelOf(beamWork_));
    listing_.Line().Key(GroupLabelOf(groups_.Entry(n)));
    listing_.Line().Unmatched();
    listing_.WriteSingleLine();
  }
  ShowEntry("E120-2");
}

// Lists the strap, noise-gamma and beam rows left unmatched; phases, orbits and groups have lists
// of their own. The tables are neither cleared nor marked as listed here, so a second call would
// list the same rows again.
void VerifyRun::ListSpaceNoticeRows() {
  const Field strapId = Of(kSss, "strp_id");
  for (std::size_t n = 1; n <= straps_.Count(); ++n) {
    ShowEntry("E100-2-A");
    if (straps_.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    listing_.Line().Label(RecordLabel("STRAP RECORD"));
    listing_.Line().Key(KeyGroup("SERIAL NBR     ", Text(straps_.Entry(n), strapId)));
    listing_.Line().Unmatched();
    listing_.WriteSingleLine();
  }
  ShowEntry("E100-2-A");
  const Field ngmaId = Of(kSng, "ngma_id");
  for (std::size_t n = 1; n <= noiseGamma_.Count(); ++n) {
    ShowEntry("E100-2-B-1");
    if (noiseGamma_.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    listing_.Line().Label(RecordLabel("NOISE GAMMA "));
    listing_.Line().Key(KeyGroup(" LINE  NBR     ", Text(noiseGamma_.Entry(n), ngmaId)));
    listing_.Line().Unmatched();
    listing_.WriteSingleLine();
  }
  ShowEntry("E100-2-B-1");
  // A beam listed here stands for its groups too: they are loaded only after the beam's record is
  // matched, so they never reach a table of their own.
  for (std::size_t n = 1; n <= beams_.Count(); ++n) {
    ShowEntry("E100-3-1");
    if (beams_.Flag(n) != kUnmatched) continue;
    noticeError_ = true;
    listing_.Line().Label(BeamLabelOf(beams_.Entry(n)));
    listing_.Line().Unmatched();
    listing_.WriteSingleLine();
  }
  ShowEntry("E100-3-1");
  beamState_.Close();
}

// Reads on until a record has one of the stop codes, which are written together four characters
// each. That record stays current, and kDispatch tells the caller to handle it without another
// read.
Next VerifyRun::Skip(std::string_view trace, std::string_view stopCodes) {
  Display({trace});
  for (;;) {
    if (!Read()) {
      EndNotice();
      CloseNotice();
      return Next::kEndRun;
    }
    const std::string_view code = Code();
    // This code stops the skip whatever stopCodes holds, and the notice is ended and closed before
    // the record is dispatched.
    if (code == "0101") {
      EndNotice();
      CloseNotice();
      return Next::kDispatch;
    }
    // Steps by four so that only whole codes are compared: "01070104" yields "0107" and "0104",
    // while a plain search would also find "0701" across the boundary.
    for (std::size_t at = 0; at + 4 <= stopCodes.size(); at += 4)
      if (stopCodes.substr(at, 4) == code) return Next::kDispatch;
  }
}

// Called by CheckBeam for a record without a row. Group records in between are passed over
// unchecked, since "0108" is not among the stop codes.
Next VerifyRun::SkipBeam() {
  beamState_.Close();
  const Next next = Skip(" Z200 ", "01070104");
  // Only a stop at "0107" sets the beam continuation and closes the group state; a stop at "0104"
  // or "0101" leaves both as they are.
  if (next == Next::kDispatch && Code() == "0107") {
    Set(request::kSbmContinuation, "");
    groupState_.Close();
  }
  return next;
}

// Called by CheckGroup for a record without a row. It stops at "0108" as well, so the next group
// of the same beam is still checked.
Next VerifyRun::SkipGroup() {
  groupState_.Close();
  const Next next = Skip(" Z300 ", "010801070104");
  // At the end of the input there is no new record, so Code() must not be consulted below.
  if (next != Next::kDispatch) return next;
  if (Code() == "0108") Set(request::kSgrContinuation, "");
  // Leaving the beam closes the four child states; a stop at "0108" leaves them open.
  if (Code() == "0107" || Code() == "0104")
    for (ListState* state : {&emissState_, &coordState_, &assocState_, &assignState_}) state->Close();
  return next;
}

}  // namespace verify
