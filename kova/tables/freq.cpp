// "freq": one derived row per frequency assignment, with its band edges and
// copies of its group's and notice's data.  The library only reads it (the
// repair tool rebuilds it) and refuses every write; having no parent, it
// refuses the parent check too.
#include "freq.h"

#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "CfreqTbl",
    .facts = schema::kFreq,
    .floatNull = FloatNullText::SingleBlank,
    .addRows = {"Adding record in table freq is not implemented or forbidden.", "CfreqTbl::AddRows"},
    .updateRow = {"Updating record in table freq is not implemented or forbidden.", "CfreqTbl::UpdateRow"},
    .removeRow = {"Deleting record in table freq is not implemented or forbidden.", "CfreqTbl::RemoveRow"},
};
}  // namespace

CfreqTbl::CfreqTbl() : TableClass(kTraits) {}

}  // namespace kova
