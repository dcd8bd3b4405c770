// AST, the associated space-station record (89 characters; notice record
// "0112"), from one s_as_stn row.  stn_emi_rcp is the opposite direction of
// the beam handed out last (ShowStationDirection).
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kSources[] = {&schema::kSAsStn};

constexpr DisplayField kFields[] = {
    Text("act_code", 0, 1),
    Text("sat_name", 1, 20),
    Text("stn_type", 21, 1),
    Text("beam_name", 23, 8),
    Text("sat_old", 31, 20),
    Text("beam_old", 51, 8),
    Signed("long_nom", 59, 5, 2).Ind(79),
    Fixed(64, "000000000"),  // zero_fill_1
};

}  // namespace

const DisplayLayout kAstRecord{"AST", "0112", 89, 89, kSources, kFields};

void ShowStationDirection(char beamEmiRcp, std::span<char> record) { record[22] = beamEmiRcp == 'E' ? 'R' : 'E'; }

}  // namespace bridge
