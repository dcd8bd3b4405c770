/*
 * Runs the bridge on the sample database with the engine that the test parameter names. SetUp
 * loads the data, moves to the temporary folder and sends one request to connect; Connected then
 * builds records that carry the connected state, and Ask sends them and condenses the answer to a
 * short text. TearDown ends the connection before it restores the directory and the library
 * folder.
 */
#include "EngineRun.h"

#include <odbcinst.h>

#include <filesystem>

#include "Fixture.h"
#include "batchrt/Programs.h"
#include "batchrt/Switches.h"
#include "bridge/Bridge.h"

namespace bridgetest {

namespace request = bridge::request;

void EngineRun::SetUp() {
  // The skip returns before db_ is made. TearDown still runs after a skip, and takes the null db_
  // as the sign that there is nothing to undo.
  if (!kovatest::NoticeDb::Available(GetParam())) GTEST_SKIP() << "no PostgreSQL server (QM_TEST_PG)";
  db_ = std::make_unique<kovatest::NoticeDb>(GetParam());
  fixture::Load(db_->Raw());
  bridge::RegisterBridgePrograms();
  batchrt::SetLibraryFolder(std::string(QXR_KOVA_DIR));
  batchrt::SetSwitches({});
  oldDir_ = std::filesystem::current_path().string();
  std::filesystem::current_path(folder_.Path());
  Request open = RequestFor('R', "SMA");
  Ask(open);
  // The bridge writes the connection state back into the record, and "R" there is what Connected
  // puts into later requests.
  ASSERT_EQ(open.Get(request::kConnState), "R");
}

void EngineRun::TearDown() {
  if (!db_) return;
  Request close = RequestFor('R', "TRA");
  close.Set(request::kConnState, "T");
  Ask(close);
  std::filesystem::current_path(oldDir_);
  batchrt::SetLibraryFolder(std::nullopt);
}

Request EngineRun::Connected(std::string_view entity, std::string_view notice,
                             std::initializer_list<std::pair<batchrt::Field, std::string_view>> fields) const {
  Request r = RequestFor('R', entity);
  r.Set(request::kTransId, notice);
  r.Set(request::kConnState, "R");
  if (entity == "SAS" || entity == "EAS") r.Set(request::kQualifier, "G");
  // Applied last, so a caller's field replaces a default set above, such as the "G" qualifier for
  // SAS and EAS.
  for (const auto& [field, value] : fields) r.Set(field, value);
  return r;
}

// Mode 0 keeps the call mode already in the record. The answer is read from the record itself, not
// from the value Call returns.
std::string EngineRun::Ask(Request& r, char mode) {
  if (mode != 0) r.Set(request::kCallMode, std::string(1, mode));
  batchrt::Call("QXRBKOVA", {r.Bytes()});
  return r.Get(request::kReturnCodeShown) + "," + r.Get(request::kStatus);
}

void EngineRun::Sql(const std::string& statement) { db_->Raw() << statement; }

// Copies the settings of the test's own data source to a second name, so both names reach the same
// database.
void EngineRun::AddAlias(const std::string& name) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::string driver;
  for (const char* key : {"Driver", "Database", "Servername", "Port", "Username"}) {
    char value[1024] = {};
    const int n = SQLGetPrivateProfileString(db_->DataSource().c_str(), key, "", value, sizeof value, "odbc.ini");
    // A key without a value in the entry is left out of the copy.
    if (n <= 0) continue;
    // The driver goes to RegisterDataSource as an argument of its own, not among the entries.
    if (std::string_view(key) == "Driver")
      driver = value;
    else
      entries.emplace_back(key, value);
  }
  kovatest::RegisterDataSource(db_->OdbcIni(), name, driver, entries);
}

}  // namespace bridgetest
