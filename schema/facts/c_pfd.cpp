// c_pfd: power flux density limits of a notice per frequency range, numbered
// within the notice.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"freq_min", Kind::R64, 8},
    {"freq_max", Kind::R64, 8},
    {"pfd", Kind::R32, 4},
    // Only the repair tool's defaults write these: a bandwidth in kHz (up to
    // 1,000,000) and a one-letter station type ('S', 'V'), as in grp.
    {"bdwdth", Kind::I32, 4, {}, false},
    {"ra_stn_type", Kind::Text, 1, {}, false},
};
constexpr std::string_view kKeys[] = {"ntc_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
constexpr std::string_view kScope[] = {"ntc_id"};
}  // namespace

const TableFacts kCPfd{
    .name = "c_pfd",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
};

}  // namespace schema
