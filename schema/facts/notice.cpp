// notice: the root of the database, one row per filing.  A notice stored with
// a NULL ntc_id gets a new number; one stored with an id keeps it.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"ntc_type", Kind::Text, 1},
    {"adm_ref_id", Kind::Text, 20},
    {"d_adm", Kind::Date, 8},
    {"prov", Kind::Text, 12},
    {"act_code", Kind::Text, 1},
    {"adm", Kind::Text, 3},
    {"ntwk_org", Kind::Text, 3},
    {"ntf_occurs", Kind::Text, 1},
    {"tgt_ntc_id", Kind::I32, 4},
    {"d_rcv", Kind::Date, 8},
    {"pel_no", Kind::I16, 2},
    {"pel_part", Kind::Text, 1},
    {"d_pel", Kind::Date, 8},
    {"d_upd", Kind::Date, 8},
    {"f_basic", Kind::Text, 1},
    {"f_int_ext", Kind::Text, 1},
    {"ntf_rsn", Kind::Text, 1},
    {"st_cur", Kind::Text, 2},
    {"d_st_cur", Kind::Date, 8},
    {"st_prv", Kind::Text, 2},
    {"f_spl", Kind::Text, 1},
    {"spl_ntc_id", Kind::I32, 4},
    {"plan_id", Kind::Text, 5},
    {"ntwk_pack", Kind::Text, 4},
    {"f_mod_type", Kind::Text, 1},
    {"f_aa_type", Kind::Text, 1},
    {"f_adm_proxi", Kind::Text, 1},
    {"cmp_ntc_id", Kind::I32, 4},
    {"f_cmp_str", Kind::Text, 1},
    {"f_cmp_rec", Kind::Text, 1},
    {"f_cmp_orb", Kind::Text, 1},
    {"f_cmp_strp", Kind::Text, 1},
    {"f_cmp_ngma", Kind::Text, 1},
    {"f_cmp_hori", Kind::Text, 1},
    {"f_cmp_elev", Kind::Text, 1},
    {"f_cmp_pfd", Kind::Text, 1},
    {"f_cmp_oper", Kind::Text, 1},
    {"f_cfex", Kind::Text, 1},
    {"f_val", Kind::Text, 1},
    {"f_mod", Kind::Text, 1},
    {"f_aes_char", Kind::Text, 1},
    // The repair tool splits a combined provision code into prov and this
    // description ("9.11A", "RES553", "21.4-22G"); 20 leaves room to spare.
    {"prov_desc", Kind::Text, 20, {}, false},
};
constexpr std::string_view kKeys[] = {"ntc_id"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kNotice{
    .name = "notice",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "ntc_id",
    .numbering = Numbering::NoticeId,
};

}  // namespace schema
