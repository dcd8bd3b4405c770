// The tool's connections: a notice file, a data source of the registry, and
// the temporary data sources registered for a file.
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/cadodb.h"
#include "kovacls/DataSource.h"

namespace {

using fixertest::FixerDb;
using fixertest::Plain;
using fixertest::RecordedMessages;

// Opens connections by file name or by a data source name looked up in the registry, and registers
// files as data sources, then checks the object's state, the database rows or the registry entry
// that results. A test fills the public name fields of a cadodb first, because the open and
// register calls take their input from the object. One suite runs on both engines against the
// fixture's database; another points ODBCINI at a file in its own temporary folder and reads
// registrations back from there.
TEST(Connection, AMissingFileNameIsTheMissingNameError) {
  fixer::cadodb c;
  try {
    c.OpenADOConnection();
    FAIL() << "opened without a name";
  } catch (const values::ComError& e) {
    // The cast puts the number in the same unsigned form as the literal: 0x80040201 has its top
    // bit set and would be negative in a signed 32-bit integer.
    EXPECT_EQ(static_cast<std::uint32_t>(e.Error()), 0x80040201u);
    EXPECT_EQ(e.Source(), "cadodb:OpenADOConnection");
    EXPECT_EQ(e.Description(), "Missing database name");
  }
  EXPECT_FALSE(c.IsOpen());
  EXPECT_THROW(c.Cn(), values::ComError);
}

TEST(Connection, AFileThatIsNotThereIsAnErrorAndIsNotCreated) {
  kovatest::TempDir dir;
  fixer::cadodb c;
  c.DBName = dir.Path() + "/none.db";
  EXPECT_ANY_THROW(c.OpenADOConnection());
  // SQLite creates a missing file when it opens one with its default flags, so the throw alone
  // would not show that no empty database was left at the path.
  EXPECT_FALSE(std::filesystem::exists(c.DBName));
  EXPECT_FALSE(c.IsOpen());
}

TEST(Connection, TheServerDialectIsANameEndingInING) {
  struct Case {
    const char* name;
    bool ingres;
  } cases[] = {{"QXRD-ING", true}, {"ING", true}, {"XING", true}, {"QXRD-Ing", false}, {"NG", false}, {"", false},
               {"ING-X", false}};
  // The test is on the last three characters and minds case: "QXRD-Ing" and "ING-X" are no match.
  // "NG" and the empty name are shorter than three and must give false.
  for (const Case& c : cases) {
    fixer::cadodb db;
    db.DsName = c.name;
    EXPECT_EQ(db.IsIngres(), c.ingres) << c.name;
  }
}

class DataSourceConnection : public FixerDb {};

TEST_P(DataSourceConnection, OpensTheDatabaseThatTheRegistryNames) {
  // The row goes in through the fixture and is counted through the connection under test, so a
  // count of 1 shows that both reach the same database.
  Exec("INSERT INTO notice (ntc_id, ntc_type) VALUES (101, 'G')");
  fixer::cadodb c;
  c.DsName = db_->DataSource();
  c.username = "SOMEONE";  // the registry's login wins where it has one
  c.OpenIngresAdoConnection();
  int n = 0;
  c.Cn() << "SELECT COUNT(*) FROM notice", soci::into(n);
  EXPECT_EQ(n, 1);
}

TEST_P(DataSourceConnection, AnUnknownDataSourceIsAnError) {
  fixer::cadodb c;
  c.DsName = "NOSUCH";
  EXPECT_THROW(c.OpenIngresAdoConnection(), values::ComError);
  EXPECT_FALSE(c.IsOpen());
}

TEST_P(DataSourceConnection, AWriteThatIsUndoneFindsTheDatabaseWritableReadOnlyOrLocked) {
  const bool sqlite = GetParam() == schema::Engine::SQLite;
  Exec("INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (7, 0)");
  // Each call opens a new session, so that the state set on one connection can be told from the
  // state of the database.
  const auto open = [this] {
    fixer::cadodb c;
    c.DsName = db_->DataSource();
    c.OpenIngresAdoConnection();
    return c;
  };
  fixer::cadodb c = open();
  EXPECT_EQ(c.TestWrite(), fixer::Writability::Writable);
  // Another writer in the middle of its transaction, on the version row.
  Exec(sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
  // On PostgreSQL it is this update that locks the row, since BEGIN locks nothing; on SQLite BEGIN
  // IMMEDIATE has already taken the write lock.
  Exec("UPDATE mvt_ooak SET version_no_sub = 1");
  // The probe has to give up by itself: the lock is released only by the ROLLBACK further down on
  // this same thread, so waiting for it would never end.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(c.TestWrite(), fixer::Writability::Locked);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  Exec("ROLLBACK");
  // A session the engine keeps from writing.
  c.Cn() << (sqlite ? "PRAGMA query_only = 1" : "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
  EXPECT_EQ(c.TestWrite(), fixer::Writability::ReadOnly);
  // The read-only setting belongs to the session of c, so a new session can still write.
  EXPECT_EQ(open().TestWrite(), fixer::Writability::Writable);
  EXPECT_EQ(fixer::cadodb().TestWrite(), fixer::Writability::ReadOnly);  // no session
  // Neither the probes nor the rolled-back update may leave a trace in the version row.
  EXPECT_EQ(Rows("SELECT version_no, version_no_sub FROM mvt_ooak"), std::vector<std::string>{"7 0"});
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceConnection,
                         ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

class TempDataSource : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = dir_.Path() + "/odbc.ini";
    // The last argument replaces a value left by an earlier test, whose temporary folder is gone.
    // The file itself is not made here, so its absence later shows that nothing was registered.
    setenv("ODBCINI", ini_.c_str(), 1);
  }
  kovatest::TempDir dir_;
  std::string ini_;
  RecordedMessages msgs_;
};

TEST_F(TempDataSource, WithoutANameRegistersSPACEDSNForTheFile) {
  fixer::cadodb c;
  c.DBName = dir_.Path() + "/capture.db";
  EXPECT_TRUE(c.AddTempODBCDsn(msgs_));
  EXPECT_EQ(c.DsName, "SPACEDSN");
  EXPECT_TRUE(msgs_.shown.empty());
  const kovacls::DataSourceEntry e = kovacls::LookUpDataSource("SPACEDSN");
  EXPECT_EQ(e.engine, schema::Engine::SQLite);
  EXPECT_EQ(e.database, c.DBName);
}

TEST_F(TempDataSource, WithoutAFileNameRegistersNothing) {
  fixer::cadodb c;
  c.DsName = "CMPVERIF";
  EXPECT_FALSE(c.AddTempODBCDsn(msgs_));
  EXPECT_EQ(msgs_.shown, std::vector<std::string>{Plain("Unable to create temp DSN:  Database name is missing.")});
  EXPECT_FALSE(std::filesystem::exists(ini_));
}

TEST_F(TempDataSource, APathIsRegisteredWholeWhateverItHoldsButAControlCharacter) {
  // Brackets, semicolon, equals sign and hash have a meaning in an ini file, yet must come back
  // unchanged. All four paths use one name, so each registration also has to replace the one
  // before.
  for (const std::string& file : {dir_.Path() + "/[capture].db", dir_.Path() + "/a;b.db",
                                 dir_.Path() + "/x]y[z;w=v.db", dir_.Path() + "/a b #1.db"}) {
    RecordedMessages msgs;
    fixer::cadodb c;
    c.DsName = "CMPQXRDB";
    c.DBName = file;
    EXPECT_TRUE(c.AddTempODBCDsn(msgs)) << file;
    EXPECT_TRUE(msgs.shown.empty()) << file;
    EXPECT_EQ(kovacls::LookUpDataSource("CMPQXRDB").database, file);
  }
}

TEST_F(TempDataSource, ANameOrPathThatCouldBreakTheRegistryIsRefused) {
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"CMPVERIF", "/data/a\nDriver=evil"}, {"CMPVERIF", "/data/a\tb.db"}, {"CMP]X", "/data/a.db"},
      {"CMP=X", "/data/a.db"},              {"CMP\tX", "/data/a.db"},
  };
  // A line feed would end the value and start a new entry, and the bracket in "CMP]X" would close
  // the section header after CMP. The equals sign is refused in a name only; a path may hold it.
  for (const Case& c : cases) {
    RecordedMessages msgs;
    fixer::cadodb db;
    db.DsName = c.name;
    db.DBName = c.file;
    EXPECT_FALSE(db.AddTempODBCDsn(msgs)) << c.name << " " << c.file;
    EXPECT_EQ(msgs.shown, std::vector<std::string>{Plain("Create Temp DSN Failed")});
  }
  // Not even an empty registry file appears: the refusal comes before anything is written.
  EXPECT_FALSE(std::filesystem::exists(ini_));
}

}  // namespace
