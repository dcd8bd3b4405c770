// freq: one derived row per frequency assignment, with its band edges and
// copies of its group's and notice's data.  The library only reads it; the
// repair tool rebuilds it from assgn, grp and notice.  The frequency range
// view searches it by band edges.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"emi_rcp", Kind::Text, 1},
    {"beam_name", Kind::Text, 8},
    {"grp_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"freq_sym", Kind::Text, 1},
    {"freq_assgn", Kind::R64, 8},
    {"freq_mhz", Kind::R64, 8},
    {"freq_min", Kind::R64, 8},
    {"freq_max", Kind::R64, 8},
    {"bdwdth", Kind::I32, 4},  // kHz
    {"fdg_reg", Kind::Text, 2},
    {"d_prot_eff", Kind::Date, 8},
    {"pel_no", Kind::I16, 2},
    {"ntc_type", Kind::Text, 1},
    // The table's sixteenth column has no name of its own: the pair builder
    // writes NULL into it and nothing reads it.  "spare" and its text type
    // are our choice.
    {"spare", Kind::Text, 20, {}, false},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_no"};
constexpr std::string_view kSearch[] = {"freq_min", "freq_max"};
}  // namespace

const TableFacts kFreq{
    .name = "freq",
    .columns = kColumns,
    .keys = kKeys,
    .searchColumns = kSearch,
    .readOnly = true,
};

}  // namespace schema
