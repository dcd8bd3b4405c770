// "strap" by index: the strp_id of every strap of the notice that block
// row 1 names by ntc_id, two bytes a row.  The view answers via option "I"
// alone, checked whenever it sizes a row; a name other than strp_id is
// answered with nothing.
#include "strapInx.h"

#include "facts/tables.h"

namespace kova {
namespace {
constexpr schema::Column kKeyRow[] = {{"strp_id", schema::Kind::I16, 2}};
const schema::TableFacts kKeyRowLayout{.name = "strap", .columns = kKeyRow};
constexpr ResultRow kRows[] = {{'I', kKeyRowLayout}};
// Two of its log lines have always been spelt so.
constexpr OperationText kTexts[] = {{"GetRowString", "Unknwon", {}}, {"GetAllRows", "Unknwon", {}}};

const KeyViewTraits kTraits{
    .view =
        {
            .className = "CstrapInxTbl",
            .facts = schema::kStrap,
            .rows = kRows,
            .addRefusal = "Adding record in table strap is not implemented or forbidden.",
            .parentRefusal = "Checking parent row existence on table strap is not implemented",
            .texts = kTexts,
        },
};
}  // namespace

CstrapInxTbl::CstrapInxTbl() : KeyView(kTraits) {}

}  // namespace kova
