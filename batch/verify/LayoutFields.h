// The fields of the bridge's display layouts as the checks name them.
//
// A check names the characters it compares by the layout's own field names,
// so that where a field lies is stated once, in the layout.  Characters that
// the layout shows by no field of its own (fillers, the record's rules)
// are named by position with Chars.
#pragma once

#include <cstddef>
#include <string_view>

#include "batchrt/Layout.h"
#include "bridge/DisplayLayouts.h"

namespace verify {

using batchrt::Field;

// The characters of `layout`'s field `name`; throws std::logic_error when
// the layout has none, a fault of the field table that names it.
Field Of(const bridge::DisplayLayout& layout, std::string_view name);
// From the first character of field `first` to the last of field `last`.
Field Of(const bridge::DisplayLayout& layout, std::string_view first, std::string_view last);

// Positions `from` to `to` of a display record (from 0).
constexpr Field Chars(std::size_t from, std::size_t to) { return {"characters", from, to - from + 1}; }

}  // namespace verify
