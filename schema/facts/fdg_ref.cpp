// fdg_ref: the finding references of a group, numbered within the group.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"d_fdg_rev", Kind::Date, 8},
    {"d_type", Kind::Text, 1},
    {"fdg_prov", Kind::Text, 12},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"grp_id"};
constexpr std::string_view kScope[] = {"grp_id"};
}  // namespace

const TableFacts kFdgRef{
    .name = "fdg_ref",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
};

}  // namespace schema
