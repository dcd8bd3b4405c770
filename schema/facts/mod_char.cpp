// mod_char: the modulation characteristics of an emission, keyed by the
// group and the emission's seq_no (seq_emiss); the caller gives both keys.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"seq_emiss", Kind::I16, 2},  // emiss.seq_no of the emission
    {"i_mod_typ", Kind::I16, 2},
    {"freq_low", Kind::R64, 8},
    {"freq_hi", Kind::R64, 8},
    {"freq_dev", Kind::R64, 8},
    {"freq_dev_tv", Kind::R64, 8},
    {"i_pre_emph", Kind::I16, 2},
    {"i_mplx_typ", Kind::I16, 2},
    {"bit_rate", Kind::I32, 4},
    {"nbr_phase", Kind::I16, 2},
    {"attch_sig", Kind::I16, 2},
    {"ampl_mod", Kind::Text, 1},
    {"freq_dev_fm", Kind::R64, 8},
    {"freq_swp", Kind::R64, 8},
    {"i_nrgy_dsp", Kind::I16, 2},
    {"nrg_dsp_type", Kind::Text, 10},
    {"attch_mod", Kind::I16, 2},
    {"i_tv_sys", Kind::I16, 2},
    {"i_sound_bc", Kind::I16, 2},
    {"i_baseband", Kind::I16, 2},
    {"range_agc", Kind::R32, 4},
    {"freq_5db", Kind::R64, 8},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_emiss"};
constexpr std::string_view kAddNew[] = {"grp_id", "seq_emiss"};
}  // namespace

const TableFacts kModChar{
    .name = "mod_char",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
