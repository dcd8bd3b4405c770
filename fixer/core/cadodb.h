// One connection of the repair tool to a database.
//
// A connection opens either a notice file (`DBName`, a SQLite file here) or a
// data source of the ODBC registry (`DsName`), found the way the library finds
// its data sources: the registry says where the database is (a SQLite file, or
// a PostgreSQL server and database), and the session itself is SOCI's native
// one.  The object owns its session; it stays open until the object is
// released or replaced.  No SQL text is ever built from a name or a path here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <soci/soci.h>

#include "values/error.h"

namespace fixer {

// The opening's failure when another program holds the file so that it
// cannot even be read (a write of its own under way for long, BEGIN
// EXCLUSIVE): told at once instead of after the session's busy wait.
inline constexpr values::HResult kDatabaseLocked = static_cast<values::HResult>(0x80040203u);

class Messages;

// Whether a text may stand as a data-source name in the registry: no control
// character, none of the registry's delimiters, no blank at either end (the
// registry would drop it).
bool RegistryNameAllowed(std::string_view name);
// Whether a text may stand as a value (a database path) in the registry: any
// text without a control character.  A registration is good only when the
// registry gives the value back as it was written.
bool RegistryValueAllowed(std::string_view value);

// What a write to the open database finds, tried in a transaction that is
// rolled back at once.
enum class Writability {
  Writable,  // the write went through (and was undone)
  ReadOnly,  // the engine refused it: a read-only file or session, no version table
  Locked,    // another writer holds the database now
};

class cadodb {
 public:
  cadodb() = default;
  cadodb(cadodb&&) noexcept = default;
  cadodb& operator=(cadodb&&) noexcept = default;
  ~cadodb();

  // Path of a notice file.
  std::string DBName;
  // Data-source name of the registry; empty for a file opened directly.
  std::string DsName;
  // The operator, the login of a data source whose registry entry names none.
  std::string username;

  // Opens the file `DBName`.  An empty name raises 0x80040201 "Missing
  // database name" (source "cadodb:OpenADOConnection"); a name that is there
  // but is not a file (a folder) says so; a file that another program holds
  // from every reader raises kDatabaseLocked at once; a file that does not
  // exist or is no database raises the opening failure.  Never creates a file.
  void OpenADOConnection();
  // Opens the data source `DsName` of the registry.  The login is the
  // registry's Username, or `username` where the registry names none; the
  // password is never passed: libpq takes it from ~/.pgpass.
  void OpenIngresAdoConnection();
  // Registers `DsName` ("SPACEDSN" when empty) in the registry for the file
  // `DBName`, for the current user.  Reports its own failures through
  // `messages` ("Unable to create temp DSN:  Database name is missing.",
  // "Create Temp DSN Failed") and returns whether it registered.
  bool AddTempODBCDsn(Messages& messages);

  // Tries a real write: the version table's rows updated to their own values
  // (a write statement also when the table is empty), in a transaction that
  // is rolled back (a savepoint inside the caller's transaction).  A database
  // that the engine itself marks read-only is not written to at all.
  // Another writer's lock is waited for a moment only, long enough for a
  // short transaction to end: a lock held longer is Locked, and so is every
  // busy answer of the engine, never ReadOnly.  Raises nothing; no session
  // counts as read-only.
  Writability TestWrite();

  // Whether a session is open.
  bool IsOpen() const { return sql_ != nullptr; }
  // The open session; raises 0x80040202 "No database is open" when none is.
  soci::session& Cn();
  // Whether the database is reached through one of the server data sources:
  // the last three characters of `DsName` are exactly "ING".
  bool IsIngres() const;

 private:
  std::unique_ptr<soci::session> sql_;
};

}  // namespace fixer
