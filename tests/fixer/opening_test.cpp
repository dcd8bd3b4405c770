// Opening a database: failures that leave no database open, the read-only
// refusal, the version and its rules, and the upgrade of a version 5.0 file.
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "FixerDb.h"
#include "fixer/core/FixDriver.h"
#include "fixer/core/Opening.h"
#include "fixer/core/RepairServices.h"
#include "kovacls/Engine.h"

namespace {

using fixertest::Critical;
using fixertest::FixerDb;
using fixertest::RecordedMessages;
using fixertest::ToolFolders;

// Opens databases through OpenAccessDatabase and OpenIngresDatabase and checks what each opening
// leaves behind in a Module1: the result, the recorded messages, the database name, the read-only
// flag, the version and the connections. The suites build on one another: Versions adds the
// version rows and the opening of the fixture's file, FileOpening reuses it for SQLite alone, and
// Upgrade puts an older table layout and a template beside it. ApplyVersionRules works on the
// version that an opening has stored, so it comes after the opening. The read-only verdict comes
// either from a fixed answer or from the catalogue's own test.
constexpr const char* kReadOnlyText = "Database is readonly.  MVTFixdb cannot update a readonly database.";
constexpr const char* kLockedText = "Database is locked: another program is updating it.  MVTFixdb cannot update it now.";

// Fixes the verdict of the read-only test, so that a test picks the branch without touching the
// file: -1 stands for read-only, 0 for writable. The answer is captured by value because the
// lambda outlives this call. The other services stay as a new RepairServices has them.
fixer::RepairServices ReadOnlyAnswer(std::int16_t answer) {
  fixer::RepairServices s;
  s.IsDatabaseReadOnly = [answer](fixer::Module1&) { return answer; };
  return s;
}

TEST(Opening, AFileThatCannotBeOpenedIsReportedAndLeavesNoDatabaseOpen) {
  ToolFolders folders;
  kovatest::TempDir dir;
  const std::string notADatabase = dir.Path() + "/text.mdb";
  // The stream is a temporary, so the text is flushed and the file closed at the end of this
  // statement, before the opening reads it.
  std::ofstream(notADatabase) << "this is no database at all, just some text that is long enough\n";
  for (const std::string& name : {dir.Path() + "/missing.mdb", notADatabase}) {
    // New messages and a new module for each name: the single message counted below then belongs
    // to this attempt, and the empty name and closed connections are not left from the one before.
    RecordedMessages msgs;
    fixer::Module1 m(msgs);
    m.DatabaseName = name;
    EXPECT_EQ(fixer::OpenAccessDatabase(m, ReadOnlyAnswer(0)), fixer::Opened::No) << name;
    ASSERT_EQ(msgs.shown.size(), 1u);
    // A search backwards from position 0 can match nowhere but at the start, so this tests the
    // prefix and leaves the rest of the text free.
    EXPECT_EQ(msgs.shown[0].rfind("none|-", 0), 0u) << msgs.shown[0];  // the repair error box
    EXPECT_TRUE(m.DatabaseName.empty());
    EXPECT_FALSE(m.MainConnection.IsOpen());
    EXPECT_FALSE(m.FreqConnection.IsOpen());
  }
  // A failed opening must not create the file either, as SQLite does when it is allowed to create
  // what it opens.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/missing.mdb"));
}

TEST(Opening, AnUnknownDataSourceIsReportedAndLeavesNoDatabaseOpen) {
  kovatest::TempDir dir;
  // Points the ODBC driver manager at a file this test never writes, so that the name below is not
  // found among the user's own data sources.
  setenv("ODBCINI", (dir.Path() + "/odbc.ini").c_str(), 1);
  RecordedMessages msgs;
  fixer::Module1 m(msgs);
  m.DatabaseName = "QXRP-ING";
  EXPECT_EQ(fixer::OpenIngresDatabase(m), fixer::Opened::No);
  EXPECT_EQ(msgs.shown.size(), 1u);
  EXPECT_TRUE(m.DatabaseName.empty());
}

// Every kind of notice file, with and without its version row, opened with
// the catalogue's own read-only test.
TEST(Opening, AFileIsWritableReadOnlyOrLockedWhateverItsVersionTableHolds) {
  // Reading: another program in the middle of a read; Exclusive: one that
  // holds the file from every reader.
  enum class Kind { Writable, ReadOnly, Locked, Reading, Exclusive };
  // One file state and what its opening must leave. Read-only and locked differ: a read-only file
  // is still opened, with the flag at -1 and a message, while a locked one is not opened and keeps
  // the flag at 0.
  struct Case {
    int version;  // 0: an empty version table
    Kind kind;
    fixer::Opened opened;
    std::int16_t readOnlyFlag;
    std::vector<std::string> shown;
  } cases[] = {
      {0, Kind::Writable, fixer::Opened::Yes, 0, {}},
      {7, Kind::Writable, fixer::Opened::Yes, 0, {}},
      {0, Kind::ReadOnly, fixer::Opened::Yes, -1, {Critical(kReadOnlyText)}},
      {7, Kind::ReadOnly, fixer::Opened::Yes, -1, {Critical(kReadOnlyText)}},
      {0, Kind::Locked, fixer::Opened::No, 0, {Critical(kLockedText)}},
      {7, Kind::Locked, fixer::Opened::No, 0, {Critical(kLockedText)}},
      {7, Kind::Reading, fixer::Opened::Yes, 0, {}},
      {7, Kind::Exclusive, fixer::Opened::No, 0, {Critical(kLockedText)}},
  };
  ToolFolders folders;
  kovatest::TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    // A file of its own for each case, notices1.db to notices8.db, so that no lock or read-only
    // mark reaches the next case.
    const std::string file = dir.Path() + "/notices" + std::to_string(++n) + ".db";
    const std::string name = file + " version " + std::to_string(c.version);
    fixertest::MakeNoticeFile(file, c.version);
    if (c.kind == Kind::ReadOnly) fixertest::MarkReadOnlyForTheEngine(file);
    // Another program in the middle of a write.
    std::unique_ptr<soci::session> writer;
    // The other connection is needed for the reading case too; for the writable and read-only
    // cases the pointer stays null.
    if (c.kind == Kind::Locked || c.kind == Kind::Reading || c.kind == Kind::Exclusive) {
      writer = kovacls::detail::ConnectSqlite(file, false, false);
      *writer << (c.kind == Kind::Locked ? "BEGIN IMMEDIATE" : c.kind == Kind::Reading ? "BEGIN" : "BEGIN EXCLUSIVE");
      // Shadows the file counter on purpose of scope: the row count read here does not disturb the
      // numbering of the files.
      int n = 0;
      // A plain BEGIN takes no lock in SQLite; the first read does, and the transaction then keeps
      // its shared lock until it ends.
      if (c.kind == Kind::Reading) *writer << "SELECT COUNT(*) FROM notice", soci::into(n);
      // BEGIN IMMEDIATE already holds the write lock; the row gives the rollback below something
      // to undo.
      if (c.kind == Kind::Locked) *writer << "INSERT INTO notice (ntc_id) VALUES (1)";
    }
    RecordedMessages msgs;
    fixer::Module1 m(msgs);
    m.DatabaseName = file;
    // A stale version that no case has: if the opening left it alone, the version check below
    // would find 3 where it expects 0 or 7.
    m.SchemaVersion = 3;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fixer::OpenAccessDatabase(m, fixer::CatalogueRepairs()), c.opened) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name;  // no busy wait
    EXPECT_EQ(msgs.shown, c.shown) << name;
    EXPECT_EQ(m.ReadOnlyFlag, c.readOnlyFlag) << name;
    // The version is read from a writable file only, and never kept from before.
    const bool opened = c.opened == fixer::Opened::Yes;
    // The whole condition stands before the question mark. A writable version 7 file gives 7; a
    // read-only one is open but has flag -1, so 0; a locked one is not open, so 0 as well.
    EXPECT_EQ(m.SchemaVersion, opened && c.readOnlyFlag == 0 ? c.version : 0) << name;
    EXPECT_EQ(m.DatabaseName.empty(), !opened) << name;
    EXPECT_EQ(m.MainConnection.IsOpen(), opened) << name;
    // The module's connections are replaced first, so that they are out of the way when the other
    // program rolls back and the file is read again.
    m.MainConnection = fixer::cadodb();
    m.FreqConnection = fixer::cadodb();
    if (writer) *writer << "ROLLBACK";
    writer.reset();
    // The test's write was undone.
    auto check = kovacls::detail::ConnectSqlite(file, true, false);
    // Reading works again once the locks are gone, and the version table still holds just what the
    // file was made with: no row for version 0, one for version 7.
    EXPECT_EQ(kovatest::RowsAsText(*check, "SELECT version_no FROM mvt_ooak"),
              c.version == 0 ? std::vector<std::string>{} : std::vector<std::string>{"7"})
        << name;
  }
}

// A login of the server that may only read: every statement of a Fix would
// be refused, so the opening refuses it as a read-only file.
class ServerOpening : public FixerDb {};

TEST_P(ServerOpening, ALoginThatMayOnlyReadIsRefusedAsReadOnly) {
  // Roles belong to the whole PostgreSQL cluster and not to one database, so the process id keeps
  // test runs side by side from meeting on one name.
  const std::string role = "mvtfix_reader_" + std::to_string(::getpid());
  Exec("CREATE ROLE " + role + " LOGIN");
  // GRANT ON ALL TABLES covers the tables that exist at this moment; a table created later would
  // not be readable for the role.
  Exec("GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role);
  RegisterServerSource(role);
  for (bool active : {false, true}) {
    messages_.shown.clear();
    m_->ActiveMode = active;
    m_->DatabaseName = "QXRD-ING";
    // The flag and the message are the same in both modes; active mode differs in the result,
    // which asks for the end of the process.
    EXPECT_EQ(fixer::OpenIngresDatabase(*m_), active ? fixer::Opened::EndProcess : fixer::Opened::Yes);
    EXPECT_EQ(m_->ReadOnlyFlag, -1);
    EXPECT_EQ(messages_.shown, std::vector<std::string>{Critical(kReadOnlyText)});
  }
  m_->ActiveMode = false;
  folders_->WriteProfile("[GLOBAL]\nAstroBase=" + fixertest::MakeReferenceFile(db_->Dir().Path()) + "\n");
  messages_.shown.clear();
  // The flag is still -1 from the last opening. RunFix turns it into an outcome and a text of its
  // own, different from the opening's.
  EXPECT_EQ(fixer::RunFix(*m_, fixer::DefaultBoxValues(), fixer::CatalogueRepairs()), fixer::FixOutcome::ReadOnly);
  EXPECT_EQ(messages_.shown, std::vector<std::string>{Critical("MVTFixdb cannot fix a readonly database. ")});
  // The test's own login writes.
  m_->MainConnection = fixer::cadodb();
  m_->FreqConnection = fixer::cadodb();
  RegisterServerSource();
  messages_.shown.clear();
  EXPECT_EQ(fixer::OpenIngresDatabase(*m_), fixer::Opened::Yes);
  EXPECT_EQ(m_->ReadOnlyFlag, 0);
  EXPECT_EQ(messages_.shown, std::vector<std::string>{});
  m_->MainConnection = fixer::cadodb();
  m_->FreqConnection = fixer::cadodb();
  // PostgreSQL refuses to drop a role that still holds privileges, so they are revoked first.
  Exec("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM " + role);
  Exec("DROP ROLE " + role);
}

// PostgreSQL alone, because the test rests on a login with fewer rights, which SQLite does not
// have.
INSTANTIATE_TEST_SUITE_P(Servers, ServerOpening, ::testing::Values(schema::Engine::PostgreSQL));

class Versions : public FixerDb {
 protected:
  // Sets the name anew on each call, because a refusal by the version rules empties it. The result
  // is kept and not checked here, since the tests expect different ones.
  void OpenFile(const fixer::RepairServices& services) {
    m_->DatabaseName = db_->File();
    opened_ = fixer::OpenAccessDatabase(*m_, services);
  }
  // Adds a row and replaces none, so several calls build a table with several versions; a test
  // that needs a single one deletes the rows first.
  void Version(int no, int sub) {
    Exec("INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (" + std::to_string(no) + ", " + std::to_string(sub) +
         ")");
  }
  // Starts as a failure, so a test that never opened the file cannot pass for one that did.
  fixer::Opened opened_ = fixer::Opened::No;
};

// The rows are out of order, and the highest number does not have the highest sub number. The
// result 7 and 1 shows that both values come from one row: separate maxima would give 7 and 9.
TEST_P(Versions, TheHighestVersionRowIsTheDatabasesVersion) {
  Version(5, 0);
  Version(7, 1);
  Version(6, 3);
  // In descending order PostgreSQL puts NULL first and SQLite puts it last, so a plain sort would
  // pick this row on one engine and not on the other.
  Exec("INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (NULL, 9)");  // no number: the lowest
  Open();
  fixer::ReadDatabaseVersion(*m_);
  EXPECT_EQ(m_->SchemaVersion, 7);
  EXPECT_EQ(m_->SchemaVersionSub, 1);
}

// Read twice, once with an empty table and once with none. Neither read throws or resets the
// values: the reset to 0 that other tests expect belongs to the opening.
TEST_P(Versions, WithoutAVersionRowOrTableTheValuesStayAsTheyWere) {
  Open();
  m_->SchemaVersion = 3;
  m_->SchemaVersionSub = 2;
  fixer::ReadDatabaseVersion(*m_);
  Exec("DROP TABLE mvt_ooak");
  fixer::ReadDatabaseVersion(*m_);
  EXPECT_EQ(m_->SchemaVersion, 3);
  EXPECT_EQ(m_->SchemaVersionSub, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, Versions, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL));

// A suite of its own over the same fixture, so that it can be instantiated for SQLite without the
// server engine.
class FileOpening : public Versions {};

TEST_P(FileOpening, AReadOnlyFileIsReportedAndItsVersionIsNotRead) {
  // Version 5.0 on purpose: it is the one that a writable opening would upgrade.
  Version(5, 0);
  for (bool active : {false, true}) {
    messages_.shown.clear();
    m_->ActiveMode = active;
    m_->SchemaVersion = 0;
    OpenFile(ReadOnlyAnswer(-1));
    EXPECT_EQ(opened_, active ? fixer::Opened::EndProcess : fixer::Opened::Yes);
    EXPECT_EQ(m_->ReadOnlyFlag, -1);
    EXPECT_EQ(m_->SchemaVersion, 0);
    EXPECT_EQ(messages_.shown,
              std::vector<std::string>{Critical("Database is readonly.  MVTFixdb cannot update a readonly database.")});
  }
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM mvt_ooak"), std::vector<std::string>{"1"});  // no upgrade either
}

// The unchanged cases 3 and 8 lie just outside the ruled range, and 0 is a number without a rule.
// Version 5 is missing here because its sub number 0 sets off the upgrade; the Upgrade tests apply
// the rules to it.
TEST_P(FileOpening, TheVersionRulesRefuseFourToSixAndAcceptSeven) {
  struct Case {
    int version;
    fixer::VersionRule rule;
  } cases[] = {{4, fixer::VersionRule::Refused}, {6, fixer::VersionRule::Refused}, {7, fixer::VersionRule::Accepted},
               {0, fixer::VersionRule::Unchanged}, {8, fixer::VersionRule::Unchanged}, {3, fixer::VersionRule::Unchanged}};
  for (const Case& c : cases) {
    // The highest row wins, so without this the 7 of the third case would still be read in the
    // fourth, which expects 0.
    Exec("DELETE FROM mvt_ooak");
    Version(c.version, 1);
    messages_.shown.clear();
    OpenFile(ReadOnlyAnswer(0));
    ASSERT_EQ(opened_, fixer::Opened::Yes);
    // The opening succeeds and stores even a version that is to be refused; the refusal comes from
    // the next call, which also empties the name.
    EXPECT_EQ(m_->SchemaVersion, c.version);
    EXPECT_EQ(fixer::ApplyVersionRules(*m_), c.rule) << c.version;
    const bool refused = c.rule == fixer::VersionRule::Refused;
    EXPECT_EQ(m_->DatabaseName.empty(), refused) << c.version;
    EXPECT_EQ(messages_.shown,
              refused ? std::vector<std::string>{Critical(
                            "This database is an old version.  Please use MVTfixV7 for Version 7 only.")}
                      : std::vector<std::string>{})
        << c.version;
  }
}

// The file opened before is either refused, which empties the name, or accepted, which keeps it.
// If its 6 survived the second opening, the rules would refuse the unversioned file as well.
TEST_P(FileOpening, AFileWithoutAVersionHasOneOutcomeWhateverWasOpenedBefore) {
  const std::string unversioned = db_->Dir().Path() + "/unversioned.db";
  fixertest::MakeNoticeFile(unversioned);
  for (int before : {6, 7}) {
    Exec("DELETE FROM mvt_ooak");
    Version(before, 0);
    OpenFile(fixer::CatalogueRepairs());
    fixer::ApplyVersionRules(*m_);
    m_->DatabaseName = unversioned;
    EXPECT_EQ(fixer::OpenAccessDatabase(*m_, fixer::CatalogueRepairs()), fixer::Opened::Yes) << before;
    EXPECT_EQ(m_->SchemaVersion, 0) << before;
    EXPECT_EQ(fixer::ApplyVersionRules(*m_), fixer::VersionRule::Unchanged) << before;
    EXPECT_EQ(m_->DatabaseName, unversioned) << before;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FileOpening, ::testing::Values(schema::Engine::SQLite));

// A version 5.0 file: c_pfd without its version 6 columns, and a template of
// version 6 that the profile names.
class Upgrade : public Versions {
 protected:
  // Leaves 5.0 as the highest version. The two notices have different types and share the band
  // 15350 to 15400, so that a default depending on the type shows. The template holds 6.0 and 5.2,
  // which the file does not, so its rows can be told from the file's own.
  void SetUp() override {
    Versions::SetUp();
    Exec("DROP TABLE c_pfd");
    Exec("CREATE TABLE c_pfd (ntc_id INTEGER, seq_no SMALLINT, freq_min DOUBLE PRECISION, freq_max DOUBLE PRECISION, "
         "pfd REAL)");
    Version(4, 0);
    Version(5, 0);
    Exec("INSERT INTO notice (ntc_id, ntc_type) VALUES (1, 'N')");
    Exec("INSERT INTO notice (ntc_id, ntc_type) VALUES (2, 'G')");
    Exec("INSERT INTO c_pfd VALUES (1, 1, 5030, 5150, -10)");
    Exec("INSERT INTO c_pfd VALUES (1, 2, 15350, 15400, -11)");
    Exec("INSERT INTO c_pfd VALUES (1, 3, 42500, 43500, -12.5)");
    Exec("INSERT INTO c_pfd VALUES (2, 1, 15350, 15400, -13)");
    Exec("INSERT INTO c_pfd VALUES (2, 2, 4990, 5000, -14)");
    Exec("INSERT INTO c_pfd VALUES (2, 7, 1000, 2000, -15)");
    template_ = db_->Dir().Path() + "/ap4_v6.db";
    {
      auto t = kovacls::detail::ConnectSqlite(template_, false, true);
      *t << "CREATE TABLE mvt_ooak (version_no SMALLINT, version_no_sub SMALLINT)";
      *t << "INSERT INTO mvt_ooak VALUES (6, 0)";
      *t << "INSERT INTO mvt_ooak VALUES (5, 2)";
    }
    folders_->WriteProfile("[GLOBAL]\nEmptyDBV6=" + template_ + "\n");
  }
  // Names the two added columns, so it throws on a file that was not upgraded. The value times ten
  // is an exact integer, -12.5 giving -125, which avoids comparing the text of a REAL.
  std::vector<std::string> Pfd() {
    return Rows("SELECT ntc_id, seq_no, freq_min, CAST(pfd * 10 AS INTEGER), bdwdth, ra_stn_type FROM c_pfd ORDER BY "
                "ntc_id, seq_no");
  }
  std::vector<std::string> VersionsHeld() {
    return Rows("SELECT version_no, version_no_sub FROM mvt_ooak ORDER BY version_no");
  }
  std::string template_;
};

TEST_P(Upgrade, AVersion50FileTakesTheVersion6ColumnsDefaultsAndVersionRows) {
  OpenFile(ReadOnlyAnswer(0));
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.shown);
  // Row 1 3 becomes three: it takes the bandwidth 1000000 itself, and two copies with the same
  // frequency and value follow as numbers 4 and 5 with bandwidth 500, one S and one V. The band at
  // 15350 gets 50000 in notice 1, of type N, and nothing in notice 2, of type G.
  EXPECT_EQ(Pfd(), (std::vector<std::string>{"1 1 5030 -100 150 -", "1 2 15350 -110 50000 -", "1 3 42500 -125 1000000 S",
                                             "1 4 42500 -125 500 S", "1 5 42500 -125 500 V", "2 1 15350 -130 - -",
                                             "2 2 4990 -140 10000 -", "2 7 1000 -150 - -"}));
  // The file's 4.0 and 5.0 are gone and the template's rows stand in their place.
  EXPECT_EQ(VersionsHeld(), (std::vector<std::string>{"5 2", "6 0"}));
  // The version read before the upgrade is the one the rules see.
  EXPECT_EQ(m_->SchemaVersion, 5);
  EXPECT_EQ(fixer::ApplyVersionRules(*m_), fixer::VersionRule::Refused);
}

TEST_P(Upgrade, OnlyVersion5Point0IsUpgraded) {
  Exec("UPDATE mvt_ooak SET version_no_sub = 1 WHERE version_no = 5");
  OpenFile(ReadOnlyAnswer(0));
  EXPECT_EQ(VersionsHeld(), (std::vector<std::string>{"4 0", "5 1"}));
  // The query must fail, because the column it names was never added.
  EXPECT_THROW(Rows("SELECT bdwdth FROM c_pfd"), soci::soci_error);
}

// The cases run in order on one file and their damage stays, so a later case starts from the
// earlier ones. The copies of row 1 3 need the numbers 4 and 5, and the first case occupies 5. The
// second moves the row to 32766, where the second copy would need 32768, beyond the SMALLINT limit
// of 32767.
TEST_P(Upgrade, AFailureIsReportedAndLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"a radio astronomy row is taken", [this] { Exec("INSERT INTO c_pfd VALUES (1, 5, 1, 2, 0)"); }},
      {"no numbers left", [this] { Exec("UPDATE c_pfd SET seq_no = 32766 WHERE ntc_id = 1 AND seq_no = 3"); }},
      {"the template is missing", [this] { std::filesystem::remove(template_); }},
  };
  for (const Case& c : cases) {
    c.spoil();
    // Taken after the damage, so it holds the spoiled rows too. Selecting every column also
    // catches a column left behind, which would lengthen each row.
    const auto before = Rows("SELECT * FROM c_pfd ORDER BY ntc_id, seq_no");
    messages_.shown.clear();
    OpenFile(ReadOnlyAnswer(0));
    // A failed upgrade does not fail the opening: the file is open in its old form, with one
    // message.
    EXPECT_EQ(opened_, fixer::Opened::Yes) << c.name;
    EXPECT_EQ(messages_.shown.size(), 1u) << c.name;
    EXPECT_EQ(Rows("SELECT * FROM c_pfd ORDER BY ntc_id, seq_no"), before) << c.name;
    EXPECT_EQ(VersionsHeld(), (std::vector<std::string>{"4 0", "5 0"})) << c.name;
    // Lets go of the file before the next case changes it.
    m_->MainConnection = fixer::cadodb();
    m_->FreqConnection = fixer::cadodb();
  }
  // Looking for the missing template must not create an empty one.
  EXPECT_FALSE(std::filesystem::exists(template_));
}

INSTANTIATE_TEST_SUITE_P(Files, Upgrade, ::testing::Values(schema::Engine::SQLite));

}  // namespace
