// Rows that tests store and read back, and the store's parent-check text.
#pragma once

#include <algorithm>
#include <string>

#include "Client.h"
#include "facts/TableFacts.h"

namespace kovatest {

// A value for every block column of a table, different per row `n`, that
// survives the trip: the columns in `given` as given, the numbered key NULL
// (the store numbers it), texts filling their width but one with a byte
// above 0x7F in them, real dates, floats exact in single precision.
inline Row SampleRow(const schema::TableFacts& t, int n, const Row& given = {}) {
  Row row;
  for (const schema::Column& c : t.columns) {
    if (!c.inBlock) continue;
    const std::string name(c.name);
    const int k = static_cast<int>(row.size());
    auto mine = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == name; });
    if (mine != given.end()) {
      row.push_back(*mine);
    } else if (name == t.numberedKey) {
      row.push_back({name, Value::N()});
    } else {
      switch (c.kind) {
        case schema::Kind::I32: row.push_back({name, Value::I(100000 + 10 * n + k)}); break;
        case schema::Kind::I16: row.push_back({name, Value::I(n * 100 + k)}); break;
        case schema::Kind::R32: row.push_back({name, Value::R(0.5 * n + 0.25 + k)}); break;
        case schema::Kind::R64: row.push_back({name, Value::R(12345.125 + n + k)}); break;
        case schema::Kind::Date: row.push_back({name, Value::T("2001122" + std::to_string(n))}); break;
        case schema::Kind::Text: {
          std::string s = "\xC9" + std::to_string(n) + name;
          s.resize(c.width > 2 ? static_cast<std::size_t>(c.width) - 1 : static_cast<std::size_t>(c.width), 'Q');
          row.push_back({name, Value::T(s)});
          break;
        }
      }
    }
  }
  return row;
}

// The store's answer to a missing parent, the table name padded to its
// header field.
inline std::string Integrity(std::string table) {
  table.resize(10, ' ');
  return "Integrity rule broken while trying to add a record in the " + table + " table.";
}

}  // namespace kovatest
