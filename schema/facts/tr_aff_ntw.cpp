// tr_aff_ntw: the networks that a notice's coordination affects, keyed by
// provision, agreement status and the affected notice.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"coord_prov", Kind::Text, 12},
    {"agree_st", Kind::Text, 1},
    {"aff_ntc_id", Kind::I32, 4},  // the affected network's notice
    {"adm", Kind::Text, 3},
    {"ntwk_org", Kind::Text, 3},
    {"ctry", Kind::Text, 3},
    {"sat_name", Kind::Text, 20},
    {"long_nom", Kind::R32, 4},
    {"ntf_rsn", Kind::Text, 1},
    {"coord_st", Kind::Text, 1},
    {"st_aff", Kind::Text, 2},
    {"f_cause", Kind::Text, 1},
    {"f_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"ntc_id", "coord_prov", "agree_st", "aff_ntc_id"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kTrAffNtw{
    .name = "tr_aff_ntw",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
