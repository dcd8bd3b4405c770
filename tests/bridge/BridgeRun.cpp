/*
 * Sets up a bridge run on a database of its own and offers two ways to it: Bridge sends a request
 * record to QXRBKOVA, while DirectBlock calls kvQuery itself with its own block. The library
 * folder, the switches and the current directory belong to the process, so SetUp sets them and
 * TearDown puts them back or clears them for the next test.
 */
#include "BridgeRun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "NoticeDb.h"
#include "batchrt/Programs.h"
#include "batchrt/Switches.h"
#include "bridge/Bridge.h"

namespace bridgetest {

using batchrt::MoveText;
namespace block = bridge::block;

// The assertion returns from this function alone, so a caller goes on after a failure. The single
// quotes keep a path with spaces one word for the shell.
void MakeDatabase(const std::string& file) {
  const std::string command = std::string(QXR_KOVA_MKDB) + " '" + file + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void DirectBlock::Open(std::string_view dataSource) {
  blk_.fill(' ');
  MoveText(blk_, block::kOperation, "U");
  MoveText(blk_, block::kDataSource, dataSource);
  // Cleared first, so a code other than 0 after the call comes from the call.
  bridge::SetBlockReturnCode(blk_, 0);
  batchrt::Call("kvQuery", {std::span<char>(blk_)});
  ASSERT_EQ(bridge::BlockReturnCode(blk_), 0) << std::string(Data().data(), 100);
}

void DirectBlock::Close() {
  MoveText(blk_, block::kOperation, "T");
  batchrt::Call("kvQuery", {std::span<char>(blk_)});
}

// Reuses the block that Open filled, changing the request fields and the data area but not the
// data source. The row must fit the data area, since the copy has no length check of its own.
std::int32_t DirectBlock::Request(char operation, std::string_view table, std::span<const char> row) {
  MoveText(blk_, block::kOperation, std::string_view(&operation, 1));
  MoveText(blk_, block::kTable, table);
  MoveText(blk_, block::kMerge, " ");
  MoveText(blk_, block::kRowCount, "0001");
  std::span<char> data = Data();
  // Blanks the whole area so that bytes of an earlier, longer row or answer do not trail the new
  // row.
  std::fill(data.begin(), data.end(), ' ');
  std::copy(row.begin(), row.end(), data.begin());
  bridge::SetBlockReturnCode(blk_, 0);
  batchrt::Call("kvQuery", {std::span<char>(blk_)});
  return bridge::BlockReturnCode(blk_);
}

std::string DirectBlock::RowCount() const { return std::string(batchrt::FieldText(blk_, block::kRowCount)); }

void BridgeRun::SetUp() {
  bridge::RegisterBridgePrograms();
  batchrt::SetLibraryFolder(std::string(QXR_KOVA_DIR));
  batchrt::Resolve("KOVA");  // the test's own block calls kvQuery before any bridge open
  batchrt::SetSwitches({});
  // Must be set before AddDataSource, which writes its entry to this path.
  odbcIni_ = folder_.File("odbc.ini");
  AddDataSource(kDataSource);
  oldDir_ = std::filesystem::current_path().string();
  std::filesystem::current_path(folder_.Path());
  direct_.Open(kDataSource);
}

void BridgeRun::TearDown() {
  // Leaves the temporary folder before the fixture's folder_ member removes it. An empty oldDir_
  // means SetUp ended before it changed directory.
  if (!oldDir_.empty()) std::filesystem::current_path(oldDir_);
  direct_.Close();
  // Ends the bridge's connection of this test, if it has one.
  Request close = NewRequest('R', "TRA");
  close.Set(bridge::request::kConnState, "T");
  batchrt::SetSwitches({});
  Bridge(close);
  batchrt::SetLibraryFolder(std::nullopt);
}

// The database is the data source's name plus ".db" in the test's folder; SpaceFixture::Sql builds
// the same path.
void BridgeRun::AddDataSource(const std::string& name) {
  const std::string file = folder_.File(name + ".db");
  MakeDatabase(file);
  kovatest::RegisterDataSource(odbcIni_, name, "SQLite3", {{"Database", file}});
}

std::int32_t BridgeRun::Bridge(Request& request) {
  return batchrt::Call("QXRBKOVA", {request.Bytes()});
}

Request BridgeRun::NewRequest(char operation, std::string_view entity) const {
  return RequestFor(operation, entity);
}

}  // namespace bridgetest
