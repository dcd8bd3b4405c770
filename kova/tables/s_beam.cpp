// "s_beam": the beams of a geostationary notice, one row per beam, keyed by
// the notice, the side (emi_rcp) and the beam's name.  A beam hangs below the
// notice's geo row; the groups of grp hang below the beam.
#include "s_beam.h"

#include "NoticeChild.h"
#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cs_beamTbl",
    .facts = schema::kSBeam,
    .floatNull = FloatNullText::SingleBlank,
    .parentTable = "geo",
    .parentLinks = kNoticeLink,
};
}  // namespace

Cs_beamTbl::Cs_beamTbl() : TableClass(kTraits) {}

}  // namespace kova
