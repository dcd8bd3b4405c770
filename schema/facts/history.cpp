// history: what happened to a notice, one row per event, numbered within the
// notice.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},    // the notice
    {"seq_no", Kind::I16, 2},    // the event's number within the notice
    {"oper_id", Kind::Text, 8},  // operator or program that wrote the row
    {"d_hist", Kind::Date, 8},
    {"st_cur", Kind::Text, 2},   // the notice's status at that moment
    {"hist_text", Kind::Text, 60},
};
constexpr std::string_view kKeys[] = {"ntc_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
constexpr std::string_view kScope[] = {"ntc_id"};
}  // namespace

const TableFacts kHistory{
    .name = "history",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
};

}  // namespace schema
