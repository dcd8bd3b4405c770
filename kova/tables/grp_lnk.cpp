// "grp_lnk": links from a group (grp_id) to another (lnk_grp_id), keyed by
// both.  A link hangs below the group that links; the linked group is never
// looked up.
#include "grp_lnk.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cgrp_lnkTbl",
    .facts = schema::kGrpLnk,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
};
}  // namespace

Cgrp_lnkTbl::Cgrp_lnkTbl() : TableClass(kTraits) {}

}  // namespace kova
