// A fresh, empty notice database for one test, on SQLite or PostgreSQL.
//
// SQLite: a file in a folder of the test's own.  PostgreSQL: a database of the
// test's own on the server that QM_TEST_PG names (scripts/pg starts one),
// reached through a data source that the test registers in an ODBCINI file
// of its own, as a deployment would reach it.  A test that asks for
// PostgreSQL is skipped when QM_TEST_PG is not set.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <soci/soci.h>

#include "ddl/Ddl.h"
#include "kovacls/Database.h"

namespace kovatest {

std::string EngineName(schema::Engine engine);

// A folder that is removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Points ODBCINI at a file in `dir` and registers a data source there.
void RegisterDataSource(const std::string& odbcIni, const std::string& name, const std::string& driver,
                        const std::vector<std::pair<std::string, std::string>>& entries);

// How RowsAsText writes a floating-point value: its whole part, or its
// shortest form ("%g", decimals kept).
enum class RealText { WholePart, Shortest };

// The rows of a query, one text per row: the columns separated by blanks, a
// NULL as "-", a date as YYYY-MM-DD, a floating-point value as `reals` says.
std::vector<std::string> RowsAsText(soci::session& sql, const std::string& query,
                                    RealText reals = RealText::WholePart);

class NoticeDb {
 public:
  // Skips (GTEST_SKIP in the caller's SetUp) when `Available` is false.
  static bool Available(schema::Engine engine);

  explicit NoticeDb(schema::Engine engine);
  ~NoticeDb();

  schema::Engine Engine() const { return engine_; }
  // The data-source name registered for this database (both engines).
  const std::string& DataSource() const { return dsn_; }
  // The SQLite file (SQLite only).
  const std::string& File() const { return file_; }
  const std::string& OdbcIni() const { return odbcIni_; }
  const TempDir& Dir() const { return dir_; }

  // A new database object on this database, opened (read-only if asked).
  std::shared_ptr<kovacls::Database> Open(bool readOnly = false) const;
  // A connection of the test's own beside the component, for raw SQL.
  soci::session& Raw();

 private:
  schema::Engine engine_;
  TempDir dir_;
  std::string odbcIni_, dsn_, file_, pgName_;
  std::unique_ptr<soci::session> raw_;
};

}  // namespace kovatest

namespace schema {
// Names the engine in test lists.
inline void PrintTo(Engine engine, std::ostream* out) { *out << kovatest::EngineName(engine); }
}  // namespace schema
