// "e_stn": the earth station of an earth-station notice, at most one row per
// notice.  Its rows are read, added and updated, never deleted: the antennas
// and horizon elevations of the station hang below it.
#include "e_stn.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Ce_stnTbl",
    .facts = schema::kEStn,
    .floatNull = FloatNullText::SingleBlank,
    .singleRow = true,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
    .removeRow = {"Deleting record in table e_stn is forbidden.", "Ce_stnTbl::RemoveRow", -12},
};
}  // namespace

Ce_stnTbl::Ce_stnTbl() : TableClass(kTraits) {}

}  // namespace kova
