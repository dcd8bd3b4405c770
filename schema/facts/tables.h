// The facts of each table, one object per table, defined in the file named
// after the table.
#pragma once

#include "facts/TableFacts.h"

namespace schema {
extern const TableFacts kHistory;
}  // namespace schema
