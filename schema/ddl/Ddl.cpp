/*
 * Turns the table facts into SQL text: each table's CREATE TABLE comes first, then its indexes,
 * and in the main schema the counter table and its starting rows come last. The generators keep no
 * state and take the engine as an argument; only CreateSchema and ExistingTables touch a database.
 * The statements carry no IF NOT EXISTS, so a table that is already there makes the run fail, and
 * ExistingTables lets a caller look first.
 */
#include "ddl/Ddl.h"

#include <soci/soci.h>

#include "facts/RepairTables.h"

namespace schema {
namespace {

// SeqNo is left out because such a number restarts in each scope, so the column alone repeats
// across groups or notices.
bool IsUniqueNumbered(const TableFacts& t) {
  return t.numbering == Numbering::GroupId || t.numbering == Numbering::NoticeId;
}

// PostgreSQL sorts NULL last unless told; the component orders NULLs first on
// both engines, and an index serves that order only when it is built so.
std::string IndexTerm(const Column& c, Engine engine) {
  // For sat_name, PostgreSQL gets lower("sat_name") NULLS FIRST and SQLite, which sorts NULL first
  // by itself, just lower("sat_name").
  std::string term = KeyExpression(c);
  if (engine == Engine::PostgreSQL) term += " NULLS FIRST";
  return term;
}

// Index names share one namespace across tables on both engines, so the table name in front keeps
// one table's "keys" index apart from another's.
std::string IndexName(const TableFacts& t, std::string_view what) {
  return Quote(std::string(t.name) + "_" + std::string(what));
}

std::string CreateTable(const TableFacts& t, Engine engine) {
  std::string sql = "CREATE TABLE " + Quote(t.name) + " (";
  bool first = true;
  for (const Column& c : t.columns) {
    if (!first) sql += ", ";
    first = false;
    sql += Quote(c.DbName()) + " " + ColumnType(c, engine);
    if (IsUniqueNumbered(t) && c.name == t.numberedKey) sql += " NOT NULL";
  }
  return sql + ")";
}

void AddIndexes(const TableFacts& t, Engine engine, std::vector<std::string>& out) {
  // When nothing is unique this stays empty and equals no column name, so the comparisons below
  // need no extra case.
  std::string_view unique = IsUniqueNumbered(t) ? t.numberedKey : std::string_view();
  if (!unique.empty())
    out.push_back("CREATE UNIQUE INDEX " + IndexName(t, unique) + " ON " + Quote(t.name) + " (" +
                  Quote(t.Find(unique)->DbName()) + ")");
  // The key index, unless the unique index is that very index already.
  if (!t.keys.empty() && !(t.keys.size() == 1 && t.keys[0] == unique)) {
    std::string cols;
    // Names in the facts must match a column's library name exactly, since Find's result is
    // dereferenced unchecked.
    for (std::string_view k : t.keys) {
      if (!cols.empty()) cols += ", ";
      cols += IndexTerm(*t.Find(k), engine);
    }
    out.push_back("CREATE INDEX " + IndexName(t, "keys") + " ON " + Quote(t.name) + " (" + cols + ")");
  }
  std::vector<std::string_view> single;
  if (!t.overridingKey.empty()) single.push_back(t.overridingKey);
  for (std::string_view s : t.searchColumns) single.push_back(s);
  for (std::string_view s : single) {
    if (s == unique) continue;
    // Only a one-column key counts: a search column that is part of a longer key still gets its
    // own index.
    if (t.keys.size() == 1 && t.keys[0] == s) continue;  // the key index serves it
    out.push_back("CREATE INDEX " + IndexName(t, s) + " ON " + Quote(t.name) + " (" +
                  IndexTerm(*t.Find(s), engine) + ")");
  }
}

}  // namespace

// SchemaStatements puts the result inside single quotes unescaped and stores it in a VARCHAR(64),
// so it must hold no quote and stay within 64 characters.
std::string CounterName(const TableFacts& table) {
  return std::string(table.name) + "." + std::string(table.numberedKey);
}

std::string Quote(std::string_view identifier) {
  std::string q = "\"";
  for (char ch : identifier) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + "\"";
}

std::string KeyExpression(const Column& column) {
  if (column.kind == Kind::Text) return "lower(" + Quote(column.DbName()) + ")";
  return Quote(column.DbName());
}

std::string ColumnType(const Column& c, Engine engine) {
  const bool pg = engine == Engine::PostgreSQL;
  switch (c.kind) {
    case Kind::I32: return "INTEGER";
    case Kind::I16: return "SMALLINT";
    case Kind::R32: return "REAL";
    case Kind::R64: return "DOUBLE PRECISION";
    case Kind::Text: {
      std::string type = "VARCHAR(" + std::to_string(c.width) + ")";
      return pg ? type + " COLLATE \"C\"" : type;
    }
    // SQLite keeps a date as its ISO text "YYYY-MM-DD", which sorts and
    // compares as a date; a declared type of TEXT keeps every reader from
    // parsing it on its own.
    case Kind::Date: return pg ? "DATE" : "TEXT";
  }
  // Reached only by a value outside the enum, as every Kind returns above.
  return "TEXT";
}

std::vector<std::string> SchemaStatements(Engine engine) {
  std::vector<std::string> out;
  for (auto tables : {AllTables(), RepairTables()})
    for (const TableFacts* t : tables) {
      out.push_back(CreateTable(*t, engine));
      AddIndexes(*t, engine, out);
    }
  out.push_back("CREATE TABLE " + Quote(kCounterTable) + " (" + Quote("name") + " VARCHAR(64)" +
                (engine == Engine::PostgreSQL ? " COLLATE \"C\"" : "") + " PRIMARY KEY, " + Quote("value") +
                " INTEGER NOT NULL)");
  // Only GroupId tables draw on a counter; NoticeId numbers follow the stored ids. RepairTables is
  // not scanned, so a GroupId table added there would get no counter row.
  for (const TableFacts* t : AllTables())
    if (t->numbering == Numbering::GroupId)
      out.push_back("INSERT INTO " + Quote(kCounterTable) + " VALUES ('" + CounterName(*t) + "', 0)");
  return out;
}

std::vector<std::string> ReferenceSchemaStatements(Engine engine) {
  std::vector<std::string> out;
  for (const TableFacts* t : ReferenceTables()) {
    out.push_back(CreateTable(*t, engine));
    AddIndexes(*t, engine, out);
  }
  return out;
}

void CreateSchema(soci::session& session, Engine engine) {
  // Both engines can roll back CREATE TABLE, and the transaction's destructor does so if a
  // statement throws before commit.
  soci::transaction tr(session);
  for (const std::string& sql : SchemaStatements(engine)) session << sql;
  tr.commit();
}

std::vector<std::string> ExistingTables(soci::session& session, Engine engine) {
  // current_schema() is where the unqualified CREATE TABLE statements put their tables, so a
  // namesake in another schema is not counted.
  const std::string sql = engine == Engine::SQLite
                              ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :n"
                              : "SELECT COUNT(*) FROM information_schema.tables "
                                "WHERE table_schema = current_schema() AND table_name = :n";
  std::vector<std::string> found;
  std::vector<std::string> names;
  for (auto tables : {AllTables(), RepairTables()})
    for (const TableFacts* t : tables) names.emplace_back(t->name);
  names.emplace_back(kCounterTable);
  for (const std::string& name : names) {
    long long n = 0;
    // COUNT(*) returns one row even when nothing matches, so n is always filled.
    session << sql, soci::use(name), soci::into(n);
    if (n > 0) found.push_back(name);
  }
  return found;
}

}  // namespace schema
