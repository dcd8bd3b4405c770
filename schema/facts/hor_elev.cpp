// hor_elev: the horizon elevation of an earth station, one row per azimuth.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"azm", Kind::R32, 4},  // a floating-point key
    {"elev_ang", Kind::R32, 4},
    {"hor_dist", Kind::R32, 4},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"ntc_id", "azm"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kHorElev{
    .name = "hor_elev",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
