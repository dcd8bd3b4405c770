// "gpub": each special section that published a group, numbered within the group.
#include "gpub.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CgpubTbl",
    .facts = schema::kGpub,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
};
}  // namespace

CgpubTbl::CgpubTbl() : TableClass(kTraits) {}

}  // namespace kova
