// The facts of the notice database's tables, stated once as data.
//
// Everything that knows a table's shape reads it from here: the data-access
// component (which SQL to generate), the schema command (which tables to
// create) and the library's table classes (where each column sits in a row
// block).  A table's facts live in one file of this folder, named after the
// table; nothing else in the tree repeats a column list.
//
// Row blocks: the block columns, in the order listed, lie back to back with no
// gaps; a column's offset is the sum of the widths before it and the row size
// is the sum of all block widths.  Columns that only the repair tool's SQL
// names come after the block columns, with inBlock false.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace schema {

enum class Kind : std::uint8_t {
  I32,   // 32-bit signed integer, width 4
  I16,   // 16-bit signed integer, width 2
  R32,   // single precision, width 4
  R64,   // double precision, width 8
  Text,  // fixed-width single-byte text, width = characters
  Date,  // "YYYYMMDD" in a block (width 8), a day count in the component
};

struct Column {
  std::string_view name;    // the library's name, as the row block and the callers know it
  Kind kind;
  int width;                // bytes in the row block; for db-only texts, the column's length
  std::string_view dbName;  // the database's name when it differs; empty: same as name
  bool inBlock = true;      // false: only the repair tool's SQL names it

  std::string_view DbName() const { return dbName.empty() ? name : dbName; }
};

// How the component numbers a key of a new row.
enum class Numbering : std::uint8_t {
  None,
  NoticeId,  // ntc_id: the caller's id is kept; a NULL id gets one above every stored id
  GroupId,   // grp_id: always numbered, from a counter that never repeats a number
  SeqNo,     // seq_no: 1 + the highest within numberScope
};

// A column of another table that holds this table's seq_no, so that a
// renumbering carries the new numbers to it (emiss.seq_no -> mod_char.seq_emiss).
struct Reference {
  std::string_view table;
  std::string_view column;       // the column holding our seq_no
  std::string_view scopeColumn;  // the column that ties it to our scope (grp_id)
};

struct TableFacts {
  std::string_view name;
  std::span<const Column> columns;
  // Open's key values, in this order.  A NULL value does not restrict its column.
  std::span<const std::string_view> keys;
  // When this key is given, it alone selects (grp: a grp_id selects its group
  // whatever the other keys hold).  Empty: every key restricts.
  std::string_view overridingKey;
  // The columns whose values AddNew takes, in this order.
  std::span<const std::string_view> addNewArgs;
  std::string_view numberedKey;  // empty: the component numbers nothing
  Numbering numbering = Numbering::None;
  std::span<const std::string_view> numberScope;  // seq_no counts within these columns
  // Selection order; empty means the key order.
  std::span<const std::string_view> order;
  // Which rows Renumber renumbers (its one argument), and what refers to them.
  std::string_view renumberScope;
  std::span<const Reference> renumberRefs;
  // Columns that searches select by; each gets an index of its own.
  std::span<const std::string_view> searchColumns;
  // The library only reads the table (the repair tool writes it by SQL).
  bool readOnly = false;

  const Column* Find(std::string_view column) const;  // exact library name
  int RowSize() const;                                // sum of the block widths
  int Offset(std::string_view column) const;          // -1 when not a block column
};

// Every table, in name order.
std::span<const TableFacts* const> AllTables();
// The table of that exact (lower-case) name, or nullptr.
const TableFacts* FindTable(std::string_view name);

}  // namespace schema
