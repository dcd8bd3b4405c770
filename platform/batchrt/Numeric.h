// Numeric moves on display digits.
//
// A display number is one character per decimal digit, most significant
// first, with no point: its decimals are implied by the field's picture.  A
// field of n digits keeps the last n digits of a value (high-order digits are
// cut off, as a move into a shorter field does).  Two sign forms exist:
//   trailing: the sign rides in the last digit's zone; a negative value has
//             0x40 added to that digit ("0" to "9" become "p" to "y").
//   leading:  a separate "+" or "-" before the n digits (n + 1 characters).
// Reading a display number counts each character by its low four bits, so a
// space counts as 0 and no character is refused; a trailing sign reads as
// negative when the last character's high four bits are 7, 10 or 13.
#pragma once

#include <cstdint>
#include <span>

namespace batchrt {

enum class Rounding {
  kTruncate,    // cut: extra decimals are dropped
  kHalfAdjust,  // half a unit of the last kept decimal is added first
};

struct SignedNumber {
  bool negative = false;
  std::uint64_t magnitude = 0;  // the digits as an integer, decimals implied
};

// REQUIRES for every function: the field holds 1 to 18 digits (the leading
// form 2 to 19 characters).

// Writes the last n digits of `value`, zero-filled on the left.  A negative
// integer column shows as its unsigned counterpart: the caller converts it to
// the unsigned type of the column's width first (a 2-byte -1 gives 65535).
void PutDigits(std::span<char> field, std::uint64_t value);

// The value of display digits, each character counted by its low four bits.
std::uint64_t DigitsValue(std::span<const char> field);

// The digits of |value| with `decimals` implied decimals, as n digits; a value
// that is not a number or infinite gives zeros.
std::uint64_t ScaledMagnitude(double value, int decimals, Rounding rounding,
                              std::size_t digits);

// |value| as n unsigned digits with `decimals` implied decimals.
void PutDecimal(std::span<char> field, double value, int decimals,
                Rounding rounding);

// As PutDecimal, with a trailing sign: a negative value whose kept digits are
// not all zero carries the negative mark; zero never does.
void PutSignedDecimal(std::span<char> field, double value, int decimals,
                      Rounding rounding);

// Writes `number` with a trailing sign, under the same zero rule.
void PutTrailingSigned(std::span<char> field, SignedNumber number);

// Reads a number with a trailing sign.
SignedNumber ReadTrailingSigned(std::span<const char> field);

// Writes "+" or "-" and the last n digits of the magnitude into the n + 1
// characters of `field`; zero is written with "+".
void PutLeadingSigned(std::span<char> field, SignedNumber number);

}  // namespace batchrt
