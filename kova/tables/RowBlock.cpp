/*
 * Converts single columns of a row between the little-endian, blank-padded bytes of a row block
 * and variants. The constructor fixes each column's offset once, and the getters, setters and text
 * line all work from those offsets. Get and Set are the plain pair; SetFromStore and GetForStore
 * go through them except for dates, which they turn from day counts into eight characters and
 * back. None of them checks bounds, so a row pointer has to come from an offset that RowAt
 * accepted or from a buffer of the full row size.
 */
#include "RowBlock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

#include "ComDateTime.h"
#include "values/oledate.h"

namespace kova {

using schema::Kind;
using values::Variant;
using values::VarType;

namespace {

// Going byte by byte keeps the order independent of the host and allows an unaligned p: 0x7FFFFFFF
// is stored as FF FF FF 7F.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void PutU64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t GetU64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  // The cast comes before the shift because a bare byte is promoted to int, which is too narrow
  // for shifts of up to 56 bits.
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

std::uint32_t FloatBits(float f) {
  std::uint32_t b;
  // Copying the bytes keeps the exact bit pattern, which the NULL comparison depends on.
  std::memcpy(&b, &f, 4);
  return b;
}
float BitsFloat(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}
std::uint64_t DoubleBits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}
double BitsDouble(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

// The stored characters of a text or date column, up to a zero byte.
std::string_view Chars(const std::uint8_t* p, int width) {
  const char* s = reinterpret_cast<const char*>(p);
  const void* nul = std::memchr(s, 0, static_cast<std::size_t>(width));
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : width;
  return {s, n};
}

// Always fills exactly width bytes: "abc" in width 5 becomes "abc" and two blanks, and a longer
// text loses its tail. An empty text therefore writes all blanks, which reads back as NULL.
void PutText(std::uint8_t* p, int width, std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  std::memcpy(p, text.data(), n);
  std::memset(p + n, ' ', static_cast<std::size_t>(width) - n);
}

}  // namespace

// An empty text counts as blank too, so a column that starts with a zero byte reads as NULL.
bool IsBlankText(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') return false;
  return true;
}

// The text that CComDateTime::Format gives for "%Y%m%d", but with the year in
// four digits also below 1000 (strftime writes the year 500 as "500"), and
// written directly: a retrieval renders one per date column and row.
std::string YmdText(double date) {
  // Written as a negated range so that a NaN, which fails both comparisons, also gives the empty
  // text.
  if (!(date >= values::kMinOleDate && date <= values::kMaxOleDate)) return {};
  values::CivilDate civil{};
  if (date == std::trunc(date)) {
    // A whole day, as every stored date is.
    civil = values::CivilFromDays(static_cast<long long>(date));
  } else {
    const values::DateParts p = *values::OleDateParts(date);  // in range, checked above
    civil = {p.year, p.month, p.day};
  }
  const auto digit = [](int v) { return static_cast<char>('0' + v); };
  const int y = civil.year, m = civil.month, d = civil.day;
  // Year 500 gives 0, 5, 0, 0, so 5 March 500 becomes "05000305".
  const char text[8] = {digit(y / 1000), digit(y / 100 % 10), digit(y / 10 % 10), digit(y % 10),
                        digit(m / 10),   digit(m % 10),       digit(d / 10),      digit(d % 10)};
  return std::string(text, sizeof text);
}

double YmdDate(std::string_view text) { return static_cast<double>(ParseYmdDate(std::string(text))); }

// The layout keeps a reference to the facts and pointers to their columns, so the facts must
// outlive it.
RowLayout::RowLayout(const schema::TableFacts& facts) : facts_(facts) {
  columns_.reserve(facts.columns.size());
  for (const schema::Column& c : facts.columns) {
    if (!c.inBlock) continue;
    // The size so far is the next column's offset: widths 4, 2 and 8 give offsets 0, 4 and 6 and a
    // row size of 14.
    columns_.push_back({&c, size_});
    size_ += c.width;
  }
}

const BlockColumn* RowLayout::Find(std::string_view name) const {
  for (const BlockColumn& c : columns_)
    if (c.column->name == name) return &c;
  return nullptr;
}

std::ptrdiff_t RowLayout::RowAt(long long row) const {
  // Checking the row first also keeps the product below from overflowing. With rows of 100 bytes,
  // 400 fit in 40,060: row 400 starts at 39,900 and row 401 gives -1.
  if (row < 1 || row > RowsThatFit()) return -1;
  return static_cast<std::ptrdiff_t>((row - 1) * size_);
}

Variant RowLayout::Get(const std::uint8_t* row, const BlockColumn& c) const {
  const std::uint8_t* p = row + c.offset;
  switch (c.column->kind) {
    case Kind::I32: {
      const auto v = static_cast<std::int32_t>(GetU32(p));
      // The marker takes a value out of the range: a real 2147483647 written by Set comes back as
      // Null.
      return v == kNullI32 ? Variant::Null() : Variant::I4(v);
    }
    case Kind::I16: {
      const auto v = static_cast<std::int16_t>(GetU16(p));
      return v == kNullI16 ? Variant::Null() : Variant::I2(v);
    }
    case Kind::R32: {
      const std::uint32_t b = GetU32(p);
      // Compared as bits, since a neighbouring float that prints the same is still a value.
      return b == kNullR32Bits ? Variant::Null() : Variant::R4(BitsFloat(b));
    }
    case Kind::R64: {
      const std::uint64_t b = GetU64(p);
      return b == kNullR64Bits ? Variant::Null() : Variant::R8(BitsDouble(b));
    }
    case Kind::Text:
    case Kind::Date: {
      const std::string_view s = Chars(p, c.column->width);
      // The padding stays in the result: "AB" stored in width 4 comes back with its two trailing
      // blanks.
      return IsBlankText(s) ? Variant::Null() : Variant::Text(s);
    }
  }
  return Variant::Null();
}

void RowLayout::SetNull(std::uint8_t* row, const BlockColumn& c) const {
  std::uint8_t* p = row + c.offset;
  switch (c.column->kind) {
    case Kind::I32: PutU32(p, static_cast<std::uint32_t>(kNullI32)); break;
    case Kind::I16: PutU16(p, static_cast<std::uint16_t>(kNullI16)); break;
    case Kind::R32: PutU32(p, kNullR32Bits); break;
    case Kind::R64: PutU64(p, kNullR64Bits); break;
    case Kind::Text:
    case Kind::Date: std::memset(p, ' ', static_cast<std::size_t>(c.column->width)); break;
  }
}

void RowLayout::Set(std::uint8_t* row, const BlockColumn& c, const Variant& v) const {
  if (v.IsNull()) return SetNull(row, c);
  std::uint8_t* p = row + c.offset;
  // A text of the column's own type is taken as it is (the common case: a
  // row read from the store); any other is converted.
  switch (c.column->kind) {
    // The conversion runs before any byte is written, so one that throws leaves the column as it
    // was.
    case Kind::I32: PutU32(p, static_cast<std::uint32_t>(v.ToI4())); break;
    case Kind::I16: PutU16(p, static_cast<std::uint16_t>(v.ToI2())); break;
    case Kind::R32: PutU32(p, FloatBits(v.ToR4())); break;
    case Kind::R64: PutU64(p, DoubleBits(v.ToR8())); break;
    case Kind::Text:
      if (v.Type() == values::VarType::Text)
        PutText(p, c.column->width, v.AsText());
      else
        PutText(p, c.column->width, v.ToText());
      break;
    // A date that YmdText cannot represent gives an empty text, hence blanks, hence NULL, without
    // an exception.
    case Kind::Date: PutText(p, 8, YmdText(v.ToDate())); break;
  }
}

void RowLayout::SetFromStore(std::uint8_t* row, const BlockColumn& c, const Variant& v) const {
  if (c.column->kind != Kind::Date) return Set(row, c, v);
  // Day count 0.0 stands for NULL here, so 30 December 1899, which has that count, cannot be
  // stored as a date.
  const double date = v.IsNull() ? 0.0 : v.Type() == values::VarType::Date ? v.AsDate() : v.ToR8();
  PutText(row + c.offset, 8, date == 0.0 ? std::string() : YmdText(date));
}

Variant RowLayout::GetForStore(const std::uint8_t* row, const BlockColumn& c) const {
  Variant v = Get(row, c);
  if (c.column->kind != Kind::Date) return v;
  return Variant::Date(v.IsNull() ? 0.0 : YmdDate(v.AsText()));
}

std::string RowLayout::Line(const std::uint8_t* row, FloatNullText floatNull) const {
  std::ostringstream out;
  // Numbers in the C locale's form, whatever the program's locale.
  out.imbue(std::locale::classic());
  out << std::right << std::setfill(' ');
  for (const BlockColumn& c : columns_) {
    const Variant v = Get(row, c);
    const Kind kind = c.column->kind;
    const bool isFloat = kind == Kind::R32 || kind == Kind::R64;
    // This case skips the field width altogether, so the line gets shorter; NULL integers still
    // fill their width.
    if (v.IsNull() && isFloat && floatNull == FloatNullText::SingleBlank) {
      out << ' ';
    } else {
      // The width applies to one output only and has to be set again for each field. It is a
      // minimum: -2147483648 has 11 characters and pushes the rest of the line one place right.
      switch (kind) {
        case Kind::I32: out << std::setw(10); break;
        case Kind::I16: out << std::setw(6); break;
        case Kind::R32: out << std::fixed << std::setprecision(3) << std::setw(10); break;
        case Kind::R64: out << std::fixed << std::setprecision(6) << std::setw(13); break;
        case Kind::Text:
        case Kind::Date: out << std::setw(c.column->width); break;
      }
      if (v.IsNull() && kind != Kind::Text && kind != Kind::Date) {
        // Writing an empty text makes the stream pad to the width just set, so a NULL integer
        // prints as 10 or 6 blanks instead of its marker.
        out << "";
      } else {
        switch (kind) {
          case Kind::I32: out << v.AsI4(); break;
          case Kind::I16: out << v.AsI2(); break;
          case Kind::R32: out << static_cast<double>(v.AsR4()); break;
          case Kind::R64: out << v.AsR8(); break;
          case Kind::Text:
          // Takes the stored characters rather than v, which is Null for a blank column and has no
          // text to print.
          case Kind::Date: out << Chars(row + c.offset, c.column->width); break;
        }
      }
    }
    out << ',';
  }
  out << '\0';
  return out.str();
}

}  // namespace kova
