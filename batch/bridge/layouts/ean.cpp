// EAN, the earth-antenna record (217 characters; notice record "0206"), from
// one e_ant row and the ant_type row of its pattern.
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using namespace beam_src;

// Describes as data how an antenna row and its pattern row become one fixed-width record. Each
// field names its column, offset and width, and From(kPattern) takes the value from the second
// source, so the order of this list must agree with the beam_src indexes.
constexpr const schema::TableFacts* kSources[] = {&schema::kEAnt, &schema::kAntType};

// Order matters where fields overlap: diag_e and diag_e_x share offset 59 and indicator 176, and
// the later entry replaces the earlier.
constexpr DisplayField kFields[] = {
    Text("act_code", 0, 1),
    Text("emi_rcp", 1, 1),
    Text("beam_name", 2, 8),
    Text("beam_old", 10, 8),
    Text("pattern", 18, 12).From(kPattern),
    Decimal("bmwdth", 31, 5, 2).Ind(162),
    Fixed(42, "00000000"),
    Signed("gain", 50, 3, 1).Ind(166),
    Fixed(53, "00"),
    Fixed(57, "00"),
    Digits("diag_e", 59, 2).Ind(176),
    Digits("diag_e_x", 59, 2).Ind(176),
    Signed("coefa", 81, 5, 3).From(kPattern).Ind(167),
    Signed("coefb", 86, 5, 3).From(kPattern).Ind(168),
    Signed("coefc", 91, 5, 3).From(kPattern).Ind(169),
    Signed("coefd", 96, 5, 3).From(kPattern).Ind(170),
    Decimal("phi1", 101, 3, 1).From(kPattern).Ind(171),
    Decimal("ant_diam", 104, 3, 1).Ind(172),
    Fixed(107, "00000000"),
    Digits("diag_crdn", 127, 2).Ind(183),
    Digits("pattern_id", 129, 4).Ind(184),
    Digits("pattern_id_x", 133, 4).Ind(185),
    Text("f_fdg_reqd", 138, 1),
    Fixed(139, "000000000"),
};

}  // namespace

const DisplayLayout kEanRecord{"EAN", "0206", 217, 217, kSources, kFields};

}  // namespace bridge
