// SBM, the space-beam record (282 characters; notice record "0107"), from one
// s_beam row and the ant_type row of its pattern.  A pair of diagram numbers
// shares two positions: the second of the pair replaces the first.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using namespace beam_src;

constexpr const schema::TableFacts* kSources[] = {&schema::kSBeam, &schema::kAntType};

constexpr DisplayField kFields[] = {
    Text("act_code", 0, 1),
    Text("emi_rcp", 1, 1).Swap("ET"),
    Text("beam_name", 2, 8),
    Text("beam_old", 10, 8),
    Text("pattern", 18, 12).From(kPattern),
    Decimal("pnt_acc", 30, 3, 2).Ind(202),
    Decimal("maj_axis", 34, 4, 2).Ind(204),
    Decimal("min_axis", 38, 4, 2).Ind(205),
    Signed("orient", 42, 5, 2).Ind(206),
    Decimal("bore_long", 47, 5, 2).Ind(207),
    EastWest("bore_long", 52).Named("bore_long_ew"),
    Decimal("bore_lat", 53, 4, 2).Ind(207),
    EastWest("bore_lat", 57).Named("bore_lat_ew"),  // "E"/"W" here too, not "N"/"S"
    Fixed(59, "00000"),
    Fixed(65, "00000"),
    Fixed(70, "0000"),
    Signed("gain", 74, 3, 1).Ind(211),
    Decimal("ang_alpha", 77, 4, 1).Ind(212),
    Decimal("ang_beta", 81, 4, 1).Ind(213),
    Digits("loss_attch", 85, 2).Ind(214),
    Signed("pwr_max_4k", 87, 3, 1).Ind(215),
    Signed("pwr_avg_4k", 90, 3, 1).Ind(216),
    Signed("pwr_max_1m", 93, 3, 1).Ind(217),
    Signed("pwr_avg_1m", 96, 3, 1).Ind(218),
    Fixed(99, "0000"),
    Signed("coefa", 103, 5, 3).From(kPattern).Ind(220),
    Signed("coefb", 108, 5, 3).From(kPattern).Ind(221),
    Fixed(113, "00"),
    Digits("diag_gain", 117, 2).Ind(224),
    Digits("diag_e", 119, 2).Ind(225),
    Digits("diag_e_x", 119, 2).Ind(225),
    Digits("diag_elev", 121, 2).Ind(226),
    Digits("diag_orb_e", 121, 2).Ind(226),
    Decimal("rot_acc", 123, 3, 2).Ind(227),
    Fixed(126, "000"),
    Fixed(130, "000"),
    Fixed(133, "00"),
    Text("f_steer", 146, 1),
    Digits("pattern_id", 147, 4).Ind(234),
    Digits("pattern_id_x", 151, 4).Ind(235),
    Text("f_fdg_reqd", 156, 1),
    Decimal("freq_min", 157, 11, 5).Cut().Ind(236),
    Decimal("freq_max", 168, 11, 5).Cut().Ind(237),
    Fixed(179, "000000000"),
};

}  // namespace

const DisplayLayout kSbmRecord{"SBM", "0107", 282, 282, kSources, kFields};

}  // namespace bridge
