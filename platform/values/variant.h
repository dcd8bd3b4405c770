// Column values: the stand-in for the platform's VARIANT.
//
// A Variant is empty, null, a 32-bit or 16-bit integer, a 32-bit or 64-bit
// float, a text or a date.  Empty and null are different values: null is a
// database NULL, empty is "no value given".  Texts are single-byte (the
// block's code page, Latin-1 for bytes 0x80 and up) and keep every byte,
// padding included.  Dates are day counts (see oledate.h).
//
// ChangeType follows the platform's conversion rules for the types above:
// numbers round half to even when they become integers, a value that does not
// fit is kOverflow, a text that is not a number or a date and any conversion
// of null to another type is kTypeMismatch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "values/error.h"

namespace values {

enum class VarType : std::uint16_t {
  Empty = 0,
  Null = 1,
  I2 = 2,
  I4 = 3,
  R4 = 4,
  R8 = 5,
  Date = 7,
  Text = 8,
};

class Variant {
 public:
  Variant() = default;
  static Variant Null();
  static Variant I4(std::int32_t v);
  static Variant I2(std::int16_t v);
  static Variant R4(float v);
  static Variant R8(double v);
  static Variant Date(double v);
  static Variant Text(std::string_view v);

  VarType Type() const { return type_; }
  bool IsNull() const { return type_ == VarType::Null; }
  bool IsEmpty() const { return type_ == VarType::Empty; }

  // Raw access; REQUIRES: the variant holds that type.
  std::int32_t AsI4() const { return i4_; }
  std::int16_t AsI2() const { return i2_; }
  float AsR4() const { return r4_; }
  double AsR8() const { return r8_; }
  double AsDate() const { return r8_; }
  const std::string& AsText() const { return text_; }

  // Converted values; throw ComError (kTypeMismatch, kOverflow) as the
  // platform's conversion would fail.  A value of the asked type is taken as
  // it is, without a copy.
  Variant ChangeType(VarType to) const;
  std::int32_t ToI4() const { return type_ == VarType::I4 ? i4_ : ChangeType(VarType::I4).i4_; }
  std::int16_t ToI2() const { return type_ == VarType::I2 ? i2_ : ChangeType(VarType::I2).i2_; }
  float ToR4() const { return type_ == VarType::R4 ? r4_ : ChangeType(VarType::R4).r4_; }
  double ToR8() const { return type_ == VarType::R8 ? r8_ : ChangeType(VarType::R8).r8_; }
  double ToDate() const { return ChangeType(VarType::Date).r8_; }
  std::string ToText() const { return ChangeType(VarType::Text).text_; }

  // Same type and same value (texts byte for byte).
  bool operator==(const Variant& other) const;

 private:
  VarType type_ = VarType::Empty;
  union {
    std::int32_t i4_ = 0;
    std::int16_t i2_;
    float r4_;
    double r8_;  // also dates
  };
  std::string text_;
};

// The text of a number as the platform's conversion writes it: integers in
// decimal, floats with up to 7 (single) or 15 (double) significant digits and
// no trailing zeros.
std::string NumberText(double v, int significantDigits);

// Dates as text: "YYYY-MM-DD", with " HH:MM:SS" when the time is not midnight.
// Parsing also takes "YYYYMMDD" and a time with or without seconds.
std::string DateText(double date);
bool ParseDateText(std::string_view text, double& date);

}  // namespace values
