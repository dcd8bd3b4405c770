// "ngma" by index: the ngma_id of every noise gamma line of the notice that
// block row 1 names by ntc_id, two bytes a row.  The view answers via option
// "I" alone and says so already in Init; a name other than ngma_id is
// answered with nothing.
#include "ngmaInx.h"

#include "facts/tables.h"

namespace kova {
namespace {
constexpr schema::Column kKeyRow[] = {{"ngma_id", schema::Kind::I16, 2}};
const schema::TableFacts kKeyRowLayout{.name = "ngma", .columns = kKeyRow};
constexpr ResultRow kRows[] = {{'I', kKeyRowLayout}};

const KeyViewTraits kTraits{
    .view =
        {
            .className = "CngmaInxTbl",
            .facts = schema::kNgma,
            .rows = kRows,
            .addRefusal = "Adding record in table ngma is not implemented or forbidden.",
            .parentRefusal = "Checking parent row existence on table ngma is not implemented",
        },
    .viaRefusal = "The QX-VIA-OPTION field should have the value 'I'",
};
}  // namespace

CngmaInxTbl::CngmaInxTbl() : KeyView(kTraits) {}

}  // namespace kova
