// "s_as_stn": the associated space stations of a group, keyed by satellite and
// beam name; the caller gives every key, and nothing is numbered.
#include "s_as_stn.h"

#include "GroupChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cs_as_stnTbl",
    .facts = schema::kSAsStn,
    .nullRowsStop = NullRowsStop::PastEnd,
    .parentTable = "grp",
    .parentLinks = kGroupLink,
};
}  // namespace

Cs_as_stnTbl::Cs_as_stnTbl() : TableClass(kTraits) {}

}  // namespace kova
