#include "fixer/core/Opening.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "ddl/Ddl.h"
#include "facts/tables.h"
#include "fixer/core/Config.h"
#include "fixer/core/Module1.h"
#include "fixer/core/RepairServices.h"
#include "fixer/core/repairs/RepairSql.h"
#include "profile/Folders.h"

namespace fixer {

namespace {

constexpr const char* kReadOnlyText = "Database is readonly.  MVTFixdb cannot update a readonly database.";
constexpr const char* kOldVersionText = "This database is an old version.  Please use MVTfixV7 for Version 7 only.";
constexpr const char* kTemplateSchema = "v6template";

[[noreturn]] void Fail(const std::string& description) {
  throw values::ComError(values::kFail, "MVTFixV7:UpgradeDatabaseV6", description);
}

cadodb FileConnection(const std::string& path) {
  cadodb c;
  c.DBName = path;
  c.OpenADOConnection();
  return c;
}

cadodb SourceConnection(const std::string& name, const std::string& user) {
  cadodb c;
  c.DsName = name;
  c.username = user;
  c.OpenIngresAdoConnection();
  return c;
}

void CloseDatabase(Module1& m) {
  m.MainConnection = cadodb();
  m.FreqConnection = cadodb();
  m.DatabaseName.clear();
}

// The tool has no database open after a failed opening.
Opened NotOpened(Module1& m) {
  const values::ComError error = CurrentError();
  if (error.Error() == kDatabaseLocked)
    m.messages.Show(kLockedText, "", Icon::Critical);
  else
    ShowRepairError(m.messages, error);
  CloseDatabase(m);
  return Opened::No;
}

Opened Locked(Module1& m) {
  m.messages.Show(kLockedText, "", Icon::Critical);
  CloseDatabase(m);
  return Opened::No;
}

// A database the tool may not write stays selected (the Fix refuses it);
// active mode ends the process.
Opened ReadOnly(Module1& m) {
  m.ReadOnlyFlag = -1;
  m.messages.Show(kReadOnlyText, "", Icon::Critical);
  return m.ActiveMode ? Opened::EndProcess : Opened::Yes;
}

std::string AsciiLower(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

bool IsSqlite(soci::session& sql) { return sql.get_backend_name() == "sqlite3"; }

// The columns that a table of the open SQLite file has.
std::vector<std::string> SqliteColumns(soci::session& sql, const std::string& table) {
  std::vector<std::string> names;
  std::string name;
  soci::statement st = (sql.prepare << "SELECT name FROM pragma_table_info(:t)", soci::use(table), soci::into(name));
  st.execute();
  while (st.fetch()) names.push_back(AsciiLower(name));
  return names;
}

// The version 6 bandwidth defaults of c_pfd, by notice type and band.
struct PfdDefault {
  const char* ntcType;
  double freqMin, freqMax;
  int bdwdth;
  const char* raStnType;  // nullptr: NULL
};
constexpr PfdDefault kPfdDefaults[] = {
    {"N", 5030, 5150, 150, nullptr},          {"N", 4990, 5000, 10000, nullptr},
    {"N", 15350, 15400, 50000, nullptr},      {"N", 42500, 43500, 1000000, "S"},
    {"G", 4990, 5000, 10000, nullptr},        {"G", 5030, 5150, 150, nullptr},
    {"G", 42500, 43500, 1000000, "S"},
};
// Each 42500-43500 MHz row gains two rows after it, of these station types.
constexpr const char* kRadioAstronomyTypes[] = {"S", "V"};
constexpr int kRadioAstronomyBandwidth = 500;

void SetCPfdDefaults(soci::session& sql) {
  for (const PfdDefault& d : kPfdDefaults) {
    std::string ra = d.raStnType ? d.raStnType : "";
    soci::indicator raInd = d.raStnType ? soci::i_ok : soci::i_null;
    std::string type = d.ntcType;
    double lo = d.freqMin, hi = d.freqMax;
    int bw = d.bdwdth;
    sql << "UPDATE c_pfd SET bdwdth = :bw, ra_stn_type = :ra WHERE freq_min = :lo AND freq_max = :hi"
           " AND ntc_id IN (SELECT ntc_id FROM notice WHERE ntc_type = :t)",
        soci::use(bw), soci::use(ra, raInd), soci::use(lo), soci::use(hi), soci::use(type);
  }

  // The rows of the band as they stand now; the rows added below are not
  // visited again.
  struct Row {
    int ntcId, seqNo;
    double pfd;
    soci::indicator pfdInd;
  };
  std::vector<Row> band;
  {
    int ntcId = 0, seqNo = 0;
    double pfd = 0;
    soci::indicator idInd, seqInd, pfdInd;
    soci::statement st = (sql.prepare << "SELECT ntc_id, seq_no, pfd FROM c_pfd WHERE freq_min = 42500 AND "
                                         "freq_max = 43500 ORDER BY ntc_id, seq_no",
                          soci::into(ntcId, idInd), soci::into(seqNo, seqInd), soci::into(pfd, pfdInd));
    st.execute();
    while (st.fetch()) {
      if (idInd != soci::i_ok || seqInd != soci::i_ok) Fail("A c_pfd row of 42500-43500 MHz has no ntc_id or seq_no");
      band.push_back({ntcId, seqNo, pfd, pfdInd});
    }
  }
  for (const Row& r : band) {
    for (int k = 0; k < 2; ++k) {
      const int seq = r.seqNo + 1 + k;
      if (seq > 32767)
        Fail("The c_pfd row " + std::to_string(r.seqNo) + " of notice " + std::to_string(r.ntcId) +
             " leaves no room for the radio astronomy rows after it");
      int taken = 0;
      sql << "SELECT COUNT(*) FROM c_pfd WHERE ntc_id = :n AND seq_no = :s", soci::use(r.ntcId), soci::use(seq),
          soci::into(taken);
      if (taken > 0)
        Fail("The c_pfd row " + std::to_string(seq) + " of notice " + std::to_string(r.ntcId) + " exists already");
      int ntcId = r.ntcId, seqNo = seq, bw = kRadioAstronomyBandwidth;
      double pfd = r.pfd;
      soci::indicator pfdInd = r.pfdInd;
      std::string type = kRadioAstronomyTypes[k];
      sql << "INSERT INTO c_pfd (ntc_id, seq_no, freq_min, freq_max, pfd, bdwdth, ra_stn_type)"
             " VALUES (:n, :s, 42500, 43500, :p, :b, :t)",
          soci::use(ntcId), soci::use(seqNo), soci::use(pfd, pfdInd), soci::use(bw), soci::use(type);
    }
  }
}

// c_pfd takes the version 6 columns of the schema (its rows kept, the new
// columns NULL), and the version table the template's rows.
void CopyV6Tables(soci::session& sql) {
  const std::vector<std::string> have = SqliteColumns(sql, "c_pfd");
  if (have.empty()) Fail("The database has no table c_pfd");
  for (const schema::Column& c : schema::kCPfd.columns) {
    if (std::find(have.begin(), have.end(), AsciiLower(std::string(c.DbName()))) == have.end())
      sql << "ALTER TABLE c_pfd ADD COLUMN " + schema::Quote(c.DbName()) + " " +
                 schema::ColumnType(c, schema::Engine::SQLite);
  }
  sql << "DELETE FROM mvt_ooak";
  sql << std::string("INSERT INTO mvt_ooak (version_no, version_no_sub) SELECT version_no, version_no_sub FROM ") +
             kTemplateSchema + ".mvt_ooak";
}

}  // namespace

Opened OpenAccessDatabase(Module1& m, const RepairServices& repairs) {
  // The version is the file's own or none: never the one of the database
  // opened before.
  m.SchemaVersion = 0;
  m.SchemaVersionSub = 0;
  try {
    m.MainConnection = FileConnection(m.DatabaseName);
    m.FreqConnection = FileConnection(m.DatabaseName);
  } catch (...) {
    return NotOpened(m);
  }
  // A file that another program is writing would make every statement wait
  // for it: it is refused at once, before anything else reads or writes it.
  if (m.MainConnection.TestWrite() == Writability::Locked) return Locked(m);
  m.ReadOnlyFlag = repairs.IsDatabaseReadOnly(m);
  if (m.ReadOnlyFlag == -1) return ReadOnly(m);
  ReadDatabaseVersion(m);
  if (m.SchemaVersion == 5 && m.SchemaVersionSub == 0) UpgradeDatabaseV6(m);
  return Opened::Yes;
}

Opened OpenIngresDatabase(Module1& m) {
  try {
    const std::string user = GetWindowsUserName();
    m.MainConnection = SourceConnection(m.DatabaseName, user);
    m.FreqConnection = SourceConnection(m.DatabaseName, user);
  } catch (...) {
    return NotOpened(m);
  }
  // A login that may only read would fail every statement of the Fix.
  m.ReadOnlyFlag = 0;
  switch (m.MainConnection.TestWrite()) {
    case Writability::Locked: return Locked(m);
    case Writability::ReadOnly: return ReadOnly(m);
    case Writability::Writable: break;
  }
  return Opened::Yes;
}

bool OpenReferenceDatabase(Module1& m) {
  m.RefConnection = cadodb();
  m.RefConnection.DBName = m.RefDatabasePath;
  try {
    m.RefConnection.OpenADOConnection();
  } catch (...) {
    return true;
  }
  return false;
}

void ReadDatabaseVersion(Module1& m) {
  try {
    int version = 0, sub = 0;
    soci::indicator vInd = soci::i_null, sInd = soci::i_null;
    m.MainConnection.Cn() << "SELECT version_no, version_no_sub FROM mvt_ooak ORDER BY version_no DESC NULLS LAST "
                             "LIMIT 1",
        soci::into(version, vInd), soci::into(sub, sInd);
    if (!m.MainConnection.Cn().got_data() || vInd != soci::i_ok) return;
    m.SchemaVersion = static_cast<std::int16_t>(version);
    if (sInd == soci::i_ok) m.SchemaVersionSub = static_cast<std::int16_t>(sub);
  } catch (...) {
    // A database without a readable version keeps the values it had.
  }
}

void UpgradeDatabaseV6(Module1& m) {
  if (m.MainConnection.IsIngres() || m.SchemaVersion != 5 || m.SchemaVersionSub != 0) return;
  std::string templ = ReadIniString("EmptyDBV6", "GLOBAL");
  if (templ.empty()) templ = profile::QmSoftFolder("refdata") + "/ap4_v6.MDB";
  bool attached = false;
  try {
    soci::session& sql = m.MainConnection.Cn();
    if (!IsSqlite(sql)) return;
    std::error_code ec;
    // Attaching a file that is not there would create an empty one.
    if (!std::filesystem::is_regular_file(templ, ec)) Fail("The version 6 template " + templ + " cannot be found");
    // A file is attached before the transaction opens (SQLite attaches
    // nothing inside one); its path is a parameter, never SQL text.
    sql << std::string("ATTACH DATABASE :f AS ") + kTemplateSchema, soci::use(templ);
    attached = true;
    soci::transaction tr(sql);
    CopyV6Tables(sql);
    SetCPfdDefaults(sql);
    tr.commit();
  } catch (...) {
    m.ReportRepairFailure();
  }
  if (attached) {
    try {
      m.MainConnection.Cn() << std::string("DETACH DATABASE ") + kTemplateSchema;
    } catch (...) {
    }
  }
}

void AddMissingGroupIndex(Module1& m) {
  try {
    soci::session& sql = m.MainConnection.Cn();
    if (!IsSqlite(sql)) return;
    int tables = 0, led = 0;
    sql << "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'grp'", soci::into(tables);
    sql << "SELECT COUNT(*) FROM pragma_index_list('grp') AS l, pragma_index_info(l.name) AS i"
           " WHERE i.seqno = 0 AND lower(i.name) = 'ntc_id'",
        soci::into(led);
    if (tables == 0 || led > 0) return;
    // The schema's own statement for the index, kept where it was made.
    const std::string on = " ON " + schema::Quote("grp") + " (" + schema::Quote("ntc_id") + ")";
    for (const std::string& statement : schema::SchemaStatements(schema::Engine::SQLite)) {
      constexpr std::string_view kCreate = "CREATE INDEX ";
      if (statement.starts_with(kCreate) && statement.ends_with(on)) {
        const std::string create = "CREATE INDEX IF NOT EXISTS " + statement.substr(kCreate.size());
        repairs::RunAsBox(sql, [&] { sql << create; });
        return;
      }
    }
  } catch (const repairs::FileHeld&) {
    throw;
  } catch (...) {
    m.ReportRepairFailure();
  }
}

VersionRule ApplyVersionRules(Module1& m) {
  if (m.SchemaVersion >= 4 && m.SchemaVersion <= 6) {
    m.messages.Show(kOldVersionText, "", Icon::Critical);
    m.DatabaseName.clear();
    return VersionRule::Refused;
  }
  return m.SchemaVersion == 7 ? VersionRule::Accepted : VersionRule::Unchanged;
}

}  // namespace fixer
