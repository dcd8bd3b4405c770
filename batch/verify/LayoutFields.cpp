/*
 * Resolves layout field names to character ranges; the two-name form builds on the single lookup,
 * so either missing name throws.
 */
#include "verify/LayoutFields.h"

#include <stdexcept>
#include <string>

namespace verify {

Field Of(const bridge::DisplayLayout& layout, std::string_view name) {
  const bridge::DisplayField* field = bridge::FindField(layout, name);
  if (field == nullptr)
    throw std::logic_error("the " + std::string(layout.entity) + " record has no field " + std::string(name));
  return field->Where();
}

Field Of(const bridge::DisplayLayout& layout, std::string_view first, std::string_view last) {
  const Field a = Of(layout, first);
  const Field b = Of(layout, last);
  // Gaps between the fields count too: offsets 10 and 20, last width 4, give width 14; `first`
  // must not lie after `last`.
  return {a.name, a.offset, b.offset + b.width - a.offset};
}

}  // namespace verify
