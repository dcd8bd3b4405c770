// Column values between the library and the database.
//
// The library hands the component VARIANT stand-ins: NULL, numbers, texts
// padded to the column's width (Latin-1), dates as day counts where 0.0 is
// NULL.  The database keeps each column in one form: NULL for a NULL marker
// and for a blank text, texts right-trimmed in UTF-8, dates as whole days in
// their ISO text "YYYY-MM-DD" (which PostgreSQL reads and writes for its DATE
// as well, and which sorts as the dates do).  Store turns a value into that
// form, Load turns it back, MatchSlot makes the form a key is compared in.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "facts/TableFacts.h"
#include "kovacls/Slot.h"
#include "values/variant.h"

namespace kovacls::detail {

// The NULL markers of the row blocks; a number put that equals one is NULL.
constexpr std::int32_t kNullI32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int16_t kNullI16 = std::numeric_limits<std::int16_t>::max();
constexpr float kNullR32 = 3.4e38f;
constexpr double kNullR64 = 3.4e38;

// "Table <name>", the start of the component's messages about a table.
std::string TableText(const schema::TableFacts& table);

// A value put into a column, in the column's database form.  Throws the
// conversion's own error for a value of the wrong type, InvalidArgument for
// a text longer than the column, a date outside the calendar or a NaN (no
// value of this system is one).  `where` and `table` name the failure.
void Store(const schema::Column& c, const values::Variant& v, Slot& out, std::string_view where,
           const schema::TableFacts& table);
// A column as Get gives it: VT_NULL, a number, a Latin-1 text padded to the
// column's width, or a date's day count (0.0 for NULL).  A stored text that
// is no date is a Database error.  A number that the engine holds in another
// form than its column's (Slot.h), or out of the column's range, is
// converted as the platform converts a value to the column's type, with that
// conversion's own error (overflow, type mismatch) when it fails.  `scratch`
// is a buffer to reuse.
values::Variant Load(const schema::Column& c, const Slot& s, std::string& scratch, std::string_view where,
                     const schema::TableFacts& table);
// The value a key matches by, in the form it is compared in (texts
// right-trimmed, lower case, UTF-8); false when it does not restrict.
bool MatchSlot(const schema::Column& c, const values::Variant& v, Slot& out, std::string_view where,
               const schema::TableFacts& table);
bool SameSlot(const Slot& a, const Slot& b);

}  // namespace kovacls::detail
