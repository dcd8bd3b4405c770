// ntc_memo: the free-text remarks of a notice, at most one row per notice.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"adm_remark", Kind::Text, 255},  // remark of the administration
    {"qm_comment", Kind::Text, 255},
};
constexpr std::string_view kKeys[] = {"ntc_id"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kNtcMemo{
    .name = "ntc_memo",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
