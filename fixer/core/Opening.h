// Opening a notice database for the repair tool: the two connections, the
// read-only test, the schema version and the upgrade of a version 5.0 file,
// the space reference database, and the version rules of File > Open.
#pragma once

#include <cstdint>

namespace fixer {

struct Module1;
struct RepairServices;

// The refusal of a database that another program is writing (at the
// opening, and again before each Fix).
inline constexpr const char* kLockedText =
    "Database is locked: another program is updating it.  MVTFixdb cannot update it now.";

// What an opening asks of the process.
enum class Opened {
  Yes,         // the database is open (read-only or not: see ReadOnlyFlag)
  No,          // it could not be opened: reported, DatabaseName is empty
  EndProcess,  // active mode and a read-only database: the process ends
};

// Opens DatabaseName as a notice file on MainConnection and FreqConnection,
// runs the read-only test, reads the version and upgrades a version 5.0 file.
// A file that cannot be opened is reported with the repair error box; the
// tool then has no database open.
Opened OpenAccessDatabase(Module1& m, const RepairServices& repairs);
// Opens DatabaseName as a data source of the registry on both connections,
// as the operator, and runs the write test there too: a database that
// another program is writing is refused, one that the login may only read
// is refused as a read-only file is.  No version.
Opened OpenIngresDatabase(Module1& m);
// Opens RefDatabasePath on a new RefConnection; returns whether that FAILED.
// Reports nothing itself.
bool OpenReferenceDatabase(Module1& m);

// SchemaVersion and SchemaVersionSub from the version table's highest
// version_no; both unchanged when there is no row or the table cannot be read.
void ReadDatabaseVersion(Module1& m);

// The upgrade of a version 5.0 notice file to the version 6 tables: c_pfd
// gains its version 6 columns (the rows kept), the version table takes the
// rows of the version 6 template ("EmptyDBV6"), and c_pfd gets the version 6
// bandwidth defaults.  All of it in one transaction: a failure is reported
// with the repair error box, counted in m.ReportedFailures, and leaves the
// database as it was.  Only for a file (not a data source) of version 5.0.
void UpgradeDatabaseV6(Module1& m);

// Creates the schema's grp (ntc_id) index in a notice file that was made
// before it (it changes no row): the repairs and the stamping look a notice's
// groups up by ntc_id, and without the index every look-up reads the whole
// table.  A file that has an index led by grp.ntc_id, or no table grp, and a
// server database are left as they are.  One box of work; a failure is
// reported with the repair error box and counted.
void AddMissingGroupIndex(Module1& m);

// The version rules of File > Open.
enum class VersionRule {
  Refused,    // versions 4 to 6: reported, DatabaseName is empty
  Accepted,   // version 7: the status panel shows DatabaseName
  Unchanged,  // any other version: no message, the status panel as it was
};
VersionRule ApplyVersionRules(Module1& m);

}  // namespace fixer
