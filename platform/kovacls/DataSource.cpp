/*
 * Turns a registered data source name into a DataSourceEntry that says which engine to use and
 * where its database is. LookUpDataSource reads the driver of the name, resolves it to a library,
 * picks the engine from the two and then reads just the entries that engine needs. Conninfo later
 * builds the libpq string from the stored fields, leaving out empty ones.
 */
#include "kovacls/DataSource.h"

#include <odbcinst.h>

#include <vector>

#include "kovacls/Errors.h"
#include "kovacls/Text.h"

namespace kovacls {

namespace {

constexpr std::string_view kSource = "KOVACLS.Database";
constexpr int kValueSize = 4096;

// One value of the registry; empty when the key is not there.
std::string Entry(const std::string& section, const char* key, const char* file) {
  std::vector<char> buf(kValueSize);
  const int n = SQLGetPrivateProfileString(section.c_str(), key, "", buf.data(), kValueSize, file);
  // The installer call cuts a value that does not fit and then reports 4095 characters for this
  // 4096-byte buffer, so that count is refused instead of using a shortened path or host.
  if (n >= kValueSize - 1)
    Raise(Error::UnknownDataSource, kSource, "The entry " + std::string(key) + " of " + section + " is too long");
  return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

// Only the text is lowered, so the part must be given in lower case.
bool Contains(std::string_view text, std::string_view part) {
  return AsciiLower(text).find(part) != std::string::npos;
}

// Which engine a driver serves, from its name and its library.  The SQLite
// ODBC package also has a driver for SQLite 2 files ("SQLite",
// libsqliteodbc.so), which is not ours.
bool IsSqlite3(std::string_view driver, std::string_view library) {
  // The driver's name decides only when no library was found; a known library has the last word,
  // so a driver named "SQLite3" with libsqliteodbc.so is not accepted.
  return Contains(library, "sqlite3") || (library.empty() && Contains(driver, "sqlite3"));
}
bool IsPostgres(std::string_view driver, std::string_view library) {
  return Contains(library, "psqlodbc") || Contains(driver, "postgres");
}

// An empty value is left out altogether, so libpq falls back to its own default for that key.
// Server "db1" and database "n" give host='db1' dbname='n'.
void AppendValue(std::string& out, std::string_view key, const std::string& value) {
  if (value.empty()) return;
  if (!out.empty()) out += ' ';
  out += key;
  out += '=';
  out += ConninfoValue(value);
}

}  // namespace

std::string ConninfoValue(std::string_view value) {
  std::string q = "'";
  for (char ch : value) {
    // Both characters are special inside a quoted conninfo value; unescaped, a quote would end the
    // value early and the rest would be read as further keys.
    if (ch == '\'' || ch == '\\') q += '\\';
    q += ch;
  }
  return q + "'";
}

std::string DataSourceEntry::Conninfo() const {
  std::string c;
  AppendValue(c, "host", server);
  AppendValue(c, "port", port);
  AppendValue(c, "dbname", database);
  AppendValue(c, "user", user);
  return c;
}

DataSourceEntry LookUpDataSource(const std::string& name) {
  // The name becomes a section header of the ini file, so brackets or a line break in it could not
  // match one section reliably.
  if (name.empty() || name.find_first_of("[]\n") != std::string::npos)
    Raise(Error::UnknownDataSource, kSource, "The data source name \"" + name + "\" is not valid");
  const std::string driver = Entry(name, "Driver", "odbc.ini");
  if (driver.empty())
    Raise(Error::UnknownDataSource, kSource, "The data source " + name + " is not registered");
  // The DSN names a driver of odbcinst.ini, or a driver library directly.
  const std::string library =
      driver.find('/') != std::string::npos ? driver : Entry(driver, "Driver", "odbcinst.ini");

  DataSourceEntry e;
  // From here on a missing Database entry is an error for either engine, while server, port and
  // user may stay empty.
  if (IsSqlite3(driver, library)) {
    e.engine = schema::Engine::SQLite;
    e.database = Entry(name, "Database", "odbc.ini");
    if (e.database.empty())
      Raise(Error::UnknownDataSource, kSource, "The data source " + name + " names no database file");
  } else if (IsPostgres(driver, library)) {
    e.engine = schema::Engine::PostgreSQL;
    e.server = Entry(name, "Servername", "odbc.ini");
    e.port = Entry(name, "Port", "odbc.ini");
    e.database = Entry(name, "Database", "odbc.ini");
    e.user = Entry(name, "Username", "odbc.ini");
    if (e.database.empty())
      Raise(Error::UnknownDataSource, kSource, "The data source " + name + " names no database");
  } else {
    Raise(Error::UnsupportedDriver, kSource,
          "The data source " + name + " uses the driver " + driver + ", which is neither SQLite3 nor PostgreSQL");
  }
  return e;
}

}  // namespace kovacls
