// "hor_elev": the horizon elevation of an earth station, one row per azimuth.
// The azimuth is a single-precision key: it is held, opened on and compared
// as a single, so a value with no exact single form matches its nearest one.
// A row hangs below the notice's e_stn row.
#include "hor_elev.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Chor_elevTbl",
    .facts = schema::kHorElev,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "e_stn",
    .parentLinks = kNoticeLink,
};
}  // namespace

Chor_elevTbl::Chor_elevTbl() : TableClass(kTraits) {}

}  // namespace kova
