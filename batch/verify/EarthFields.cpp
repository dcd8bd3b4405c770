// The earth-station checks' field tables, in the notation of RecordCheck.h:
//   {listing name, characters, null indicator, picture, compare, shown when set}
// Characters are the bridge's display fields, named as the layout of the
// record code names them (Of); fields that repeat over rows, and filler that
// the bridge sets to constants, are named by position (Chars), indicators by
// the position the record keeps them at (At).
#include "verify/EarthFields.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/DisplayLayouts.h"
#include "verify/LayoutFields.h"

namespace verify::earth {

// The field of that name in any layout of the record code: the earth-station
// record has two fillings, and some fields are named in one of them only.
Field Of(std::string_view code, std::string_view name) {
  for (const bridge::DisplayLayout* layout : bridge::AllDisplayLayouts()) {
    if (layout->recordCode != code) continue;
    if (const bridge::DisplayField* field = bridge::FindField(*layout, name)) return field->Where();
  }
  throw std::logic_error("the " + std::string(code) + " record has no field " + std::string(name));
}

namespace {

using earth::Of;

constexpr Compare kNumber = Compare::kSignedNumber;

Field Of(std::string_view code, std::string_view first, std::string_view last) {
  return Across(earth::Of(code, first), earth::Of(code, last));
}

std::vector<FieldCheck> MakeAssocStationFields() {
  const auto of = [](std::string_view name) { return Of(kStation, name); };
  return {
      {"CLASS-STN", Chars(217, 224), At(292)},
      {" NAME-OLD", of("stn_old"), At(267)},
      {" SAT-LONG", Of(kStation, "long_nom", "long_nom_ew"), At(265)},
      {"NAT-OF-SRVC", Chars(225, 232), At(293)},
      {"SYST-NOISE", of("noise_t"), At(278)},
      {"ACTION-CODE", of("act_code")},
      {" MAX-GAIN", of("gain"), At(279), "sdd.d0", kNumber},
      {"BEAMWIDTH", of("bmwdth"), At(280), "+xxx.xx"},
      {"DIAGR-NBR", of("diag_e"), At(282)},
      {"ADM-SYMBOL", of("ctry"), At(269)},
      {" STN-TYPE", of("stn_type"), At(268)},
      {" ANT-TYPE", of("pattern"), At(281)},
      // The site's longitude and latitude share one indicator.
      {" GEO-LONG", Of(kStation, "long_deg", "long_sec"), At(272)},
      {" GEO-LAT", Of(kStation, "lat_deg", "lat_sec"), At(272)},
  };
}

std::vector<FieldCheck> MakeStationFields() {
  const auto of = [](std::string_view name) { return Of(kStation, name); };
  return {
      {"ACTION-CODE", of("act_code")},
      {" NAME-OLD", of("stn_old"), At(267)},
      {"ADM-EARTH", Of(kStation, "adm", "ntwk_org"), At(263)},
      {"STATION NAME", of("stn_name")},
      {"SAT NAME", of("sat_name"), At(266)},
      {"NOMINAL-LONG", of("long_nom"), At(265), "+xxx.xx"},
      {"COUNTRY-ADM-SYMB", of("ctry"), At(269)},
      {"STATION TYPE", of("stn_type"), At(268)},
      {"GEO SITE LONG", Of(kStation, "long_deg", "long_sec"), At(272)},
      {"GEO SITE LAT", Of(kStation, "lat_deg", "lat_sec"), At(272)},
      {"ELEV-DIAGR-NBR", of("diag_hor"), At(273)},
      // Both azimuths share one indicator.
      {"AZIM-OF-RAD FROM", of("azm_fr"), At(274), "sddd.d0", kNumber},
      {"AZIM-OF-RAD TO", of("azm_to"), At(274), "sddd.d0", kNumber},
      {"ANT ALTITUDE", of("ant_alt"), At(275), "sddddd", kNumber},
      {"MIN-ELEV-ANGLE", of("elev_min"), At(276), "sdd.d0", kNumber},
      // Three decimals kept, one shown: the value cut.
      {"QX-ANT-RAD-COEFF-A", of("coefa"), At(283), "sdd.d", kNumber},
      {"QX-ANT-RAD-COEFF-B", of("coefb"), At(284), "sdd.d", kNumber},
      {"QX-ANT-RAD-COEFF-C", of("coefc"), At(285), "sdd.d", kNumber},
      {"QX-ANT-RAD-COEFF-D", of("coefd"), At(286), "sdd.d", kNumber},
      {"QX-PHI1", of("phi1"), At(287), "+xx.x"},
      {" ELEV-MAX", of("elev_max"), At(277), "sdd.d", kNumber},
      {" F-PFD-SE", of("f_pfd_se")},
      {"QX-PWR-MAX", of("pwr_max"), At(288), "sdd.dd", kNumber},
      {"QX-BDWDTH-AGGR", of("bdwdth_aggr"), At(289)},
      {"QX-F-TRP-BAND", of("f_trp_band")},
      {"QX-PATTERN-ID", of("pattern_id"), At(290)},
      {"QX-PATTERN-ID-X", of("pattern_id_x"), At(291)},
  };
}

std::vector<FieldCheck> MakeAntennaFields() {
  const auto of = [](std::string_view name) { return Of(kAntenna, name); };
  return {
      {"ACTION-CODE", of("act_code")},
      {"BEAM-OLD", of("beam_old"), At(160)},
      {" ISO-GAIN", of("gain"), At(166), "sdd.d0", kNumber},
      {"BEAMWIDTH", of("bmwdth"), At(162), "+xxx.xx"},
      {"GAIN-DIAGR", Chars(57, 58), At(175)},
      // diag_e and diag_e_x share their positions.
      {"PATTERN-NBR", of("diag_e"), At(176)},
      {"RAD-PATTERN", of("pattern"), At(161)},
      {"RAD-FORMULA", Chars(61, 80), At(177)},
      {"F-FDG-REQD", of("f_fdg_reqd")},
      {"QX-PHI1", of("phi1"), At(171), "+xx.x"},
      {"QX-COORDN-DIAG-NBR", of("diag_crdn"), At(183)},
      {"QX-PATTERN-ID", of("pattern_id"), At(184)},
      {"QX-PATTERN-ID-X", of("pattern_id_x"), At(185)},
  };
}

std::vector<FieldCheck> MakeElevationFields() {
  return {
      {"ELEV-ANG", Of(kElevation, "elev_ang"), At(13), "sdd.dd", kNumber},
      {"HOR-DIST", Of(kElevation, "hor_dist"), At(14), "xx.x"},
  };
}

// The publication slots repeat: their positions are the slots', the listing
// names are numbered; a slot's reference and number share its indicator.
std::vector<FieldCheck> MakeGroupFields() {
  const auto of = [](std::string_view name) { return Of(kGroup, name); };
  std::vector<FieldCheck> c = {
      {"ACTION-CODE", of("act_code")},
      {"CLASS-OF-STN", Chars(152, 159), At(710)},
      {"NAT-OF-SRVC", Chars(160, 167), At(711)},
      {"ASSGN-BAND", of("bdwdth"), At(712)},
      {"SYST-NOISE", of("noise_t"), At(714)},
      {"DATE-IN-USE", of("d_inuse"), At(698)},
  };
  static const char* const kSections[] = {
      "SECTION 11A", "  11A NBR",  "SECTION 11C", "  11C NBR",  "SECTION 14C", "  14C NBR",
      "SECTION 1",   "SECT-1 NBR", "SECTION 2",   "SECT-2 NBR", "SECTION 3",   "SECT-3 NBR",
      "SECTION 4",   "SECT-4 NBR", "SECTION 5",   "SECT-5 NBR"};
  for (std::size_t slot = 0; slot < 8; ++slot) {
    const std::size_t at = 17 + 16 * slot;
    c.push_back({kSections[2 * slot], Chars(at, at + 11), At(699 + slot)});
    c.push_back({kSections[2 * slot + 1], Chars(at + 12, at + 15), At(699 + slot)});
  }
  const std::vector<FieldCheck> rest = {
      {"VALIDITY", of("prd_valid"), At(707)},
      {" OP-AGENCY", of("op_agcy")},
      {" RESP-ADM", of("adm_resp"), At(709)},
      {"F-FDG-REQD", of("f_fdg_reqd")},
      {"ID RELATED", of("tgt_grp_id")},
      {"POLAR-TYPE", of("polar_type"), At(715)},
      {"POLAR-ANG", of("polar_ang"), At(716), "xxx.xx"},
      {"RA-STN-TYPE", of("ra_stn_type")},
      {"BDWDTH-AGGR", of("bdwdth_aggr"), At(724)},
      {"F-TRP-BDWDTH", of("f_trp_band")},
      {"DATE-GRP-REC", of("d_rcv"), At(725)},
      // Left blank by the bridge: a frequency range an input record may carry.
      {" QX-E-GROUP-FREQ-MIN", Chars(352, 362), At(726), "xxxxxx.xxxxx"},
      {" QX-E-GROUP-FREQ-MAX", Chars(363, 373), At(727), "xxxxxx.xxxxx"},
  };
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

// Both are constants of the bridge's record (a space, zeros) and its
// indicator at 108 is blank: they differ only for records made elsewhere.
std::vector<FieldCheck> MakeAssignmentFields() {
  return {
      {"ACTION CODE", Chars(0, 0)},
      {"ID-RELATED", Chars(70, 78), At(108)},
  };
}

std::vector<FieldCheck> MakeEmissionFields() {
  const auto of = [](std::string_view name) { return Of(kEmission, name); };
  return {
      // The four powers are written by the bridge's power rule, not as fields.
      {"POWER-INPUT", Chars(62, 64), At(120), "sdd.d0", kNumber, true},
      {"MAX-DENSITY", Chars(77, 80), At(124), "sddd.d", kNumber, true},
      {"QX-POWER-MIN-PEAK", Chars(81, 83), At(125), "sdd.d", kNumber},
      {"QX-POWER-MIN-DENSITY", Chars(84, 87), At(126), "sddd.d", kNumber},
      {"QX-C-TO-N", of("c_to_n"), At(127), "sdd.d", kNumber},
      {"QX-ATTCH-PEP", of("attch_pep"), At(129)},
      {"QX-ATTCH-MPD", of("attch_mpd"), At(130)},
      {"QX-ATTCH-C2N", of("attch_c2n"), At(131)},
      {"F-EMI-TYPE", of("f_emi_type"), At(117)},
  };
}

// Each table is made once, at its first use, after the layouts exist.
template <std::vector<FieldCheck> (*Make)()>
std::span<const FieldCheck> Kept() {
  static const std::vector<FieldCheck> table = Make();
  return table;
}

}  // namespace

std::span<const FieldCheck> AssocStationFields() { return Kept<MakeAssocStationFields>(); }
std::span<const FieldCheck> StationFields() { return Kept<MakeStationFields>(); }
std::span<const FieldCheck> AntennaFields() { return Kept<MakeAntennaFields>(); }
std::span<const FieldCheck> ElevationFields() { return Kept<MakeElevationFields>(); }
std::span<const FieldCheck> GroupFields() { return Kept<MakeGroupFields>(); }
std::span<const FieldCheck> AssignmentFields() { return Kept<MakeAssignmentFields>(); }
std::span<const FieldCheck> EmissionFields() { return Kept<MakeEmissionFields>(); }

// Keys: the record's field and, for most of them, a position the row must
// match as well (the key's null indicator, or a blank the bridge leaves), so
// that a row without the key never pairs with a record that has it.
std::span<const Field> AssocStationKey() {
  static const std::vector<Field> key = {Of(kStation, "stn_name"), At(264)};
  return key;
}
std::span<const Field> AntennaKey() {
  static const std::vector<Field> key = {Of(kAntenna, "emi_rcp", "beam_name"), At(159)};
  return key;
}
std::span<const Field> ElevationKey() {
  static const std::vector<Field> key = {Of(kElevation, "azm"), At(12)};
  return key;
}
std::span<const Field> GroupKeyById() {
  static const std::vector<Field> key = {Of(kGroup, "grp_id")};
  return key;
}
std::span<const Field> GroupKeyByPage() {
  static const std::vector<Field> key = {Of(kGroup, "page_no"), At(719)};
  return key;
}
std::span<const Field> AssignmentKey() {
  // The frequency and its symbol are written by the bridge's rule, from the
  // group's list, at the space record's positions.
  static const std::vector<Field> key = {Chars(11, 20), Chars(10, 10), At(99)};
  return key;
}
std::span<const Field> EmissionKey() {
  static const std::vector<Field> key = {Of(kEmission, "design_emi"), At(117)};
  return key;
}
}  // namespace verify::earth
