// "provn": the coordination provisions of a group, numbered within the group,
// provision and agreement status, which AddNew takes with their full widths.
#include "provn.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CprovnTbl",
    .facts = schema::kProvn,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
};
}  // namespace

CprovnTbl::CprovnTbl() : TableClass(kTraits) {}

}  // namespace kova
