/*
 * Turns database rows into fixed-width character records, driven by the field table of a layout.
 * BuildDisplay blanks the record, gets the column locations from LocatedFields, opens a reader for
 * each row given and lets Show write the fields; it sets the indicators itself from what Show
 * returns. ShowField runs the same Show on a single field, so its characters can be compared
 * directly with those of a built record. The locations held for the known layouts are shared by
 * all calls until the program ends.
 */
#include "bridge/DisplayRecord.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "bridge/DisplayLayouts.h"
#include "bridge/RowBlock.h"

namespace bridge {
namespace {

using schema::Kind;

// Integers of 16 and 32 bits convert to double exactly, so the decimal forms need only one number
// type.
double NumberOf(const RowReader& row, const ColumnAt& at) {
  if (at.column->kind == Kind::I32 || at.column->kind == Kind::I16) return static_cast<double>(row.Int(at));
  return row.Real(at);
}

void Fill(std::span<char> out, char c) { std::fill(out.begin(), out.end(), c); }

// What a field shows when its column is NULL or its row absent.
void ShowNull(const DisplayField& field, std::span<char> out) {
  // A NULL date gives "00000000", or eight spaces under kSpaces; texts, marks and east/west
  // letters go blank under either form. kNoTest gets here only for an absent row and then counts
  // as kZeros.
  const bool numeric = field.shown == Shown::kDigits || field.shown == Shown::kDecimal ||
                       field.shown == Shown::kSigned || field.shown == Shown::kDate;
  Fill(out, field.null != NullForm::kSpaces && numeric ? '0' : ' ');
}

// A field's column and guard, located in its source's facts (nothing for a
// fixed field).
struct LocatedField {
  std::optional<ColumnAt> column;
  std::optional<ColumnAt> guard;
};

LocatedField LocateField(const DisplayField& field, const schema::TableFacts& facts) {
  if (field.shown == Shown::kFixed) return {};
  return {Locate(facts, field.column),
          field.guard.empty() ? std::nullopt : std::optional<ColumnAt>(Locate(facts, field.guard))};
}

// Entry i belongs to layout.fields[i]; BuildDisplay walks both by one index.
std::vector<LocatedField> LocateFields(const DisplayLayout& layout) {
  std::vector<LocatedField> located;
  located.reserve(layout.fields.size());
  for (const DisplayField& field : layout.fields) located.push_back(LocateField(field, *layout.sources[field.source]));
  return located;
}

// The fields of `layout` located: once for the run for the system's own
// layouts (every record of a kind reads its columns at the same places),
// anew into `scratch` for any other.
const std::vector<LocatedField>& LocatedFields(const DisplayLayout& layout, std::vector<LocatedField>& scratch) {
  static const std::span<const DisplayLayout* const> known = AllDisplayLayouts();
  static std::vector<std::optional<std::vector<LocatedField>>> cache(known.size());
  // Layouts are matched by address, so a copy of a known layout is located anew at each call. What
  // is held is never refreshed: a known layout must not change its fields or sources.
  const auto it = std::find(known.begin(), known.end(), &layout);
  if (it == known.end()) return scratch = LocateFields(layout);
  std::optional<std::vector<LocatedField>>& held = cache[static_cast<std::size_t>(it - known.begin())];
  if (!held) held = LocateFields(layout);
  return *held;
}

// One field from its source row (`reader`; nullptr: the row is absent).
bool Show(const DisplayField& field, const LocatedField& at, const RowReader* row, std::span<char> out) {
  // Must come before the column is dereferenced, since a fixed field has none. The copy takes as
  // many characters as the field is wide, so the text must be at least that long.
  if (field.shown == Shown::kFixed) {
    std::copy_n(field.text.begin(), out.size(), out.begin());
    return true;
  }
  const ColumnAt& column = *at.column;
  const Kind kind = column.column->kind;
  if (!row) {
    ShowNull(field, out);
    return false;
  }
  const RowReader& reader = *row;
  const bool present = !reader.IsNull(column) && (!at.guard || !reader.IsNull(*at.guard));
  // With kNoTest a NULL goes on to the switch and its marker is shown, such as 32767 for a 2-byte
  // integer, yet the result stays false and the indicator is not set.
  if (!present && field.null != NullForm::kNoTest) {
    ShowNull(field, out);
    return false;
  }
  switch (field.shown) {
    case Shown::kText:
    case Shown::kDate: {
      const std::string_view text = reader.Text(column);
      const std::size_t kept = std::min(text.size(), out.size());
      std::copy_n(text.begin(), kept, out.begin());
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(), ' ');
      // Runs after the padding, so a pair that starts with a space changes the padding too.
      if (field.swap.size() == 2)
        std::replace(out.begin(), out.end(), field.swap[0], field.swap[1]);
      break;
    }
    case Shown::kDigits: {
      const std::int32_t value = reader.Int(column);
      // Cast to the column's own width before widening, or the sign would spread over 64 bits. A
      // 4-byte -1 becomes 4294967295, which four positions show as "7295".
      const std::uint64_t shown = kind == Kind::I16 ? std::uint64_t{static_cast<std::uint16_t>(value)}
                                                    : std::uint64_t{static_cast<std::uint32_t>(value)};
      batchrt::PutDigits(out, shown);
      break;
    }
    case Shown::kDecimal:
      batchrt::PutDecimal(out, NumberOf(reader, column), field.decimals, field.rounding);
      break;
    case Shown::kSigned:
      batchrt::PutSignedDecimal(out, NumberOf(reader, column), field.decimals, field.rounding);
      break;
    case Shown::kEastWest:
      out[0] = NumberOf(reader, column) < 0 ? 'W' : 'E';
      break;
    case Shown::kMark:
      std::copy_n(field.text.begin(), out.size(), out.begin());
      break;
    case Shown::kFixed:
      break;
  }
  return present;
}

}  // namespace

// The field's source index is not used here: the caller must pass the facts and the row of that
// field's own table.
bool ShowField(const DisplayField& field, const schema::TableFacts& facts, std::span<const char> row,
               std::span<char> out) {
  const std::optional<RowReader> reader =
      row.empty() ? std::nullopt : std::optional<RowReader>(RowReader(facts, row));
  return Show(field, LocateField(field, facts), reader ? &*reader : nullptr, out);
}

void BuildDisplay(const DisplayLayout& layout, std::span<const std::span<const char>> rows, std::span<char> record) {
  // Checked before anything is written; characters beyond layout.size are left as they were.
  if (record.size() < layout.size) throw std::out_of_range("display record area too short");
  std::span<char> shown = record.first(layout.size);
  Fill(shown, ' ');
  std::vector<LocatedField> scratch;
  const std::vector<LocatedField>& located = LocatedFields(layout, scratch);
  // One reader a source row present.
  std::vector<std::optional<RowReader>> readers(layout.sources.size());
  // There may be fewer rows than sources, as when an entry fills only some of its slots; the
  // sources left over count as absent.
  for (std::size_t s = 0; s < readers.size() && s < rows.size(); ++s)
    if (!rows[s].empty()) readers[s].emplace(*layout.sources[s], rows[s]);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const DisplayField& field = layout.fields[i];
    const std::optional<RowReader>& reader = readers[field.source];
    const bool present = Show(field, located[i], reader ? &*reader : nullptr, batchrt::FieldSpan(shown, field.Where()));
    // Show returns true for fixed fields as well, hence the last test. The "V" follows the field's
    // own characters, but a later field over the same position still replaces it.
    if (present && field.indicator != kNoIndicator && field.shown != Shown::kFixed)
      shown[static_cast<std::size_t>(field.indicator)] = 'V';
  }
}

std::string BuildDisplay(const DisplayLayout& layout, std::span<const std::span<const char>> rows) {
  std::string record(layout.size, ' ');
  BuildDisplay(layout, rows, record);
  return record;
}

std::string_view FieldOf(std::string_view record, const DisplayField& field) {
  return batchrt::FieldText(std::span<const char>(record.data(), record.size()), field.Where());
}

// Points into the layout's own table. Fixed fields have an empty name unless Named() gave them
// one.
const DisplayField* FindField(const DisplayLayout& layout, std::string_view name) {
  for (const DisplayField& f : layout.fields)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace bridge
