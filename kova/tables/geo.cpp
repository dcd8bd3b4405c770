// "geo": the geostationary orbit data of a notice, at most one row per
// notice.  Its rows are read, added and updated, never deleted: the beams,
// straps and noise gamma lines of the notice hang below it.
#include "geo.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CgeoTbl",
    .facts = schema::kGeo,
    .floatNull = FloatNullText::SingleBlank,
    .singleRow = true,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
    .removeRow = {"Deleting record in table geo is forbidden.", "CgeoTbl::RemoveRow", -12},
};
}  // namespace

CgeoTbl::CgeoTbl() : TableClass(kTraits) {}

}  // namespace kova
