// srv_cls: the classes of station and natures of service of a group,
// numbered within the group.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"stn_cls", Kind::Text, 2},
    {"nat_srv", Kind::Text, 2},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"grp_id"};
constexpr std::string_view kScope[] = {"grp_id"};
}  // namespace

const TableFacts kSrvCls{
    .name = "srv_cls",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
    .renumberScope = "grp_id",
};

}  // namespace schema
