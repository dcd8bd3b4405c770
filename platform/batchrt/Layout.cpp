/*
 * Turns a field's offset and width into a view of the caller's own record after one shared bounds
 * check, so writing through the view changes the record itself.
 */
#include "batchrt/Layout.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace batchrt {
namespace {

void RequireInside(std::size_t record_size, const Field& field) {
  // Subtracting from the record size, once the offset is known to fit, cannot wrap as offset +
  // width could. In a record of 10, offset 8 passes with width 2 and throws with width 3.
  if (field.offset > record_size || field.width > record_size - field.offset)
    throw std::out_of_range("field " + std::string(field.name) + " at " +
                            std::to_string(field.offset) + " width " +
                            std::to_string(field.width) +
                            " lies outside a record of " +
                            std::to_string(record_size));
}

}  // namespace

std::span<char> FieldSpan(std::span<char> record, const Field& field) {
  RequireInside(record.size(), field);
  return record.subspan(field.offset, field.width);
}

std::string_view FieldText(std::span<const char> record, const Field& field) {
  RequireInside(record.size(), field);
  return std::string_view(record.data() + field.offset, field.width);
}

void MoveText(std::span<char> record, const Field& field, std::string_view text) {
  std::span<char> target = FieldSpan(record, field);
  const std::size_t kept = std::min(text.size(), target.size());
  std::copy_n(text.data(), kept, target.data());
  std::fill(target.begin() + kept, target.end(), ' ');
}

}  // namespace batchrt
