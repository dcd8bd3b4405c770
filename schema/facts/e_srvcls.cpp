// e_srvcls: the classes of station and natures of service of an associated
// earth station, numbered within the station (grp_id, seq_e_as).
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"seq_e_as", Kind::I16, 2},  // e_as_stn.seq_no of the station
    {"seq_no", Kind::I16, 2},
    {"stn_cls", Kind::Text, 2},
    {"nat_srv", Kind::Text, 2},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_e_as", "seq_no"};
constexpr std::string_view kAddNew[] = {"grp_id", "seq_e_as"};
constexpr std::string_view kScope[] = {"grp_id", "seq_e_as"};
}  // namespace

const TableFacts kESrvcls{
    .name = "e_srvcls",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
};

}  // namespace schema
