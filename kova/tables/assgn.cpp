// "assgn": the frequency assignments of a group.  The library reads them and
// renumbers those of the group in block row 1, but adds, changes and deletes
// none (the repair tool rewrites them by SQL).  The parent check still runs
// before a store's refusal, so a store under a missing group ends with -12.
#include "assgn.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CassgnTbl",
    .facts = schema::kAssgn,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
    .renumbers = true,
    .addRows = {"Adding record in table assgn is not implemented or forbidden.", "CassgnTbl::AddRows"},
    .updateRow = {"Updating record in table assgn is not implemented or forbidden.", "CassgnTbl::UpdateRow"},
    .removeRow = {"Deleting record in table assgn is not implemented or forbidden.", "CassgnTbl::RemoveRow"},
};
}  // namespace

CassgnTbl::CassgnTbl() : TableClass(kTraits) {}

}  // namespace kova
