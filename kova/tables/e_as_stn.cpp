// "e_as_stn": the associated earth stations of a group, numbered within the
// group; a group's stations can be renumbered, and they are the parents of
// their station classes (e_srvcls).
#include "e_as_stn.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Ce_as_stnTbl",
    .facts = schema::kEAsStn,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
    .renumbers = true,
};
}  // namespace

Ce_as_stnTbl::Ce_as_stnTbl() : TableClass(kTraits) {}

}  // namespace kova
