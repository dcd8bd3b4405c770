// gpub: each special section in which a group was published, numbered within
// the group.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"pub_ref", Kind::Text, 12},
    {"pub_no", Kind::I16, 2},
    {"ssn_type", Kind::Text, 1},
    {"ssn_rev", Kind::Text, 1},
    {"ssn_rev_no", Kind::I16, 2},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"grp_id"};
constexpr std::string_view kScope[] = {"grp_id"};
}  // namespace

const TableFacts kGpub{
    .name = "gpub",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
};

}  // namespace schema
