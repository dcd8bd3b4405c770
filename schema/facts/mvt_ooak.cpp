// mvt_ooak: the schema version of a notice database, one row per version
// that the database went through.  The row with the highest version_no is
// the database's version.  Only the repair tool reads and writes it.
#include "facts/tables.h"

namespace schema {
namespace {
constexpr Column kColumns[] = {
    {"version_no", Kind::I16, 2},      // major version
    {"version_no_sub", Kind::I16, 2},  // minor version
};
constexpr std::string_view kKeys[] = {"version_no"};
}  // namespace

const TableFacts kMvtOoak{
    .name = "mvt_ooak",
    .columns = kColumns,
    .keys = kKeys,
};

}  // namespace schema
