// A host program whose locale writes numbers with a decimal comma stores and
// reads floating-point columns through libkova.so with their values whole,
// on both engines: the library's and the component's number texts are the C
// locale's, whatever the process's.  The program (locale_caller) runs in a
// locale of German numbers: an installed one, or one that localedef builds
// into the test's folder; without localedef the test is skipped.
#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "CommaLocale.h"
#include "TableFixture.h"

namespace {

using kovatest::CommaLocale;
using kovatest::FindCommaLocale;
using kovatest::Lines;
using kovatest::RunProgram;

class DecimalComma : public kovatest::TableFixture {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<kovatest::TempDir>();
    locale_ = FindCommaLocale(dir_->Path());
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    if (locale_.name.empty()) GTEST_SKIP() << locale_.missing;
    TableFixture::SetUp();
  }

  // The caller's lines, run in the comma locale on this test's database.
  std::vector<std::string> RunCaller(const std::vector<std::string>& values) {
    std::vector<std::string> args = {LOCALE_CALLER, db_->DataSource()};
    args.insert(args.end(), values.begin(), values.end());
    std::vector<std::string> env = {"LC_ALL=" + locale_.name};
    if (!locale_.folder.empty()) env.push_back("LOCPATH=" + locale_.folder);
    const std::string& dir = db_->Dir().Path();
    const int status = RunProgram(args, env, dir);
    EXPECT_EQ(status, 0) << "locale_caller: " << testing::PrintToString(Lines(dir + "/err"));
    return Lines(dir + "/out");
  }

  static inline std::unique_ptr<kovatest::TempDir> dir_;
  static inline CommaLocale locale_;
};

template <typename Number>
std::string Shortest(Number v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST_P(DecimalComma, FloatingPointColumnsKeepTheirValuesBothWays) {
  // Each value is put as a double into freq_min, as its text into freq_max
  // and as a double into the single-precision pfd.
  const std::vector<std::string> values = {"10.5", "0.125", "2.5", "7.25", "-3.75", "0.1", "1234567.875", "1e-05"};
  const std::vector<std::string> lines = RunCaller(values);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines[0], "point ,") << "the caller did not run with a decimal comma";
  ASSERT_EQ(lines.size(), values.size() + 1);

  // What the database holds, read back here in the C locale: the values
  // exactly, and the same row lines as the caller's.
  ASSERT_EQ(Retrieve("c_pfd", {{"ntc_id", kovatest::Value::I(1)}}), 0) << c_.Error();
  ASSERT_EQ(c_.RawRows(), static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i]);
    double v = 0;
    std::from_chars(values[i].data(), values[i].data() + values[i].size(), v);
    const int row = static_cast<int>(i) + 1;
    const std::string numbers = Shortest(v) + " " + Shortest(v) + " " + Shortest(static_cast<float>(v));
    EXPECT_EQ(c_.Number("c_pfd", row, "freq_min") + " " + c_.Number("c_pfd", row, "freq_max") + " " +
                  c_.Number("c_pfd", row, "pfd"),
              numbers);
    EXPECT_EQ(lines[i + 1], numbers + "|" + c_.Line("c_pfd", row));
  }
  EXPECT_EQ(lines[1], "10.5 10.5 10.5|         1,     1,    10.500000,    10.500000,    10.500,");
}

INSTANTIATE_TEST_SUITE_P(Engines, DecimalComma, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

}  // namespace
