// kova-mkdb on both engines: the database it creates holds every table of the
// facts with every column, in order and of its kind, and the indexes; it
// refuses to touch a database that exists already.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "../kovacls/NoticeDb.h"
#include "ddl/Ddl.h"
#include "facts/TableFacts.h"
#include "kovacls/Engine.h"

namespace {

using schema::Engine;
using schema::Kind;

// Wraps a value in single quotes so the shell that RunMkdb starts takes it as one word, spaces
// included. Nothing is escaped, so the value must hold no single quote of its own.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Pastes the arguments into a shell command, so callers quote them, and returns the program's exit
// code, or -1 when it did not exit normally. Its error output is dropped because several tests
// provoke refusals.
int RunMkdb(const std::string& args) {
  const int status = std::system((std::string(KOVA_MKDB) + " " + args + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A column as the engine's own catalogue reports it, its type spelled the way ExpectedType spells
// it.
struct DbColumn {
  std::string name, type;
  bool notNull;
};

class Mkdb : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::PostgreSQL && !std::getenv("QM_TEST_PG"))
      GTEST_SKIP() << "QM_TEST_PG is not set: no PostgreSQL to test on";
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
    char tmpl[] = "/tmp/kova-mkdb.XXXXXX";
    dir_ = mkdtemp(tmpl);
    if (GetParam() == Engine::SQLite) {
      target_ = Quoted(dir_ + "/notices.db");
    } else {
      // The process id and the test's name keep tests running side by side out of each other's
      // database. A parameterised test's name contains a slash, which the loop below turns into an
      // underscore.
      dbname_ = "kova_mkdb_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
      for (char& c : dbname_)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      target_ = "--pg " + Quoted(std::string(std::getenv("QM_TEST_PG")) + " dbname=" + dbname_);
    }
  }
  // The session closes first, and the drop goes through a connection that names no test database,
  // since PostgreSQL will not drop the one a session is connected to. An empty dbname_ means
  // SQLite or a skipped test, with nothing to drop; IF EXISTS covers a run that created none.
  void TearDown() override {
    sql_.reset();
    if (!dbname_.empty()) {
      auto admin = kovacls::detail::ConnectPostgres(std::getenv("QM_TEST_PG"), false);
      *admin << "DROP DATABASE IF EXISTS " + schema::Quote(dbname_) + " WITH (FORCE)";
    }
    std::filesystem::remove_all(dir_);
  }

  // Connects on the first call and reuses that session until sql_ is reset, so it belongs after
  // the RunMkdb that creates the database.
  soci::session& Sql() {
    if (!sql_)
      sql_ = GetParam() == Engine::SQLite
                 ? kovacls::detail::ConnectSqlite(dir_ + "/notices.db", true, false)
                 : kovacls::detail::ConnectPostgres(std::string(std::getenv("QM_TEST_PG")) + " dbname=" + dbname_, true);
    return *sql_;
  }

  // Typed variables, not soci::row: a row converts nothing, and the pragma's
  // columns have no declared type.
  std::vector<DbColumn> Columns(const std::string& table) {
    // Both queries yield name, type and a 0 or 1. PostgreSQL keeps a text column's length apart
    // from its type, so 'character varying' with length 40 is put together as VARCHAR(40), and
    // other types are raised to upper case to match.
    const std::string sql =
        GetParam() == Engine::SQLite
            ? "SELECT name, type, \"notnull\" FROM pragma_table_info(:t)"
            : "SELECT column_name, CASE WHEN data_type = 'character varying' THEN "
              "'VARCHAR(' || character_maximum_length || ')' ELSE upper(data_type) END, "
              "CASE WHEN is_nullable = 'NO' THEN 1 ELSE 0 END "
              "FROM information_schema.columns WHERE table_schema = current_schema() AND "
              "table_name = :t ORDER BY ordinal_position";
    std::string name, type;
    int notNull = 0;
    // The statement keeps references to these variables and every fetch overwrites them, which is
    // why each row is copied into the result. An unknown table gives an empty list.
    soci::statement st = (Sql().prepare << sql, soci::use(table), soci::into(name), soci::into(type), soci::into(notNull));
    std::vector<DbColumn> out;
    for (bool got = st.execute(true); got; got = st.fetch()) out.push_back({name, type, notNull != 0});
    return out;
  }

  std::set<std::string> Indexes() {
    std::set<std::string> out;
    // SQLite stores no SQL for the indexes it makes itself for key and unique constraints, so the
    // condition keeps only those made by CREATE INDEX.
    const std::string sql = GetParam() == Engine::SQLite
                                ? "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"
                                : "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()";
    soci::rowset<std::string> rows = Sql().prepare << sql;
    for (const std::string& r : rows) out.insert(r);
    return out;
  }

  std::string dir_, target_, dbname_;
  std::unique_ptr<soci::session> sql_;
};

// The type each kind of column is created with.
std::string ExpectedType(const schema::Column& c, Engine engine) {
  switch (c.kind) {
    case Kind::I32: return "INTEGER";
    case Kind::I16: return "SMALLINT";
    case Kind::R32: return "REAL";
    case Kind::R64: return "DOUBLE PRECISION";
    case Kind::Text: return "VARCHAR(" + std::to_string(c.width) + ")";
    case Kind::Date: return engine == Engine::SQLite ? "TEXT" : "DATE";
  }
  // Reached only by a value outside the listed kinds.
  return "";
}

TEST_P(Mkdb, CreatesEveryTableWithEveryColumnInOrderAndOfItsKind) {
  ASSERT_EQ(RunMkdb(target_), 0);
  // The loop checks just what the facts list, so a table dropped from them would go unnoticed
  // without this count.
  ASSERT_EQ(schema::AllTables().size(), 35u);
  for (const schema::TableFacts* t : schema::AllTables()) {
    const std::vector<DbColumn> cols = Columns(std::string(t->name));
    // Fatal, because the loop below indexes both lists with the same position.
    ASSERT_EQ(cols.size(), t->columns.size()) << t->name;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const schema::Column& c = t->columns[i];
      EXPECT_EQ(cols[i].name, c.DbName()) << t->name;
      EXPECT_EQ(cols[i].type, ExpectedType(c, GetParam())) << t->name << "." << c.name;
      // Only the numbers the component hands out whole are NOT NULL.
      const bool numberedWhole = c.name == t->numberedKey && (t->numbering == schema::Numbering::GroupId ||
                                                              t->numbering == schema::Numbering::NoticeId);
      EXPECT_EQ(cols[i].notNull, numberedWhole) << t->name << "." << c.name;
    }
  }
  EXPECT_EQ(Columns(std::string(schema::kCounterTable)).size(), 2u);
}

TEST_P(Mkdb, IndexesTheOpenKeysAndWhatTheSearchesNeed) {
  ASSERT_EQ(RunMkdb(target_), 0);
  const std::set<std::string> indexes = Indexes();
  for (const char* name : {"history_keys", "grp_keys", "grp_grp_id", "notice_ntc_id", "provn_keys", "com_el_st_cur",
                           "com_el_tgt_ntc_id", "com_el_long_nom", "com_el_sat_name", "com_el_stn_name"})
    EXPECT_TRUE(indexes.count(name)) << name;
  // A search column counts as served by an index named table_column, like notice_ntc_id, or by
  // being the table's only key. Being one of several keys is not enough.
  for (const schema::TableFacts* t : schema::AllTables())
    for (std::string_view s : t->searchColumns)
      EXPECT_TRUE(indexes.count(std::string(t->name) + "_" + std::string(s)) ||
                  (t->keys.size() == 1 && t->keys[0] == s))
          << t->name << "." << s;
}

TEST_P(Mkdb, RefusesADatabaseThatExistsAndLeavesItAsItIs) {
  ASSERT_EQ(RunMkdb(target_), 0);
  // Connecting proves the first database is usable; closing again leaves no session of the test's
  // own open during the second run.
  Sql();  // the first database, as it was made
  sql_.reset();
  EXPECT_EQ(RunMkdb(target_), 1);
  EXPECT_EQ(Columns("history").size(), schema::FindTable("history")->columns.size());
}

// Exit code 2 stands for arguments that make no sense, 1 for a target that is already there. No
// server is needed, so this runs without QM_TEST_PG.
TEST(MkdbArguments, RefusesWrongArgumentsAndAnExistingFile) {
  EXPECT_EQ(RunMkdb(""), 2);
  EXPECT_EQ(RunMkdb("--pg"), 2);
  EXPECT_EQ(RunMkdb("--pg 'host=/nowhere'"), 2);  // no database named
  char tmpl[] = "/tmp/kova-mkdb.XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string file = dir + "/taken.db";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the program runs.
  std::ofstream(file) << "keep me";
  EXPECT_EQ(RunMkdb(Quoted(file)), 1);
  std::ifstream in(file);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "keep me");
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Engines, Mkdb, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return kovatest::EngineName(info.param); });

}  // namespace
