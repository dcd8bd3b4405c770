// The table object and the row object: one generic table object serves every
// table of the schema, driven by that table's facts (schema/facts).
//
//   kovacls::TableObject t(schema::kHistory);  // on the database that the
//                                              // transaction object selected
//   t.Open({Variant::I4(5), Variant::Null()}); // keys in key order; NULL: any
//   while (!t.IsEOF()) {
//     RowObject* row = t.GetCurrentRow();
//     Variant v = row->Get("hist_text");
//     t.Move("NEXT");
//   }
//   t.AddNew({Variant::I4(5)});                // the add-new arguments
//   Variant seq = t.GetCurrentRow()->Get("seq_no");   // numbered at once
//   t.GetCurrentRow()->Put("hist_text", Variant::Text("..."));
//   t.Update();
//
// Selection.  Open takes one value per key, in the table's key order; a NULL
// (or blank text, or zero date) does not restrict its column, and when the
// facts name an overriding key a value there alone selects.  Text keys match
// right-trimmed and without regard to ASCII case.  The rows come in the
// table's order, NULLs first, so the first row is always the same row.
//
// Values.  Columns are named by the library's names.  Get gives VT_NULL for
// NULL, I4, I2, R4 or R8 for numbers, a text padded with spaces to the
// column's width (Latin-1), and for a date column its day count (a Date
// value) where 0.0 stands for NULL; a stored number that its column cannot
// take as it is (SQLite keeps any value in any column) is converted as the
// platform converts a value to the column's type, or refused with that
// conversion's error, never cut.  Put takes any value convertible to the
// column's type (a failed conversion is the conversion's own error); a text
// longer than its column and a NaN are refused.
//
// Writes.  AddNew makes a new current row holding the add-new arguments and
// the number the table gives it (seq_no: 1 + the highest in its scope;
// grp_id: from a counter that never goes back; ntc_id: kept when given, a
// taken id refused, a NULL id numbered above every stored one).  A number
// that would equal a NULL marker is refused.  Update stores the current row
// (adds it after AddNew), Delete removes it (the position stays until the
// next Move), Renumber numbers a scope's rows 1, 2, 3 in the order of their
// numbers (rows without one last) and carries the new numbers to the rows
// that refer to them.  A read-only connection refuses all four (writes to
// the tables that the library only reads are refused by their table
// classes, not here).  For the transaction that holds the writes see
// Session.h: a table object's writes belong to the request transaction it
// holds until it is destroyed, or to the caller's.
//
// Searches.  Beside its keys, a selection can be narrowed by conditions on
// any columns of the table, set before Open and kept for every Open after:
// a column equal to a value (a text matched as text keys are), at most a
// value or at least a value.  A NULL value, a blank text or a zero date does
// not restrict, as in Open.  A column can also be asked to equal one of a
// list of values, or none of them (a NULL column equals none); an empty list
// does not restrict.  The rows of a search come ordered by the column of its
// first condition (NULLs first), then as every selection is ordered.
//
//   t.Search("freq_min", Compare::AtMost, Variant::R8(11800));
//   t.Search("freq_max", Compare::AtLeast, Variant::R8(11700));
//   t.Open({Variant::Null(), Variant::Null()});   // the bands that overlap
//
// The row object of GetCurrentRow is valid until the next Open, Move, AddNew
// or Delete; fetch it anew after each, as the table classes do.
//
// Many rows.  After DeferRows, Update may add the new rows later, several at
// a time, where that saves a round trip to the server per row (PostgreSQL);
// SendRows sends those still waiting and raises the failure of the first
// that fails, as its Update would have (the rows before it are added, those
// after it are not).  Rows still waiting are also sent before any other
// statement of the connection, and before its transaction commits.
//
// Reading.  Open runs nothing: the selection is run by the first call that
// needs its rows (IsEOF, GetCurrentRow, Move, Update, Delete), and its rows
// are fetched one at a time as Move asks.  An Open followed only by AddNew
// and Update, as a store makes one, reads no row at all.  A failure of the
// selection is therefore raised by that call.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "facts/TableFacts.h"
#include "kovacls/Slot.h"
#include "values/variant.h"

namespace kovacls {

namespace detail {
class Session;
class TableShape;
class WriteShare;
class Lease;
}  // namespace detail

class TableObject;

// How a search condition compares a column with its value (its values for
// OneOf and NoneOf).
enum class Compare { Equal, AtMost, AtLeast, OneOf, NoneOf };

class RowObject {
 public:
  values::Variant Get(std::string_view column) const;
  // The column at its place in the table's facts (TableFacts::columns), as
  // Get gives it: for a caller that walks the columns of a row.
  // REQUIRES: 0 <= column < the number of the table's columns.
  values::Variant GetAt(int column) const;
  void Put(std::string_view column, const values::Variant& value);

 private:
  friend class TableObject;
  explicit RowObject(const detail::TableShape& shape);
  int Column(std::string_view name, const char* source) const;
  void Clear();  // a new row: every column NULL

  const detail::TableShape* shape_;
  mutable int hint_ = -1;              // the column found last
  mutable std::string scratch_;        // a text on its way out
  // The columns in database form, facts order, and the stored row's id:
  // the row's own for a new row, the selection's current result for a row
  // read (valid until the next fetch, as the current row is).
  detail::Slot* cells_ = nullptr;
  detail::Slot* rowId_ = nullptr;
  std::vector<detail::Slot> own_;
  detail::Slot ownId_;
  bool stored_ = false;                // false: made by AddNew, not yet added
  std::string scopeKey_;               // the numbering scope AddNew numbered in
  std::vector<detail::Slot> scopeWas_;  // and its values then
};

class TableObject {
 public:
  explicit TableObject(const schema::TableFacts& facts);
  TableObject(const TableObject&) = delete;
  TableObject& operator=(const TableObject&) = delete;
  ~TableObject();

  void Open(const std::vector<values::Variant>& keys);
  // A condition for the Opens to come; the value is converted to the
  // column's type at once (a failed conversion is the conversion's error).
  void Search(std::string_view column, Compare how, const values::Variant& value);
  // A condition on a list of values: Compare::OneOf or Compare::NoneOf.
  void Search(std::string_view column, Compare how, const std::vector<values::Variant>& values);
  bool IsEOF() const;
  void Move(std::string_view how);  // "NEXT"
  RowObject* GetCurrentRow();
  void AddNew(const std::vector<values::Variant>& args);
  void Update();
  void Delete();
  void Renumber(std::int32_t scope);
  void DeferRows();
  void SendRows();
  // The caller will read at most `rows` rows of the selection it opened:
  // when the selection has not run yet, the engine is asked for no more
  // (a server sends no more).  Kept until the next Open.
  void ReadAtMost(std::int32_t rows);

  const schema::TableFacts& Facts() const { return facts_; }

 private:
  void Fetched(bool gotRow);
  // Runs the selection when the position is still its first row, unread.
  void Settle(std::string_view where);
  void BeginWrite();
  void Lock();
  void TakeNumber(RowObject& row);
  struct Scope;
  Scope NumberScope(const RowObject& row, bool withValues) const;
  void Changed();  // a stored row changes or goes: numbers known are forgotten
  void NoteAdded(RowObject& row);  // a new row was added with its number

  struct Condition {
    int column;
    Compare how;
    std::vector<detail::Slot> values;  // in the form the column is compared in
    bool restricts;
  };

  const schema::TableFacts& facts_;
  std::vector<Condition> search_;
  std::vector<detail::SlotType> types_;  // the parameters' types of a selection being made
  std::shared_ptr<detail::Session> session_;
  detail::TableShape* shape_;
  std::unique_ptr<detail::Lease> selection_;  // the open selection, read row by row
  bool selectionDone_ = true;                 // no selection row is left to fetch
  bool unrun_ = false;                        // the selection is not run yet
  bool pending_ = false;                      // the position is its first row, not read yet
  bool deferRows_ = false;                    // DeferRows
  unsigned selected_ = 0;                     // the keys the open selection restricts by
  bool positioned_ = false;                   // false: EOF
  std::unique_ptr<RowObject> current_;        // none at EOF or once the row was deleted
  std::unique_ptr<RowObject> spare_;          // storage for the next row
  std::unique_ptr<detail::Lease> insert_, update_;  // kept for the rows to come
  std::shared_ptr<detail::WriteShare> write_;
  // The session's highest number of the scope numbered last, kept while the
  // session's numbers generation stays (see Session::KnownHighest).
  std::uint64_t memoGeneration_ = 0;
  std::string memoScope_;
  long long* memo_ = nullptr;
  long long* Known(const std::string& scope);
};

}  // namespace kovacls
