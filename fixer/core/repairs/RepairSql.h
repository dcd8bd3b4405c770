// How every repair talks to the open notice database: the statement with its
// bound values, the two engines' forms of the few expressions that differ, the
// restriction of a run to one notice, the walk over rows that are changed one
// by one, and the unit of work that either happens whole or not at all.
//
// One rule holds the repairs together: no SQL text is ever built from a
// value.  A notice id, a group id, a name read from a row or a pattern number
// reaches the engine only as a bound value; the text of a statement is made of
// literal pieces alone.
//
// A repair's failure is an exception: the engine's (soci::soci_error), or the
// tool's own values::ComError for a value that does not convert (a number too
// large for its 16 bits, a null where a number must be).  Who catches it, and
// what is then shown, is the catalogue's business (Catalogue.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <soci/soci.h>

#include "fixer/core/Module1.h"

namespace fixer::repairs {

// The tool's own error numbers for a value that does not convert; they are
// positive, as the errors of the tool's language are, unlike the engine's.
inline constexpr values::HResult kOverflow = 6;
inline constexpr values::HResult kInvalidUseOfNull = 94;

// One column value: null, a whole number, a floating-point number or a text.
// Dates travel as their ISO text "YYYY-MM-DD" (see RepairDb::DateText).
class Value {
 public:
  enum class Type { Null, Int, Real, Text };

  Value() = default;
  static Value Int(long long v);
  static Value Real(double v);
  static Value Text(std::string v);

  Type GetType() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  // A number as an id or a count: raises kInvalidUseOfNull on null and
  // kOverflow outside the type.  Texts that hold a number convert.
  std::int32_t AsInt32() const;
  std::int16_t AsInt16() const;
  // A floating-point value; `ifNull` for null.
  double AsDouble(double ifNull) const;
  // The text; "" for null.  Numbers are written in decimal.
  std::string AsText() const;

  // The bound form of the value (SOCI keeps pointers to these).
  long long& IntSlot() { return int_; }
  double& RealSlot() { return real_; }
  std::string& TextSlot() { return text_; }

 private:
  Type type_ = Type::Null;
  long long int_ = 0;
  double real_ = 0;
  std::string text_;
};

// A statement's text with the values bound to its place-holders, in order.
class Sql {
 public:
  Sql() = default;
  explicit Sql(std::string_view text) : text_(text) {}

  // Appends literal text.
  Sql& operator<<(std::string_view text);
  // Appends a place-holder bound to the value.
  Sql& operator<<(Value value);
  Sql& operator<<(std::int32_t id) { return *this << Value::Int(id); }

  const std::string& Text() const { return text_; }
  std::deque<Value>& Values() { return values_; }
  const std::deque<Value>& Values() const { return values_; }

 private:
  std::string text_;
  std::deque<Value> values_;  // a deque: slots never move once bound
};

// One row read from the database, its columns by name.  A row read through
// RepairDb::Rows also names its stored row, so that it can be saved or
// deleted again.
class Record {
 public:
  const Value& operator[](std::string_view column) const;
  void Set(std::string column, Value value);
  void Reserve(std::size_t columns) { columns_.reserve(columns); }
  const Value& Handle() const { return handle_; }
  void SetHandle(Value handle) { handle_ = std::move(handle); }

 private:
  std::vector<std::pair<std::string, Value>> columns_;
  Value handle_;
};

enum class Engine { SQLite, PostgreSQL };

// The open notice database as the repairs see it.  A statement is prepared
// once per text (and kinds of bound values) and run again with new values,
// as long as the object lives: a repair that walks rows runs the same few
// statements for each of them.
class RepairDb {
 public:
  explicit RepairDb(soci::session& sql);
  ~RepairDb();

  Engine GetEngine() const { return engine_; }
  soci::session& Session() { return sql_; }

  // Runs a statement; whatever rows it returns are dropped.
  void Execute(const Sql& statement);
  // A read-only selection, read whole.
  std::vector<Record> Select(const Sql& selection);
  // The same, each row handed to `each` as it is read, so that a walk over
  // many rows holds one at a time.  `each` may write, but not to the tables
  // the selection reads.
  void ForEach(const Sql& selection, const std::function<void(Record&)>& each);
  // An updatable selection of `table`'s rows: `columns` (a select list of the
  // table's own columns) with `condition` (the text from " where" on, or
  // empty).  The set of rows is fixed when it is read, as a keyset cursor's
  // is; each record names its stored row.
  std::vector<Record> Rows(std::string_view table, std::string_view columns, const Sql& condition);
  // Saves changed columns of a row read by Rows, or deletes it.
  void Save(std::string_view table, const Record& row, const std::vector<std::pair<std::string, Value>>& changes);
  void Delete(std::string_view table, const Record& row);
  // Adds a row to `table` with these column values; the record returned
  // names the stored row, so that it can be saved or deleted again.
  Record Insert(std::string_view table, const std::vector<std::pair<std::string, Value>>& values);

  // Runs `work` as one unit, all or nothing (RunAsUnit).
  void Unit(const std::function<void()>& work);

  // The engines' forms of the expressions that differ between them.
  // The last n characters of a text.
  std::string Right(std::string_view expr, int n) const;
  // A number rounded to `places` decimals, of the column's own type.
  std::string Round(std::string_view expr, int places) const;
  // "a = <a rounded>, b = <b rounded>, ..." for an update's set list.
  std::string RoundEach(std::initializer_list<std::string_view> columns, int places) const;
  // A date column as its ISO text.  A date is written back as that text
  // bound to the column, which both engines take as a date.
  std::string DateText(std::string_view column) const;

 private:
  struct Prepared;
  // Runs `use` on a statement prepared for `sql`'s text with its values
  // bound: the one prepared before when it is free, else a new one.
  void WithStatement(const Sql& sql, bool rows, const std::function<void(Prepared&)>& use);

  soci::session& sql_;
  Engine engine_;
  std::shared_ptr<std::unordered_map<std::string, std::unique_ptr<Prepared>>> prepared_;
};

// How the Fix's writes become lasting.  On SQLite each box (and the history
// stamping) runs in one transaction that is committed at its end, whether
// its work returned or failed, and every statement in it is a savepoint of
// its own: a statement that fails undoes only itself and those before it
// keep their effect, as they would statement by statement, while the file
// is synced once per box instead of once per statement.  On PostgreSQL every
// statement takes effect by itself.  The one difference: when the process
// is killed, or the engine ends the transaction itself (a full disk, a
// trigger's RAISE(ROLLBACK)), the box's work is undone whole on SQLite.
//
// The box takes the file's write lock when it begins (BEGIN IMMEDIATE), so
// that it waits for another program's write as any writer does, instead of
// failing at its first write.  Its commit waits for the programs reading
// the file; while they hold it, the commit is tried again, a few times.
//
// Runs `work` as such a box.  Inside a box already, `work` simply runs.
// Raises BoxUndone when the engine ended the transaction (nothing of the box
// is kept, and nothing more of it ran), FileHeld when the commit never got
// the file (the box is undone).
void RunAsBox(soci::session& sql, const std::function<void()>& work);

// The engine ended the box's transaction itself: what the box did is undone,
// and the rest of it does not run, since it would take effect statement by
// statement.  Every handler of a repair lets it through to the box:
//   catch (const BoxUndone&) { throw; } catch (...) { ...handle... }
class BoxUndone : public values::ComError {
 public:
  using values::ComError::ComError;
};
// The box's commit never got the file from the programs that were reading
// it: the box is undone, and the Fix stops there.
class FileHeld : public values::ComError {
 public:
  using values::ComError::ComError;
};
// Runs `work` as one unit: kept when it returns, undone (and the failure
// passed on) when it throws.  A savepoint inside a box's transaction, else a
// transaction of its own, which on SQLite takes the write lock when it
// begins, as a box does.
void RunAsUnit(soci::session& sql, const std::function<void()>& work);
// Runs one statement's `work`: a savepoint inside a box's transaction, so
// that a failure undoes that statement alone; else `work` simply runs.
// Both raise BoxUndone, without running `work`, inside a box whose
// transaction the engine has ended, and when `work` itself ends it.
void RunAsStatement(soci::session& sql, const std::function<void()>& work);

// What a repair works with: the tool's shared state and the database behind
// its main connection.
struct RepairRun {
  explicit RepairRun(Module1& state);

  Module1& state;
  RepairDb db;

  // The notice a statement restricts itself to, 0 for none: the run's notice
  // when it is greater than zero, or, for the repairs that restrict
  // themselves whenever an id is set, when it is not zero.
  std::int32_t Notice() const { return state.NtcIdFilter > 0 ? state.NtcIdFilter : 0; }
  std::int32_t NoticeIdNotZero() const { return state.NtcIdFilter; }
};

// The two common forms of the one-notice restriction, appended when `notice`
// is not 0: " and <column> = N" for a table that has the notice id, and
// " and grp_id in (select grp_id from grp where ntc_id = N)" for a table
// below a group.
Sql& AndNotice(Sql& sql, std::int32_t notice, std::string_view column = "ntc_id");
Sql& AndGroupOfNotice(Sql& sql, std::int32_t notice);
// The group restriction of one notice, appended whatever its id (0 too): the
// per-notice walks, whose ids come from the database.
Sql& AndGroupOf(Sql& sql, std::int32_t notice);
// The same for a statement without a condition of its own (" where ...").
Sql& WhereNotice(Sql& sql, std::int32_t notice, std::string_view column = "ntc_id");
Sql& WhereGroupOfNotice(Sql& sql, std::int32_t notice);

// Runs a fixed statement with the run's restriction appended: through the
// group (" and grp_id in ...") or on the notice id itself (" and ntc_id = N",
// or " where ntc_id = N" for a statement without a condition).
void ExecuteForGroups(RepairRun& run, std::string_view statement);
// The same for one notice of a per-notice walk, restricted whatever its id.
void ExecuteForGroupsOf(RepairRun& run, std::string_view statement, std::int32_t notice);
void ExecuteForNotice(RepairRun& run, std::string_view statement, std::int32_t notice);
void ExecuteWhereNotice(RepairRun& run, std::string_view statement);

// Whether the open database can be written: -1 when it cannot (or has no
// version table), else 0.  Tries a write that is undone (cadodb::TestWrite).
std::int16_t IsDatabaseReadOnly(Module1& state);

}  // namespace fixer::repairs
