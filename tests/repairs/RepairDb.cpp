/*
 * Prepares a notice database on one engine, opens the repair tool's state on it and checks what
 * one repair box leaves behind. The constructor connects the tool; Run and MakeReference then
 * supply the rows, and RunCase sets the filter, runs the box and compares. Fixtures and checks go
 * over the test's own connection while the box works on the tool's, so only changes the tool has
 * committed are seen.
 */
#include "RepairDb.h"


#include "ddl/Ddl.h"
#include "fixer/core/repairs/Catalogue.h"
#include "kovacls/Engine.h"

namespace repairtest {

RepairDb::RepairDb(schema::Engine engine) : db_(engine), state_(messages_) {
  if (engine == schema::Engine::SQLite) {
    state_.MainConnection.DBName = db_.File();
    state_.MainConnection.OpenADOConnection();
  } else {
    // Has to come before the connection is opened, because the ODBC driver manager finds the data
    // source through this variable.
    setenv("ODBCINI", db_.OdbcIni().c_str(), 1);
    state_.MainConnection.DsName = db_.DataSource();
    state_.MainConnection.OpenIngresAdoConnection();
  }
  state_.DatabaseName = engine == schema::Engine::SQLite ? db_.File() : db_.DataSource();
}

void RepairDb::Run(const std::vector<std::string>& statements) {
  for (const std::string& s : statements) Raw() << s;
}

void RepairDb::Run(const std::vector<Setup>& statements) {
  for (const Setup& s : statements) {
    if (s.only == Setup::SQLiteOnly && Engine() != schema::Engine::SQLite) continue;
    if (s.only == Setup::PostgreSQLOnly && Engine() != schema::Engine::PostgreSQL) continue;
    Raw() << s.sql;
  }
}

void RepairDb::MakeReference(const std::vector<std::string>& statements) {
  const std::string path = db_.Dir().Path() + "/astrobase.MDB";
  {
    // The inner block ends this handle before the tool opens the same file below.
    auto ref = kovacls::detail::ConnectSqlite(path, false, true);
    for (const std::string& s : schema::ReferenceSchemaStatements(schema::Engine::SQLite)) *ref << s;
    for (const std::string& s : statements) *ref << s;
  }
  state_.RefDatabasePath = path;
  state_.RefConnection.DBName = path;
  state_.RefConnection.OpenADOConnection();
}

std::vector<std::string> RepairDb::Rows(const std::string& query) {
  return kovatest::RowsAsText(Raw(), query, kovatest::RealText::Shortest);
}

void RunCase(schema::Engine engine, const RepairCase& c) {
  RepairDb db(engine);
  db.Run(c.fixture);
  if (!c.reference.empty()) db.MakeReference(c.reference);
  db.State().NtcIdFilter = c.notice;
  db.State().DataLevel = c.dataLevel;
  fixer::RunRepairBox(c.box, db.State());
  // Taken by copy, because the server's rows may replace the common ones for a query.
  for (auto [query, rows] : c.expected) {
    if (engine == schema::Engine::PostgreSQL)
      for (const auto& [serverQuery, serverRows] : c.onServer)
        if (serverQuery == query) rows = serverRows;
    EXPECT_EQ(db.Rows(query), rows) << query;
  }
  EXPECT_EQ(db.State().PatternErrorText, c.patternErrorText);
  EXPECT_EQ(db.Shown(), std::vector<std::string>{});
}

std::string CaseName(const testing::TestParamInfo<std::tuple<schema::Engine, RepairCase>>& info) {
  std::string name = kovatest::EngineName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
  // GoogleTest accepts only letters, digits and underscores here, so "a-b" becomes "a_b".
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace repairtest
