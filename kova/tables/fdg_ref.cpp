// "fdg_ref": the finding references of a group, numbered within the group; the
// date of a revision travels as a day count and lies in the block as YYYYMMDD.
#include "fdg_ref.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cfdg_refTbl",
    .facts = schema::kFdgRef,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
};
}  // namespace

Cfdg_refTbl::Cfdg_refTbl() : TableClass(kTraits) {}

}  // namespace kova
