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
// value) where 0.0 stands for NULL.  Put takes any value convertible to the
// column's type (a failed conversion is the conversion's own error); a text
// longer than its column is refused.
//
// Writes.  AddNew makes a new current row holding the add-new arguments and
// the number the table gives it (seq_no: 1 + the highest in its scope;
// grp_id: from a counter that never goes back; ntc_id: kept when given, a
// taken id refused, a NULL id numbered above every stored one).  A number
// that would equal a NULL marker is refused.  Update stores the current row
// (adds it after AddNew), Delete removes it (the position stays until the
// next Move), Renumber numbers a scope's rows 1, 2, 3 in the order of their
// numbers and carries the new numbers to the rows that refer to them.  A
// read-only connection refuses all four.  For the transaction that holds the
// writes see Session.h: a table object's writes belong to the request
// transaction it holds until it is destroyed, or to the caller's.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "facts/TableFacts.h"
#include "values/variant.h"

namespace kovacls {

namespace detail {
class Session;
class TableShape;
class WriteShare;
class Lease;
}  // namespace detail

class TableObject;

class RowObject {
 public:
  values::Variant Get(std::string_view column) const;
  void Put(std::string_view column, const values::Variant& value);

 private:
  friend class TableObject;
  explicit RowObject(const detail::TableShape& shape) : shape_(&shape) {}
  int Column(std::string_view name, const char* source) const;

  const detail::TableShape* shape_;
  std::vector<values::Variant> values_;  // as Get gives them, facts order
  long long rowId_ = 0;                  // the stored row (SQLite)
  std::string rowIdText_;                // the stored row (PostgreSQL)
  bool stored_ = false;                  // false: made by AddNew, not yet added
};

class TableObject {
 public:
  explicit TableObject(const schema::TableFacts& facts);
  TableObject(const TableObject&) = delete;
  TableObject& operator=(const TableObject&) = delete;
  ~TableObject();

  void Open(const std::vector<values::Variant>& keys);
  bool IsEOF() const;
  void Move(std::string_view how);  // "NEXT"
  RowObject* GetCurrentRow();
  void AddNew(const std::vector<values::Variant>& args);
  void Update();
  void Delete();
  void Renumber(std::int32_t scope);

  const schema::TableFacts& Facts() const { return facts_; }

 private:
  void Fetched(bool gotRow);
  void BeginWrite();
  void Lock();
  void TakeNumber(RowObject& row);

  const schema::TableFacts& facts_;
  std::shared_ptr<detail::Session> session_;
  detail::TableShape* shape_;
  std::unique_ptr<detail::Lease> selection_;  // the open selection, read row by row
  bool selectionDone_ = true;                 // no selection row is left to fetch
  bool positioned_ = false;                   // false: EOF
  std::unique_ptr<RowObject> current_;        // none at EOF or once the row was deleted
  std::unique_ptr<detail::Lease> insert_, update_;  // kept for the rows to come
  std::shared_ptr<detail::WriteShare> write_;
};

}  // namespace kovacls
