// "ant_type": the catalogue of antenna patterns that beams, antennas and
// associated stations name by pattern_id.  The library only reads it (the
// repair tool replaces it whole) and refuses every write.  It has no parent,
// so a store that asks for the parent check is refused there, as the other
// parentless tables refuse it: every store on ant_type ends with -11.
#include "ant_type.h"

#include "facts/tables.h"

namespace kova {
namespace {
const TableTraits kTraits{
    .className = "Cant_typeTbl",
    .facts = schema::kAntType,
    .floatNull = FloatNullText::SingleBlank,
    .addRows = {"Adding record in table ant_type is not implemented or forbidden.", "Cant_typeTbl::AddRows"},
    .updateRow = {"Updating record in table ant_type is not implemented or forbidden.", "Cant_typeTbl::UpdateRow"},
    .removeRow = {"Deleting record in table ant_type is not implemented or forbidden.", "Cant_typeTbl::RemoveRow"},
};
}  // namespace

Cant_typeTbl::Cant_typeTbl() : TableClass(kTraits) {}

}  // namespace kova
