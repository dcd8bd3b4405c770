// Row blocks read and written through the table facts.
//
// The bridge never states where a column lies in a row block: a reader or a
// writer is made for a table's facts (schema/facts) and finds each column by
// its name there.  Integers are little-endian signed, floating columns in
// single or double format, texts and dates fixed-width characters; NULL is
// 2147483647 (4 bytes), 32767 (2 bytes), 3.4E+38 (both floating widths) and
// all spaces (texts and dates).
//
// The rows of an index view are a few of its table's columns back to back;
// ViewRow states which, and lends them to the same reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "facts/TableFacts.h"

namespace bridge {

inline constexpr float kNullReal4 = 3.4e38f;
inline constexpr double kNullReal8 = 3.4e38;

struct ColumnAt {
  const schema::Column* column;
  std::size_t offset;
};

// Where `column` lies in a row block of `facts`, found in one pass over its
// columns; throws std::invalid_argument when the block has no such column.
// A caller that reads the column of many rows locates it once and reads it
// by the ColumnAt.
ColumnAt Locate(const schema::TableFacts& facts, std::string_view column);

// The rows of an index view: the named columns of `table`, in this order.
class ViewRow {
 public:
  ViewRow(const schema::TableFacts& table, std::initializer_list<std::string_view> columns);
  ViewRow(const ViewRow&) = delete;
  ViewRow& operator=(const ViewRow&) = delete;
  const schema::TableFacts& Facts() const { return facts_; }
  std::size_t Size() const { return static_cast<std::size_t>(facts_.RowSize()); }

 private:
  std::vector<schema::Column> columns_;
  schema::TableFacts facts_;
};

// One row block, read by column name.
class RowReader {
 public:
  // REQUIRES: `bytes` holds at least the table's row size.
  RowReader(const schema::TableFacts& facts, std::span<const char> bytes);

  const schema::TableFacts& Facts() const { return *facts_; }
  std::span<const char> Bytes() const { return bytes_; }
  bool IsNull(std::string_view column) const { return IsNull(Locate(*facts_, column)); }
  // An I32 or I16 column (a NULL reads as its marker).
  std::int32_t Int(std::string_view column) const { return Int(Locate(*facts_, column)); }
  // An R32 or R64 column.
  double Real(std::string_view column) const { return Real(Locate(*facts_, column)); }
  // A Text or Date column's characters.
  std::string_view Text(std::string_view column) const { return Text(Locate(*facts_, column)); }
  // The same, for a column located in this row's facts.
  bool IsNull(const ColumnAt& at) const;
  std::int32_t Int(const ColumnAt& at) const;
  double Real(const ColumnAt& at) const;
  std::string_view Text(const ColumnAt& at) const;

  // Row n (from 1) of `count` rows in a data part: at (n - 1) times the row size.
  static std::span<const char> RowOf(const schema::TableFacts& facts, std::span<const char> data,
                                     std::size_t n);

 private:
  const schema::TableFacts* facts_;
  std::span<const char> bytes_;
};

// A row block of spaces that columns are written into by name: the key rows
// of the retrievals, the rows the write modules send.
class RowWriter {
 public:
  explicit RowWriter(const schema::TableFacts& facts);
  // Starts from a row as read.
  RowWriter(const schema::TableFacts& facts, std::span<const char> row);
  // A row whose every column holds its NULL marker.
  static RowWriter AllNull(const schema::TableFacts& facts);

  RowWriter& Int(std::string_view column, std::int32_t value);  // I32 or I16
  RowWriter& Real(std::string_view column, double value);       // R32 or R64
  RowWriter& Text(std::string_view column, std::string_view text);
  // The column's NULL marker.
  RowWriter& Null(std::string_view column);

  std::span<const char> Bytes() const { return bytes_; }
  std::span<char> Bytes() { return bytes_; }
  const schema::TableFacts& Facts() const { return *facts_; }

 private:
  const schema::TableFacts* facts_;
  std::vector<char> bytes_;
};

// The integer value of display digits (a notice id, a key of the key area).
std::int32_t DigitsNumber(std::string_view digits);

}  // namespace bridge
