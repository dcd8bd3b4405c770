// What differs between the two database engines, behind one interface.
//
// Everything else in the component, the SQL of every table included, is the
// same on both.  The differences are few: how a stored row is named for an
// update (SQLite's rowid, PostgreSQL's ctid, which moves with every update and
// is therefore returned by it), how a writing transaction starts, how two
// writers are kept from taking the same number, and whether a failed
// statement spoils the transaction around it (PostgreSQL: yes, so every write
// runs inside a savepoint there).  Prepared statements run on each engine's
// own client under SOCI's session: on SQLite's handle, because SOCI 4.0.3's
// SQLite backend passes every number as text both ways, which alone doubles
// the time of reading rows; on libpq's connection, because only libpq hands
// out the rows of a selection one by one as they arrive.
#pragma once

#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include <soci/soci.h>

#include "ddl/Ddl.h"
#include "facts/TableFacts.h"
#include "kovacls/Statement.h"

namespace kovacls::detail {

// A row that a request has added but not yet sent (see Session::Defer).
struct DeferredRow {
  const void* owner;                         // the table object that added it
  const schema::TableFacts* table;
  std::string context;                       // "Table history: storing the row failed"
  const std::string* text;                   // its INSERT, with the row id returned
  const std::vector<SlotType>* params;       // the INSERT's parameter and result slots
  const std::vector<SlotType>* results;
  std::vector<Slot> cells;                   // the values, in parameter order
  Slot* rowId;                               // where its row id goes; nullptr: nowhere
};

class Engine {
 public:
  virtual ~Engine() = default;

  virtual schema::Engine Kind() const = 0;

  // A stored row's name: its type, the expression that selects it, the
  // condition that finds it again (with the parameter :row_id), and what an
  // INSERT or UPDATE appends to return it (empty: ask LastInsertId).
  virtual SlotType RowIdType() const = 0;
  virtual std::string_view RowIdColumn() const = 0;
  virtual std::string_view RowIdMatch() const = 0;
  virtual std::string_view ReturningRowId() const = 0;
  virtual long long LastInsertId(soci::session& sql) = 0;

  // The statement that opens a transaction, for a writing connection or a
  // reading one.
  virtual std::string_view Begin(bool readOnly) const = 0;
  // Whether the reads of one request are better run in one read transaction
  // than each in its own (SQLite: a transaction locks and checks the file).
  virtual bool SharesReads() const { return false; }
  // Whether a failed statement aborts the transaction it ran in.
  virtual bool FailureAbortsTransaction() const = 0;
  // Whether the engine has ended or spoilt the open transaction by itself
  // (PostgreSQL after a failed statement, SQLite after some failures that
  // roll back: a full disk, an I/O error, a trigger's RAISE(ROLLBACK)), so
  // that a COMMIT would not store what it held.
  virtual bool TransactionLost(soci::session& sql) = 0;
  // The same as far as the client knows without asking the server, cheap
  // enough for every call: false while a selection is still being received.
  virtual bool TransactionEnded(soci::session& sql) { return TransactionLost(sql); }
  // A statement with one 64-bit parameter that holds, until the transaction
  // ends, a lock that every writer taking numbers must hold; empty when the
  // transaction itself already excludes other writers.
  virtual std::string_view NumberingLock() const = 0;

  // Whether rows added within a transaction are better sent several at a
  // time (a server a round trip away) than each as it is added.
  virtual bool DefersRows() const { return false; }
  // Sends the rows together and writes each one's row id; false when one of
  // them failed, and then none of them is stored and the transaction is as
  // it was before.
  virtual bool SendRows(soci::session& sql, std::span<DeferredRow> rows) { return false; }

  // Runs a statement without parameters or results (BEGIN, COMMIT,
  // SAVEPOINT ...); a selection still being read receives its rows first.
  virtual void Exec(soci::session& sql, std::string_view text) { sql << std::string(text); }
  // Lets go of everything the engine keeps on the session, before it closes.
  virtual void Release() {}
  // A prepared statement on this engine's session.
  virtual std::unique_ptr<Prepared> Prepare(soci::session& sql, const std::string& text,
                                            std::span<const SlotType> params, std::span<const SlotType> results) = 0;
};

std::unique_ptr<Engine> MakeSqliteEngine();
// The PostgreSQL engine is a module of its own, libkovapg.so beside the
// program or library that holds the component, loaded at the first
// PostgreSQL connection: a program that opens only SQLite files never loads
// the PostgreSQL client.  A module that cannot be loaded is a component error
// (ConnectFailed) naming its file.
std::unique_ptr<Engine> MakePostgresEngine();

// Sessions on each engine.  A SQLite file is opened as a plain path (never as
// a URI); create is false everywhere but in the command that makes a new
// database.  A PostgreSQL session takes a libpq connection string; it talks
// UTF-8 and ISO dates, and a read-only one is refused writes by the server
// too.  Both throw soci::soci_error on failure.
std::unique_ptr<soci::session> ConnectSqlite(const std::string& path, bool readOnly, bool create);
std::unique_ptr<soci::session> ConnectPostgres(const std::string& conninfo, bool readOnly);

// What the module hands out (its one entry, kKovaPgEntry).
struct PostgresModule {
  std::unique_ptr<Engine> (*makeEngine)();
  std::unique_ptr<soci::session> (*connect)(const std::string& conninfo, bool readOnly);
};
inline constexpr const char* kKovaPgFile = "libkovapg.so";
inline constexpr const char* kKovaPgEntry = "kovacls_postgres_module";
// The module, loaded from `folder` on the first call (empty: the folder of the
// file that holds this code), and the same module on later calls.
const PostgresModule& LoadPostgresModule(const std::string& folder = "");

}  // namespace kovacls::detail
