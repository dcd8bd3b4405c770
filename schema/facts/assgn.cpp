// assgn: the frequency assignments of a group, numbered within the group.
// The library reads and renumbers them but adds none; the repair tool
// rewrites them by SQL.  The numbering is stated whole (the component's add
// new would take the group, as emiss's does), since renumbering needs to know
// which column counts within which scope.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"freq_sym", Kind::Text, 1},  // unit of freq_assgn: K, M or G
    {"freq_assgn", Kind::R64, 8},
    {"freq_mhz", Kind::R64, 8},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"grp_id"};
constexpr std::string_view kScope[] = {"grp_id"};
}  // namespace

const TableFacts kAssgn{
    .name = "assgn",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
    .renumberScope = "grp_id",
};

}  // namespace schema
