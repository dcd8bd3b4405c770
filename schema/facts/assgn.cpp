// assgn: the frequency assignments of a group.  The library reads and
// renumbers them but adds none; the repair tool rewrites them by SQL.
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
}  // namespace

const TableFacts kAssgn{
    .name = "assgn",
    .columns = kColumns,
    .keys = kKeys,
    .renumberScope = "grp_id",
};

}  // namespace schema
