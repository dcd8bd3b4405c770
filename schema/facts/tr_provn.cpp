// tr_provn: the coordination provisions of a notice.  A stored row's seq_no
// counts within the notice, since only ntc_id reaches the numbering; the
// repair tool later renumbers runs of equal pel_no, provision and agreement
// status from 1, so (ntc_id, seq_no) is not unique.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"coord_prov", Kind::Text, 12},
    {"agree_st", Kind::Text, 1},
    {"pel_no", Kind::I16, 2},
    {"seq_no", Kind::I16, 2},
    {"coord_st", Kind::Text, 1},
    {"adm", Kind::Text, 3},
    {"ntwk_org", Kind::Text, 3},
    {"ctry", Kind::Text, 3},
};
constexpr std::string_view kKeys[] = {"ntc_id", "coord_prov", "agree_st", "pel_no", "seq_no"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
constexpr std::string_view kScope[] = {"ntc_id"};
}  // namespace

const TableFacts kTrProvn{
    .name = "tr_provn",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
};

}  // namespace schema
