// grp: the groups of frequency assignments below a notice's beam.  grp_id is
// always numbered; a given grp_id selects its group whatever the beam keys
// hold, because the tables below grp find their parent by grp_id alone.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"ntc_id", Kind::I32, 4},     // the beam: ntc_id, emi_rcp, beam_name
    {"emi_rcp", Kind::Text, 1},
    {"beam_name", Kind::Text, 8},
    {"page_no", Kind::I16, 2},
    {"act_code", Kind::Text, 1},
    {"adm_resp", Kind::Text, 2},
    {"bdwdth", Kind::I32, 4},
    {"d_inuse", Kind::Date, 8},
    {"noise_t", Kind::I32, 4},
    {"op_agcy", Kind::I16, 2},
    {"polar_type", Kind::Text, 2},
    {"polar_ang", Kind::R32, 4},
    {"diag_area", Kind::I16, 2},
    {"diag_spect", Kind::I16, 2},
    {"prd_valid", Kind::I16, 2},
    {"remark", Kind::Text, 30},
    {"tgt_grp_id", Kind::I32, 4},
    {"pwr_max", Kind::R32, 4},
    {"bdwdth_aggr", Kind::I32, 4},
    {"f_trp_band", Kind::Text, 1},
    {"attch_mux", Kind::I16, 2},
    {"area_no", Kind::I16, 2},
    {"observ_cls", Kind::Text, 2},
    {"reg_op_fr", Kind::I32, 4},
    {"reg_op_to", Kind::I32, 4},
    {"d_upd", Kind::Date, 8},
    {"st_cur", Kind::Text, 2},
    {"d_st_cur", Kind::Date, 8},
    {"pel_no", Kind::I16, 2},
    {"pel_part", Kind::Text, 1},
    {"d_pel", Kind::Date, 8},
    {"d_prot_eff", Kind::Date, 8},
    {"fdg_reg", Kind::Text, 2},
    {"fdg_plan", Kind::Text, 2},
    {"fdg_tex", Kind::Text, 2},
    {"fdg_observ", Kind::Text, 4},
    {"spl_grp_id", Kind::I32, 4},
    {"comment", Kind::Text, 30},
    {"area_name", Kind::Text, 20},
    {"attch_reg", Kind::I16, 2},
    {"elev_min", Kind::R32, 4},
    {"gso_sep", Kind::R32, 4},
    {"prov", Kind::Text, 12},
    {"srv_code", Kind::Text, 6},
    {"freq_min", Kind::R64, 8},
    {"freq_max", Kind::R64, 8},
    {"f_no_intfr", Kind::Text, 1},
    {"pfd_pk_7g", Kind::R32, 4},
    {"d_rcv", Kind::Date, 8},
    {"ra_stn_type", Kind::Text, 1},
    {"f_fdg_reqd", Kind::Text, 1},
    {"cmp_grp_id", Kind::I32, 4},
    {"f_cost_rec", Kind::Text, 1},
    {"f_cmp_str", Kind::Text, 1},
    {"f_cmp_rec", Kind::Text, 1},
    {"f_cmp_freq", Kind::Text, 1},
    {"f_cmp_emi", Kind::Text, 1},
    {"f_cmp_eas", Kind::Text, 1},
    {"f_cmp_prov", Kind::Text, 1},
    {"f_cmp_sas", Kind::Text, 1},
    {"f_cmp_gpub", Kind::Text, 1},
    {"f_cmp_fdg", Kind::Text, 1},
    // Only the frequency builders read it, and only whether it is NULL; its
    // values are nowhere given, so the width is a generous guess.
    {"sr_type", Kind::Text, 20, {}, false},
};
constexpr std::string_view kKeys[] = {"beam_name", "emi_rcp", "ntc_id", "grp_id"};
constexpr std::string_view kAddNew[] = {"beam_name", "emi_rcp", "ntc_id"};
// A notice's groups are looked up by ntc_id alone (the repairs, page
// numbering), which the key index, led by the beam, cannot serve.
constexpr std::string_view kSearch[] = {"ntc_id"};
}  // namespace

const TableFacts kGrp{
    .name = "grp",
    .columns = kColumns,
    .keys = kKeys,
    .overridingKey = "grp_id",
    .addNewArgs = kAddNew,
    .numberedKey = "grp_id",
    .numbering = Numbering::GroupId,
    .searchColumns = kSearch,
};

}  // namespace schema
