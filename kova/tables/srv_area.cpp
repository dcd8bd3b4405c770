// "srv_area": the countries of a group's service area; the caller gives both
// keys, and nothing is numbered.
#include "srv_area.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Csrv_areaTbl",
    .facts = schema::kSrvArea,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
};
}  // namespace

Csrv_areaTbl::Csrv_areaTbl() : TableClass(kTraits) {}

}  // namespace kova
