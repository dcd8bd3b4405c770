// A bridge run against a fresh SQLite notice database made by kova-mkdb and
// registered as the data source "KOVATEST" in an ODBCINI file of the test's
// own.  The run works in that folder, so KOVATRAC.OUT lands there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/TestEnv.h"
#include "batchrt/Layout.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"

namespace bridgetest {

inline constexpr const char* kDataSource = "KOVATEST";

// A bridge request record, spaces to begin with, as a caller keeps it.
class Request {
 public:
  Request() { bytes_.fill(' '); }
  void Set(const batchrt::Field& field, std::string_view text) { batchrt::MoveText(bytes_, field, text); }
  std::string Get(const batchrt::Field& field) const { return std::string(batchrt::FieldText(bytes_, field)); }
  std::span<char> Bytes() { return bytes_; }

 private:
  std::array<char, bridge::kRequestRecordSize> bytes_;
};

// A block of the test's own, for reading and seeding rows beside the bridge.
class DirectBlock {
 public:
  DirectBlock() { blk_.fill(' '); }
  // Opens an updatable connection on the data source.
  void Open(std::string_view dataSource);
  void Close();
  // One request on `table` with `row` as row 1; returns the block's code.
  std::int32_t Request(char operation, std::string_view table, std::span<const char> row);
  std::span<char> Data() { return bridge::BlockData(blk_); }
  std::string RowCount() const;

 private:
  bridge::ExchangeBlock blk_;
};

// A request record of the test's run, not yet connected: notice 123456789,
// call mode "N", merge option "N", flag "Y", the test's data source.
inline Request RequestFor(char operation, std::string_view entity) {
  Request r;
  r.Set(bridge::request::kTransId, "123456789");
  r.Set(bridge::request::kOperation, std::string_view(&operation, 1));
  r.Set(bridge::request::kEntity, entity);
  r.Set(bridge::request::kCallMode, "N");
  r.Set(bridge::request::kMergeOption, "N");
  r.Set(bridge::request::kYnFlag, "Y");
  r.Set(bridge::request::kDbName, kDataSource);
  return r;
}

class BridgeRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls QXRBKOVA with the record.
  std::int32_t Bridge(Request& request);
  // A request record for the test's database, not yet connected.
  Request NewRequest(char operation, std::string_view entity) const;
  // Registers one more data source on a database of its own.
  void AddDataSource(const std::string& name);
  std::string File(std::string_view name) const { return folder_.File(name); }

  testsupport::TempFolder folder_;
  std::string odbcIni_;
  std::string oldDir_;
  DirectBlock direct_;
};

// Makes a new notice database with kova-mkdb; fails the test when it cannot.
void MakeDatabase(const std::string& file);

}  // namespace bridgetest
