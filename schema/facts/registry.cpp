#include <algorithm>

#include "facts/tables.h"

namespace schema {
namespace {
// In name order, so that FindTable can search it.
const TableFacts* const kAll[] = {
    &kHistory,
};
}  // namespace

std::span<const TableFacts* const> AllTables() { return kAll; }

const TableFacts* FindTable(std::string_view name) {
  for (const TableFacts* t : kAll)
    if (t->name == name) return t;
  return nullptr;
}

}  // namespace schema
