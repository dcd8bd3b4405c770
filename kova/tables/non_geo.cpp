// "non_geo": the non-geostationary data of a notice, at most one row per
// notice.  Its rows are read, added and updated, never deleted: the orbital
// planes of the notice hang below it.
#include "non_geo.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cnon_geoTbl",
    .facts = schema::kNonGeo,
    .floatNull = FloatNullText::SingleBlank,
    .singleRow = true,
    .parentTable = "notice",
    .parentLinks = kNoticeLink,
    .removeRow = {"Deleting record in table non_geo is forbidden.", "Cnon_geoTbl::RemoveRow", -12},
};
}  // namespace

Cnon_geoTbl::Cnon_geoTbl() : TableClass(kTraits) {}

}  // namespace kova
