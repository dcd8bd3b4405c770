/*
 * Opens and closes the one session that a Database object and its Connection share. OpenDatabase
 * closes the old session, then chooses between a plain path and a registry lookup, and both ways
 * end in a detail::Session that owns its SOCI connection and engine. Other objects get that
 * session through Session(), which hands out a shared pointer and refuses when nothing is open.
 */
#include "kovacls/Database.h"

#include "kovacls/DataSource.h"
#include "kovacls/Engine.h"
#include "kovacls/Errors.h"
#include "kovacls/Session.h"

namespace kovacls {

namespace {
constexpr std::string_view kSource = "KOVACLS.Database";

std::shared_ptr<detail::Session> OpenSqlite(const std::string& path, bool readOnly, const std::string& what) {
  std::unique_ptr<soci::session> sql;
  try {
    // The last argument forbids creating the file, so a mistyped path fails instead of yielding an
    // empty database.
    sql = detail::ConnectSqlite(path, readOnly, false);
  } catch (const values::ComError&) {
    // Already a component error with its own value, so it goes on unchanged.
    throw;
  } catch (const std::exception& e) {
    detail::RaiseDatabase(kSource, "Opening " + what + " failed", e);
  }
  return std::make_shared<detail::Session>(detail::MakeSqliteEngine(), std::move(sql), readOnly);
}

std::shared_ptr<detail::Session> OpenPostgres(const DataSourceEntry& e, bool readOnly, const std::string& what) {
  std::unique_ptr<soci::session> sql;
  try {
    sql = detail::ConnectPostgres(e.Conninfo(), readOnly);
  } catch (const std::exception& ex) {
    std::string text = ex.what();
    // For a SOCI error, what() may add context to the message; get_error_message gives the bare
    // text.
    if (const auto* s = dynamic_cast<const soci::soci_error*>(&ex)) text = s->get_error_message();
    Raise(Error::ConnectFailed, kSource, "Connecting to " + what + " failed: " + text);
  }
  return std::make_shared<detail::Session>(detail::MakePostgresEngine(), std::move(sql), readOnly);
}

}  // namespace

void Connection::Close() {
  if (!session_) return;
  // The pointer is moved out first, so this object counts as closed even when the session's Close
  // throws.
  std::shared_ptr<detail::Session> s = std::move(session_);
  s->Close();
}

bool Connection::IsOpen() const { return session_ && session_->IsOpen(); }

Database::~Database() {
  try {
    Close();
  } catch (...) {
    // Close has rolled back what it could; a destructor has nobody to tell.
  }
}

void Database::OpenDatabase() {
  // Closing comes before any check, so a failed open leaves the database closed and never on its
  // former session.
  Close();
  // Without a data source name the path is used even if SelectPath was not called.
  if (pathMode_ || dataSource_.empty()) {
    if (path_.empty()) Raise(Error::BadPath, kSource, "Neither a data source nor a database path was given");
    connection_.session_ = OpenSqlite(path_, readOnly_, "the database " + path_);
    return;
  }
  const DataSourceEntry e = LookUpDataSource(dataSource_);
  const std::string what = "the data source " + dataSource_;
  connection_.session_ = e.engine == schema::Engine::SQLite ? OpenSqlite(e.database, readOnly_, what)
                                                            : OpenPostgres(e, readOnly_, what);
}

bool Database::IsOpen() const { return connection_.IsOpen(); }

kovacls::Connection& Database::Connection() {
  if (!IsOpen()) Raise(Error::NotOpen, kSource, "The database is not open");
  return connection_;
}

// The caller shares ownership: its pointer stays valid after the connection is closed, though the
// session is then no longer open.
std::shared_ptr<detail::Session> Database::Session(const char* source) const {
  if (!IsOpen()) Raise(Error::NotOpen, source, "The database is not open");
  return connection_.session_;
}

}  // namespace kovacls
