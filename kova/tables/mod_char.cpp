// "mod_char": the modulation characteristics of an emission.  The caller gives
// both keys; the row belongs to the emission whose seq_no is its seq_emiss.
#include "mod_char.h"

#include "facts/tables.h"

namespace kova {
namespace {
constexpr ParentLink kEmissionLink[] = {{"grp_id", "grp_id"}, {"seq_emiss", "seq_no"}};

const TableTraits kTraits{
    .className = "Cmod_charTbl",
    .facts = schema::kModChar,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "emiss",
    .parentLinks = kEmissionLink,
};
}  // namespace

Cmod_charTbl::Cmod_charTbl() : TableClass(kTraits) {}

}  // namespace kova
