// EST, the earth-station record (334 characters; notice record "0203"), in
// its two fillings: the station of an earth-station notice (its e_stn row
// and the notice row), and an associated earth station of a space group
// (its e_as_stn row, the notice row, the notice's orbit row, the ant_type
// row of its pattern and its first four e_srvcls rows).  The associated
// filling has a geostationary and a non-geostationary form; the latter
// shows no longitude.  long_from_180w follows the longitude rule
// (ShowLongitudeFrom180West), the other longitude fields are fields.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using namespace est_src;

constexpr const schema::TableFacts* kStationSources[] = {&schema::kEStn, &schema::kNotice};

constexpr DisplayField kStationFields[] = {
    Digits("ntc_id", 1, 9),
    Text("f_active", 15, 1),
    Text("adm", 16, 3).From(kStationNotice),
    Text("ntwk_org", 19, 3).From(kStationNotice),
    Text("stn_name", 22, 20),
    Fixed(42, "00000"),  // long_from_180w, by its rule
    Text("sat_name", 47, 20),
    Text("ntf_rsn", 67, 1).From(kStationNotice),
    Decimal("long_nom", 88, 5, 2).Ind(265),
    EastWest("long_nom", 93).Named("long_nom_ew"),
    Text("ctry", 100, 3),
    Text("ntc_type", 103, 1).From(kStationNotice).Named("stn_type"),
    Digits("long_deg", 107, 3).Ind(272),
    Text("long_ew", 110, 1),
    Digits("long_min", 111, 2),
    Digits("long_sec", 113, 2),
    Digits("lat_deg", 115, 2),
    Text("lat_ns", 117, 1),
    Digits("lat_min", 118, 2),
    Digits("lat_sec", 120, 2),
    Digits("diag_hor", 122, 2).Ind(273),
    Signed("azm_fr", 124, 4, 1).Ind(274),
    Signed("azm_to", 128, 4, 1).Ind(274),
    Digits("ant_alt", 132, 5).Ind(275),
    Signed("elev_min", 137, 3, 1).Ind(276),
    Text("f_pfd_se", 140, 1),
    Signed("elev_max", 141, 3, 1).Ind(277),
    Fixed(144, "000000000"),
    Fixed(154, "00000"),
    Fixed(171, "0000000000000000000000000000000000000"),
    Fixed(209, "00000000"),
    Fixed(234, "000000000"),  // zero_fill_1
    Fixed(253, "000000000"),  // grp_id
};

constexpr const schema::TableFacts* kGeoSources[] = {
    &schema::kEAsStn,   &schema::kNotice,   &schema::kGeo,      &schema::kAntType,
    &schema::kESrvcls,  &schema::kESrvcls,  &schema::kESrvcls,  &schema::kESrvcls};
constexpr const schema::TableFacts* kNonGeoSources[] = {
    &schema::kEAsStn,   &schema::kNotice,   &schema::kNonGeo,   &schema::kAntType,
    &schema::kESrvcls,  &schema::kESrvcls,  &schema::kESrvcls,  &schema::kESrvcls};

// The associated filling; `geo` adds the orbit's longitude.
constexpr auto AssociatedFields(bool geo) {
  FieldTable<64> t;
  t.Add(Text("act_code", 0, 1));
  t.Add(Digits("ntc_id", 1, 9).From(kNotice));
  t.Add(Fixed(10, "A"));  // est_flag
  t.Add(Fixed(15, "A"));  // f_active
  t.Add(Text("adm", 16, 3).From(kNotice));
  t.Add(Text("ntwk_org", 19, 3).From(kNotice));
  t.Add(Text("stn_name", 22, 20));
  t.Add(Fixed(42, "00000"));  // long_from_180w, by its rule
  t.Add(Text("sat_name", 47, 20).From(kOrbit));
  t.Add(Text("ntf_rsn", 67, 1).From(kNotice));
  t.Add(Text("stn_old", 68, 20));
  if (geo) {
    t.Add(Decimal("long_nom", 88, 5, 2).From(kOrbit).Ind(265));
    t.Add(EastWest("long_nom", 93).From(kOrbit).Named("long_nom_ew"));
  } else {
    t.Add(Fixed(88, "00000"));
  }
  t.Add(Text("adm", 94, 3).From(kNotice).Named("adm_2"));
  t.Add(Text("ntwk_org", 97, 3).From(kNotice).Named("ntwk_org_2"));
  t.Add(Text("ctry", 100, 3));
  t.Add(Text("stn_type", 103, 1));
  t.Add(Text("clim_zone", 105, 1));
  t.Add(Digits("long_deg", 107, 3).Ind(272));
  t.Add(Text("long_ew", 110, 1));
  t.Add(Digits("long_min", 111, 2));
  t.Add(Digits("long_sec", 113, 2));
  t.Add(Digits("lat_deg", 115, 2));
  t.Add(Text("lat_ns", 117, 1));
  t.Add(Digits("lat_min", 118, 2));
  t.Add(Digits("lat_sec", 120, 2));
  t.Add(Fixed(122, "0000000000"));
  t.Add(Digits("ant_alt", 132, 5).Ind(275));
  t.Add(Fixed(137, "000"));
  t.Add(Fixed(141, "000"));
  t.Add(Digits("noise_t", 144, 6).Ind(278));
  t.Add(Signed("gain", 150, 3, 1).Ind(279));
  t.Add(Decimal("bmwdth", 154, 5, 2).Ind(280));
  t.Add(Text("pattern", 159, 12).From(kPattern));
  t.Add(Digits("diag_e", 171, 2).Ind(282));
  t.Add(Signed("coefa", 173, 5, 3).From(kPattern).Ind(283));
  t.Add(Signed("coefb", 178, 5, 3).From(kPattern).Ind(284));
  t.Add(Signed("coefc", 183, 5, 3).From(kPattern).Ind(285));
  t.Add(Signed("coefd", 188, 5, 3).From(kPattern).Ind(286));
  t.Add(Decimal("phi1", 193, 3, 1).From(kPattern).Ind(287));
  t.Add(Signed("pwr_max", 196, 4, 2).Ind(288));
  t.Add(Digits("bdwdth_aggr", 200, 8).Ind(289));
  t.Add(Text("f_trp_band", 208, 1));
  t.Add(Digits("pattern_id", 209, 4).Ind(290));
  t.Add(Digits("pattern_id_x", 213, 4).Ind(291));
  for (std::size_t c = 0; c < kServiceClasses; ++c) {
    const auto from = static_cast<std::uint8_t>(kSrvcls + c);
    t.Add(Text("stn_cls", 217 + 2 * c, 2).From(from).Named("stn_cls_n"));
    t.Add(Text("nat_srv", 225 + 2 * c, 2).From(from).Named("nat_srv_n"));
  }
  t.Add(Fixed(234, "000000000"));  // zero_fill_1
  t.Add(Digits("grp_id", 253, 9).Ind(294));
  return t;
}

constexpr auto kGeoFields = AssociatedFields(true);
constexpr auto kNonGeoFields = AssociatedFields(false);

}  // namespace

const DisplayLayout kEstStationRecord{"EST", "0203", 334, 334, kStationSources, kStationFields};
const DisplayLayout kEstGeoRecord{"EST", "0203", 334, 334, kGeoSources, kGeoFields.View()};
const DisplayLayout kEstNonGeoRecord{"EST", "0203", 334, 334, kNonGeoSources, kNonGeoFields.View()};

}  // namespace bridge
