// pub_ssn: each special section in which a notice was published, numbered
// within the notice; the one notice-level table that can be renumbered.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"ssn_ref", Kind::Text, 12},
    {"ssn_no", Kind::I16, 2},
    {"ssn_rev", Kind::Text, 1},
    {"ssn_rev_no", Kind::I16, 2},
};
constexpr std::string_view kKeys[] = {"ntc_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
constexpr std::string_view kScope[] = {"ntc_id"};
}  // namespace

const TableFacts kPubSsn{
    .name = "pub_ssn",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
    .renumberScope = "ntc_id",
};

}  // namespace schema
