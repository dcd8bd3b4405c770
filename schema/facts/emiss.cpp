// emiss: the emissions of a group, numbered within the group.  Renumbering a
// group's emissions carries the new numbers to the modulation rows that name
// them (mod_char.seq_emiss).
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"grp_id", Kind::I32, 4},
    {"seq_no", Kind::I16, 2},
    {"design_emi", Kind::Text, 9},  // designation of emission
    // The repair SQL names these two pep_max and pep_min; the database
    // follows it.
    {"pwr_tot_pk", Kind::R32, 4, "pep_max"},
    {"pwr_ds_max", Kind::R32, 4},
    {"pwr_min_pk", Kind::R32, 4, "pep_min"},
    {"pwr_ds_min", Kind::R32, 4},
    {"c_to_n", Kind::R32, 4},
    {"pwr_ds_nbw", Kind::R32, 4},
    {"f_emi_type", Kind::Text, 1},
    {"attch_pep", Kind::I16, 2},
    {"attch_mpd", Kind::I16, 2},
    {"attch_c2n", Kind::I16, 2},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"grp_id", "seq_no"};
constexpr std::string_view kAddNew[] = {"grp_id"};
constexpr std::string_view kScope[] = {"grp_id"};
constexpr Reference kRefs[] = {{"mod_char", "seq_emiss", "grp_id"}};
}  // namespace

const TableFacts kEmiss{
    .name = "emiss",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
    .numberedKey = "seq_no",
    .numbering = Numbering::SeqNo,
    .numberScope = kScope,
    .renumberScope = "grp_id",
    .renumberRefs = kRefs,
};

}  // namespace schema
