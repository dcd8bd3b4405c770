// The repair tool's values turn numbers into text and back in the C locale's
// form: the window sets the user's locale for the whole process, and a user
// whose numbers are written with a decimal comma must get the same repairs.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "CommaLocale.h"
#include "NoticeDb.h"
#include "fixer/core/repairs/RepairSql.h"
#include "values/error.h"

namespace {

using fixer::repairs::Value;

// Runs the process under a decimal-comma numeric locale for the life of the
// object, as the window's QApplication does with the user's.
class CommaNumbers {
 public:
  explicit CommaNumbers(const kovatest::CommaLocale& locale) {
    if (!locale.folder.empty()) setenv("LOCPATH", locale.folder.c_str(), 1);
    active_ = std::setlocale(LC_NUMERIC, locale.name.c_str()) != nullptr;
  }
  ~CommaNumbers() {
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
  }
  bool Active() const { return active_; }

 private:
  bool active_ = false;
};

TEST(RepairValues, NumbersAreReadAndWrittenWithADecimalPointWhateverTheLocale) {
  kovatest::TempDir dir;
  const kovatest::CommaLocale locale = kovatest::FindCommaLocale(dir.Path());
  if (locale.name.empty()) GTEST_SKIP() << locale.missing;
  CommaNumbers comma(locale);
  ASSERT_TRUE(comma.Active()) << "could not switch to " << locale.name;
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"10.5", 10.5}, Case{" 0.125 ", 0.125}, Case{"+2.5", 2.5}, Case{"-3.75", -3.75},
                        Case{"1e-05", 1e-05}, Case{"42", 42.0}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Value::Text(c.text).AsDouble(0.0), c.value);
  }
  for (const char* notANumber : {"7,25", "", "  ", "12abc", "1.5 x"}) {
    SCOPED_TRACE(notANumber);
    EXPECT_THROW(Value::Text(notANumber).AsDouble(0.0), values::ComError);
  }
  EXPECT_EQ(Value::Real(10.5).AsText(), "10.5");
  EXPECT_EQ(Value::Real(0.1).AsText(), "0.1");
  EXPECT_EQ(Value::Real(-1234567.875).AsText(), "-1234567.875");
  EXPECT_EQ(Value::Real(1e-05).AsText(), "1e-05");
}

}  // namespace
