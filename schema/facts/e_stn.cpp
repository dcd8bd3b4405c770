// e_stn: the earth station of an earth-station notice, at most one per
// notice; its antennas and horizon elevations hang below it.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"stn_name", Kind::Text, 20},
    {"ctry", Kind::Text, 3},
    {"long_deg", Kind::I16, 2},
    {"long_ew", Kind::Text, 1},
    {"long_min", Kind::I16, 2},
    {"long_sec", Kind::I16, 2},
    {"lat_deg", Kind::I16, 2},
    {"lat_ns", Kind::Text, 1},
    {"lat_min", Kind::I16, 2},
    {"lat_sec", Kind::I16, 2},
    {"sat_name", Kind::Text, 20},
    {"long_nom", Kind::R32, 4},
    {"diag_hor", Kind::I16, 2},
    {"elev_min", Kind::R32, 4},
    {"elev_max", Kind::R32, 4},
    {"azm_fr", Kind::R32, 4},
    {"azm_to", Kind::R32, 4},
    {"ant_alt", Kind::I32, 4},  // 32 bits here, 16 in e_as_stn
    {"f_active", Kind::Text, 1},
    {"long_dec", Kind::R32, 4},
    {"lat_dec", Kind::R32, 4},
    {"f_pfd_se", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"ntc_id"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kEStn{
    .name = "e_stn",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
