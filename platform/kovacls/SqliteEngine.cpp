// The SQLite engine: a notice database is one file.
#include <filesystem>

// SOCI includes sqlite3.h inside its namespace sqlite_api; the API is reached
// through that namespace, and sqlite3.h is not included again here.
#include <soci/sqlite3/soci-sqlite3.h>

#include "kovacls/Engine.h"
#include "kovacls/Errors.h"

namespace kovacls::detail {

namespace {

// How long a writer waits for another connection's lock before it fails.
constexpr int kBusySeconds = 30;

class SqliteEngine : public Engine {
 public:
  schema::Engine Kind() const override { return schema::Engine::SQLite; }
  SlotType RowIdType() const override { return SlotType::Int64; }
  std::string_view RowIdColumn() const override { return "rowid"; }
  std::string_view RowIdMatch() const override { return "rowid = :row_id"; }
  std::string_view ReturningRowId() const override { return ""; }
  long long LastInsertId(soci::session& sql) override {
    long long id = 0;
    sql.get_last_insert_id("", id);
    return id;
  }
  // IMMEDIATE takes the write lock at once: the numbers a writer takes
  // cannot be taken by another connection before it commits.
  std::string_view Begin(bool readOnly) const override { return readOnly ? "BEGIN" : "BEGIN IMMEDIATE"; }
  bool FailureAbortsTransaction() const override { return false; }
  std::string_view NumberingLock() const override { return ""; }
  void Reset(soci::statement& statement) override {
    // A reading statement left half-read keeps its read lock on the file
    // until it is reset.
    auto* backend = static_cast<soci::sqlite3_statement_backend*>(statement.get_backend());
    if (backend && backend->stmt_) sqlite_api::sqlite3_reset(backend->stmt_);
  }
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
  // Reading the schema makes a file that is no SQLite database fail here, at
  // the open, rather than at the first table's use.
  int tables = 0;
  *sql << "SELECT COUNT(*) FROM sqlite_master", soci::into(tables);
  return sql;
}

}  // namespace kovacls::detail
