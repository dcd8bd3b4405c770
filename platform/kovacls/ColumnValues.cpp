#include "kovacls/ColumnValues.h"

#include <cmath>

#include "kovacls/Errors.h"
#include "kovacls/TableShape.h"
#include "kovacls/Text.h"
#include "values/oledate.h"

namespace kovacls::detail {

using schema::Column;
using schema::Kind;
using values::Variant;

std::string TableText(const schema::TableFacts& table) { return "Table " + std::string(table.name); }

namespace {

// Dates are stored as their ISO text "YYYY-MM-DD" (PostgreSQL reads and
// writes its DATE so as well), which sorts as the dates do.
// REQUIRES: a whole day inside the representable range.
std::string IsoDate(double date) {
  const values::CivilDate civil = values::CivilFromDays(static_cast<long long>(date));
  std::string iso = "0000-00-00";
  auto put = [&](std::size_t at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
      iso[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(0, civil.year, 4);
  put(5, civil.month, 2);
  put(8, civil.day, 2);
  return iso;
}

// The whole day of a stored date text; nothing when it is no date.
std::optional<double> StoredDate(const std::string& text) {
  auto digits = [&](std::size_t at, std::size_t n, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int y, m, d;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d))
    return values::OleDateFrom(y, m, d);
  // Anything else that reads as a date (written by other means).
  double any = 0;
  if (!values::ParseDateText(text, any)) return std::nullopt;
  const auto p = values::OleDateParts(any);
  if (!p) return std::nullopt;
  return values::OleDateFrom(p->year, p->month, p->day);
}

// A stored number that its column cannot take as it is (written by other
// means: SQLite keeps any value in any column), converted as the platform
// converts a value to the column's type: a real is rounded to an integer, a
// number that does not fit is an overflow, a text that is no number a type
// mismatch.  The failure keeps the conversion's own value and names the
// column and what it holds.
Variant Converted(const Column& c, const Slot& s, std::string_view where, const schema::TableFacts& t) {
  Variant stored;
  std::string shown;
  switch (s.Form()) {
    case SlotType::Int: stored = Variant::I4(s.i), shown = std::to_string(s.i); break;
    case SlotType::Int64: stored = Variant::R8(static_cast<double>(s.ll)), shown = std::to_string(s.ll); break;
    case SlotType::Double: stored = Variant::R8(s.d), shown = values::NumberText(s.d, 15); break;
    case SlotType::Text: stored = Variant::Text(s.s), shown = "\"" + s.s + "\""; break;
  }
  values::VarType to = values::VarType::I4;
  switch (c.kind) {
    case Kind::I16: to = values::VarType::I2; break;
    case Kind::R32: to = values::VarType::R4; break;
    case Kind::R64: to = values::VarType::R8; break;
    default: break;
  }
  try {
    return stored.ChangeType(to);
  } catch (const values::ComError& e) {
    throw values::ComError(e.Error(), std::string(where),
                           TableText(t) + ": " + std::string(c.name) + " holds " + shown + ", which " +
                               (e.Error() == values::kOverflow ? "its column cannot hold" : "is not a number"));
  }
}

[[noreturn]] void RaiseNoDate(std::string_view where, const schema::TableFacts& t, const Column& c) {
  Raise(Error::InvalidArgument, where, TableText(t) + ": the value of " + std::string(c.name) + " is not a date");
}

// No value of this system is NaN, and an engine would not keep one as it is
// (SQLite stores NULL in its place).
[[noreturn]] void RaiseNaN(std::string_view where, const schema::TableFacts& t, const Column& c) {
  Raise(Error::InvalidArgument, where, TableText(t) + ": the value for " + std::string(c.name) + " is not a number (NaN)");
}

}  // namespace

// A value put into a column, in the column's database form.  Markers and
// blank texts become NULL, texts are right-trimmed and UTF-8, dates whole
// days in their ISO text.
void Store(const Column& c, const Variant& v, Slot& out, std::string_view where, const schema::TableFacts& t) {
  if (v.IsNull()) return out.SetNull();
  switch (c.kind) {
    case Kind::Date: {
      double d = v.Type() == values::VarType::Date ? v.AsDate() : v.ToDate();
      if (d == 0.0) return out.SetNull();
      if (d != std::trunc(d) || d < values::kMinOleDate || d > values::kMaxOleDate) {
        const auto p = values::OleDateParts(d);
        if (!p) RaiseNoDate(where, t, c);
        d = *values::OleDateFrom(p->year, p->month, p->day);
      }
      out.s = IsoDate(d);
      out.null = false;
      return;
    }
    case Kind::I32: {
      const std::int32_t x = v.ToI4();
      return x == kNullI32 ? out.SetNull() : out.Set(static_cast<int>(x));
    }
    case Kind::I16: {
      const std::int16_t x = v.ToI2();
      return x == kNullI16 ? out.SetNull() : out.Set(static_cast<int>(x));
    }
    case Kind::R32: {
      const float x = v.ToR4();
      if (std::isnan(x)) RaiseNaN(where, t, c);
      return x == kNullR32 ? out.SetNull() : out.Set(static_cast<double>(x));
    }
    case Kind::R64: {
      const double x = v.ToR8();
      if (std::isnan(x)) RaiseNaN(where, t, c);
      return x == kNullR64 ? out.SetNull() : out.Set(x);
    }
    case Kind::Text: {
      const std::string converted = v.Type() == values::VarType::Text ? std::string() : v.ToText();
      const std::string_view text = v.Type() == values::VarType::Text ? std::string_view(v.AsText()) : converted;
      const TextShape shape = ShapeOf(text);
      if (shape.blank) return out.SetNull();
      const std::string_view kept = text.substr(0, shape.kept);
      if (kept.size() > static_cast<std::size_t>(c.width))
        Raise(Error::InvalidArgument, where,
              TableText(t) + ": the text for " + std::string(c.name) + " is longer than its " +
                  std::to_string(c.width) + " characters");
      if (shape.ascii)
        out.s.assign(kept);
      else
        out.s = Latin1ToUtf8(kept);
      out.null = false;
      return;
    }
  }
}

// A column as Get gives it: VT_NULL, a number, a Latin-1 text padded to the
// column's width, or a date's day count (0.0 for NULL).
Variant Load(const Column& c, const Slot& s, std::string& scratch, std::string_view where,
             const schema::TableFacts& t) {
  if (c.kind == Kind::Date) {
    if (s.IsNull()) return Variant::Date(0.0);
    const std::optional<double> d = StoredDate(s.s);
    if (!d || *d < values::kMinOleDate || *d > values::kMaxOleDate)
      Raise(Error::Database, where,
            TableText(t) + ": " + std::string(c.name) + " holds \"" + s.s + "\", which is not a date");
    return Variant::Date(*d);
  }
  if (s.IsNull()) return Variant::Null();
  if (s.foreign) return Converted(c, s, where, t);
  switch (c.kind) {
    case Kind::I32: return Variant::I4(s.i);
    case Kind::I16:
      if (s.i < std::numeric_limits<std::int16_t>::min() || s.i > std::numeric_limits<std::int16_t>::max())
        return Converted(c, s, where, t);
      return Variant::I2(static_cast<std::int16_t>(s.i));
    case Kind::R32:
      if (std::isfinite(s.d) && std::fabs(s.d) > std::numeric_limits<float>::max()) return Converted(c, s, where, t);
      return Variant::R4(static_cast<float>(s.d));
    case Kind::R64: return Variant::R8(s.d);
    case Kind::Text: {
      const TextShape shape = ShapeOf(s.s);
      if (shape.ascii) {
        if (shape.blank) return Variant::Null();
        scratch.assign(s.s);
      } else {
        scratch = Utf8ToLatin1(s.s);
      }
      if (scratch.size() < static_cast<std::size_t>(c.width)) scratch.resize(static_cast<std::size_t>(c.width), ' ');
      return Variant::Text(scratch);
    }
    case Kind::Date: break;
  }
  return Variant::Null();
}

// The value that a key matches by, in the form it is compared in; false when
// it does not restrict.  Texts: right-trimmed, lower case, UTF-8.
bool MatchSlot(const Column& c, const Variant& v, Slot& out, std::string_view where, const schema::TableFacts& t) {
  out.type = detail::TableShape::SlotOf(c);
  if (c.kind == Kind::Text) {
    if (v.IsNull()) return false;
    const std::string text = v.ToText();
    if (IsBlank(text)) return false;
    out.Set(Latin1ToUtf8(AsciiLower(TrimRight(text))));
    return true;
  }
  Store(c, v, out, where, t);
  return !out.IsNull();
}

bool SameSlot(const Slot& a, const Slot& b) {
  if (a.null || b.null) return a.null == b.null;
  return a.i == b.i && a.d == b.d && a.s == b.s;
}

}  // namespace kovacls::detail
