// e_as_stn: the associated earth stations of a group, numbered within the
// group.  Renumbering a group's stations carries the new numbers to their
// station classes (e_srvcls.seq_e_as).
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"stn_name", Kind::Text, 20},
    {"ctry", Kind::Text, 3},
    {"act_code", Kind::Text, 1},
    {"stn_type", Kind::Text, 1},
    {"long_deg", Kind::I16, 2},
    {"long_ew", Kind::Text, 1},
    {"long_min", Kind::I16, 2},
    {"long_sec", Kind::I16, 2},
    {"lat_deg", Kind::I16, 2},
    {"lat_ns", Kind::Text, 1},
    {"lat_min", Kind::I16, 2},
    {"lat_sec", Kind::I16, 2},
    {"noise_t", Kind::I32, 4},
    {"gain", Kind::R32, 4},
    {"bmwdth", Kind::R32, 4},
    {"diag_e", Kind::I16, 2},
    {"diag_e_x", Kind::I16, 2},
    {"pattern_id", Kind::I16, 2},  // 16 bits here, 32 in ant_type
    {"pattern_id_x", Kind::I16, 2},
    {"stn_old", Kind::Text, 20},
    {"long_dec", Kind::R32, 4},
    {"lat_dec", Kind::R32, 4},
    {"ant_diam", Kind::R32, 4},
    {"ant_alt", Kind::I16, 2},  // 16 bits here, 32 in e_stn
    {"clim_zone", Kind::Text, 1},
    {"rcp_type", Kind::Text, 1},
    {"pwr_max", Kind::R32, 4},
    {"bdwdth_aggr", Kind::I32, 4},
    {"f_trp_band", Kind::Text, 1},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"grp_id"};
constexpr std::string_view kScope[] = {"grp_id"};
constexpr Reference kRefs[] = {{"e_srvcls", "seq_e_as", "grp_id"}};
}  // namespace

const TableFacts kEAsStn{
    .name = "e_as_stn",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
    .renumberScope = "grp_id",
    .renumberRefs = kRefs,
};

}  // namespace schema
