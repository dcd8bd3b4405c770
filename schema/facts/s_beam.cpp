// s_beam: the beams of a geostationary notice, keyed by direction
// (emi_rcp) and name; the groups hang below them.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"emi_rcp", Kind::Text, 1},
    {"beam_name", Kind::Text, 8},
    {"f_steer", Kind::Text, 1},
    {"act_code", Kind::Text, 1},
    {"ang_alpha", Kind::R32, 4},
    {"ang_beta", Kind::R32, 4},
    {"beam_old", Kind::Text, 8},
    {"diag_e", Kind::I16, 2},
    {"diag_e_x", Kind::I16, 2},
    {"diag_elev", Kind::I16, 2},
    {"diag_gain", Kind::I16, 2},
    {"diag_orb_e", Kind::I16, 2},
    {"pattern_id", Kind::I16, 2},  // 16 bits here, 32 in ant_type
    {"pattern_id_x", Kind::I16, 2},
    {"gain", Kind::R32, 4},
    {"loss_attch", Kind::I16, 2},
    {"pnt_acc", Kind::R32, 4},
    {"pwr_max_4k", Kind::R32, 4},
    {"pwr_avg_4k", Kind::R32, 4},
    {"pwr_max_1m", Kind::R32, 4},
    {"pwr_avg_1m", Kind::R32, 4},
    {"beamlet", Kind::R32, 4},
    {"bore_long", Kind::R32, 4},
    {"bore_lat", Kind::R32, 4},
    {"maj_axis", Kind::R32, 4},
    {"min_axis", Kind::R32, 4},
    {"orient", Kind::R32, 4},
    {"rot_acc", Kind::R32, 4},
    {"gain_x", Kind::R32, 4},
    {"prot_ratio", Kind::R32, 4},
    {"diag_gainx", Kind::I16, 2},
    {"freq_min", Kind::R64, 8},
    {"freq_max", Kind::R64, 8},
    {"f_fdg_reqd", Kind::Text, 1},
    {"cmp_ntc_id", Kind::I32, 4},
    {"cmp_beam", Kind::Text, 8},
    {"f_cmp_str", Kind::Text, 1},
    {"f_cmp_rec", Kind::Text, 1},
    // The repair SQL only tests it for NULL; its values are nowhere given, so
    // the width is a generous guess.
    {"sr_type", Kind::Text, 20, {}, false},
};
constexpr std::string_view kKeys[] = {"ntc_id", "emi_rcp", "beam_name"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kSBeam{
    .name = "s_beam",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
