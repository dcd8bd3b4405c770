// "emiss": the emissions of a group, numbered within the group by the table
// object; the store writes each number back into its block row.  A renumber
// request renumbers the emissions of the group in block row 1.
#include "emiss.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CemissTbl",
    .facts = schema::kEmiss,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
    .renumbers = true,
};
}  // namespace

CemissTbl::CemissTbl() : TableClass(kTraits) {}

}  // namespace kova
