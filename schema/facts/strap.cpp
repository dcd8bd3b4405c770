// strap: the straps of a geostationary notice, each linking an up-link beam to
// a down-link beam; the caller numbers them (strp_id).
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"strp_id", Kind::I16, 2},
    {"act_code", Kind::Text, 1},
    {"beam_up", Kind::Text, 8},
    {"beam_dn", Kind::Text, 8},
    {"freq_symup", Kind::Text, 1},  // unit of freq_up: M or G
    {"freq_up", Kind::R64, 8},
    {"freq_symdn", Kind::Text, 1},  // unit of freq_dn
    {"freq_dn", Kind::R64, 8},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"ntc_id", "strp_id"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kStrap{
    .name = "strap",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
