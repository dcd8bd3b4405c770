// "grp": the groups of frequency assignments below a notice's beams.  The
// table object numbers every new group, and the store writes each number
// back into its block row.  The open before a store never names a group: the
// store clears grp_id of block row 1 first, so the caller's row 1 leaves it
// with the new number, not the one it came with.  A group hangs below its
// beam, found by all three columns of the beam's key.
#include "grp.h"

#include "facts/tables.h"

namespace kova {
namespace {
constexpr ParentLink kBeamLink[] = {{"ntc_id", "ntc_id"}, {"emi_rcp", "emi_rcp"}, {"beam_name", "beam_name"}};

const TableTraits kTraits{
    .className = "CgrpTbl",
    .facts = schema::kGrp,
    .floatNull = FloatNullText::SingleBlank,
    .addRowsClearsNumberedKey = true,
    .parentTable = "s_beam",
    .parentLinks = kBeamLink,
};
}  // namespace

CgrpTbl::CgrpTbl() : TableClass(kTraits) {}

}  // namespace kova
