#include "fixer/core/cadodb.h"

#include <odbcinst.h>

// SOCI includes sqlite3.h inside its namespace sqlite_api.
#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "fixer/core/Messages.h"
#include "kovacls/DataSource.h"
#include "kovacls/Engine.h"
#include "kovacls/Errors.h"
#include "values/error.h"

namespace fixer {

namespace {

constexpr values::HResult kMissingName = static_cast<values::HResult>(0x80040201u);
constexpr values::HResult kNotOpen = static_cast<values::HResult>(0x80040202u);

// The driver of the registry under which a notice file is registered.
constexpr const char* kFileDriver = "SQLite3";
constexpr const char* kDefaultTempDsn = "SPACEDSN";

bool HasControl(std::string_view text) {
  for (unsigned char ch : text)
    if (ch < 0x20 || ch == 0x7F) return true;
  return false;
}

// The write of the test: every version row set to its own value.  It is a
// write statement for the engine also when the table has no row.
constexpr const char* kTestWrite = "UPDATE mvt_ooak SET version_no = version_no";

// How long a lock test waits for another program's lock: long enough for a
// short transaction of a writer beside the tool to end, short enough that a
// lock held for long is told at once.
constexpr int kLockWaitMs = 1000;

using sqlite_api::sqlite3;

// The lock test's wait: the engine is asked again every millisecond until
// kLockWaitMs have passed.  SQLite's own busy wait backs off to a tenth of a
// second between tries, and beside a writer whose short transactions follow
// one another closely it can miss every gap between them for a whole second
// and take a writer that only delays the tool for one that holds the file.
class LockWait {
 public:
  explicit LockWait(sqlite3* db)
      : deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs)) {
    sqlite_api::sqlite3_busy_handler(db, &LockWait::Again, this);
  }

 private:
  static int Again(void* self, int) {
    if (std::chrono::steady_clock::now() >= static_cast<LockWait*>(self)->deadline_) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
  }
  std::chrono::steady_clock::time_point deadline_;
};

int Exec(sqlite3* db, const char* text) { return sqlite_api::sqlite3_exec(db, text, nullptr, nullptr, nullptr); }

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// The test's write on SQLite, with the session's busy wait cut to the lock
// test's.  Outside a transaction it is one of its own that takes the write
// lock first and is rolled back (a rollback never needs the file from its
// readers, as a commit would); inside the caller's, a savepoint rolled back
// to, so that the caller's transaction stays as it was.
Writability SqliteWriteTest(soci::session& sql) {
  sqlite3* db = static_cast<soci::sqlite3_session_backend*>(sql.get_backend())->conn_;
  if (sqlite_api::sqlite3_db_readonly(db, "main") == 1) return Writability::ReadOnly;
  int waitMs = 0;
  sql << "PRAGMA busy_timeout", soci::into(waitMs);
  LockWait wait(db);
  const bool own = sqlite_api::sqlite3_get_autocommit(db) != 0;
  int rc = Exec(db, own ? "BEGIN IMMEDIATE" : "SAVEPOINT mvtfix_write_test");
  if (rc == SQLITE_OK) {
    rc = Exec(db, kTestWrite);
    const int undone = Exec(db, own ? "ROLLBACK" : "ROLLBACK TO mvtfix_write_test; RELEASE mvtfix_write_test");
    if (rc == SQLITE_OK) rc = undone;
  }
  if (own && sqlite_api::sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
  sqlite_api::sqlite3_busy_timeout(db, waitMs);
  if (rc == SQLITE_OK) return Writability::Writable;
  return IsBusy(rc) ? Writability::Locked : Writability::ReadOnly;
}

// Whether another program holds the file at `path` from every reader (an
// exclusive lock), tried with the lock test's wait.  Anything else, such as
// a file that is no database, is left to the opening itself.
bool HeldFromReaders(const std::string& path) {
  sqlite3* db = nullptr;
  bool held = false;
  if (sqlite_api::sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    LockWait wait(db);
    held = IsBusy(Exec(db, "SELECT COUNT(*) FROM sqlite_master"));
  }
  sqlite_api::sqlite3_close(db);
  return held;
}

// On PostgreSQL another transaction's row lock is waited for a moment only.
Writability PostgresWriteTest(soci::session& sql) {
  try {
    soci::transaction tr(sql);
    sql << "SET LOCAL lock_timeout = 200";
    sql << kTestWrite;
    tr.rollback();
    return Writability::Writable;
  } catch (const soci::postgresql_soci_error& e) {
    return e.sqlstate() == "55P03" ? Writability::Locked : Writability::ReadOnly;
  }
}

// The database path that the registry holds for `dsn`; a value that does not
// fit the buffer comes back cut, and so differs from what was written.
std::string RegisteredDatabase(const std::string& dsn) {
  std::vector<char> buf(8192);
  const int n = SQLGetPrivateProfileString(dsn.c_str(), "Database", "", buf.data(), static_cast<int>(buf.size()),
                                           "odbc.ini");
  return n > 0 ? std::string(buf.data()) : std::string();
}

}  // namespace

bool RegistryNameAllowed(std::string_view name) {
  return !name.empty() && !HasControl(name) && name.find_first_of("[]=;") == std::string_view::npos &&
         name.front() != ' ' && name.back() != ' ';
}

bool RegistryValueAllowed(std::string_view value) {
  return !value.empty() && !HasControl(value);
}

cadodb::~cadodb() = default;

void cadodb::OpenADOConnection() {
  constexpr const char* kSource = "cadodb:OpenADOConnection";
  if (DBName.empty()) throw values::ComError(kMissingName, kSource, "Missing database name");
  sql_.reset();
  std::error_code ec;
  if (std::filesystem::exists(DBName, ec) && !std::filesystem::is_regular_file(DBName, ec))
    throw values::ComError(static_cast<values::HResult>(kovacls::Error::BadPath), kSource, "The database path " + DBName + " is not a file");
  if (HeldFromReaders(DBName))
    throw values::ComError(kDatabaseLocked, kSource, "The database " + DBName + " is locked by another program");
  sql_ = kovacls::detail::ConnectSqlite(DBName, false, false);
}

void cadodb::OpenIngresAdoConnection() {
  sql_.reset();
  kovacls::DataSourceEntry e = kovacls::LookUpDataSource(DsName);
  if (e.engine == schema::Engine::SQLite) {
    sql_ = kovacls::detail::ConnectSqlite(e.database, false, false);
    return;
  }
  // The registry names the server's login where it has one; the operator's
  // name stands in only where it has none.
  if (e.user.empty()) e.user = username;
  sql_ = kovacls::detail::ConnectPostgres(e.Conninfo(), false);
}

bool cadodb::AddTempODBCDsn(Messages& messages) {
  if (DBName.empty()) {
    messages.Show("Unable to create temp DSN:  Database name is missing.", "", Icon::None);
    return false;
  }
  if (DsName.empty()) DsName = kDefaultTempDsn;
  // A name that could end an entry or open another one in the registry is
  // refused, not written; the path is good only when the registry gives it
  // back whole, so that no other database ever stands under the name.
  const bool ok = RegistryNameAllowed(DsName) && RegistryValueAllowed(DBName) &&
                  SQLWriteDSNToIni(DsName.c_str(), kFileDriver) &&
                  SQLWritePrivateProfileString(DsName.c_str(), "Description", "Temporary DSN", "odbc.ini") &&
                  SQLWritePrivateProfileString(DsName.c_str(), "Database", DBName.c_str(), "odbc.ini") &&
                  RegisteredDatabase(DsName) == DBName;
  if (!ok) messages.Show("Create Temp DSN Failed", "", Icon::None);
  return ok;
}

Writability cadodb::TestWrite() {
  try {
    soci::session& sql = Cn();
    return sql.get_backend_name() == "sqlite3" ? SqliteWriteTest(sql) : PostgresWriteTest(sql);
  } catch (...) {
    return Writability::ReadOnly;
  }
}

soci::session& cadodb::Cn() {
  if (!sql_) throw values::ComError(kNotOpen, "cadodb", "No database is open");
  return *sql_;
}

bool cadodb::IsIngres() const { return DsName.size() >= 3 && DsName.compare(DsName.size() - 3, 3, "ING") == 0; }

}  // namespace fixer
