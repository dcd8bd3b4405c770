// "srv_cls": the classes of station and natures of service of a group, numbered
// within the group; a group's numbers can be renumbered.
#include "srv_cls.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Csrv_clsTbl",
    .facts = schema::kSrvCls,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
    .renumbers = true,
};
}  // namespace

Csrv_clsTbl::Csrv_clsTbl() : TableClass(kTraits) {}

}  // namespace kova
