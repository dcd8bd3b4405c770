// EEL, the horizon-elevation record (19 characters; notice record "0207"),
// from one hor_elev row.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kSources[] = {&schema::kHorElev};

constexpr DisplayField kFields[] = {
    Decimal("azm", 0, 4, 1).Ind(12),
    Signed("elev_ang", 4, 4, 2).Ind(13),
    Decimal("hor_dist", 8, 3, 1).Ind(14),
};

}  // namespace

const DisplayLayout kEelRecord{"EEL", "0207", 19, 19, kSources, kFields};

}  // namespace bridge
