// "notice": the root of the schema, one row per notice.  A store keeps the caller's
// notice id, or hands a NULL id to the component, which numbers it; the id
// goes back into the block either way.  The table has no parent.
#include "notice.h"

#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CnoticeTbl",
    .facts = schema::kNotice,
    .singleRow = true,
    .addNewArg = AddNewArg::AsRead,
};
}  // namespace

CnoticeTbl::CnoticeTbl() : TableClass(kTraits) {}

}  // namespace kova
