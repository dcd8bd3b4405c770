// Numeric moves on display digits: cut-off, rounding, and both sign forms at
// their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "batchrt/Numeric.h"

namespace {

using batchrt::Rounding;
using batchrt::SignedNumber;

// The field starts as question marks, so any position the Put call leaves unwritten shows up in
// the comparison. The result is always exactly width characters long.
std::string Decimal(double value, std::size_t width, int decimals, Rounding rounding,
                    bool is_signed) {
  std::string field(width, '?');
  if (is_signed)
    batchrt::PutSignedDecimal(field, value, decimals, rounding);
  else
    batchrt::PutDecimal(field, value, decimals, rounding);
  return field;
}

// PutDigits fills the whole field from the right: 7 in four places gets leading zeros, and 123456
// keeps only its low four digits, 3456, with no error for the lost 12.
TEST(NumericTest, DigitsKeepTheLastDigitsZeroFilled) {
  std::string field(4, '?');
  batchrt::PutDigits(field, 7);
  EXPECT_EQ(field, "0007");
  batchrt::PutDigits(field, 123456);
  EXPECT_EQ(field, "3456");
  // A 2-byte -1 read as unsigned is the caller's 65535.
  std::string five(5, '?');
  // The cast turns -1 into 65535 before the call, so PutDigits never sees a negative number.
  batchrt::PutDigits(five, static_cast<std::uint16_t>(-1));
  EXPECT_EQ(five, "65535");
}

TEST(NumericTest, DecimalsRoundOrCutAsAsked) {
  struct Case {
    double value;
    std::size_t width;
    int decimals;
    Rounding rounding;
    bool is_signed;
    const char* expected;
  };
  const Case cases[] = {
      {12.349, 5, 2, Rounding::kHalfAdjust, false, "01235"},
      {192.349, 5, 2, Rounding::kTruncate, false, "19234"},
      {-12.349, 5, 2, Rounding::kHalfAdjust, false, "01235"},  // unsigned drops the sign
      {0.05, 2, 1, Rounding::kHalfAdjust, false, "01"},
      {0.04999, 2, 1, Rounding::kHalfAdjust, false, "00"},
      {999.96, 5, 2, Rounding::kHalfAdjust, false, "99996"},
      {999.996, 5, 2, Rounding::kHalfAdjust, false, "00000"},  // 1000.00 loses its high digit
      {-12.0, 3, 1, Rounding::kHalfAdjust, true, "12p"},
      {-4.5, 3, 1, Rounding::kTruncate, true, "04u"},
      {-0.9, 2, 0, Rounding::kTruncate, true, "00"},  // zero carries no sign mark
      {-0.5, 2, 0, Rounding::kHalfAdjust, true, "0q"},
      {0.0, 3, 1, Rounding::kHalfAdjust, true, "000"},
      {1e20, 4, 0, Rounding::kTruncate, false, "0000"},  // beyond 64 bits
      {std::nan(""), 3, 1, Rounding::kHalfAdjust, true, "000"},
      {-std::numeric_limits<double>::infinity(), 3, 0, Rounding::kTruncate, true, "000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decimal(c.value, c.width, c.decimals, c.rounding, c.is_signed), c.expected)
        << c.value << " in " << c.width << " digits, " << c.decimals << " decimals";
}

// Each character counts as its low four bits, so a space reads as 0 and "1 2" as 102. Only the
// last character's high four bits decide the sign: 7, A and D are negative here, 2, 3 and 6 are
// not. A colon is 0x3A and so counts as 10: "::" gives 10 * 10 + 10 = 110, cut to the field's two
// digits, 10.
TEST(NumericTest, TrailingSignReadsEveryCharacterByItsLowFourBits) {
  struct Case {
    const char* field;
    bool negative;
    std::uint64_t magnitude;
  };
  const Case cases[] = {
      {"12p", true, 120},
      {"045", false, 45},
      {"00y", true, 9},
      {"   ", false, 0},
      {"1 2", false, 102},
      {"12\xA3", true, 123},
      {"12\xD0", true, 120},
      {"12\x63", false, 123},  // "c": zone 6 is not a negative mark
      {"0:", false, 10},       // a low nibble of 10 carries into the next digit
      {"::", false, 10},       // 110 keeps its last two digits
  };
  for (const Case& c : cases) {
    const SignedNumber n = batchrt::ReadTrailingSigned(std::string_view(c.field));
    EXPECT_EQ(n.negative, c.negative) << c.field;
    EXPECT_EQ(n.magnitude, c.magnitude) << c.field;
  }
}

// The sign takes the first of the four characters and leaves three for digits, so 1234 is cut to
// 234. A zero magnitude is written with a plus even when the number is flagged negative.
TEST(NumericTest, LeadingSignIsOneCharacterLongerAndZeroIsPlus) {
  std::string field(4, '?');
  batchrt::PutLeadingSigned(field, {true, 120});
  EXPECT_EQ(field, "-120");
  batchrt::PutLeadingSigned(field, {false, 45});
  EXPECT_EQ(field, "+045");
  batchrt::PutLeadingSigned(field, {true, 0});
  EXPECT_EQ(field, "+000");
  batchrt::PutLeadingSigned(field, {true, 1234});
  EXPECT_EQ(field, "-234");
}

TEST(NumericTest, TrailingSignWritesTheMarkOnTheLastDigit) {
  std::string field(3, '?');
  batchrt::PutTrailingSigned(field, {true, 120});
  EXPECT_EQ(field, "12p");
  batchrt::PutTrailingSigned(field, {true, 1000});  // cut to 000: no mark
  EXPECT_EQ(field, "000");
  EXPECT_EQ(batchrt::ReadTrailingSigned(std::string_view("12p")).magnitude, 120u);
}

// The limits count digits, not characters: a leading-sign field of one character has room for the
// sign but for no digit, so it is refused too.
TEST(NumericTest, RefusesFieldsOutsideOneToEighteenDigits) {
  std::string empty;
  EXPECT_THROW(batchrt::PutDigits(empty, 1), std::invalid_argument);
  std::string wide(19, '0');
  EXPECT_THROW(batchrt::DigitsValue(wide), std::invalid_argument);
  std::string one(1, '0');
  EXPECT_THROW(batchrt::PutLeadingSigned(one, {}), std::invalid_argument);
}

}  // namespace
