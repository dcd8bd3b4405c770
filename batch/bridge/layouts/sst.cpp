// SST, the space-station record (255 characters; notice record "0103"), in
// its two fillings: a geostationary notice's from the notice row and its geo
// row, a non-geostationary one's from the notice row and its non_geo row.
// The fields of the other filling are zeros or spaces.
#include <cmath>

#include "bridge/DisplayLayouts.h"
#include "bridge/RowBlock.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using namespace sst_src;

// Both lists keep the notice first and the orbit data second, because both field tables name their
// second row by the same constant, kOrbitData.
constexpr const schema::TableFacts* kGeoSources[] = {&schema::kNotice, &schema::kGeo};
constexpr const schema::TableFacts* kNonGeoSources[] = {&schema::kNotice, &schema::kNonGeo};

// long_nom and long_orig are each shown twice, as digits and as an east/west letter, so the letter
// fields get names of their own. The two tolerances share indicator 200 and the two service arc
// ends share 203. The zeros from 140 on cover numeric positions that kNonGeoFields fills, such as
// nbr_plane at 144.
constexpr DisplayField kGeoFields[] = {
    Text("ntc_type", 0, 1),
    Text("plan_id", 1, 4),  // the first 4 of its 5
    Digits("ntc_id", 5, 9),
    Text("f_active", 14, 1).From(kOrbitData),
    Fixed(15, "00000"),  // long_from_180w, by its rule
    Text("adm", 20, 3),
    Text("ntwk_org", 23, 3),
    Text("sat_name", 26, 20).From(kOrbitData),
    Text("ntf_rsn", 46, 1),
    Decimal("long_nom", 47, 5, 2).From(kOrbitData).Ind(196),
    EastWest("long_nom", 52).From(kOrbitData).Named("long_nom_ew"),
    Decimal("tol_west", 53, 3, 2).From(kOrbitData).Ind(200),
    Decimal("tol_east", 56, 3, 2).From(kOrbitData).Ind(200),
    Decimal("inclin_exc", 59, 4, 2).From(kOrbitData).Ind(201),
    Text("f_off_axis", 63, 1).From(kOrbitData),
    Text("f_pfd_lim", 64, 1).From(kOrbitData),
    Decimal("long_orig", 65, 5, 2).From(kOrbitData).Ind(202),
    EastWest("long_orig", 70).From(kOrbitData).Named("long_orig_ew"),
    Decimal("srv_arc_fr", 71, 5, 2).From(kOrbitData).Ind(203),
    Text("srv_ew_fr", 76, 1).From(kOrbitData),
    Decimal("srv_arc_to", 77, 5, 2).From(kOrbitData).Ind(203),
    Text("srv_ew_to", 82, 1).From(kOrbitData),
    Fixed(83, "00000"),
    Fixed(89, "00000"),
    Fixed(95, "000000000000"),
    Fixed(140, "0000"),
    Fixed(144, "00"),
    Fixed(146, "000"),
    Fixed(149, "000"),
    Fixed(152, "0000"),
    Fixed(156, "000000"),
    Fixed(162, "0000"),
    Fixed(167, "000"),
    Fixed(171, "00"),
    Fixed(174, "000000000"),
};

// A field common to both fillings must keep the same position in both tables. The zeros at 47, 53
// and 56 stand where kGeoFields shows long_nom and the two tolerances.
constexpr DisplayField kNonGeoFields[] = {
    Text("ntc_type", 0, 1),
    Text("plan_id", 1, 4),
    Digits("ntc_id", 5, 9),
    Text("f_active", 14, 1).From(kOrbitData),
    Fixed(15, "00000"),
    Text("adm", 20, 3),
    Text("ntwk_org", 23, 3),
    Text("sat_name", 26, 20).From(kOrbitData),
    Text("ntf_rsn", 46, 1),
    Fixed(47, "00000"),
    Fixed(53, "000"),
    Fixed(56, "000"),
    Text("f_pfd_lim", 64, 1).From(kOrbitData),
    Fixed(65, "00000"),
    Fixed(71, "00000"),
    Fixed(77, "00000"),
    Fixed(83, "00000"),
    Fixed(89, "00000"),
    Fixed(95, "000000000000"),
    Text("ref_body", 138, 1).From(kOrbitData),
    Digits("nbr_plane", 144, 2).From(kOrbitData).Ind(212),
    Digits("nbr_sat_nh", 146, 3).From(kOrbitData).Ind(213),
    Digits("nbr_sat_sh", 149, 3).From(kOrbitData).Ind(214),
    Digits("nbr_sat_td", 152, 4).From(kOrbitData).Ind(215),
    Digits("density", 156, 6).From(kOrbitData).Ind(216),
    Decimal("avg_dist", 162, 4, 1).From(kOrbitData),
    Text("f_x_zone", 166, 1).From(kOrbitData),
    Decimal("x_zone", 167, 3, 1).From(kOrbitData),
    Text("f_epfd", 170, 1).From(kOrbitData),
    Digits("attch_x_zone", 171, 2).From(kOrbitData).Ind(219),
    Fixed(174, "000000000"),
};

}  // namespace

// The two layouts carry the same codes and lengths, so nothing in the record code tells them
// apart; the caller has to pick the one that matches the notice's second row.
const DisplayLayout kSstGeoRecord{"SST", "0103", 255, 255, kGeoSources, kGeoFields};
const DisplayLayout kSstNonGeoRecord{"SST", "0103", 255, 255, kNonGeoSources, kNonGeoFields};

// Writes five digits, the last two being decimals: a long_nom of -75.5 becomes 255.50 and shows as
// "25550". An empty row or a NULL longitude leaves the field as the caller filled it.
void ShowLongitudeFrom180West(const schema::TableFacts& facts, std::span<const char> row, std::span<char> field) {
  if (row.empty()) return;  // the zeros stay
  const RowReader reader(facts, row);
  if (reader.IsNull("long_nom")) return;
  // 180 plus long_nom when east, 180 minus it when west: 180 plus its magnitude.
  const double value = 180.0 + std::abs(reader.Real("long_nom"));
  // Further decimals are cut, not rounded: 10.129 gives 190.129 and shows as "19012".
  batchrt::PutDecimal(field, value, 2, batchrt::Rounding::kTruncate);
}

// Call it after the layout has been filled, because kGeoFields puts zeros at 15 to 19 and would
// wipe out a value written earlier.
void ShowLongitudeFrom180West(std::span<const char> geoRow, std::span<char> record) {
  ShowLongitudeFrom180West(schema::kGeo, geoRow, record.subspan(15, 5));
}

}  // namespace bridge
