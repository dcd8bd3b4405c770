/*
 * Makes typed column values and converts them between numbers, dates and texts. ChangeType returns
 * a value of the asked type unchanged and settles null next; for a number it takes a double from
 * NumericValue, then rounds or checks it for the target. ParseNumber and ParseDateText read texts,
 * NumberText and DateText write them. A conversion that fails throws ComError: kTypeMismatch for a
 * form that does not fit, kOverflow for a size that does not.
 */
#include "values/variant.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "values/oledate.h"

namespace values {

Variant Variant::Null() {
  Variant v;
  v.type_ = VarType::Null;
  return v;
}
Variant Variant::I4(std::int32_t x) {
  Variant v;
  v.type_ = VarType::I4;
  v.i4_ = x;
  return v;
}
Variant Variant::I2(std::int16_t x) {
  Variant v;
  v.type_ = VarType::I2;
  v.i2_ = x;
  return v;
}
Variant Variant::R4(float x) {
  Variant v;
  v.type_ = VarType::R4;
  v.r4_ = x;
  return v;
}
Variant Variant::R8(double x) {
  Variant v;
  v.type_ = VarType::R8;
  v.r8_ = x;
  return v;
}
Variant Variant::Date(double x) {
  Variant v;
  v.type_ = VarType::Date;
  v.r8_ = x;
  return v;
}
Variant Variant::Text(std::string_view x) {
  Variant v;
  v.type_ = VarType::Text;
  v.text_.assign(x);
  return v;
}

bool Variant::operator==(const Variant& o) const {
  // Types must agree before values are compared, so I4 1 and R8 1.0 differ. The type also tells
  // which union member may be read.
  if (type_ != o.type_) return false;
  switch (type_) {
    case VarType::Empty:
    case VarType::Null: return true;
    case VarType::I4: return i4_ == o.i4_;
    case VarType::I2: return i2_ == o.i2_;
    case VarType::R4: return r4_ == o.r4_;
    case VarType::R8:
    case VarType::Date: return r8_ == o.r8_;
    case VarType::Text: return text_ == o.text_;
  }
  return false;
}

namespace {

[[noreturn]] void Mismatch() { throw ComError(kTypeMismatch); }
[[noreturn]] void Overflow() { throw ComError(kOverflow); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Numbers are read and written in the C locale's form, whatever the locale
// of the process: a decimal point, never a comma.
locale_t CLocale() {
  // Made once, at the first call, and kept for the life of the process.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

// A text as a number: surrounding blanks allowed, nothing else.
double ParseNumber(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  // A blank text is a mismatch, not zero; only an Empty value counts as 0.
  if (b == e) Mismatch();
  const std::string t = s.substr(b, e - b);
  // Only plain decimal notation: no hex, no inf or nan.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) Mismatch();
  char* end = nullptr;
  errno = 0;
  const double v = strtod_l(t.c_str(), &end, CLocale());
  // The character test above still lets "1-2" through; strtod_l stops after the "1", and this
  // check refuses the rest.
  if (end != t.c_str() + t.size()) Mismatch();
  // ERANGE may also report a number too small for a double; only one too large is an error, the
  // other keeps the result strtod_l gave.
  if (errno == ERANGE && std::isinf(v)) Overflow();
  return v;
}

// The value of any non-text, non-null type as a double.
double NumericValue(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty: return 0.0;
    case VarType::I4: return v.AsI4();
    case VarType::I2: return v.AsI2();
    case VarType::R4: return v.AsR4();
    case VarType::R8:
    case VarType::Date: return v.AsR8();
    case VarType::Text: {
      double d = 0;
      // A text converts as a number, or failing that as a date.
      try {
        return ParseNumber(v.AsText());
      } catch (const ComError&) {
        // "2024-01-31" fails as a number and becomes day 45322. When the text is no date either,
        // the error from ParseNumber is the one that goes on.
        if (ParseDateText(v.AsText(), d)) return d;
        throw;
      }
    }
    case VarType::Null: break;
  }
  Mismatch();
}

template <typename Int>
Int RoundToInt(double d) {
  // NaN compares false with both limits below, so it has to be caught first.
  if (std::isnan(d)) Overflow();
  const double r = std::nearbyint(d);  // the default rounding mode: half to even
  // The limits are tested after rounding and before the cast, which is undefined for a value out
  // of range. For 16 bits, 32767.4 rounds to 32767 and fits, while 32767.5 rounds to 32768 and
  // overflows.
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max()))
    Overflow();
  return static_cast<Int>(r);
}

}  // namespace

std::string NumberText(double v, int digits) {
  // Negative zero also ends here, so it is never written as "-0".
  if (v == 0) return "0";
  // printf's "%.*G" in the C locale: a mantissa such as 1.5E+20 is kept, as
  // the platform writes it.
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string DateText(double date) {
  auto p = OleDateParts(date);
  // A date outside the representable range gives an empty text, not an error.
  if (!p) return {};
  char buf[32];
  // 1.25 is written "1899-12-31 06:00:00", and 1.0 just "1899-12-31".
  if (p->hour || p->minute || p->second)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p->year, p->month, p->day, p->hour,
                  p->minute, p->second);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p->year, p->month, p->day);
  return buf;
}

bool ParseDateText(std::string_view text, double& date) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string t(text.substr(b, e - b));
  int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0, n = 0;
  auto digitsOnly = [](const std::string& s) {
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (t.size() == 8 && digitsOnly(t)) {
    y = std::atoi(t.substr(0, 4).c_str());
    m = std::atoi(t.substr(4, 2).c_str());
    d = std::atoi(t.substr(6, 2).c_str());
  } else if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) == 3) {
    const std::string rest = t.substr(static_cast<std::size_t>(n));
    // k counts the characters the time pattern took and must equal the length of the rest, so
    // "12:30x" is refused. The second pattern takes a time without seconds, with ss set back to 0.
    int k = 0;
    if (rest.empty()) {
    } else if (std::sscanf(rest.c_str(), " %2d:%2d:%2d%n", &hh, &mi, &ss, &k) == 3 && k == int(rest.size())) {
    } else if (ss = 0, k = 0, std::sscanf(rest.c_str(), " %2d:%2d%n", &hh, &mi, &k) == 2 && k == int(rest.size())) {
    } else {
      return false;
    }
  } else {
    return false;
  }
  auto v = OleDateFrom(y, m, d, hh, mi, ss);
  // OleDateFrom refuses dates such as 30 February; the caller's date is written only on success.
  if (!v) return false;
  date = *v;
  return true;
}

Variant Variant::ChangeType(VarType to) const {
  if (to == type_) return *this;
  // Null to Null has returned above. Empty is the one other target that null converts to.
  if (type_ == VarType::Null) {
    if (to == VarType::Empty) return Variant();
    Mismatch();
  }
  switch (to) {
    case VarType::Empty: return Variant();
    case VarType::Null: return Null();
    case VarType::I4: return I4(RoundToInt<std::int32_t>(NumericValue(*this)));
    case VarType::I2: return I2(RoundToInt<std::int16_t>(NumericValue(*this)));
    case VarType::R4: {
      const double d = NumericValue(*this);
      // A finite value beyond the float range is refused, whereas an infinity passes through as
      // one.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Overflow();
      return R4(static_cast<float>(d));
    }
    case VarType::R8: return R8(NumericValue(*this));
    case VarType::Date: {
      double d = 0;
      if (type_ == VarType::Text) {
        // Here the date form is tried first, the reverse of NumericValue: "20240131" becomes 31
        // January 2024 as a Date but the number 20240131 as an I4.
        if (!ParseDateText(text_, d)) d = ParseNumber(text_);
      } else {
        d = NumericValue(*this);
      }
      // Written as a negated range test so that NaN is refused as well.
      if (!(d >= kMinOleDate && d <= kMaxOleDate)) Overflow();
      return Date(d);
    }
    case VarType::Text:
      switch (type_) {
        case VarType::Empty: return Text("");
        case VarType::I4: return Text(std::to_string(i4_));
        case VarType::I2: return Text(std::to_string(i2_));
        // Seven digits hide the noise of widening to double: the float 0.1 gives "0.1", where 15
        // digits would give "0.100000001490116".
        case VarType::R4: return Text(NumberText(r4_, 7));
        case VarType::R8: return Text(NumberText(r8_, 15));
        case VarType::Date: return Text(DateText(r8_));
        default: break;
      }
      break;
  }
  Mismatch();
}

}  // namespace values
