// ant_type: the catalogue of antenna patterns that beams, antennas and
// associated stations name by pattern_id.  The library only reads it; the
// repair tool replaces it whole from the reference database.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"pattern_id", Kind::I32, 4},  // 32 bits here, 16 where others name it
    {"f_ant_type", Kind::Text, 1},
    {"f_sub_type", Kind::Text, 1},
    {"emi_rcp", Kind::Text, 1},
    {"pattern", Kind::Text, 12},  // the pattern's name
    {"coefa", Kind::R32, 4},
    {"coefb", Kind::R32, 4},
    {"coefc", Kind::R32, 4},
    {"coefd", Kind::R32, 4},
    {"phi1", Kind::R32, 4},
    {"f_ant_new", Kind::Text, 1},
    {"apl_name", Kind::Text, 12},
};
constexpr std::string_view kKeys[] = {"pattern_id"};
}  // namespace

const TableFacts kAntType{
    .name = "ant_type",
    .columns = kColumns,
    .keys = kKeys,
    .readOnly = true,
};

}  // namespace schema
