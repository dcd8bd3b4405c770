// geo: the geostationary data of a notice, at most one row per notice; beams,
// straps and ngma lines hang below it.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"sat_name", Kind::Text, 20},
    {"long_nom", Kind::R32, 4},
    {"tol_east", Kind::R32, 4},
    {"tol_west", Kind::R32, 4},
    {"inclin_exc", Kind::R32, 4},
    {"srv_arc_fr", Kind::R32, 4},
    {"srv_ew_fr", Kind::Text, 1},
    {"srv_arc_to", Kind::R32, 4},
    {"srv_ew_to", Kind::Text, 1},
    {"f_active", Kind::Text, 1},
    {"pd_arc_fr", Kind::R32, 4},
    {"pd_ew_fr", Kind::Text, 1},
    {"pd_arc_to", Kind::R32, 4},
    {"pd_ew_to", Kind::Text, 1},
    {"f_off_axis", Kind::Text, 1},
    {"f_pfd_lim", Kind::Text, 1},
    {"long_orig", Kind::R32, 4},
};
constexpr std::string_view kKeys[] = {"ntc_id"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kGeo{
    .name = "geo",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
