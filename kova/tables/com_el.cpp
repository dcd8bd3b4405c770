// "com_el": the common elements of a notice.  The repair tool writes this table
// by SQL; the library only reads it and refuses every write.
#include "com_el.h"

#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Ccom_elTbl",
    .facts = schema::kComEl,
    .addRows = {"Adding record in table com_el is not implemented or forbidden.", "Ccom_elTbl::AddRows"},
    .updateRow = {"Updating record in table com_el is not implemented or forbidden.", "Ccom_elTbl::UpdateRow"},
    .removeRow = {"Deleting record in table com_el is not implemented or forbidden.", "Ccom_elTbl::RemoveRow"},
};
}  // namespace

Ccom_elTbl::Ccom_elTbl() : TableClass(kTraits) {}

}  // namespace kova
