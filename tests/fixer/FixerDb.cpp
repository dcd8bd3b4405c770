/*
 * Sets up what a test of the tool works on: a database, temporary folders named by environment
 * variables, and a module whose messages are recorded for comparison. SetUp builds these, Open
 * then connects the module by a route that depends on the engine, and TearDown takes the module
 * and the folders down again. The free functions build the expected message texts and prepare
 * SQLite files without the fixture.
 */
#include "FixerDb.h"

#include <cstdlib>
#include <filesystem>

#include <odbcinst.h>

#include "ddl/Ddl.h"
#include "fixer/core/Opening.h"
#include "kovacls/Engine.h"

namespace fixertest {

namespace {
std::string IconName(fixer::Icon icon) {
  switch (icon) {
    case fixer::Icon::None: return "none";
    case fixer::Icon::Information: return "information";
    case fixer::Icon::Exclamation: return "exclamation";
    case fixer::Icon::Critical: return "critical";
  }
  return "?";
}
}  // namespace

// The caption is dropped, so tests compare icon and text alone. The helpers below must build the
// same "icon|text" form.
void RecordedMessages::Show(std::string_view text, std::string_view, fixer::Icon icon) {
  shown.push_back(IconName(icon) + "|" + std::string(text));
}

std::string Critical(const std::string& text) { return "critical|" + text; }
std::string Information(const std::string& text) { return "information|" + text; }
std::string Plain(const std::string& text) { return "none|" + text; }

ToolFolders::ToolFolders() {
  windows_ = dir_.Path() + "/windows";
  home_ = dir_.Path() + "/qm_soft";
  std::filesystem::create_directories(windows_);
  std::filesystem::create_directories(home_ + "/mvtfixv7");
  setenv("QM_SOFT_WINDIR", windows_.c_str(), 1);
  setenv("QM_SOFT_HOME", home_.c_str(), 1);
}

// The variables are removed, not restored to earlier values, and they belong to the whole process,
// so two of these objects should not live at once.
ToolFolders::~ToolFolders() {
  unsetenv("QM_SOFT_WINDIR");
  unsetenv("QM_SOFT_HOME");
}

void ToolFolders::WriteProfile(const std::string& text, const std::string& name) const {
  std::ofstream(windows_ + "/" + name) << text;
}

std::string MakeReferenceFile(const std::string& dir) {
  const std::string path = dir + "/reference.db";
  kovacls::detail::ConnectSqlite(path, false, true);
  return path;
}

void MakeNoticeFile(const std::string& path, int version) {
  auto sql = kovacls::detail::ConnectSqlite(path, false, true);
  schema::CreateSchema(*sql, schema::Engine::SQLite);
  if (version != 0) *sql << "INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (:v, 0)", soci::use(version);
}

void MarkReadOnlyForTheEngine(const std::string& path) {
  // Byte 18 of the header is the file format's write version (1 or 2).
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  // Opening for both in and out kept the file's content; out alone would have emptied it. The
  // offset counts from 0, and 3 is one above the highest version named above.
  f.seekp(18);
  f.put(3);
  if (!f) throw std::runtime_error("cannot mark " + path + " read-only");
}

void FixerDb::SetUp() {
  // A skip returns from here with the pointers still null. TearDown runs even then, and resetting
  // a null pointer does nothing.
  if (!kovatest::NoticeDb::Available(GetParam())) GTEST_SKIP() << "no PostgreSQL server (QM_TEST_PG)";
  db_ = std::make_unique<kovatest::NoticeDb>(GetParam());
  folders_ = std::make_unique<ToolFolders>();
  m_ = std::make_unique<fixer::Module1>(messages_);
}

void FixerDb::TearDown() {
  // The module goes first, while the folders and the database still exist; db_ lives until the
  // fixture itself is destroyed.
  m_.reset();
  folders_.reset();
}

void FixerDb::Open() {
  if (GetParam() == schema::Engine::SQLite) {
    m_->DatabaseName = db_->File();
    m_->MainConnection.DBName = m_->DatabaseName;
    m_->MainConnection.OpenADOConnection();
    m_->FreqConnection.DBName = m_->DatabaseName;
    m_->FreqConnection.OpenADOConnection();
    return;
  }
  // The data source must be registered before the opening that follows, which reaches the server
  // under that name.
  RegisterServerSource();
  m_->DatabaseName = "QXRD-ING";
  ASSERT_EQ(fixer::OpenIngresDatabase(*m_), fixer::Opened::Yes) << ::testing::PrintToString(messages_.shown);
}

void FixerDb::RegisterServerSource(const std::string& user) {
  // The server data source of the tool, beside the test's own, on the same database.
  const std::string entry = "KOVATEST";
  std::vector<std::pair<std::string, std::string>> keys;
  for (const char* key : {"Servername", "Port", "Database", "Username"}) {
    char buf[512];
    // A key missing from the entry gives an empty value. With user "reader", Username becomes
    // "reader" while the other three keys keep the values of KOVATEST.
    SQLGetPrivateProfileString(entry.c_str(), key, "", buf, sizeof buf, "odbc.ini");
    keys.emplace_back(key, std::string(key) == "Username" && !user.empty() ? user : std::string(buf));
  }
  kovatest::RegisterDataSource(db_->OdbcIni(), "QXRD-ING", "PostgreSQL Unicode", keys);
}

}  // namespace fixertest
