#include "fixer/core/cadodb.h"

#include <odbcinst.h>

#include "fixer/core/Messages.h"
#include "kovacls/DataSource.h"
#include "kovacls/Engine.h"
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

}  // namespace

bool RegistryNameAllowed(std::string_view name) {
  return !name.empty() && !HasControl(name) && name.find_first_of("[]=;") == std::string_view::npos &&
         name.front() != ' ' && name.back() != ' ';
}

bool RegistryValueAllowed(std::string_view value) {
  return !value.empty() && !HasControl(value) && value.find_first_of("[];") == std::string_view::npos &&
         value.front() != ' ' && value.back() != ' ';
}

cadodb::~cadodb() = default;

void cadodb::OpenADOConnection() {
  if (DBName.empty()) throw values::ComError(kMissingName, "cadodb:OpenADOConnection", "Missing database name");
  sql_.reset();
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
  // A name or a path that could end an entry or open another one in the
  // registry is refused, not written.
  const bool ok = RegistryNameAllowed(DsName) && RegistryValueAllowed(DBName) &&
                  SQLWriteDSNToIni(DsName.c_str(), kFileDriver) &&
                  SQLWritePrivateProfileString(DsName.c_str(), "Description", "Temporary DSN", "odbc.ini") &&
                  SQLWritePrivateProfileString(DsName.c_str(), "Database", DBName.c_str(), "odbc.ini");
  if (!ok) messages.Show("Create Temp DSN Failed", "", Icon::None);
  return ok;
}

soci::session& cadodb::Cn() {
  if (!sql_) throw values::ComError(kNotOpen, "cadodb", "No database is open");
  return *sql_;
}

bool cadodb::IsIngres() const { return DsName.size() >= 3 && DsName.compare(DsName.size() - 3, 3, "ING") == 0; }

}  // namespace fixer
