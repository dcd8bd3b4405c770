// s_as_stn: the associated space stations of a group, keyed by satellite and
// beam name; the caller gives the keys.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"sat_name", Kind::Text, 20},
    {"beam_name", Kind::Text, 8},
    {"act_code", Kind::Text, 1},
    {"beam_old", Kind::Text, 8},
    {"sat_old", Kind::Text, 20},
    {"stn_type", Kind::Text, 1},
    {"long_nom", Kind::R32, 4},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"grp_id", "sat_name", "beam_name"};
constexpr std::string_view kAddNew[] = {"grp_id"};
}  // namespace

const TableFacts kSAsStn{
    .name = "s_as_stn",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
