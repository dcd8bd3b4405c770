// "history" by index: the seq_no of every history row of the notice that
// block row 1 names by ntc_id, two bytes a row, whatever the via option.
// Init logs the keys it opens with.  A name other than seq_no is refused.
#include "historyInx.h"

#include "facts/tables.h"

namespace kova {
namespace {
constexpr schema::Column kKeyRow[] = {{"seq_no", schema::Kind::I16, 2}};
const schema::TableFacts kKeyRowLayout{.name = "history", .columns = kKeyRow};
constexpr ResultRow kRows[] = {{'\0', kKeyRowLayout}};
// Some of its lines and errors have always spelt the class so.
constexpr OperationText kTexts[] = {{"BuildRowBlock", {}, "ChistoryInxtbl"},
                                    {"CompareFk", {}, "ChistoryInxtbl"},
                                    {"UpdateRow", {}, "ChistoryInxtbl"},
                                    {"RemoveRow", {}, "ChistoryInxtbl"}};

const KeyViewTraits kTraits{
    .view =
        {
            .className = "ChistoryInxTbl",
            .facts = schema::kHistory,
            .rows = kRows,
            .unknownName = {"", " is not a field of table history when querying by index",
                            "ChistoryInxTbl::GetRowField"},
            .addRefusal = "Adding records in table history (index) is not implemented or forbidden.",
            .parentRefusal = "Adding records in table history (index) is not implemented or forbidden.",
            .texts = kTexts,
        },
    .logsKeys = true,
};
}  // namespace

ChistoryInxTbl::ChistoryInxTbl() : KeyView(kTraits) {}

}  // namespace kova
