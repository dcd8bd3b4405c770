// ngma: the noise gamma lines of a geostationary notice; the caller numbers
// them (ngma_id).
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"ntc_id", Kind::I32, 4},
    {"ngma_id", Kind::I16, 2},
    {"act_code", Kind::Text, 1},
    {"strp_id_fr", Kind::I16, 2},
    {"strp_id_to", Kind::I16, 2},
    {"noise_t_lo", Kind::I32, 4},
    {"gain_as_lo", Kind::R32, 4},
    {"noise_t_hr", Kind::I32, 4},
    {"gain_as_hr", Kind::R32, 4},
    {"stn_name", Kind::Text, 20},
    {"f_cmp_rec", Kind::Text, 1},
};
constexpr std::string_view kKeys[] = {"ntc_id", "ngma_id"};
constexpr std::string_view kAddNew[] = {"ntc_id"};
}  // namespace

const TableFacts kNgma{
    .name = "ngma",
    .columns = kColumns,
    .keys = kKeys,
    .addNewArgs = kAddNew,
};

}  // namespace schema
