// The record-check engine: one field table per record kind, one routine that
// walks it.
//
// A notice record carries an entity's display record after its 4-character
// code, at the same positions as the row the bridge hands out, so a check
// compares the two position by position.  What a record kind compares is
// data: a table of FieldCheck entries, each a listing name, the characters
// of one field (or of adjacent fields) of the bridge's display layout, the
// field's null indicator, and the form its value takes in the listing.  The
// layouts' fields are taken from the bridge's display records, never
// restated here.
//
// Adding a record kind:
//   1. Its field table: a constexpr array of FieldCheck in compare order,
//      naming the fields of the bridge's display layout of the entity.
//   2. Its row table, when its rows are loaded before the records arrive: a
//      RowShape (entity, how much of the answer an entry keeps, where the
//      match flag sits, the positioning key) and a RowTable of that shape,
//      filled by VerifyRun::Load.
//   3. Its check in VerifyRun (VerifyRun.h): find the row (FindByKey or the
//      first unmatched entry), CompareFields, then the single line and
//      PrintMismatches as its listing asks, and the entry's match flag.
//   4. Its code in the dispatch table of VerifyRun.cpp.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batchrt/Layout.h"
#include "verify/Listing.h"

namespace verify {

using batchrt::Field;

// How a field group is told equal.
enum class Compare {
  kCharacters,    // character by character
  kSignedNumber,  // as signed display numbers (sign in the last digit), by value
};

// One compared field group.
//
// The picture gives the value shown in the mismatch table, one picture
// character per output character, taken from the field's characters in
// order:
//   x  the next character as it stands      _  the next character, not shown
//   d  the next digit, without its sign     s  "-" when the field's last digit
//      mark                                    carries the negative mark, else "+"
//   any other character stands for itself ("." "+" "0" " ").
// An empty picture shows the field's characters as they stand.
struct FieldCheck {
  std::string_view name;   // the listing name; a leading space belongs to it
  Field chars;             // in the display record, from 0
  Field indicator{};       // its null indicator; width 0 for none
  std::string_view picture{};
  Compare compare = Compare::kCharacters;
  // The value is shown only when that side's indicator is "V", else spaces.
  bool shownWhenSet = false;
};

// A field group over adjacent fields of a layout, from `first` to `last`.
constexpr Field Across(const Field& first, const Field& last) {
  return {first.name, first.offset, last.offset + last.width - first.offset};
}
// The characters `from` to `to` (from 0) of a field, as a field of their own.
constexpr Field Part(const Field& field, std::size_t from, std::size_t to) {
  return {field.name, field.offset + from, to - from + 1};
}
// A one-character field at `offset`, for indicators that a layout names by
// position only.
constexpr Field At(std::size_t offset) { return {"indicator", offset, 1}; }

// The value shown for one side of a field group.
std::string ShownValue(const FieldCheck& check, std::span<const char> display);

// Compares the row and the record (both display records, from 0) field group
// by field group, in table order; each difference goes into `mismatches`
// (name, the row's value, the record's value).  True when any differed.
bool CompareFields(std::span<const FieldCheck> checks, std::span<const char> row,
                   std::span<const char> record, MismatchTable& mismatches);
bool FieldDiffers(const FieldCheck& check, std::span<const char> row, std::span<const char> record);

// Row match flags.
inline constexpr char kUnmatched = ' ';
inline constexpr char kMatchedIdentical = 'I';
inline constexpr char kMatchedDiffering = 'E';

// The shape of a row table's entries: the first `kept` characters of the
// bridge's answer, and, where a check later positions the bridge on the row,
// the request record's positioning key stored at `keyAt`.
struct RowShape {
  std::string_view entity;
  std::size_t kept;        // characters of QX-REQ-DATA kept
  std::size_t entrySize;   // the entry: the kept part, then spaces and the key
  std::size_t flagAt;      // the row match flag, inside the entry
  Field positioningKey{};  // in the request record; width 0 for none
  std::size_t keyAt = 0;   // where the entry keeps it
};

// The rows of one entity, in the order the bridge handed them out.  The
// table grows with the rows, so every row handed out can be matched and is
// listed when no record matched it.
class RowTable {
 public:
  explicit RowTable(const RowShape& shape) : shape_(shape) {}

  const RowShape& Shape() const { return shape_; }
  void Clear() {
    entries_.clear();
    listed_ = false;
    index_.clear();
    indexed_.clear();
    firstUnmatched_ = 1;
  }
  // Adds an entry from the bridge's data area and the request record.  The
  // entry starts unmatched whatever the data holds at the flag's position,
  // so that no record can switch its own check off.
  void Add(std::span<const char> data, std::span<const char> requestRecord);
  std::size_t Count() const { return entries_.size(); }
  // Entries are numbered from 1.  Only their match flags change.
  const std::string& Entry(std::size_t n) const { return entries_.at(n - 1); }
  char Flag(std::size_t n) const { return entries_.at(n - 1)[shape_.flagAt]; }
  void SetFlag(std::size_t n, char flag) {
    entries_.at(n - 1)[shape_.flagAt] = flag;
    if (flag == kUnmatched && n < firstUnmatched_) firstUnmatched_ = n;
  }
  std::string_view Key(std::size_t n) const;

  // The first unmatched entry from `from` on, or 0.
  std::size_t FirstUnmatched(std::size_t from = 1) const;
  // The first unmatched entry whose `key` fields equal the record's, or 0.
  // Records that come in the rows' order find theirs at the first unmatched
  // entry; any other is looked up in an index of the entries' keys, made at
  // the first such search after the table changed, so that matching every
  // row of a long table to its record does not compare each record with
  // every row before its own.
  std::size_t FindByKey(std::span<const Field> key, std::span<const char> record) const;

  // How many entries a list of the rows no record matched goes through: all
  // of them the first time since the table was filled, none afterwards, so
  // that a table is listed once, wherever its list runs first.
  std::size_t ToList() {
    const std::size_t count = listed_ ? 0 : Count();
    listed_ = true;
    return count;
  }

 private:
  RowShape shape_;
  std::vector<std::string> entries_;
  bool listed_ = false;
  // The text of each entry's key fields and its number, in that order, for
  // the key fields in `indexed_`; empty `indexed_`: no index.
  mutable std::vector<Field> indexed_;
  mutable std::vector<std::pair<std::string, std::size_t>> index_;
  // No entry before it is unmatched.
  mutable std::size_t firstUnmatched_ = 1;
};

}  // namespace verify
