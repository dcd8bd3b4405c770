// kova-mkdb: creates an empty notice database, every table of the schema in
// it and nothing else.
//
//   kova-mkdb FILE             a SQLite database in the new file FILE
//   kova-mkdb --pg CONNINFO    a PostgreSQL database; CONNINFO is a libpq
//                              connection string that names the database
//                              (dbname=...); the database is created when
//                              it does not exist yet
//
// An existing file, or a database that already holds any table of the
// schema, is refused and left as it is.  Exit status: 0 done, 1 failed (the
// reason on standard error), 2 wrong arguments.
#include <libpq-fe.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "ddl/Ddl.h"
#include "kovacls/DataSource.h"
#include "kovacls/Engine.h"

namespace {

constexpr const char* kUsage =
    "usage: kova-mkdb FILE\n"
    "       kova-mkdb --pg CONNINFO\n"
    "Creates an empty notice database: a SQLite file FILE (which must not exist),\n"
    "or the PostgreSQL database that the libpq connection string CONNINFO names\n"
    "with dbname= (created when it does not exist; it must hold none of the tables).\n";

std::string Message(const std::exception& e) {
  if (const auto* s = dynamic_cast<const soci::soci_error*>(&e)) return s->get_error_message();
  return e.what();
}

int MakeSqlite(const std::string& path) {
  try {
    auto sql = kovacls::detail::ConnectSqlite(path, false, true);
    try {
      schema::CreateSchema(*sql, schema::Engine::SQLite);
    } catch (...) {
      sql.reset();
      std::error_code ec;
      std::filesystem::remove(path, ec);
      throw;
    }
  } catch (const std::exception& e) {
    std::cerr << "kova-mkdb: " << path << ": " << Message(e) << "\n";
    return 1;
  }
  return 0;
}

// The connection string with another database name, every value quoted.
std::string WithDatabase(PQconninfoOption* options, const std::string& dbname) {
  std::string out;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    const bool isDb = std::string(o->keyword) == "dbname";
    if (!isDb && (!o->val || !*o->val)) continue;
    const std::string value = isDb ? dbname : o->val;
    if (!out.empty()) out += ' ';
    out += o->keyword;
    out += '=';
    out += kovacls::ConninfoValue(value);
  }
  return out;
}

int MakePostgres(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (!options) {
    std::cerr << "kova-mkdb: the connection string is not valid: " << (error ? error : "") << "\n";
    PQfreemem(error);
    return 2;
  }
  std::string dbname;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::string(o->keyword) == "dbname" && o->val) dbname = o->val;
  if (dbname.empty()) {
    PQconninfoFree(options);
    std::cerr << "kova-mkdb: the connection string names no database (dbname=...)\n";
    return 2;
  }
  const std::string target = WithDatabase(options, dbname);
  const std::string maintenance = WithDatabase(options, "postgres");
  PQconninfoFree(options);

  try {
    {
      auto admin = kovacls::detail::ConnectPostgres(maintenance, false);
      long long n = 0;
      *admin << "SELECT COUNT(*) FROM pg_database WHERE datname = :n", soci::use(dbname), soci::into(n);
      if (n == 0)
        *admin << "CREATE DATABASE " + schema::Quote(dbname) +
                      " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'";
    }
    auto sql = kovacls::detail::ConnectPostgres(target, false);
    const std::vector<std::string> existing = schema::ExistingTables(*sql, schema::Engine::PostgreSQL);
    if (!existing.empty()) {
      std::cerr << "kova-mkdb: the database " << dbname << " already holds the table " << existing.front()
                << "; nothing was changed\n";
      return 1;
    }
    schema::CreateSchema(*sql, schema::Engine::PostgreSQL);
  } catch (const std::exception& e) {
    std::cerr << "kova-mkdb: " << dbname << ": " << Message(e) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) != "--pg" && argv[1][0] != '-') return MakeSqlite(argv[1]);
  if (argc == 3 && std::string(argv[1]) == "--pg") return MakePostgres(argv[2]);
  std::cerr << kUsage;
  return 2;
}
