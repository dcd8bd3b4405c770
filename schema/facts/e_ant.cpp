// e_ant: the antennas of an earth station, keyed by direction (emi_rcp) and
// name like the beams of a space station.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"emi_rcp", Kind::Text, 1},
    {"beam_name", Kind::Text, 8},
    {"act_code", Kind::Text, 1},
    {"beam_old", Kind::Text, 8},
    {"bmwdth", Kind::R32, 4},
    {"diag_e", Kind::I16, 2},
    {"diag_e_x", Kind::I16, 2},
    {"gain", Kind::R32, 4},
    {"pattern_id", Kind::I16, 2},  // 16 bits here, 32 in ant_type
    {"pattern_id_x", Kind::I16, 2},
    {"ant_diam", Kind::R32, 4},
    {"diag_crdn", Kind::I16, 2},
    {"f_fdg_reqd", Kind::Text, 1},
    {"cmp_ntc_id", Kind::I32, 4},
    {"cmp_beam", Kind::Text, 8},
    {"f_cmp_str", Kind::Text, 1},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"ntc_id", "emi_rcp", "beam_name"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kEAnt{
    .name = "e_ant",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
