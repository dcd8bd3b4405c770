// A bridge run on the fake library (fake/FakeKova.h): the test scripts the
// answers of the tables an entity reads and reads back the blocks the bridge
// sent.  Runs in an executable of its own, so that kvQuery binds to the fake.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeRun.h"

namespace bridgetest {

// Row blocks for a script, `count` rows of `size` bytes; `fill` writes row n
// (from 1) into its bytes, which start as spaces.
std::string Rows(std::size_t count, std::size_t size,
                 const std::function<void(std::size_t n, std::span<char> row)>& fill = {});

class FakeRun : public ::testing::Test {
 public:

  // One answer for the table's requests with via option `via` ('*' any);
  // `calls` 0 answers every call, n the next n calls.
  void Script(std::string_view table, char via, std::int32_t code, std::size_t rowCount,
              const std::string& data, int calls = 0);
  // As Script, the row count being the number of `rowSize` rows in `data`.
  void ScriptRows(std::string_view table, char via, std::size_t rowSize, const std::string& data, int calls = 0);
  // The blocks kvQuery received, each its header and first data bytes.
  std::vector<std::string> Recorded() const;
  // The retrievals among them ("R").
  std::vector<std::string> Retrievals() const;

  std::int32_t Bridge(Request& request);

 protected:
  void SetUp() override;
  void TearDown() override;
 public:
  // A request record of the run; the first request opens the connection.
  Request NewRequest(char operation, std::string_view entity) const;
};

}  // namespace bridgetest
