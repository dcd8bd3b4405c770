// "phase": the satellites of an orbital plane with their phase angles, one
// row per satellite (orb_sat_id, given by the caller).  A satellite hangs
// below its plane, found by the notice and the plane.
#include "phase.h"

#include "facts/tables.h"

namespace kova {
namespace {
constexpr ParentLink kPlaneLink[] = {{"ntc_id", "ntc_id"}, {"orb_id", "orb_id"}};

const TableTraits kTraits{
    .className = "CphaseTbl",
    .facts = schema::kPhase,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "orbit",
    .parentLinks = kPlaneLink,
};
}  // namespace

CphaseTbl::CphaseTbl() : TableClass(kTraits) {}

}  // namespace kova
