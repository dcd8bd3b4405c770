// Row blocks: one table row in the data part of an exchange block.
//
// The format, owned by this file and touched nowhere else:
//   - a table's block columns (schema::TableFacts, inBlock) lie back to back in
//     their listed order, no gaps; row n (from 1) starts at (n-1) * row size;
//   - integers and floats are little-endian whatever the host; floats are
//     IEEE 754 and may fall unaligned;
//   - text of width w is w single-byte characters padded with spaces, no
//     terminator; a date is the 8 characters "YYYYMMDD";
//   - NULL is 2147483647 (32-bit), 32767 (16-bit), the bits 0x7F7FC99E
//     (single) and 0x47EFF933C78CDFAD (double) recognised bit for bit, and
//     all blanks for texts and dates (blanks, tabs and line feeds count).
//
// RowLayout works on the bytes of one row and never looks past the row size;
// bounding the row number to the data part is the caller's task (RowAt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ExchangeCracker.h"
#include "facts/TableFacts.h"
#include "values/variant.h"

namespace kova {

using exchange::kDataPartSize;

constexpr std::int32_t kNullI32 = 2147483647;
constexpr std::int16_t kNullI16 = 32767;
constexpr std::uint32_t kNullR32Bits = 0x7F7FC99Eu;
constexpr std::uint64_t kNullR64Bits = 0x47EFF933C78CDFADull;

// How a family of tables prints a NULL float in a row's text line: blanks over
// the field's width, or a single blank.
enum class FloatNullText { FieldWidth, SingleBlank };

struct BlockColumn {
  const schema::Column* column;
  int offset;
};

class RowLayout {
 public:
  explicit RowLayout(const schema::TableFacts& facts);

  const schema::TableFacts& Facts() const { return facts_; }
  int Size() const { return size_; }
  // Whole rows that fit in the data part.
  int RowsThatFit() const { return kDataPartSize / size_; }
  const std::vector<BlockColumn>& Columns() const { return columns_; }

  // The block column of that exact (already trimmed and lower-cased) name.
  const BlockColumn* Find(std::string_view name) const;

  // The byte offset of row `row` in the data part, or -1 when the row does not
  // lie whole inside it (row below 1, or ending past byte 40,060).
  std::ptrdiff_t RowAt(long long row) const;

  // A column's value in a caller's terms: NULL markers give Null, integers I4
  // or I2, floats R4 or R8, texts and dates the stored characters up to a
  // zero byte (Null when only blanks remain).
  values::Variant Get(const std::uint8_t* row, const BlockColumn& c) const;

  // Writes a value into a column: Null writes the marker; anything else is
  // converted to the column's type (throws values::ComError when it cannot
  // be), a text padded or cut to the width, a date formatted "YYYYMMDD"
  // (blanks when the value is no representable date).
  void Set(std::uint8_t* row, const BlockColumn& c, const values::Variant& v) const;

  // Writes a value that the data-access component gave for the column:
  // as Set, but a date column takes a day count, and 0.0 is NULL.
  void SetFromStore(std::uint8_t* row, const BlockColumn& c, const values::Variant& v) const;

  // The value to give the data-access component for the column: as Get, but
  // a date column gives the day count of its "YYYYMMDD" text, 0.0 for blanks
  // or for a text that is no valid date.
  values::Variant GetForStore(const std::uint8_t* row, const BlockColumn& c) const;

  // Writes the NULL marker of one column.
  void SetNull(std::uint8_t* row, const BlockColumn& c) const;

  // The row as one line: each field right-aligned in its print width (10 for
  // 32-bit integers and single floats with 3 decimals, 6 for 16-bit integers,
  // 13 for doubles with 6 decimals, the width for texts and dates), each
  // followed by ","; then one NUL character, which is part of the text.
  std::string Line(const std::uint8_t* row, FloatNullText floatNull) const;

 private:
  const schema::TableFacts& facts_;
  std::vector<BlockColumn> columns_;
  int size_ = 0;
};

// "YYYYMMDD" of a day count (the year in four digits, leading zeros kept),
// or empty outside 1 January 100 to 31 December 9999; the day count of a
// "YYYYMMDD" text, or 0.0 when it is no valid date.
std::string YmdText(double date);
double YmdDate(std::string_view text);

// True when the text holds nothing but blanks, tabs and line feeds.
bool IsBlankText(std::string_view text);

}  // namespace kova
