/*
 * Turns named columns of a fixed-width row into values and back, with offsets worked out from the
 * table facts. A name goes through Locate, which gives the column's facts and byte offset; the
 * typed readers and writers then check its kind and move the bytes. GetLittle and PutLittle alone
 * set the byte order of numbers, so both must change together. An unknown column name or a kind
 * that does not fit throws std::invalid_argument.
 */
#include "bridge/RowBlock.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "batchrt/Numeric.h"
#include "bridge/ExchangeBlock.h"

namespace bridge {
namespace {

using schema::Kind;

// Runs from the last byte to the first, so the highest byte is shifted furthest: 34 12 (hex) gives
// 12, then 1234, which is 4660. The cast to unsigned char keeps a byte above 7F from spreading its
// sign over the bytes already gathered.
std::uint64_t GetLittle(std::span<const char> bytes, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

void PutLittle(std::span<char> bytes, std::size_t offset, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

[[noreturn]] void WrongKind(const schema::TableFacts& facts, const schema::Column& c, const char* asked) {
  throw std::invalid_argument(std::string(facts.name) + "." + std::string(c.name) + " is not " + asked);
}

bool IsInteger(Kind k) { return k == Kind::I32 || k == Kind::I16; }

}  // namespace

// Columns lie back to back without padding, so the offset is the sum of the widths before. A
// column that is not in the block adds nothing: with widths 4, 2 (not in the block) and 9, the
// third column is at offset 4.
ColumnAt Locate(const schema::TableFacts& facts, std::string_view column) {
  std::size_t offset = 0;
  for (const schema::Column& c : facts.columns) {
    if (!c.inBlock) continue;
    if (c.name == column) return {&c, offset};
    offset += static_cast<std::size_t>(c.width);
  }
  throw std::invalid_argument("the row block of " + std::string(facts.name) + " has no column " +
                              std::string(column));
}

// The order of the names, not the table's own order, decides the offsets in the view's rows. A
// name the table's block lacks throws here, through Locate.
ViewRow::ViewRow(const schema::TableFacts& table, std::initializer_list<std::string_view> columns) {
  for (std::string_view name : columns) columns_.push_back(*Locate(table, name).column);
  facts_ = schema::TableFacts{.name = table.name, .columns = columns_};
}

RowReader::RowReader(const schema::TableFacts& facts, std::span<const char> bytes)
    : facts_(&facts), bytes_(bytes.first(static_cast<std::size_t>(facts.RowSize()))) {}

// An R32 column is compared as a float, because 3.4E+38 rounded to single precision is not equal
// to the double marker. For the same reason a NULL R32 value from Real must not be tested against
// kNullReal8.
bool RowReader::IsNull(const ColumnAt& at) const {
  switch (at.column->kind) {
    case Kind::I32:
    case Kind::I16: return Int(at) == (at.column->kind == Kind::I32 ? kNullInt4 : kNullInt2);
    case Kind::R32: return std::bit_cast<float>(static_cast<std::uint32_t>(GetLittle(bytes_, at.offset, 4))) == kNullReal4;
    case Kind::R64: return std::bit_cast<double>(GetLittle(bytes_, at.offset, 8)) == kNullReal8;
    case Kind::Text:
    case Kind::Date: {
      const std::string_view text = Text(at);
      return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
    }
  }
  return false;
}

std::int32_t RowReader::Int(const ColumnAt& at) const {
  if (at.column->kind == Kind::I32) return static_cast<std::int32_t>(GetLittle(bytes_, at.offset, 4));
  // The 16-bit cast comes first so that the sign survives the widening: FF FF reads as -1, not
  // 65535.
  if (at.column->kind == Kind::I16) return static_cast<std::int16_t>(GetLittle(bytes_, at.offset, 2));
  WrongKind(*facts_, *at.column, "an integer");
}

double RowReader::Real(const ColumnAt& at) const {
  if (at.column->kind == Kind::R32)
    return std::bit_cast<float>(static_cast<std::uint32_t>(GetLittle(bytes_, at.offset, 4)));
  if (at.column->kind == Kind::R64) return std::bit_cast<double>(GetLittle(bytes_, at.offset, 8));
  WrongKind(*facts_, *at.column, "a floating column");
}

std::string_view RowReader::Text(const ColumnAt& at) const {
  if (at.column->kind != Kind::Text && at.column->kind != Kind::Date) WrongKind(*facts_, *at.column, "a text");
  return std::string_view(bytes_.data() + at.offset, static_cast<std::size_t>(at.column->width));
}

// `n` must be at least 1, since 0 would wrap the unsigned subtraction. With rows of 20 bytes, row
// 3 is bytes 40 to 59.
std::span<const char> RowReader::RowOf(const schema::TableFacts& facts, std::span<const char> data, std::size_t n) {
  const std::size_t size = static_cast<std::size_t>(facts.RowSize());
  return data.subspan((n - 1) * size, size);
}

// Spaces are NULL for texts and dates only. An I32 column left unwritten reads as 538976288 (four
// bytes of hex 20), neither 0 nor NULL, so numeric columns need a value or Null.
RowWriter::RowWriter(const schema::TableFacts& facts)
    : facts_(&facts), bytes_(static_cast<std::size_t>(facts.RowSize()), ' ') {}

// `row` must hold at least the table's row size; bytes beyond it are not copied.
RowWriter::RowWriter(const schema::TableFacts& facts, std::span<const char> row) : RowWriter(facts) {
  std::copy_n(row.begin(), bytes_.size(), bytes_.begin());
}

RowWriter RowWriter::AllNull(const schema::TableFacts& facts) {
  RowWriter row(facts);
  for (const schema::Column& c : facts.columns)
    if (c.inBlock) row.Null(c.name);
  return row;
}

RowWriter& RowWriter::Int(std::string_view column, std::int32_t value) {
  const ColumnAt at = Locate(*facts_, column);
  if (!IsInteger(at.column->kind)) WrongKind(*facts_, *at.column, "an integer");
  // The column's width decides how many low bytes are kept: -2 is FE FF in an I16 column and FE FF
  // FF FF in an I32. A value for an I16 column must therefore fit 16 bits.
  PutLittle(bytes_, at.offset, static_cast<std::size_t>(at.column->width), static_cast<std::uint32_t>(value));
  return *this;
}

RowWriter& RowWriter::Real(std::string_view column, double value) {
  const ColumnAt at = Locate(*facts_, column);
  if (at.column->kind == Kind::R32)
    PutLittle(bytes_, at.offset, 4, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
  else if (at.column->kind == Kind::R64)
    PutLittle(bytes_, at.offset, 8, std::bit_cast<std::uint64_t>(value));
  else
    WrongKind(*facts_, *at.column, "a floating column");
  return *this;
}

// A longer text is cut at the column's width. A shorter one is padded, so nothing of a previous
// value stays behind it.
RowWriter& RowWriter::Text(std::string_view column, std::string_view text) {
  const ColumnAt at = Locate(*facts_, column);
  if (at.column->kind != Kind::Text && at.column->kind != Kind::Date) WrongKind(*facts_, *at.column, "a text");
  const std::size_t width = static_cast<std::size_t>(at.column->width);
  const std::size_t kept = std::min(width, text.size());
  std::copy_n(text.begin(), kept, bytes_.begin() + static_cast<std::ptrdiff_t>(at.offset));
  std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at.offset + kept), width - kept, ' ');
  return *this;
}

RowWriter& RowWriter::Null(std::string_view column) {
  const ColumnAt at = Locate(*facts_, column);
  switch (at.column->kind) {
    case Kind::I32: return Int(column, kNullInt4);
    case Kind::I16: return Int(column, kNullInt2);
    case Kind::R32:
    // The single-precision marker passes through double and back to float unchanged, so IsNull
    // finds it by exact comparison.
    case Kind::R64: return Real(column, at.column->kind == Kind::R32 ? double{kNullReal4} : kNullReal8);
    case Kind::Text:
    case Kind::Date: return Text(column, "");
  }
  return *this;
}

// Nine digits, at most 999999999, fit the 32-bit result.
std::int32_t DigitsNumber(std::string_view digits) {
  return static_cast<std::int32_t>(batchrt::DigitsValue(std::span<const char>(digits.data(), digits.size())));
}

}  // namespace bridge
