// "orbit": the orbital planes of a non-geostationary notice, one row per
// plane (orb_id, given by the caller).  A plane hangs below the notice's
// non_geo row; the satellites of phase hang below the plane.  Each exponent
// column travels on its own, never combined with its value.
#include "orbit.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CorbitTbl",
    .facts = schema::kOrbit,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "non_geo",
    .parentLinks = kNoticeLink,
};
}  // namespace

CorbitTbl::CorbitTbl() : TableClass(kTraits) {}

}  // namespace kova
