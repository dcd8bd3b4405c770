// The notice database's schema, generated from the table facts for each
// engine, so that the SQLite and PostgreSQL schemas cannot drift apart.
//
// One idea holds the two engines together: a text key is matched by the
// ASCII lower case of its stored, right-trimmed value.  KeyExpression gives
// that expression; the indexes are built on it here and the data-access
// component compares with it, so an index always serves the component's
// look-ups.  PostgreSQL columns carry the "C" collation, which makes lower()
// change only A to Z there, as SQLite's lower() does.
//
// The tables that only the repair tool uses (facts/RepairTables.h) are
// created after the library's tables, in the same way.
//
// What each table gets:
//   - every column of its facts, in facts order, under its database name;
//   - an index on its open keys, in key order;
//   - an index on its overriding key, and one on each search column;
//   - a numbered key that the component numbers from a counter or keeps as
//     given (grp.grp_id, notice.ntc_id) is NOT NULL and unique.  No other
//     column is NOT NULL or unique: keys may be blank, and the repair tool
//     renumbers seq_no in runs that repeat numbers.
// Parent links are the library's to check: there are no foreign keys and
// nothing cascades.  Beside the tables, kova_counter holds the counters from
// which numbered keys are handed out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "facts/TableFacts.h"

namespace soci {
class session;
}

namespace schema {

enum class Engine { SQLite, PostgreSQL };

// The table of counters and the name of a table's counter in it.
constexpr std::string_view kCounterTable = "kova_counter";
std::string CounterName(const TableFacts& table);

// An identifier in double quotes, inner quotes doubled.
std::string Quote(std::string_view identifier);

// The expression by which a column is matched and ordered: lower("col") for
// text, "col" for everything else.
std::string KeyExpression(const Column& column);

// The column's type in the engine's CREATE TABLE.
std::string ColumnType(const Column& column, Engine engine);

// Every statement that creates an empty notice database, in order.
std::vector<std::string> SchemaStatements(Engine engine);

// Every statement that creates an empty space reference database: the
// antenna pattern list and its conversion table (facts/RepairTables.h).
std::vector<std::string> ReferenceSchemaStatements(Engine engine);

// Runs SchemaStatements on an open session, in one transaction.  Throws
// soci::soci_error when a statement fails; nothing is then created.
void CreateSchema(soci::session& session, Engine engine);

// The schema's tables that already exist in the session's database.
std::vector<std::string> ExistingTables(soci::session& session, Engine engine);

}  // namespace schema
