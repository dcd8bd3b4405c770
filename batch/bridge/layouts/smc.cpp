// SMC, the modulation-characteristics record (177 characters; notice record
// "0118"), from one mod_char row.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

// Maps one modulation row to a fixed-width record purely through a table: values come first, then
// an indicator position for each numeric field.
constexpr const schema::TableFacts* kSources[] = {&schema::kModChar};

// Frequencies take eleven digits with five implied decimals, so 14.25 shows as 00001425000.
// Indicators run from 134 in field order, and the text fields leave theirs unset: 144 for ampl_mod
// and 148 for nrg_dsp_type. Keep that step when inserting a field.
constexpr DisplayField kFields[] = {
    Digits("i_mod_typ", 0, 4).Ind(134),
    Decimal("freq_low", 4, 11, 5).Ind(135),
    Decimal("freq_hi", 15, 11, 5).Ind(136),
    Decimal("freq_dev", 26, 11, 5).Ind(137),
    Decimal("freq_dev_tv", 37, 11, 5).Ind(138),
    Digits("i_pre_emph", 48, 4).Ind(139),
    Digits("i_mplx_typ", 52, 4).Ind(140),
    Digits("bit_rate", 56, 4).Ind(141),  // the last four digits of the 32-bit value
    Digits("nbr_phase", 60, 4).Ind(142),
    Digits("attch_sig", 64, 2).Ind(143),
    Text("ampl_mod", 66, 1),
    Decimal("freq_dev_fm", 67, 11, 5).Ind(145),
    Decimal("freq_swp", 78, 11, 5).Ind(146),
    Digits("i_nrgy_dsp", 89, 4).Ind(147),
    Text("nrg_dsp_type", 93, 10),
    Digits("attch_mod", 103, 2).Ind(149),
    Digits("i_tv_sys", 105, 4).Ind(150),
    Digits("i_sound_bc", 109, 4).Ind(151),
    Digits("i_baseband", 113, 4).Ind(152),
    Decimal("range_agc", 117, 5, 2).Ind(153),
    Decimal("freq_5db", 122, 11, 5).Ind(154),
};

}  // namespace

const DisplayLayout kSmcRecord{"SMC", "0118", 177, 177, kSources, kFields};

}  // namespace bridge
