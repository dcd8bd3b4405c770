/*
 * Answers column questions by scanning the facts in order; Find sees every column, while RowSize
 * and Offset skip those outside the row block.
 */
#include "facts/TableFacts.h"

namespace schema {

const Column* TableFacts::Find(std::string_view column) const {
  for (const Column& c : columns)
    if (c.name == column) return &c;
  return nullptr;
}

int TableFacts::RowSize() const {
  int size = 0;
  for (const Column& c : columns)
    if (c.inBlock) size += c.width;
  return size;
}

// In emiss, pwr_tot_pk lies at 4 + 2 + 9 = 15; its database name, pep_max, gives -1.
int TableFacts::Offset(std::string_view column) const {
  int offset = 0;
  for (const Column& c : columns) {
    if (!c.inBlock) continue;
    if (c.name == column) return offset;
    offset += c.width;
  }
  return -1;
}

}  // namespace schema
