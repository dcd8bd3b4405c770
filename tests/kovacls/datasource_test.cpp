// Opening databases: by path and by a data-source name of the ODBC registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NoticeDb.h"
#include "facts/tables.h"
#include "kovacls/DataSource.h"
#include "kovacls/Errors.h"
#include "kovacls/TableObject.h"
#include "kovacls/Transaction.h"

namespace {

using kovacls::Error;
using kovatest::NoticeDb;
using kovatest::RegisterDataSource;

// Checks that a Database opens through a registered data-source name or a plain path, and which
// error each bad input gives. Tests that use a name first write an entry to the fixture's ini
// file, then either look it up directly or let OpenDatabase do so. Expected failures go through
// ExpectError, which passes only if the body throws a ComError with the given code; an exception
// of another type leaves it and fails the test.
void ExpectError(Error expected, const std::function<void()>& body) {
  try {
    body();
    ADD_FAILURE() << "no error was raised";
  } catch (const values::ComError& e) {
    EXPECT_EQ(static_cast<std::uint32_t>(e.Error()), static_cast<std::uint32_t>(expected)) << e.Description();
  }
}

class OpenDatabase : public ::testing::Test {
 protected:
  kovatest::TempDir dir_;
  // Built from dir_, so dir_ must stay declared above it: members are initialised in declaration
  // order.
  std::string ini_ = dir_.Path() + "/odbc.ini";
};

TEST_F(OpenDatabase, ASqlite3DataSourceOpensTheFileItNames) {
  NoticeDb notices(schema::Engine::SQLite);
  const std::string file = dir_.Path() + "/with space.db";
  std::filesystem::copy_file(notices.File(), file);
  RegisterDataSource(ini_, "SPACEDSN", "SQLite3", {{"Database", file}, {"Password", "secret"}});
  auto db = std::make_shared<kovacls::Database>();
  db->SetDataSource("SPACEDSN");
  db->OpenDatabase();
  // The table object below is handed no database itself, so the shared Transaction instance gets
  // it first.
  auto t = kovacls::Transaction::Instance();
  t->SetDatabase(db);
  kovacls::TableObject notice(schema::kNotice);
  notice.AddNew({values::Variant::I4(1)});
  notice.Update();
}

TEST_F(OpenDatabase, ADriverMayBeNamedByItsLibrary) {
  RegisterDataSource(ini_, "BYLIB", "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", {{"Database", "/x.db"}});
  EXPECT_EQ(kovacls::LookUpDataSource("BYLIB").engine, schema::Engine::SQLite);
}

TEST_F(OpenDatabase, APostgresDataSourceNamesServerPortDatabaseAndUserButNoPassword) {
  RegisterDataSource(ini_, "PGDSN", "PostgreSQL Unicode",
                     {{"Servername", "/run/pg sock"}, {"Port", "5433"}, {"Database", "it's"},
                      {"Username", "qm\\user"}, {"Password", "secret"}});
  const kovacls::DataSourceEntry e = kovacls::LookUpDataSource("PGDSN");
  EXPECT_EQ(e.engine, schema::Engine::PostgreSQL);
  // Each value stands in single quotes, with a backslash before an inner quote or backslash: it's
  // becomes 'it\'s'. Comparing the whole string also proves that the registered password is left
  // out.
  EXPECT_EQ(e.Conninfo(), "host='/run/pg sock' port='5433' dbname='it\\'s' user='qm\\\\user'");
}

TEST_F(OpenDatabase, RefusesAnUnknownNameAndAForeignDriver) {
  RegisterDataSource(ini_, "OLDSQLITE", "SQLite", {{"Database", "/x.db"}});
  RegisterDataSource(ini_, "NODB", "SQLite3", {});
  ExpectError(Error::UnknownDataSource, [] { kovacls::LookUpDataSource("NOSUCHDSN"); });
  ExpectError(Error::UnsupportedDriver, [] { kovacls::LookUpDataSource("OLDSQLITE"); });
  // A supported driver without a Database entry gives the same error as an unregistered name.
  ExpectError(Error::UnknownDataSource, [] { kovacls::LookUpDataSource("NODB"); });
  kovacls::Database db;
  // Setting an unknown name must not throw; the error comes only at the open.
  db.SetDataSource("NOSUCHDSN");
  ExpectError(Error::UnknownDataSource, [&] { db.OpenDatabase(); });
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(OpenDatabase, APathNeverCreatesAFileAndIsNeverAUri) {
  // As a URI, the second path would let SQLite create missing.db; it must be taken as a literal
  // file name.
  for (const std::string& path : {dir_.Path() + "/missing.db", std::string("file:missing.db?mode=rwc")}) {
    kovacls::Database db;
    db.SetDatabasePath(path);
    db.SelectPath();
    ExpectError(Error::BadPath, [&] { db.OpenDatabase(); });
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
  std::filesystem::path cwd = std::filesystem::current_path();
  EXPECT_FALSE(std::filesystem::exists(cwd / "file:missing.db?mode=rwc"));
}

TEST_F(OpenDatabase, AFileThatIsNoDatabaseFailsAtTheOpen) {
  const std::string path = dir_.Path() + "/junk.db";
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // the open.
  std::ofstream(path) << "this is not a database, only some text that fills the first page.............";
  kovacls::Database db;
  db.SetDatabasePath(path);
  db.SelectPath();
  // SQLite itself may accept such a file until the first read, so the error has to be forced
  // within OpenDatabase.
  ExpectError(Error::Database, [&] { db.OpenDatabase(); });
}

TEST_F(OpenDatabase, AMissingPathAndNameIsAClearError) {
  kovacls::Database db;
  ExpectError(Error::BadPath, [&] { db.OpenDatabase(); });
  ExpectError(Error::NotOpen, [&] { db.Connection(); });
}

}  // namespace
