// The SQLite engine: a notice database is one file.
#include <filesystem>
#include <limits>
#include <unordered_map>

// SOCI includes sqlite3.h inside its namespace sqlite_api; the API is reached
// through that namespace, and sqlite3.h is not included again here.
#include <soci/sqlite3/soci-sqlite3.h>

#include "kovacls/Engine.h"
#include "kovacls/Errors.h"

namespace kovacls::detail {

namespace {

using sqlite_api::sqlite3;
using sqlite_api::sqlite3_stmt;

// How long a writer waits for another connection's lock before it fails.
constexpr int kBusySeconds = 30;

class SqliteError : public std::runtime_error {
 public:
  explicit SqliteError(sqlite3* db) : std::runtime_error(sqlite_api::sqlite3_errmsg(db)) {}
};

sqlite3* Handle(soci::session& sql) { return static_cast<soci::sqlite3_session_backend*>(sql.get_backend())->conn_; }

// A statement on the SQLite handle itself, numbers bound and read as numbers.
class SqlitePrepared : public Prepared {
 public:
  SqlitePrepared(sqlite3* db, const std::string& text, std::span<const SlotType> params,
                 std::span<const SlotType> results)
      : Prepared(text, params, results), db_(db) {
    if (sqlite_api::sqlite3_prepare_v2(db_, Text().c_str(), static_cast<int>(Text().size()), &stmt_, nullptr) !=
        SQLITE_OK)
      throw SqliteError(db_);
  }
  ~SqlitePrepared() override { sqlite_api::sqlite3_finalize(stmt_); }

  bool Execute() override { return ExecuteWith(params, {}); }
  bool ExecuteWith(std::span<const Slot> first, std::span<const Slot> rest) override {
    kept_.clear();
    detached_ = false;
    sqlite_api::sqlite3_reset(stmt_);
    int at = 1;
    for (const Slot& p : first) Bind(at++, p);
    for (const Slot& p : rest) Bind(at++, p);
    return Step();
  }
  bool Fetch() override {
    if (!detached_) return Step();
    if (next_ == kept_.size()) return false;
    // In place: the results keep their storage, as a step leaves it.
    std::vector<Slot>& row = kept_[next_++];
    for (std::size_t i = 0; i < results.size(); ++i) results[i] = std::move(row[i]);
    return true;
  }
  long long AffectedRows() override { return sqlite_api::sqlite3_changes(db_); }
  // A reading statement left half-read keeps its read lock on the file until
  // it is reset.
  void Reset() override {
    kept_.clear();
    detached_ = false;
    sqlite_api::sqlite3_reset(stmt_);
  }
  void Detach() override {
    if (detached_ || !sqlite_api::sqlite3_stmt_busy(stmt_)) return;
    std::vector<Slot> current = results;
    kept_.clear();
    next_ = 0;
    while (Step()) kept_.push_back(results);
    for (std::size_t i = 0; i < results.size(); ++i) results[i] = std::move(current[i]);
    sqlite_api::sqlite3_reset(stmt_);
    detached_ = true;
  }

 private:
  void Bind(int at, const Slot& s) {
    int rc = SQLITE_OK;
    if (s.IsNull()) {
      rc = sqlite_api::sqlite3_bind_null(stmt_, at);
    } else {
      // A value read in its stored form goes on in that form.
      switch (s.Form()) {
        case SlotType::Int: rc = sqlite_api::sqlite3_bind_int(stmt_, at, s.i); break;
        case SlotType::Int64: rc = sqlite_api::sqlite3_bind_int64(stmt_, at, s.ll); break;
        case SlotType::Double: rc = sqlite_api::sqlite3_bind_double(stmt_, at, s.d); break;
        case SlotType::Text:
          // The slot outlives every step of this execution.
          rc = sqlite_api::sqlite3_bind_text(stmt_, at, s.s.data(), static_cast<int>(s.s.size()), SQLITE_STATIC);
          break;
      }
    }
    if (rc != SQLITE_OK) throw SqliteError(db_);
  }

  bool Step() {
    const int rc = sqlite_api::sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
      SqliteError e(db_);
      sqlite_api::sqlite3_reset(stmt_);
      throw e;
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
      Slot& r = results[i];
      const int c = static_cast<int>(i);
      if (r.type == SlotType::Text) {
        // A text is NULL when SQLite gives none, the one case that asks for
        // the column's type.
        const auto* text = reinterpret_cast<const char*>(sqlite_api::sqlite3_column_text(stmt_, c));
        if (!text) {
          if (sqlite_api::sqlite3_column_type(stmt_, c) != SQLITE_NULL) throw SqliteError(db_);
          r.SetNull();
          continue;
        }
        r.s.assign(text, static_cast<std::size_t>(sqlite_api::sqlite3_column_bytes(stmt_, c)));
        r.null = false;
        continue;
      }
      if (r.type == SlotType::Int64) {
        // Row ids, counts and highest numbers: integers by their making.
        r.ll = sqlite_api::sqlite3_column_int64(stmt_, c);
        r.null = r.ll == 0 && sqlite_api::sqlite3_column_type(stmt_, c) == SQLITE_NULL;
        r.foreign = false;
        continue;
      }
      // A column's number, taken in the form it is stored in.  Beside a
      // foreign form the slot keeps SQLite's own conversion, for the
      // component's inner uses; a reader of the column sees the stored value.
      const int stored = sqlite_api::sqlite3_column_type(stmt_, c);
      if (stored == SQLITE_NULL) {
        r.SetNull();
        continue;
      }
      if (r.type == SlotType::Double) {
        r.Set(sqlite_api::sqlite3_column_double(stmt_, c));
        if (stored != SQLITE_INTEGER && stored != SQLITE_FLOAT) ForeignText(r, c);
        continue;
      }
      const long long v = sqlite_api::sqlite3_column_int64(stmt_, c);
      r.Set(static_cast<int>(v));
      if (stored == SQLITE_INTEGER) {
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
          r.ll = v;
          r.SetForeign(SlotType::Int64);
        }
      } else if (stored == SQLITE_FLOAT) {
        r.d = sqlite_api::sqlite3_column_double(stmt_, c);
        r.SetForeign(SlotType::Double);
      } else {
        ForeignText(r, c);
      }
    }
    return true;
  }

  // A text or blob where a number belongs, kept as its text.
  void ForeignText(Slot& r, int c) {
    const auto* text = reinterpret_cast<const char*>(sqlite_api::sqlite3_column_text(stmt_, c));
    if (text)
      r.s.assign(text, static_cast<std::size_t>(sqlite_api::sqlite3_column_bytes(stmt_, c)));
    else
      r.s.clear();  // an empty blob
    r.SetForeign(SlotType::Text);
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  // The rest of a detached selection, handed out from next_.
  bool detached_ = false;
  std::vector<std::vector<Slot>> kept_;
  std::size_t next_ = 0;
};

class SqliteEngine : public Engine {
 public:
  ~SqliteEngine() override { Release(); }
  // The few statements without parameters (BEGIN, COMMIT, SAVEPOINT ...)
  // are prepared once each: every request begins and ends a transaction.
  void Exec(soci::session& sql, std::string_view text) override {
    auto [it, added] = exec_.try_emplace(std::string(text), nullptr);
    sqlite3* db = Handle(sql);
    if (added &&
        sqlite_api::sqlite3_prepare_v2(db, it->first.c_str(), static_cast<int>(it->first.size()), &it->second,
                                       nullptr) != SQLITE_OK) {
      SqliteError e(db);
      exec_.erase(it);
      throw e;
    }
    const int rc = sqlite_api::sqlite3_step(it->second);
    sqlite_api::sqlite3_reset(it->second);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw SqliteError(db);
  }
  void Release() override {
    for (auto& [text, stmt] : exec_) sqlite_api::sqlite3_finalize(stmt);
    exec_.clear();
  }
  schema::Engine Kind() const override { return schema::Engine::SQLite; }
  SlotType RowIdType() const override { return SlotType::Int64; }
  std::string_view RowIdColumn() const override { return "rowid"; }
  std::string_view RowIdMatch() const override { return "rowid = :row_id"; }
  std::string_view ReturningRowId() const override { return ""; }
  long long LastInsertId(soci::session& sql) override { return sqlite_api::sqlite3_last_insert_rowid(Handle(sql)); }
  // IMMEDIATE takes the write lock at once: the numbers a writer takes
  // cannot be taken by another connection before it commits.
  std::string_view Begin(bool readOnly) const override { return readOnly ? "BEGIN" : "BEGIN IMMEDIATE"; }
  bool SharesReads() const override { return true; }
  bool FailureAbortsTransaction() const override { return false; }
  std::string_view NumberingLock() const override { return ""; }
  bool TransactionLost(soci::session& sql) override { return sqlite_api::sqlite3_get_autocommit(Handle(sql)) != 0; }
  std::unique_ptr<Prepared> Prepare(soci::session& sql, const std::string& text, std::span<const SlotType> params,
                                    std::span<const SlotType> results) override {
    return std::make_unique<SqlitePrepared>(Handle(sql), text, params, results);
  }

 private:
  std::unordered_map<std::string, sqlite3_stmt*> exec_;
};

}  // namespace

std::unique_ptr<Engine> MakeSqliteEngine() { return std::make_unique<SqliteEngine>(); }

std::unique_ptr<soci::session> ConnectSqlite(const std::string& path, bool readOnly, bool create) {
  constexpr std::string_view kSource = "KOVACLS.Database";
  if (path.empty()) Raise(Error::BadPath, kSource, "No database path was given");
  // SQLite reads a name that starts with "file:" as a URI with options; an
  // absolute path never does.  The connection string quotes the path, which
  // therefore cannot hold a double quote.
  if (path.find('"') != std::string::npos || path.find('\0') != std::string::npos)
    Raise(Error::BadPath, kSource, "The database path " + path + " holds a character that a path may not hold");
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) Raise(Error::BadPath, kSource, "The database path " + path + " cannot be resolved");
  const bool exists = std::filesystem::is_regular_file(full, ec);
  if (!create && !exists) Raise(Error::BadPath, kSource, "The database file " + path + " does not exist");
  if (create && std::filesystem::exists(full, ec))
    Raise(Error::BadPath, kSource, "The database file " + path + " exists already");

  std::string conn = "db=\"" + full.string() + "\" timeout=" + std::to_string(kBusySeconds);
  if (readOnly) conn += " readonly=1";
  auto sql = std::make_unique<soci::session>(*soci::factory_sqlite3(), conn);
  // The session's handle is opened again without SQLite's mutex: a
  // connection is used by one thread only, and the mutex alone costs every
  // call into SQLite, a seventh of the time of reading rows.
  sqlite3*& handle = static_cast<soci::sqlite3_session_backend*>(sql->get_backend())->conn_;
  sqlite3* own = nullptr;
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0) |
                    SQLITE_OPEN_NOMUTEX;
  if (sqlite_api::sqlite3_open_v2(full.c_str(), &own, flags, nullptr) != SQLITE_OK) {
    const std::string why = own ? sqlite_api::sqlite3_errmsg(own) : "out of memory";
    sqlite_api::sqlite3_close(own);
    throw soci::soci_error("Cannot establish connection to the database. " + why);
  }
  sqlite_api::sqlite3_busy_timeout(own, kBusySeconds * 1000);
  sqlite_api::sqlite3_close(handle);
  handle = own;
  // Reading the schema makes a file that is no SQLite database fail here, at
  // the open, rather than at the first table's use.
  int tables = 0;
  *sql << "SELECT COUNT(*) FROM sqlite_master", soci::into(tables);
  return sql;
}

}  // namespace kovacls::detail
