// com_el: the search copy of each notice's main data (names, position,
// status).  The library only reads it; the repair tool keeps it in step with
// notice, geo, non_geo and e_stn by SQL.  The notice search view looks rows up
// by status, target notice, longitude, satellite name and station name.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"ntc_type", Kind::Text, 1},
    {"adm_ref_id", Kind::Text, 20},
    {"prov", Kind::Text, 12},
    {"act_code", Kind::Text, 1},
    {"adm", Kind::Text, 3},
    {"ntwk_org", Kind::Text, 3},
    {"tgt_ntc_id", Kind::I32, 4},
    {"d_rcv", Kind::Date, 8},
    {"pel_part", Kind::Text, 1},  // before pel_no here, unlike notice
    {"pel_no", Kind::I16, 2},
    {"ntf_rsn", Kind::Text, 1},
    {"sat_name", Kind::Text, 20},
    {"stn_name", Kind::Text, 20},
    {"long_nom", Kind::R32, 4},
    {"long_dec", Kind::R32, 4},
    {"lat_dec", Kind::R32, 4},
    {"st_cur", Kind::Text, 2},
    {"plan_id", Kind::Text, 4},  // 4 characters here, 5 in notice
    {"ctry", Kind::Text, 3},
};
constexpr std::string_view kKeys[] = {"ntc_id"};
constexpr std::string_view kSearch[] = {"st_cur", "tgt_ntc_id", "long_nom", "sat_name",
                                        "stn_name"};
}  // namespace

const TableFacts kComEl{
    .name = "com_el",
    .columns = kColumns,
    .keys = kKeys,
    .searchColumns = kSearch,
    .readOnly = true,
};

}  // namespace schema
