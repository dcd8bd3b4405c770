// The database object: one per connection.  Its properties say which
// database to open and how; OpenDatabase, called last, opens it.
//
//   Database db;
//   db.SetDataSource("NOTICES");      // a name of the ODBC registry, or:
//   db.SetDatabasePath("/data/n.db"); db.SelectPath();   // a SQLite file
//   db.SetReadOnly(true);
//   db.OpenDatabase();
//   ...
//   db.Connection().Close();
//
// A path opens an existing SQLite file (an open never creates one, and the
// path is never read as a URI).  A data-source name is looked up in the ODBC
// registry (see DataSource.h) and opens the SQLite file or the PostgreSQL
// database it names.  A read-only database refuses every write, whichever
// object asks.  Failures are the component's errors (Errors.h).
#pragma once

#include <memory>
#include <string>

namespace kovacls {

namespace detail {
class Session;
}

// The open connection of a database object; Close ends it, rolling back a
// transaction that the caller began and did not end.
class Connection {
 public:
  void Close();
  bool IsOpen() const;

 private:
  friend class Database;
  friend class RowDeletion;  // deletes on the connection it is given
  std::shared_ptr<detail::Session> session_;
};

class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  const std::string& DataSource() const { return dataSource_; }
  void SetDataSource(std::string name) { dataSource_ = std::move(name); }
  const std::string& DatabasePath() const { return path_; }
  void SetDatabasePath(std::string path) { path_ = std::move(path); }
  // Path mode: OpenDatabase opens the file of DatabasePath whatever
  // DataSource holds.
  void SelectPath() { pathMode_ = true; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Opens the database; an open database is closed first.
  void OpenDatabase();
  bool IsOpen() const;
  // The connection; fails when the database is not open.
  kovacls::Connection& Connection();
  void Close() { connection_.Close(); }

  // The component's own: the open session, for the transaction and table
  // objects.  Fails (NotOpen) when the database is not open.
  std::shared_ptr<detail::Session> Session(const char* source) const;

 private:
  std::string dataSource_, path_;
  bool pathMode_ = false;
  bool readOnly_ = false;
  kovacls::Connection connection_;
};

}  // namespace kovacls
