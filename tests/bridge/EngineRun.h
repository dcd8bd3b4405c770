// A bridge run on the sample notice database (tests/fixtures), on SQLite or
// on the PostgreSQL that QM_TEST_PG names, reached as the data source
// "KOVATEST" through the real library.  The run's first request has opened
// the connection; Ask sends one request of the connected run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "BridgeRun.h"
#include "NoticeDb.h"

namespace bridgetest {

// The names every test of a run on the sample database uses.
namespace request = bridge::request;
using batchrt::Field;
using schema::Engine;

class EngineRun : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A request of the connected run for `entity` of `notice` (call mode "N").
  Request Connected(std::string_view entity, std::string_view notice,
                    std::initializer_list<std::pair<batchrt::Field, std::string_view>> fields = {}) const;
  // Sends the request (after setting its call mode, when given); returns
  // "code,status".
  std::string Ask(Request& r, char mode = 0);
  // Runs SQL on the test's database beside the library.
  void Sql(const std::string& statement);
  // Registers one more data source on the test's database, under `name`.
  void AddAlias(const std::string& name);

  std::unique_ptr<kovatest::NoticeDb> db_;
  testsupport::TempFolder folder_;
  std::string oldDir_;
};

}  // namespace bridgetest
