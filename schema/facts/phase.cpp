// phase: the satellites of an orbital plane with their phase angles; the
// caller numbers them (orb_sat_id).
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"orb_id", Kind::I16, 2},
    {"orb_sat_id", Kind::I16, 2},
    {"phase_ang", Kind::R32, 4},
    {"d_ref", Kind::Date, 8},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"ntc_id", "orb_id", "orb_sat_id"};
constexpr std::string_view kAddNew[] = {"ntc_id", "orb_id"};
}  // namespace

const TableFacts kPhase{
    .name = "phase",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
