// Data-source names, looked up in unixODBC's registry (odbc.ini, with the
// drivers of odbcinst.ini) through the ODBC installer API.  The registry only
// says where a database is; the connection itself goes through SOCI's own
// SQLite or PostgreSQL backend.
//
// A data source whose driver is SQLite3 names its database file (Database);
// one whose driver is PostgreSQL names its server (Servername, a host or a
// socket folder), Port, Database and Username.  A password is libpq's own
// business (~/.pgpass): a Password entry in the registry is never read.
#pragma once

#include <string>
#include <string_view>

#include "ddl/Ddl.h"

namespace kovacls {

struct DataSourceEntry {
  schema::Engine engine = schema::Engine::SQLite;
  std::string database;  // SQLite: the file; PostgreSQL: the database name
  std::string server, port, user;

  // The libpq connection string of a PostgreSQL entry, every value quoted.
  std::string Conninfo() const;
};

// A value of a libpq connection string, quoted: 'it\'s'.
std::string ConninfoValue(std::string_view value);

// Throws the component's UnknownDataSource when no such name is registered,
// UnsupportedDriver when its driver is neither SQLite3 nor PostgreSQL.
DataSourceEntry LookUpDataSource(const std::string& name);

}  // namespace kovacls
