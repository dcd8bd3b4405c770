/*
 * Converts between numbers and fixed-width digit fields. Doubles go through ScaledMagnitude, which
 * yields an unsigned integer, and PutDigits then writes the characters; the signed writers settle
 * the sign around that step. Reading goes the other way, through DigitsValue.
 */
#include "batchrt/Numeric.h"

#include <cmath>
#include <stdexcept>

namespace batchrt {
namespace {

// Ten to the 18th fits in 64 bits, and so does the largest sum DigitsValue can build, 18 low
// nibbles of 15, about 1.67e18.
constexpr std::size_t kMaxDigits = 18;
constexpr char kNegativeMark = 0x40;

void RequireDigits(std::size_t digits) {
  if (digits == 0 || digits > kMaxDigits)
    throw std::invalid_argument("display field of " + std::to_string(digits) +
                                " digits");
}

std::uint64_t PowerOfTen(std::size_t n) {
  std::uint64_t power = 1;
  for (std::size_t i = 0; i < n; ++i) power *= 10;
  return power;
}

}  // namespace

void PutDigits(std::span<char> field, std::uint64_t value) {
  RequireDigits(field.size());
  for (std::size_t i = field.size(); i-- > 0;) {
    field[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

std::uint64_t DigitsValue(std::span<const char> field) {
  RequireDigits(field.size());
  std::uint64_t value = 0;
  // In a two-character field "9:" the colon (0x3A) counts as 10, so the sum is 100 and the result
  // is 0.
  for (char c : field) value = value * 10 + (static_cast<unsigned char>(c) & 0x0Fu);
  // A low nibble above 9 carries into the next digit; keep the field's width.
  return value % PowerOfTen(field.size());
}

std::uint64_t ScaledMagnitude(double value, int decimals, Rounding rounding,
                              std::size_t digits) {
  RequireDigits(digits);
  if (!std::isfinite(value)) return 0;
  // With one decimal, -1.25 scales to 12.5, which truncates to 12 and half-adjusts to 13; a
  // one-digit field then keeps 2 or 3. The sign is dropped here, so the caller must carry it.
  double scaled = std::fabs(value) * std::pow(10.0, decimals);
  if (rounding == Rounding::kHalfAdjust) scaled += 0.5;
  // fmod is exact, so the last digits survive even for magnitudes far beyond
  // 64 bits.
  const double kept =
      std::fmod(std::floor(scaled), static_cast<double>(PowerOfTen(digits)));
  return static_cast<std::uint64_t>(kept);
}

void PutDecimal(std::span<char> field, double value, int decimals,
                Rounding rounding) {
  PutDigits(field, ScaledMagnitude(value, decimals, rounding, field.size()));
}

void PutSignedDecimal(std::span<char> field, double value, int decimals,
                      Rounding rounding) {
  PutTrailingSigned(
      field, {value < 0, ScaledMagnitude(value, decimals, rounding, field.size())});
}

void PutTrailingSigned(std::span<char> field, SignedNumber number) {
  // The cut comes before the sign test: -100 in a two-digit field keeps 00 and gets no mark, while
  // -12 is written as "1r".
  const std::uint64_t kept = number.magnitude % PowerOfTen(field.size());
  PutDigits(field, kept);
  if (number.negative && kept != 0) field.back() += kNegativeMark;
}

SignedNumber ReadTrailingSigned(std::span<const char> field) {
  const unsigned zone = static_cast<unsigned char>(field.back()) >> 4;
  return {zone == 0x7 || zone == 0xA || zone == 0xD, DigitsValue(field)};
}

void PutLeadingSigned(std::span<char> field, SignedNumber number) {
  if (field.size() < 2)
    throw std::invalid_argument("leading-sign field of " +
                                std::to_string(field.size()) + " characters");
  std::span<char> digits = field.subspan(1);
  const std::uint64_t kept = number.magnitude % PowerOfTen(digits.size());
  PutDigits(digits, kept);
  field[0] = number.negative && kept != 0 ? '-' : '+';
}

}  // namespace batchrt
