/*
 * Gives each test an empty database with the notice schema, on a temporary SQLite file or a newly
 * created PostgreSQL database. Building one creates the schema, registers an ODBC data source for
 * it and keeps a raw connection beside the component's. Open then hands out component connections
 * by file path for SQLite and by data source for PostgreSQL. ODBCINI belongs to the whole process,
 * so it is set again before each opening by data source.
 */
#include "NoticeDb.h"

#include <libpq-fe.h>
#include <odbcinst.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "kovacls/Engine.h"

namespace kovatest {

namespace {

// Picks one keyword out of the conninfo string. PQconninfoParse reports just what the string
// itself states, so a host given through PGHOST, for example, comes back empty here.
std::string PgSetting(const char* key) {
  const char* conninfo = std::getenv("QM_TEST_PG");
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(conninfo ? conninfo : "", &err);
  if (!opts) {
    PQfreemem(err);
    return {};
  }
  std::string value;
  for (PQconninfoOption* o = opts; o->keyword; ++o)
    if (std::string(o->keyword) == key && o->val) value = o->val;
  PQconninfoFree(opts);
  return value;
}

std::string PgConninfo(const std::string& dbname) {
  // Needs QM_TEST_PG to be set, which Available checks, and in keyword=value form, as the text is
  // simply extended. libpq takes the last of repeated keywords, so this dbname overrides one
  // already in the string.
  std::string c = std::getenv("QM_TEST_PG");
  return c + " dbname='" + dbname + "'";
}

}  // namespace

std::string EngineName(schema::Engine engine) {
  return engine == schema::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so the template must be a writable string;
  // afterwards it holds the real path.
  std::string tmpl = (std::filesystem::temp_directory_path() / "kovacls.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void RegisterDataSource(const std::string& odbcIni, const std::string& name, const std::string& driver,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
  setenv("ODBCINI", odbcIni.c_str(), 1);
  if (!SQLWriteDSNToIni(name.c_str(), driver.c_str())) throw std::runtime_error("SQLWriteDSNToIni failed");
  for (const auto& [key, value] : entries)
    if (!SQLWritePrivateProfileString(name.c_str(), key.c_str(), value.c_str(), "odbc.ini"))
      throw std::runtime_error("SQLWritePrivateProfileString failed");
}

bool NoticeDb::Available(schema::Engine engine) {
  return engine == schema::Engine::SQLite || std::getenv("QM_TEST_PG") != nullptr;
}

NoticeDb::NoticeDb(schema::Engine engine) : engine_(engine) {
  odbcIni_ = dir_.Path() + "/odbc.ini";
  dsn_ = "KOVATEST";
  if (engine == schema::Engine::SQLite) {
    file_ = dir_.Path() + "/notices.db";
    {
      // The inner block closes this connection before the test's own one is opened on the same
      // file.
      auto sql = kovacls::detail::ConnectSqlite(file_, false, true);
      schema::CreateSchema(*sql, engine);
    }
    RegisterDataSource(odbcIni_, dsn_, "SQLite3", {{"Database", file_}});
    raw_ = kovacls::detail::ConnectSqlite(file_, false, false);
    return;
  }
  static std::atomic<int> counter{0};
  // The process id keeps test processes running side by side apart, the counter the databases
  // within one process: process 4711 creates kova_t_4711_0, then kova_t_4711_1.
  pgName_ = "kova_t_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  {
    // A database has to be created from a connection to another one. PostgreSQL accepts an
    // encoding or collation that differs from the template's with template0, so the result does
    // not depend on the server's defaults.
    auto admin = kovacls::detail::ConnectPostgres(PgConninfo("postgres"), false);
    *admin << "CREATE DATABASE " + schema::Quote(pgName_) +
                  " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'";
  }
  raw_ = kovacls::detail::ConnectPostgres(PgConninfo(pgName_), false);
  schema::CreateSchema(*raw_, engine);
  RegisterDataSource(odbcIni_, dsn_, "PostgreSQL Unicode",
                     {{"Servername", PgSetting("host")},
                      {"Port", PgSetting("port")},
                      {"Database", pgName_},
                      {"Username", PgSetting("user")}});
}

NoticeDb::~NoticeDb() {
  // Closes the test's own connection before the drop; FORCE ends sessions that are still
  // connected.
  raw_.reset();
  if (pgName_.empty()) return;
  try {
    auto admin = kovacls::detail::ConnectPostgres(PgConninfo("postgres"), false);
    *admin << "DROP DATABASE IF EXISTS " + schema::Quote(pgName_) + " WITH (FORCE)";
  } catch (...) {
    // A database left behind dies with the throwaway cluster.
  }
}

std::shared_ptr<kovacls::Database> NoticeDb::Open(bool readOnly) const {
  auto db = std::make_shared<kovacls::Database>();
  if (engine_ == schema::Engine::SQLite) {
    db->SetDatabasePath(file_);
    db->SelectPath();
  } else {
    // Another NoticeDb may have pointed ODBCINI at its own file since this one was built.
    setenv("ODBCINI", odbcIni_.c_str(), 1);
    db->SetDataSource(dsn_);
  }
  db->SetReadOnly(readOnly);
  db->OpenDatabase();
  return db;
}

soci::session& NoticeDb::Raw() { return *raw_; }

std::vector<std::string> RowsAsText(soci::session& sql, const std::string& query, RealText reals) {
  std::vector<std::string> out;
  soci::rowset<soci::row> rows = sql.prepare << query;
  for (const soci::row& r : rows) {
    std::string line;
    for (std::size_t i = 0; i < r.size(); ++i) {
      if (i) line += ' ';
      // SOCI throws when a NULL is fetched into a plain type, so the indicator is checked before
      // the value is read.
      if (r.get_indicator(i) == soci::i_null) {
        line += "-";
        continue;
      }
      char buf[64];
      switch (r.get_properties(i).get_data_type()) {
        case soci::dt_string: line += r.get<std::string>(i); break;
        case soci::dt_integer: line += std::to_string(r.get<int>(i)); break;
        case soci::dt_long_long: line += std::to_string(r.get<long long>(i)); break;
        case soci::dt_date: {
          const std::tm t = r.get<std::tm>(i);
          // std::tm counts years from 1900 and months from 0: tm_year 101 and tm_mon 1 give
          // "2001-02".
          std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
          line += buf;
          break;
        }
        default:
          if (reals == RealText::WholePart) {
            // The cast cuts towards zero, so 30.5 is written as "30".
            line += std::to_string(static_cast<long long>(r.get<double>(i)));
          } else {
            std::snprintf(buf, sizeof buf, "%g", r.get<double>(i));
            line += buf;
          }
          break;
      }
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace kovatest
