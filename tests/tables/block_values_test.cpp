// Values that come back through kvQuery as they were stored, on both
// engines: dates of every representable year in their eight characters, NaN
// refused and -0.0 kept where the engine keeps it, and a value written by
// other means that its column cannot hold refused, not changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TableFixture.h"

using kovatest::Row;
using kovatest::Value;

namespace {

constexpr int32_t kInvalidArgument = 0x0C;  // the component's offset for a value it refuses
constexpr int32_t kOverflow = static_cast<int32_t>(0x8002000Au);

class BlockValues : public kovatest::TableFixture {
 protected:
  // The double in column `column` of block row 1.
  double R8(const char* table, const char* column) {
    kvVariant v{};
    EXPECT_EQ(kvGetRowField(table, 1, column, &v, c_.Block()), 0);
    return v.vt == KV_VT_R8 ? v.v.dblVal : v.vt == KV_VT_R4 ? v.v.fltVal : std::nan("");
  }
};

// A date goes out as it came in, also written back as it was read: the year
// in four digits, below 1000 too.
TEST_P(BlockValues, DatesOfEveryRepresentableYearComeBackInTheirEightCharacters) {
  ASSERT_EQ(Store("notice", {{{"ntc_id", Value::I(5)}}}), 0) << c_.Error();
  const char* const dates[] = {"01000101", "01001231", "05000615", "09991231", "10000101", "19991231", "99991231"};
  for (const char* date : dates) {
    SCOPED_TRACE(date);
    db_->Raw() << "DELETE FROM history";
    ASSERT_EQ(Store("history", {{{"ntc_id", Value::I(5)}, {"seq_no", Value::N()}, {"d_hist", Value::T(date)}}}), 0)
        << c_.Error();
    ASSERT_EQ(Retrieve("history", {{"ntc_id", Value::I(5)}}), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), 1);
    EXPECT_EQ(c_.Get("history", 1, "d_hist"), date);
    // The row written back as retrieved keeps its date.
    c_.Update(id_, "history");
    ASSERT_EQ(c_.Query(), 0) << c_.Error();
    EXPECT_EQ(Column("history", {{"ntc_id", Value::I(5)}}, "d_hist"), std::vector<std::string>{date});
  }
}

// No value of this system is NaN: a store of one is refused and stores
// nothing.  -0.0 keeps its sign on PostgreSQL; SQLite's REAL columns store
// it as 0.
TEST_P(BlockValues, ANaNIsRefusedAndMinusZeroKeptWhereTheEngineKeepsIt) {
  const bool keepsSign = GetParam() == schema::Engine::PostgreSQL;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* column;
    double value;
    int32_t rc;
    bool negative;
  };
  const Case cases[] = {
      {"freq_min", nan, kInvalidArgument, false},
      {"pfd", nan, kInvalidArgument, false},
      {"freq_min", -0.0, 0, keepsSign},
      {"pfd", -0.0, 0, keepsSign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.value));
    db_->Raw() << "DELETE FROM c_pfd";
    const int32_t rc = Store("c_pfd", {{{"ntc_id", Value::I(5)}, {"seq_no", Value::N()}, {c.column, Value::R(c.value)}}});
    EXPECT_EQ(rc, c.rc) << c_.Error();
    if (rc != 0) {
      EXPECT_NE(c_.Error().find("NaN"), std::string::npos) << c_.Error();
      EXPECT_EQ(kovatest::RowsAsText(db_->Raw(), "SELECT COUNT(*) FROM c_pfd"), std::vector<std::string>{"0"});
      continue;
    }
    ASSERT_EQ(Retrieve("c_pfd", {{"ntc_id", Value::I(5)}}), 0) << c_.Error();
    ASSERT_EQ(c_.RawRows(), 1);
    const double back = R8("c_pfd", c.column);
    EXPECT_EQ(back, 0.0);
    EXPECT_EQ(std::signbit(back), c.negative);
  }
}

// A value that SQLite holds in a column that cannot take it (written by
// other means) fails the retrieval with the platform's own error, naming the
// column, rather than arriving changed.
TEST_P(BlockValues, AStoredValueItsColumnCannotHoldFailsTheRetrieval) {
  if (GetParam() != schema::Engine::SQLite) GTEST_SKIP() << "PostgreSQL keeps each column in its own type";
  db_->Raw() << "INSERT INTO c_pfd (ntc_id, seq_no, pfd) VALUES (5, 1, 1e39)";
  EXPECT_EQ(Retrieve("c_pfd", {{"ntc_id", Value::I(5)}}), kOverflow);
  EXPECT_NE(c_.Error().find("pfd holds 1E+39"), std::string::npos) << c_.Error();
  db_->Raw() << "UPDATE c_pfd SET pfd = 2.5, seq_no = 2.7";
  EXPECT_EQ(Column("c_pfd", {{"ntc_id", Value::I(5)}}, "seq_no"), std::vector<std::string>{"3"});
}

INSTANTIATE_TEST_SUITE_P(Engines, BlockValues, ::testing::Values(schema::Engine::SQLite, schema::Engine::PostgreSQL),
                         kovatest::EngineParamName);

}  // namespace
