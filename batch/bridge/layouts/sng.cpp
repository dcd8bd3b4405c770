// SNG, the noise-gamma record (84 characters; notice record "0105"), from
// one ngma row; its NULL numbers show as spaces.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kSources[] = {&schema::kNgma};

constexpr DisplayField kFields[] = {
    Text("act_code", 0, 1),
    Digits("ngma_id", 1, 4),
    Fixed(65, "V"),  // ngma_id's indicator
    Digits("strp_id_fr", 5, 4).NullSpaces().Ind(66),
    Digits("strp_id_to", 9, 4).NullSpaces().Ind(67),
    Digits("noise_t_lo", 13, 8).NullSpaces().Ind(68),
    Signed("gain_as_lo", 21, 3, 1).NullSpaces().Ind(69),
    Digits("noise_t_hr", 24, 8).NullSpaces().Ind(70),
    Signed("gain_as_hr", 32, 3, 1).NullSpaces().Ind(71),
    Text("stn_name", 35, 20),
};

}  // namespace

const DisplayLayout kSngRecord{"SNG", "0105", 84, 84, kSources, kFields};

}  // namespace bridge
