// SPH, the phase record (22 characters; notice record "0117"), from one
// phase row.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kSources[] = {&schema::kPhase};

constexpr DisplayField kFields[] = {
    Digits("orb_sat_id", 0, 2),
    Decimal("phase_ang", 2, 4, 1).Ind(16),
    Date("d_ref", 6),
    Fixed(15, "V"),
};

}  // namespace

const DisplayLayout kSphRecord{"SPH", "0117", 22, 22, kSources, kFields};

}  // namespace bridge
