// srv_area: the service area of a group as country codes (or the repair
// tool's region symbols).
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"ctry", Kind::Text, 3},
};
constexpr std::string_view kKeys[] = {"grp_id", "ctry"};
constexpr std::string_view kAddNew[] = {"grp_id"};
}  // namespace

const TableFacts kSrvArea{
    .name = "srv_area",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
