// "grp" by index: the grp_id of every group of the beam that block row 1
// names by beam_name, emi_rcp and ntc_id, four bytes a row, whatever the via
// option.  A name other than grp_id is refused, ntc_id included: the result
// rows hold the group id alone.
#include "grpInx.h"

#include "facts/tables.h"

namespace kova {
namespace {
constexpr schema::Column kKeyRow[] = {{"grp_id", schema::Kind::I32, 4}};
const schema::TableFacts kKeyRowLayout{.name = "grp", .columns = kKeyRow};
constexpr ResultRow kRows[] = {{'\0', kKeyRowLayout}};

const KeyViewTraits kTraits{
    .view =
        {
            .className = "CgrpInxTbl",
            .facts = schema::kGrp,
            .rows = kRows,
            .unknownName = {"", " is not a field of table grp", "CgrpInxTbl::GetRowField"},
            .addRefusal = "Adding records in table grp (index) is not implemented or forbidden.",
            .parentRefusal = "Adding records in table grp (index) is not implemented or forbidden.",
        },
};
}  // namespace

CgrpInxTbl::CgrpInxTbl() : KeyView(kTraits) {}

}  // namespace kova
