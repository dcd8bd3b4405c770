// orbit: the orbital planes of a non-geostationary notice; the caller numbers
// them (orb_id).
#include "facts/tables.h"

namespace schema {
namespace {
// ntc_id and orb_id have the same names and kinds as the first two key columns of phase, so a
// change to either has to be made in both tables.
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"orb_id", Kind::I16, 2},
    {"nbr_sat_pl", Kind::I16, 2},
    {"right_asc", Kind::R32, 4},
    {"inclin_ang", Kind::R32, 4},
    {"prd_ddd", Kind::I16, 2},
    {"prd_hh", Kind::I16, 2},
    {"prd_mm", Kind::I16, 2},
    {"apog", Kind::R64, 8},
    {"apog_exp", Kind::I16, 2},
    {"perig", Kind::R64, 8},
    {"perig_exp", Kind::I16, 2},
    {"perig_arg", Kind::R32, 4},
    {"op_ht", Kind::R32, 4},
    {"op_ht_exp", Kind::I16, 2},
    {"f_stn_keep", Kind::Text, 1},
    {"rpt_prd_dd", Kind::I16, 2},
    {"rpt_prd_hh", Kind::I16, 2},
    {"rpt_prd_mm", Kind::I16, 2},
    {"rpt_prd_ss", Kind::I16, 2},
    {"f_precess", Kind::Text, 1},
    {"precession", Kind::R32, 4},
    {"long_asc", Kind::R32, 4},
    {"keep_rnge", Kind::R32, 4},
    {"f_cmp_rec", Kind::Text, 1},
    {"f_cmp_pha", Kind::Text, 1},
};
// orb_id repeats from notice to notice: plane 1 of notice 10 and plane 1 of notice 11 are
// different rows.
constexpr std::string_view kKeys[] = {"ntc_id", "orb_id"};
// orb_id is left out although it is a key, whereas phase takes it as an argument.
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

// No numberedKey is set, unlike in pub_ssn, because orb_id comes from the caller.
const TableFacts kOrbit{
    .name = "orbit",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
