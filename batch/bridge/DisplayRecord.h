// Display records: the fixed layouts in which the bridge hands out one row of
// an entity in QX-REQ-DATA, and which the notice record file carries behind a
// 4-character record code.
//
// Each record is ONE table of fields, stated as data (DisplayLayouts.h names
// them all, each defined in a file of layouts/ named after its entity), and
// ONE converter, BuildDisplay, turns the rows of a retrieval into it.  The
// same tables serve the other direction: a reader (the verification program)
// takes a field's characters from a record with FieldOf and compares them
// with the field that BuildDisplay makes of the database's row.
//
// A field names where it lies (position and width in the record), where its
// value comes from (the row `source` of the layout's sources and the column,
// found in that table's facts) and how it is shown:
//   text     the column's characters, cut to the width; `swap` ("GU") shows one
//            stored character as another
//   digits   the last n digits of the integer read unsigned at its width
//            (a 2-byte -1 gives 65535)
//   decimal  |value| as n digits with `decimals` implied, half-adjusted or cut
//   signed   as decimal; a negative value that is not zero in its digits
//            carries 0x40 on its last digit ("0".."9" become "p".."y")
//   date     the 8 characters YYYYMMDD
//   eastWest "E" when the value is 0 or more, "W" when negative
//   mark     its `text` when the column is present
//   fixed    its `text` always (zeros, "V"), from no column
// A NULL column (or a source row that is absent) gives zeros, or spaces
// where the field says so, and leaves its indicator a space; a present one
// sets the indicator position to "V".  Several fields may name one indicator:
// it is set when any of them is present.  A `guard` column of the same row
// must be present too, or the field shows its NULL form (an exponent beside
// its mantissa).  Fields are applied in table order, so a later field over
// the same positions replaces an earlier one.  The record is spaces first.
//
// To add a record: write its table in layouts/<entity>.cpp with the builder
// functions below (Text, Digits, Decimal, ...), give its sources, declare it
// in DisplayLayouts.h and add it to AllDisplayLayouts(); the layout test then
// checks every field against the record's size and its columns' facts.  A
// rule that is no field (a period made of three columns, a longitude counted
// from 180 West) is one function beside its table, applied by the entity step
// after BuildDisplay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "facts/TableFacts.h"

namespace bridge {

enum class Shown : std::uint8_t { kText, kDigits, kDecimal, kSigned, kDate, kEastWest, kMark, kFixed };

enum class NullForm : std::uint8_t {
  kZeros,   // zeros (texts: spaces)
  kSpaces,  // spaces, also for numbers
  kNoTest,  // the stored value is shown even when it is the NULL marker
};

inline constexpr int kNoIndicator = -1;

struct DisplayField {
  std::string_view name;     // the column's name unless Named() says otherwise
  std::size_t position = 0;  // in the display record, from 0
  std::size_t width = 0;
  Shown shown = Shown::kText;
  std::uint8_t source = 0;   // index into the layout's sources
  std::string_view column;   // empty for kFixed
  int decimals = 0;
  batchrt::Rounding rounding = batchrt::Rounding::kHalfAdjust;
  NullForm null = NullForm::kZeros;
  int indicator = kNoIndicator;  // record position set to "V"
  std::string_view text;     // kFixed and kMark: what is written
  std::string_view swap;     // kText: a pair "from, to" of characters
  std::string_view guard;    // a column that must be present too

  constexpr DisplayField Ind(int position) const { DisplayField f = *this; f.indicator = position; return f; }
  constexpr DisplayField Cut() const { DisplayField f = *this; f.rounding = batchrt::Rounding::kTruncate; return f; }
  constexpr DisplayField NullSpaces() const { DisplayField f = *this; f.null = NullForm::kSpaces; return f; }
  constexpr DisplayField NoNullTest() const { DisplayField f = *this; f.null = NullForm::kNoTest; return f; }
  constexpr DisplayField From(std::uint8_t s) const { DisplayField f = *this; f.source = s; return f; }
  constexpr DisplayField Swap(std::string_view pair) const { DisplayField f = *this; f.swap = pair; return f; }
  constexpr DisplayField Guard(std::string_view c) const { DisplayField f = *this; f.guard = c; return f; }
  constexpr DisplayField Named(std::string_view n) const { DisplayField f = *this; f.name = n; return f; }

  // Where the field lies in the display record.
  constexpr batchrt::Field Where() const { return {name, position, width}; }
};

constexpr DisplayField Text(std::string_view column, std::size_t position, std::size_t width) {
  return {.name = column, .position = position, .width = width, .shown = Shown::kText, .column = column};
}
constexpr DisplayField Digits(std::string_view column, std::size_t position, std::size_t width) {
  return {.name = column, .position = position, .width = width, .shown = Shown::kDigits, .column = column};
}
constexpr DisplayField Decimal(std::string_view column, std::size_t position, std::size_t width, int decimals) {
  return {.name = column, .position = position, .width = width, .shown = Shown::kDecimal, .column = column,
          .decimals = decimals};
}
constexpr DisplayField Signed(std::string_view column, std::size_t position, std::size_t width, int decimals) {
  return {.name = column, .position = position, .width = width, .shown = Shown::kSigned, .column = column,
          .decimals = decimals};
}
constexpr DisplayField Date(std::string_view column, std::size_t position) {
  return {.name = column, .position = position, .width = 8, .shown = Shown::kDate, .column = column};
}
constexpr DisplayField EastWest(std::string_view column, std::size_t position) {
  return {.name = column, .position = position, .width = 1, .shown = Shown::kEastWest, .column = column,
          .null = NullForm::kSpaces};
}
constexpr DisplayField Mark(std::string_view column, std::size_t position, std::string_view text) {
  return {.name = column, .position = position, .width = text.size(), .shown = Shown::kMark, .column = column,
          .text = text};
}
// `text` at `position`; zeros as a run of "0", an always-set indicator as "V".
constexpr DisplayField Fixed(std::size_t position, std::string_view text) {
  return {.name = "", .position = position, .width = text.size(), .shown = Shown::kFixed, .text = text};
}

// A field table built by code, for records whose fields repeat (ten findings,
// eight countries): Add() in a constexpr lambda, then View().
template <std::size_t N>
struct FieldTable {
  std::array<DisplayField, N> fields{};
  std::size_t count = 0;
  constexpr void Add(DisplayField field) { fields[count++] = field; }  // beyond N: not a constant
  constexpr std::span<const DisplayField> View() const { return {fields.data(), count}; }
};

struct DisplayLayout {
  std::string_view entity;      // the entity code that hands it out
  std::string_view recordCode;  // the notice record that carries it
  std::size_t size;             // characters of the display record
  std::size_t carried;          // characters the notice record carries (size, or fewer)
  std::span<const schema::TableFacts* const> sources;
  std::span<const DisplayField> fields;
};

// The record built from one row per source (an empty span: that row is
// absent) into `record`, which must hold at least layout.size characters;
// the first layout.size characters are written.
void BuildDisplay(const DisplayLayout& layout, std::span<const std::span<const char>> rows, std::span<char> record);
std::string BuildDisplay(const DisplayLayout& layout, std::span<const std::span<const char>> rows);

// One field as BuildDisplay writes it (without its indicator) into `out`,
// which holds field.width characters.  Returns whether the column is present.
bool ShowField(const DisplayField& field, const schema::TableFacts& facts, std::span<const char> row,
               std::span<char> out);

// A field's characters in a record.
std::string_view FieldOf(std::string_view record, const DisplayField& field);

// The first field of `layout` of that name; nullptr when none.
const DisplayField* FindField(const DisplayLayout& layout, std::string_view name);

}  // namespace bridge
