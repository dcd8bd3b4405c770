// grp_lnk: links from one group to another; the caller gives both keys.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"lnk_grp_id", Kind::I32, 4},
    {"ntc_id", Kind::I32, 4},
    {"lnk_ntc_id", Kind::I32, 4},
    {"ntf_rsn", Kind::Text, 1},
    {"lnk_ntf_rsn", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"grp_id", "lnk_grp_id"};
constexpr std::string_view kAddNew[] = {"grp_id", "lnk_grp_id"};
}  // namespace

const TableFacts kGrpLnk{
    .name = "grp_lnk",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
