// SSS, the strap record (92 characters; notice record "0104"), from one
// strap row.  A NULL frequency is shown as zeros, as every NULL is.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kSources[] = {&schema::kStrap};

constexpr DisplayField kFields[] = {
    Digits("strp_id", 0, 4),
    Text("act_code", 4, 1),
    Text("beam_up", 5, 8),
    Text("freq_symup", 13, 1).Swap("GU"),
    Decimal("freq_up", 14, 10, 5),
    Fixed(25, "0000000000"),
    Text("beam_dn", 35, 8),
    Text("freq_symdn", 43, 1).Swap("GU"),
    Decimal("freq_dn", 44, 10, 5),
    Fixed(55, "0000000000"),
    Fixed(75, "V"),
    Fixed(77, "V"),
    Fixed(80, "V"),
};

}  // namespace

const DisplayLayout kSssRecord{"SSS", "0104", 92, 92, kSources, kFields};

}  // namespace bridge
