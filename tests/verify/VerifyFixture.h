// A verification run against a fresh notice database (SQLite, or
// PostgreSQL when QM_TEST_PG names a server), registered as the data source
// "KOVATEST".  Rows are seeded with SQL beside the library; input records
// are taken from the bridge's own answers for the seeded rows and then
// changed where a test wants a difference.  The run's clock is fixed, so the
// listing is the same on every run.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "NoticeDb.h"
#include "support/TestEnv.h"

namespace verifytest {

// The moment every run of these tests takes from its clock.
inline constexpr std::string_view kRunDate = "26.12.26";
inline constexpr std::string_view kRunTime = "13:45:07";

class VerifyTest : public ::testing::TestWithParam<schema::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs SQL on the test's database.
  void Sql(const std::string& statement);
  // The rows of a query as text (kovatest::RowsAsText).
  std::vector<std::string> Rows(const std::string& query);

  // A notice row with the given id, type and status, the few columns the
  // header compares, and its geostationary station "QM-SAT".
  void SeedNotice(int ntcId, char ntcType = 'G', std::string_view stCur = "01");

  // The display record the bridge hands out for `entity` of notice `ntcId`
  // (the first row), behind its record code.
  std::string RecordOf(std::string_view code, std::string_view entity, int ntcId);

  // The notice record file that QXRPCOFL writes for one notice of the test
  // database.
  std::vector<std::string> Offload(std::string_view ntcId);
  // Loads the sample notices into the test database and offloads each one:
  // its records by notice id.
  std::map<std::string, std::vector<std::string>> LoadAndOffloadSamples();
  // Runs QXRPCVER with the parameter record and the input records; returns
  // the exit status.  The listing and the console lines are kept.
  int Verify(const std::string& param, const std::vector<std::string>& input);
  // The parameter record of a run against the test database.
  static std::string Param(std::string_view transNo = "123456789", char option = 'G',
                           char updateFlag = 'Y');

  // VERLIST as written: a line feed per line advanced, a form feed per page.
  const std::string& Listing() const { return listing_; }
  // The listing's header line, as a run with the fixed clock writes it.
  static std::string HeaderLine(std::string_view transNo = "123456789", char option = 'G');
  static std::string EndLine();
  const std::vector<std::string>& Console() const { return console_->Displays(); }
  // A notice's f_mod and the text of the history row a run stored for it
  // ("(no history)" when none).
  std::string Outcome(std::string_view ntcId);
  bool ConsoleHas(std::string_view text) const;

  std::unique_ptr<kovatest::NoticeDb> db_;
  testsupport::TempFolder folder_;
  std::unique_ptr<testsupport::ConsoleCapture> console_;
  std::string listing_;
};

// Text at a position of a record counted from 0 (the record's code included).
void Put(std::string& record, std::size_t at, std::string_view text);

// Pieces of an expected listing, as the print file holds them.
// A single line: after three line ends, trailing spaces left out.
std::string Single(std::string text);
// `text` placed at a position counted from 1 of `line`, which grows as needed.
std::string At(std::size_t from, std::string_view text, std::string line = "");
// A line of the transaction key group with a status word ("NO MATCH" brings
// its where field).
std::string TransactionLine(std::string_view id, std::string_view status);
// One group of mismatch lines: name, database value, input value per entry.
std::string Mismatches(const std::vector<std::array<std::string, 3>>& entries);
// A single line from its groups and status: label (1-22), key (23-44),
// detail (45-83), status word (104-111, "NO MATCH" with its where field).
std::string Line(std::string_view label, std::string_view key, std::string_view detail,
                 std::string_view status);
// A row that no record matched: "NO MATCH" with a blank where field.
std::string Unmatched(std::string_view label, std::string_view key, std::string_view detail = "");
// The listing's lines with a status word ("NO MATCH" or "ERROR"), trailing
// spaces left out.
std::vector<std::string> StatusLines(const std::string& listing);
inline const std::string kNewPage = "\f";
extern const std::string kNoErrors;

}  // namespace verifytest
