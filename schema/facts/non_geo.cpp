// non_geo: the non-geostationary data of a notice, at most one row per
// notice; the orbits hang below it.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"sat_name", Kind::Text, 20},
    {"ref_body", Kind::Text, 1},
    {"nbr_sat_nh", Kind::I16, 2},
    {"nbr_sat_sh", Kind::I16, 2},
    {"nbr_plane", Kind::I16, 2},
    {"nbr_sat_td", Kind::I16, 2},
    {"density", Kind::I32, 4},
    {"avg_dist", Kind::R32, 4},
    {"f_x_zone", Kind::Text, 1},
    {"x_zone", Kind::R32, 4},
    {"f_epfd", Kind::Text, 1},
    {"f_active", Kind::Text, 1},
    {"attch_x_zone", Kind::I16, 2},
    {"f_pfd_lim", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"ntc_id"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kNonGeo{
    .name = "non_geo",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
