// Fields of fixed-width records.
//
// A record layout is stated once, as data: a table of fields, each a name, an
// offset counted from 0 and a width in characters.  Every read and write of a
// field goes through the accessors below, which check that the field lies
// inside the record; no struct is ever laid over a record's bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace batchrt {

struct Field {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
};

// The field's characters inside `record`; throws std::out_of_range when the
// field does not lie inside it.
std::span<char> FieldSpan(std::span<char> record, const Field& field);
std::string_view FieldText(std::span<const char> record, const Field& field);

// Moves `text` into the field: left-aligned, padded with spaces, cut on the
// right when it is longer than the field.
void MoveText(std::span<char> record, const Field& field, std::string_view text);

}  // namespace batchrt
