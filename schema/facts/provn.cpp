// provn: the coordination provisions of a group.  A stored row's seq_no counts
// within its group, provision and agreement status, the three values that
// reach the numbering; the repair tool numbers the same runs from 1, so
// (grp_id, seq_no) alone is not unique.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"coord_prov", Kind::Text, 12},
    {"agree_st", Kind::Text, 1},
    {"seq_no", Kind::I16, 2},
    {"coord_st", Kind::Text, 1},
    {"adm", Kind::Text, 3},
    {"ntwk_org", Kind::Text, 3},
    {"ctry", Kind::Text, 3},
};
constexpr std::string_view kKeys[] = {"grp_id", "coord_prov", "agree_st", "seq_no"};
constexpr std::string_view kAddNew[] = {"grp_id", "coord_prov", "agree_st"};
constexpr std::string_view kScope[] = {"grp_id", "coord_prov", "agree_st"};
}  // namespace

const TableFacts kProvn{
    .name = "provn",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
};

}  // namespace schema
