#include "fixer/core/repairs/RepairSql.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include <soci/sqlite3/soci-sqlite3.h>

namespace fixer::repairs {

namespace {

// The select-list name under which Rows reads a row's stored name.
constexpr std::string_view kHandle = "repair_row_handle_";

values::ComError ConversionError(values::HResult number) {
  return values::ComError(number, "MVTFixV7", number == kOverflow ? "Overflow" : "Invalid use of Null");
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string DateIso(const std::tm& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return buf;
}

Value ColumnValue(const soci::row& r, std::size_t i) {
  if (r.get_indicator(i) == soci::i_null) return {};
  switch (r.get_properties(i).get_data_type()) {
    case soci::dt_integer: return Value::Int(r.get<int>(i));
    case soci::dt_long_long: return Value::Int(r.get<long long>(i));
    case soci::dt_unsigned_long_long: return Value::Int(static_cast<long long>(r.get<unsigned long long>(i)));
    case soci::dt_double: return Value::Real(r.get<double>(i));
    case soci::dt_date: return Value::Text(DateIso(r.get<std::tm>(i)));
    default: return Value::Text(r.get<std::string>(i));
  }
}

// A statement prepared on the session with every value of `sql` bound.
std::unique_ptr<soci::statement> Prepare(soci::session& session, Sql& sql,
                                         std::vector<soci::indicator>& indicators, soci::row* row) {
  auto st = std::make_unique<soci::statement>(session);
  st->alloc();
  if (row) st->exchange(soci::into(*row));
  indicators.assign(sql.Values().size(), soci::i_ok);
  std::size_t at = 0;
  for (Value& v : sql.Values()) {
    soci::indicator& ind = indicators[at];
    const std::string name = "p" + std::to_string(at);
    ++at;
    switch (v.GetType()) {
      case Value::Type::Null:
        ind = soci::i_null;
        st->exchange(soci::use(v.TextSlot(), ind, name));
        break;
      case Value::Type::Int: st->exchange(soci::use(v.IntSlot(), ind, name)); break;
      case Value::Type::Real: st->exchange(soci::use(v.RealSlot(), ind, name)); break;
      case Value::Type::Text: st->exchange(soci::use(v.TextSlot(), ind, name)); break;
    }
  }
  st->prepare(sql.Text());
  st->define_and_bind();
  return st;
}

}  // namespace

// ---- Value

Value Value::Int(long long v) {
  Value out;
  out.type_ = Type::Int;
  out.int_ = v;
  return out;
}

Value Value::Real(double v) {
  Value out;
  out.type_ = Type::Real;
  out.real_ = v;
  return out;
}

Value Value::Text(std::string v) {
  Value out;
  out.type_ = Type::Text;
  out.text_ = std::move(v);
  return out;
}

std::int32_t Value::AsInt32() const {
  double d = AsDouble(std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(d)) throw ConversionError(kInvalidUseOfNull);
  // Conversion to an integer rounds half to even, as the tool's language does.
  d = std::nearbyint(d);
  if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
    throw ConversionError(kOverflow);
  return static_cast<std::int32_t>(d);
}

std::int16_t Value::AsInt16() const {
  const std::int32_t v = AsInt32();
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    throw ConversionError(kOverflow);
  return static_cast<std::int16_t>(v);
}

double Value::AsDouble(double ifNull) const {
  switch (type_) {
    case Type::Null: return ifNull;
    case Type::Int: return static_cast<double>(int_);
    case Type::Real: return real_;
    case Type::Text: {
      // The whole text must be the number, blanks around it aside.  Read
      // in the C locale's form whatever locale the window set: a decimal
      // point, never a comma.
      const char* begin = text_.data();
      const char* const last = text_.data() + text_.size();
      while (begin != last && *begin == ' ') ++begin;
      if (begin != last && *begin == '+') ++begin;
      double d = 0.0;
      const auto [end, error] = std::from_chars(begin, last, d);
      const char* rest = end;
      while (rest != last && *rest == ' ') ++rest;
      if (error != std::errc() || rest != last) throw values::ComError(13, "MVTFixV7", "Type mismatch");
      return d;
    }
  }
  return ifNull;
}

std::string Value::AsText() const {
  switch (type_) {
    case Type::Null: return {};
    case Type::Int: return std::to_string(int_);
    case Type::Real: {
      char buf[32];
      const auto end = std::to_chars(buf, buf + sizeof buf, real_, std::chars_format::general, 15).ptr;
      return std::string(buf, end);
    }
    case Type::Text: return text_;
  }
  return {};
}

// ---- Sql

Sql& Sql::operator<<(std::string_view text) {
  text_ += text;
  return *this;
}

Sql& Sql::operator<<(Value value) {
  text_ += ":p" + std::to_string(values_.size());
  values_.push_back(std::move(value));
  return *this;
}

// ---- Record

const Value& Record::operator[](std::string_view column) const {
  for (const auto& [name, value] : columns_)
    if (SameName(name, column)) return value;
  throw values::ComError(3265, "MVTFixV7", "Item cannot be found in the collection: " + std::string(column));
}

void Record::Set(std::string column, Value value) { columns_.emplace_back(std::move(column), std::move(value)); }

// ---- RepairDb

// A statement prepared with its own copy of the values, to which it is
// bound; running it again takes new values into that copy.
struct RepairDb::Prepared {
  Sql sql;
  std::vector<soci::indicator> indicators;
  std::unique_ptr<soci::row> row;
  std::unique_ptr<soci::statement> st;
  bool inUse = false;
};

RepairDb::RepairDb(soci::session& sql)
    : sql_(sql),
      engine_(sql.get_backend_name() == "postgresql" ? Engine::PostgreSQL : Engine::SQLite),
      prepared_(std::make_shared<std::unordered_map<std::string, std::unique_ptr<Prepared>>>()) {}

RepairDb::~RepairDb() = default;

void RepairDb::WithStatement(const Sql& sql, bool rows, const std::function<void(Prepared&)>& use) {
  // The values' kinds are part of the statement: each is bound as its kind.
  std::string key = sql.Text();
  key += rows ? "\n#rows " : "\n#";
  for (const Value& v : sql.Values()) key += static_cast<char>('0' + static_cast<int>(v.GetType()));
  std::unique_ptr<Prepared>& kept = (*prepared_)[key];
  std::unique_ptr<Prepared> fresh;
  Prepared* p = kept.get();
  if (p != nullptr && !p->inUse) {
    for (std::size_t i = 0; i < sql.Values().size(); ++i) p->sql.Values()[i] = sql.Values()[i];
  } else {
    // New, or the kept one is running further up (a walk that runs its own
    // selection again): one of its own.
    fresh = std::make_unique<Prepared>();
    fresh->sql = sql;
    if (rows) fresh->row = std::make_unique<soci::row>();
    fresh->st = Prepare(sql_, fresh->sql, fresh->indicators, fresh->row.get());
    p = fresh.get();
  }
  p->inUse = true;
  try {
    use(*p);
  } catch (...) {
    // A statement left in the middle of its rows is not run again.
    if (fresh == nullptr) kept.reset();
    throw;
  }
  p->inUse = false;
  if (fresh != nullptr && kept == nullptr) kept = std::move(fresh);
}

void RepairDb::Execute(const Sql& statement) {
  WithStatement(statement, false, [&](Prepared& p) { RunAsStatement(sql_, [&] { p.st->execute(true); }); });
}

void RepairDb::ForEach(const Sql& selection, const std::function<void(Record&)>& each) {
  WithStatement(selection, true, [&](Prepared& p) {
    if (!p.st->execute(true)) return;
    const soci::row& row = *p.row;
    do {
      Record rec;
      rec.Reserve(row.size());
      for (std::size_t i = 0; i < row.size(); ++i) {
        const std::string& name = row.get_properties(i).get_name();
        if (SameName(name, kHandle))
          rec.SetHandle(ColumnValue(row, i));
        else
          rec.Set(name, ColumnValue(row, i));
      }
      each(rec);
    } while (p.st->fetch());
  });
}

std::vector<Record> RepairDb::Select(const Sql& selection) {
  std::vector<Record> out;
  ForEach(selection, [&](Record& rec) { out.push_back(std::move(rec)); });
  return out;
}

std::vector<Record> RepairDb::Rows(std::string_view table, std::string_view columns, const Sql& condition) {
  Sql sql;
  sql << "select " << columns << ", "
      << (engine_ == Engine::PostgreSQL ? "CAST(ctid AS text)" : "rowid") << " as " << kHandle << " from "
      << table;
  Sql full = sql;
  full << condition.Text();
  // The condition's place-holders were numbered from 0 in their own text;
  // the selection above binds nothing, so they keep their numbers.
  for (const Value& v : condition.Values()) full.Values().push_back(v);
  return Select(full);
}

namespace {
void AppendRowMatch(Sql& sql, Engine engine, const Value& handle) {
  if (engine == Engine::PostgreSQL)
    sql << " where ctid = CAST(" << handle << " AS tid)";
  else
    sql << " where rowid = CAST(" << handle << " AS INTEGER)";
}
}  // namespace

void RepairDb::Save(std::string_view table, const Record& row,
                    const std::vector<std::pair<std::string, Value>>& changes) {
  if (changes.empty()) return;
  Sql sql;
  sql << "update " << table << " set ";
  bool first = true;
  for (const auto& [column, value] : changes) {
    if (!first) sql << ", ";
    first = false;
    sql << column << " = ";
    sql << value;
  }
  AppendRowMatch(sql, engine_, row.Handle());
  Execute(sql);
}

void RepairDb::Delete(std::string_view table, const Record& row) {
  Sql sql;
  sql << "delete from " << table;
  AppendRowMatch(sql, engine_, row.Handle());
  Execute(sql);
}

Record RepairDb::Insert(std::string_view table, const std::vector<std::pair<std::string, Value>>& values) {
  Sql sql;
  sql << "insert into " << table << " (";
  for (std::size_t i = 0; i < values.size(); ++i) sql << (i == 0 ? "" : ", ") << values[i].first;
  sql << ") values (";
  for (std::size_t i = 0; i < values.size(); ++i) sql << (i == 0 ? "" : ", ") << values[i].second;
  sql << ") returning " << (engine_ == Engine::PostgreSQL ? "CAST(ctid AS text)" : "rowid") << " as " << kHandle;
  std::vector<Record> stored;
  RunAsStatement(sql_, [&] { stored = Select(sql); });
  Record row;
  for (const auto& [column, value] : values) row.Set(column, value);
  if (!stored.empty()) row.SetHandle(stored.front().Handle());
  return row;
}

void RepairDb::Unit(const std::function<void()>& work) { RunAsUnit(sql_, work); }

// ---- Boxes, units and statements

namespace {

using sqlite_api::sqlite3;

// The SQLite connection behind a session; null for another engine.
sqlite3* SqliteHandle(soci::session& sql) {
  if (sql.get_backend_name() != "sqlite3") return nullptr;
  return static_cast<soci::sqlite3_session_backend*>(sql.get_backend())->conn_;
}

bool InTransaction(sqlite3* db) { return !sqlite_api::sqlite3_get_autocommit(db); }

// Runs one control statement (BEGIN, SAVEPOINT, ...) of fixed text.
void Control(sqlite3* db, const char* text) {
  char* message = nullptr;
  if (sqlite_api::sqlite3_exec(db, text, nullptr, nullptr, &message) == SQLITE_OK) return;
  const std::string reason = message != nullptr ? message : sqlite_api::sqlite3_errmsg(db);
  sqlite_api::sqlite3_free(message);
  throw soci::soci_error(std::string(text) + " failed: " + reason);
}

// The statements that begin, undo and end a unit inside a box.
enum class UnitControl { Begin, Undo, End };
constexpr std::array<const char*, 3> kUnitControl = {"SAVEPOINT repair_unit", "ROLLBACK TO SAVEPOINT repair_unit",
                                                     "RELEASE SAVEPOINT repair_unit"};

// The box under way on a connection.  It is kept as the argument of the
// connection's rollback hook, which the engine calls at every rollback of
// the transaction, also one it makes itself; so the box learns that its
// transaction is gone even when a repair's handler took the failure that
// ended it.  It also keeps the unit statements, each prepared at its first
// use in the box and run again for every unit: a box runs thousands of
// units, and parsing them anew each time was a tenth of a Fix.
struct BoxWatch {
  bool undone = false;
  std::array<sqlite_api::sqlite3_stmt*, kUnitControl.size()> units{};

  BoxWatch() = default;
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;
  ~BoxWatch() {
    for (sqlite_api::sqlite3_stmt* st : units) sqlite_api::sqlite3_finalize(st);
  }
};

void OnRollback(void* watch) { static_cast<BoxWatch*>(watch)->undone = true; }

// The box under way on `db`, null when none is.
BoxWatch* Watch(sqlite3* db) {
  void* watch = sqlite_api::sqlite3_rollback_hook(db, nullptr, nullptr);
  if (watch != nullptr) sqlite_api::sqlite3_rollback_hook(db, OnRollback, watch);
  return static_cast<BoxWatch*>(watch);
}

bool Undone(sqlite3* db) {
  const BoxWatch* watch = Watch(db);
  return watch != nullptr && (watch->undone || !InTransaction(db));
}

// Runs a unit statement: the box's prepared one, or once through Control
// outside a box.
void Unit(sqlite3* db, UnitControl which) {
  const char* text = kUnitControl[static_cast<std::size_t>(which)];
  BoxWatch* watch = Watch(db);
  if (watch == nullptr) return Control(db, text);
  sqlite_api::sqlite3_stmt*& st = watch->units[static_cast<std::size_t>(which)];
  int rc = st != nullptr ? SQLITE_OK : sqlite_api::sqlite3_prepare_v2(db, text, -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite_api::sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  if (rc == SQLITE_OK) {
    sqlite_api::sqlite3_reset(st);
    return;
  }
  const std::string reason = sqlite_api::sqlite3_errmsg(db);
  if (st != nullptr) sqlite_api::sqlite3_reset(st);
  throw soci::soci_error(std::string(text) + " failed: " + reason);
}

// The failure in flight, told as the one that undid the box.
BoxUndone UndoneBy(const values::ComError& error) {
  return BoxUndone(error.Error(), error.Source(),
                   (error.HasErrorInfo() ? error.Description() : std::string(error.what())) +
                       " (the engine ended the box's transaction: its repairs were undone)");
}

BoxUndone UndoneBefore() {
  return BoxUndone(values::kFail, "MVTFixV7",
                   "The engine ended the box's transaction: its repairs were undone, and the rest of it did not run");
}

// `work` as a savepoint of the open transaction: released when it returns,
// rolled back to when it throws.  When the engine has ended the whole
// transaction itself, there is nothing left to roll back, and the box ends.
void Savepoint(sqlite3* db, const std::function<void()>& work) {
  if (Undone(db)) throw UndoneBefore();
  Unit(db, UnitControl::Begin);
  try {
    work();
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
    if (Undone(db)) throw UndoneBy(CurrentError());
    try {
      Unit(db, UnitControl::Undo);
      Unit(db, UnitControl::End);
    } catch (...) {
      // The failure in flight is the one to report.
    }
    throw;
  }
  Unit(db, UnitControl::End);
}

// A commit waits the session's busy time for the programs that read the
// file; when they still hold it, SQLite keeps the transaction open, and the
// commit is tried again, up to this many times in all.
constexpr int kCommitAttempts = 4;

// Ends the box's transaction with a commit.  A commit that fails leaves no
// transaction open behind it: what it could not keep is undone, and its
// failure is passed on (FileHeld when readers held the file throughout).
void CommitBox(sqlite3* db) {
  if (!InTransaction(db)) return;
  for (int attempt = 1;; ++attempt) {
    const int rc = sqlite_api::sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    const bool held = (rc & 0xff) == SQLITE_BUSY && InTransaction(db);
    if (held && attempt < kCommitAttempts) continue;
    const std::string reason = sqlite_api::sqlite3_errmsg(db);
    if (InTransaction(db)) sqlite_api::sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (held)
      throw FileHeld(values::kFail, "MVTFixV7",
                     "Another program held the database while the box was being kept: " + reason);
    throw soci::soci_error("COMMIT failed: " + reason);
  }
}

}  // namespace

void RunAsBox(soci::session& sql, const std::function<void()>& work) {
  sqlite3* db = SqliteHandle(sql);
  if (db == nullptr || InTransaction(db)) {
    work();
    return;
  }
  Control(db, "BEGIN IMMEDIATE");
  BoxWatch watch;
  sqlite_api::sqlite3_rollback_hook(db, OnRollback, &watch);
  struct Unwatch {
    sqlite3* db;
    ~Unwatch() { sqlite_api::sqlite3_rollback_hook(db, nullptr, nullptr); }
  } unwatch{db};
  try {
    work();
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
    if (Undone(db)) throw UndoneBy(CurrentError());
    CommitBox(db);  // what was done before the failure keeps its effect
    throw;
  }
  if (Undone(db)) throw UndoneBefore();
  CommitBox(db);
}

void RunAsUnit(soci::session& sql, const std::function<void()>& work) {
  sqlite3* db = SqliteHandle(sql);
  if (db != nullptr && (InTransaction(db) || Watch(db) != nullptr)) {
    Savepoint(db, work);
    return;
  }
  if (db != nullptr) {
    // A unit of its own takes the write lock at once, as a box does.
    Control(db, "BEGIN IMMEDIATE");
    try {
      work();
    } catch (...) {
      if (InTransaction(db)) sqlite_api::sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    CommitBox(db);
    return;
  }
  soci::transaction tr(sql);
  work();
  tr.commit();
}

void RunAsStatement(soci::session& sql, const std::function<void()>& work) {
  sqlite3* db = SqliteHandle(sql);
  if (db != nullptr && (InTransaction(db) || Watch(db) != nullptr))
    Savepoint(db, work);
  else
    work();
}

std::string RepairDb::Right(std::string_view expr, int n) const {
  const std::string e(expr);
  if (engine_ == Engine::PostgreSQL) return "right(" + e + ", " + std::to_string(n) + ")";
  return "substr(" + e + ", -" + std::to_string(n) + ")";
}

std::string RepairDb::Round(std::string_view expr, int places) const {
  const std::string e(expr);
  // PostgreSQL rounds to decimals only in its exact type; the result goes
  // back into the column's own floating type on assignment.
  if (engine_ == Engine::PostgreSQL) return "round(CAST(" + e + " AS numeric), " + std::to_string(places) + ")";
  return "round(" + e + ", " + std::to_string(places) + ")";
}

std::string RepairDb::RoundEach(std::initializer_list<std::string_view> columns, int places) const {
  std::string list;
  for (std::string_view column : columns) {
    if (!list.empty()) list += ", ";
    list += std::string(column) + " = " + Round(column, places);
  }
  return list;
}

std::string RepairDb::DateText(std::string_view column) const {
  const std::string c(column);
  if (engine_ == Engine::PostgreSQL) return "to_char(" + c + ", 'YYYY-MM-DD')";
  return c;
}

// ---- RepairRun and the restriction

RepairRun::RepairRun(Module1& s) : state(s), db(s.MainConnection.Cn()) {}

Sql& AndNotice(Sql& sql, std::int32_t notice, std::string_view column) {
  if (notice != 0) sql << " and " << column << " = " << notice;
  return sql;
}

Sql& AndGroupOfNotice(Sql& sql, std::int32_t notice) {
  if (notice != 0) AndGroupOf(sql, notice);
  return sql;
}

Sql& AndGroupOf(Sql& sql, std::int32_t notice) {
  sql << " and grp_id in (select grp_id from grp where ntc_id = " << notice << ")";
  return sql;
}

Sql& WhereNotice(Sql& sql, std::int32_t notice, std::string_view column) {
  if (notice != 0) sql << " where " << column << " = " << notice;
  return sql;
}

Sql& WhereGroupOfNotice(Sql& sql, std::int32_t notice) {
  if (notice != 0) sql << " where grp_id in (select grp_id from grp where ntc_id = " << notice << ")";
  return sql;
}

void ExecuteForGroups(RepairRun& run, std::string_view statement) {
  Sql sql(statement);
  AndGroupOfNotice(sql, run.Notice());
  run.db.Execute(sql);
}

void ExecuteForGroupsOf(RepairRun& run, std::string_view statement, std::int32_t notice) {
  Sql sql(statement);
  AndGroupOf(sql, notice);
  run.db.Execute(sql);
}

void ExecuteForNotice(RepairRun& run, std::string_view statement, std::int32_t notice) {
  Sql sql(statement);
  AndNotice(sql, notice);
  run.db.Execute(sql);
}

void ExecuteWhereNotice(RepairRun& run, std::string_view statement) {
  Sql sql(statement);
  WhereNotice(sql, run.Notice());
  run.db.Execute(sql);
}

// ---- The read-only test

std::int16_t IsDatabaseReadOnly(Module1& state) {
  // Another program's lock says nothing of whether the file can be written.
  return state.MainConnection.TestWrite() == Writability::ReadOnly ? -1 : 0;
}

}  // namespace fixer::repairs
