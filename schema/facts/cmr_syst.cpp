// cmr_syst: the systems of a notice, numbered within the notice, each with
// its names, site and two sets of execution and delivery dates.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"ntwk_name", Kind::Text, 20},
    {"lsp_name", Kind::Text, 20},
    {"vehicle", Kind::Text, 20},
    {"d_exe", Kind::Date, 8},
    {"d_deliv_fr", Kind::Date, 8},
    {"d_deliv_to", Kind::Date, 8},
    {"facility", Kind::Text, 20},
    {"ctry", Kind::Text, 3},
    {"long_deg", Kind::I16, 2},
    {"long_ew", Kind::Text, 1},
    {"long_min", Kind::I16, 2},
    {"long_sec", Kind::I16, 2},
    {"lat_deg", Kind::I16, 2},
    {"lat_ns", Kind::Text, 1},
    {"lat_min", Kind::I16, 2},
    {"lat_sec", Kind::I16, 2},
    {"mfct_name", Kind::Text, 20},
    {"nbr_sat", Kind::I16, 2},
    {"d_exe_m", Kind::Date, 8},
    {"d_deliv_fr_m", Kind::Date, 8},
    {"d_deliv_to_m", Kind::Date, 8},
    {"long_dec", Kind::R32, 4},
    {"lat_dec", Kind::R32, 4},
};
constexpr std::string_view kKeys[] = {"ntc_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
constexpr std::string_view kScope[] = {"ntc_id"};
}  // namespace

const TableFacts kCmrSyst{
    .name = "cmr_syst",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
};

}  // namespace schema
