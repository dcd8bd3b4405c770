// A notice database on one engine with the repair tool's state open on it,
// for running one repair box and comparing the rows afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../kovacls/NoticeDb.h"
#include "fixer/core/Messages.h"
#include "fixer/core/Module1.h"

namespace repairtest {

// Keeps every message instead of showing it.
class RecordedMessages : public fixer::Messages {
 public:
  void Show(std::string_view text, std::string_view caption, fixer::Icon icon) override {
    shown.emplace_back(text);
  }
  std::vector<std::string> shown;
};

// A statement for one engine only, or for both.
struct Setup {
  std::string sql;
  enum { Both, SQLiteOnly, PostgreSQLOnly } only = Both;
};

class RepairDb {
 public:
  explicit RepairDb(schema::Engine engine);

  schema::Engine Engine() const { return db_.Engine(); }
  fixer::Module1& State() { return state_; }
  const std::vector<std::string>& Shown() const { return messages_.shown; }
  // The connection of the test itself, beside the tool's.
  soci::session& Raw() { return db_.Raw(); }

  void Run(const std::vector<std::string>& statements);
  void Run(const std::vector<Setup>& statements);
  // A space reference database (a file of its own) with these rows, opened
  // as the tool's reference connection.
  void MakeReference(const std::vector<std::string>& statements);
  // The rows of a query on the test's own connection: columns separated by
  // blanks, NULL as "-", numbers as %g writes them, dates as YYYY-MM-DD.
  std::vector<std::string> Rows(const std::string& query);

 private:
  kovatest::NoticeDb db_;
  RecordedMessages messages_;
  fixer::Module1 state_;
};

// One repair case: the rows before, the box run, the rows expected after.
struct RepairCase {
  const char* name;
  int box;
  std::vector<std::string> fixture;
  std::int32_t notice;  // NtcIdFilter
  std::vector<std::pair<std::string, std::vector<std::string>>> expected;  // query, rows
  std::vector<std::string> reference = {};  // rows of the space reference database
  std::int16_t dataLevel = 0;
  const char* patternErrorText = "";  // expected afterwards
  // The rows of some of the queries on a server database, where they differ.
  std::vector<std::pair<std::string, std::vector<std::string>>> onServer = {};
};

// Runs one case on one engine: builds the fixture, runs the box, compares
// every query, and expects no message.
void RunCase(schema::Engine engine, const RepairCase& c);

// Names a (engine, case) instance of a case table.
std::string CaseName(const testing::TestParamInfo<std::tuple<schema::Engine, RepairCase>>& info);

// Skips a PostgreSQL test when no server is there.
#define SKIP_WITHOUT_ENGINE(engine) \
  if (!kovatest::NoticeDb::Available(engine)) GTEST_SKIP() << "no PostgreSQL server (QM_TEST_PG)"

}  // namespace repairtest

// A test suite that runs every case of `cases` on both engines.
#define REPAIR_CASE_SUITE(Suite, cases)                                                              \
  class Suite : public testing::TestWithParam<std::tuple<schema::Engine, repairtest::RepairCase>> {}; \
  TEST_P(Suite, LeavesTheExpectedRows) {                                                             \
    SKIP_WITHOUT_ENGINE(std::get<0>(GetParam()));                                                    \
    repairtest::RunCase(std::get<0>(GetParam()), std::get<1>(GetParam()));                           \
  }                                                                                                  \
  INSTANTIATE_TEST_SUITE_P(                                                                          \
      Cases, Suite,                                                                                  \
      testing::Combine(testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),          \
                       testing::ValuesIn(cases)),                                                    \
      repairtest::CaseName)
