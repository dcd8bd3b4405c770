// attch: the files attached to a notice; the caller numbers them (attch_no).
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"attch_no", Kind::I16, 2},
    {"attch_type", Kind::Text, 1},
    {"file_name", Kind::Text, 8},
    {"extension", Kind::Text, 3},
    {"text_info", Kind::Text, 255},
};
constexpr std::string_view kKeys[] = {"ntc_id", "attch_no"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kAttch{
    .name = "attch",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
