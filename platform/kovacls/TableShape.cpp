/*
 * Builds the SQL text and slot layouts for one table on one engine. The constructor turns the
 * column names in the facts into indexes and writes the fixed statements; Select, Search and
 * MaxNumber write theirs on first use and keep them in maps whose elements do not move, so a
 * returned reference lasts as long as the shape. The renumbering statements are built afresh at
 * each call. Parameter names tell their use: v and an index for stored columns, k and an index for
 * keys and scopes, s and a running number for search values.
 */
#include "kovacls/TableShape.h"

#include "ddl/Ddl.h"
#include "kovacls/Engine.h"
#include "kovacls/Text.h"

namespace kovacls::detail {

using schema::Column;
using schema::Kind;
using schema::Quote;

namespace {

const Column& ColumnOf(const schema::TableFacts& t, std::string_view name) {
  const Column* c = t.Find(name);
  // The facts name their own columns; a slip there is a programming error.
  if (!c) throw std::logic_error("table " + std::string(t.name) + " has no column " + std::string(name));
  return *c;
}

// The subtraction gives an index only because Find must return a pointer into t.columns itself,
// not to a copy.
int IndexOf(const schema::TableFacts& t, std::string_view name) {
  const Column* c = &ColumnOf(t, name);
  return static_cast<int>(c - t.columns.data());
}

// Param("v", 3) gives ":v3".
std::string Param(std::string_view prefix, std::size_t n) { return ":" + std::string(prefix) + std::to_string(n); }

}  // namespace

// Both integer kinds share one slot type, and dates travel as text. The return after the switch
// covers a value outside the enumerators.
SlotType TableShape::SlotOf(const Column& c) {
  switch (c.kind) {
    case Kind::I32:
    case Kind::I16: return SlotType::Int;
    case Kind::R32:
    case Kind::R64: return SlotType::Double;
    case Kind::Text:
    case Kind::Date: return SlotType::Text;
  }
  return SlotType::Text;
}

TableShape::TableShape(const schema::TableFacts& facts, Engine& engine) : facts_(facts), engine_(engine) {
  // The map's keys are views of the names in the facts, so the facts must outlive this object.
  for (std::size_t i = 0; i < facts.columns.size(); ++i) byName_.emplace(facts.columns[i].name, static_cast<int>(i));
  for (std::string_view k : facts.keys) keys_.push_back(IndexOf(facts, k));
  for (std::string_view a : facts.addNewArgs) addNew_.push_back(IndexOf(facts, a));
  for (std::string_view s : facts.numberScope) scope_.push_back(IndexOf(facts, s));
  if (!facts.overridingKey.empty()) overriding_ = IndexOf(facts, facts.overridingKey);
  if (!facts.numberedKey.empty()) numbered_ = IndexOf(facts, facts.numberedKey);

  // The row id is slot 0 of a result, which puts column i in slot i + 1.
  rowIdSlot_ = {engine.RowIdType()};
  rowSlots_ = rowIdSlot_;
  std::string placeholders, assignments;
  for (std::size_t i = 0; i < facts.columns.size(); ++i) {
    const Column& c = facts.columns[i];
    rowSlots_.push_back(SlotOf(c));
    columnSlots_.push_back(SlotOf(c));
    // The three lists grow in step, so that column i always meets parameter :v followed by i in
    // both the insert and the update.
    if (i > 0) columnList_ += ", ", placeholders += ", ", assignments += ", ";
    columnList_ += Quote(c.DbName());
    placeholders += Param("v", i);
    assignments += Quote(c.DbName()) + " = " + Param("v", i);
  }
  // The row id's slot follows the columns because its match stands in the WHERE clause, after
  // every assignment.
  updateSlots_ = columnSlots_;
  updateSlots_.push_back(engine.RowIdType());

  const std::string table = Quote(facts.name);
  const std::string_view returning = engine.ReturningRowId();
  insert_ = "INSERT INTO " + table + " (" + columnList_ + ") VALUES (" + placeholders + ")" + std::string(returning);
  update_ = "UPDATE " + table + " SET " + assignments + " WHERE " + std::string(engine.RowIdMatch()) +
            std::string(returning);
  delete_ = "DELETE FROM " + table + " WHERE " + std::string(engine.RowIdMatch());

  std::span<const std::string_view> order = facts.order.empty() ? facts.keys : facts.order;
  for (std::string_view o : order) {
    if (!orderBy_.empty()) orderBy_ += ", ";
    orderBy_ += schema::KeyExpression(ColumnOf(facts, o)) + " NULLS FIRST";
  }
  // The row id closes the order and breaks ties between rows with equal order columns; without any
  // order column it stands alone, with no leading comma.
  if (!orderBy_.empty()) orderBy_ += ", ";
  orderBy_ += std::string(engine.RowIdColumn());

  // A table without a numbered key leaves this statement empty.
  if (numbered_ >= 0)
    countNumber_ = "SELECT COUNT(*) FROM " + table + " WHERE " + Quote(ColumnAt(numbered_).DbName()) + " = :n";
}

// The scan runs only when the exact lookup misses; if several names differ only in case, the first
// in facts order wins.
int TableShape::Find(std::string_view name) const {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  for (std::size_t i = 0; i < facts_.columns.size(); ++i)
    if (SameName(facts_.columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

// The parameter is named by the column's index in the facts, not its place among the keys: column
// 4 gives :k4 wherever it stands.
std::string TableShape::Condition(int column) const {
  return schema::KeyExpression(ColumnAt(column)) + " = " + Param("k", static_cast<std::size_t>(column));
}

// Bit k stands for keys_[k]: restricting = 5 (binary 101) uses the first and third keys and skips
// the second. The table must have fewer keys than an unsigned has bits, as Select needs one bit
// more.
std::string TableShape::KeyWhere(unsigned restricting) const {
  std::string where;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    if (!(restricting & (1u << k))) continue;
    where += where.empty() ? " WHERE " : " AND ";
    where += Condition(keys_[k]);
  }
  return where;
}

const std::string& TableShape::Select(unsigned restricting, bool limited) {
  // The limited statements are kept beside the others, under the bit above
  // every key's.
  const unsigned key = limited ? restricting | 1u << keys_.size() : restricting;
  // With two keys, both restricting, the plain statement is kept under 3 and the limited one under
  // 3 | 4 = 7.
  auto it = selects_.find(key);
  if (it != selects_.end()) return it->second;
  std::string sql = "SELECT " + std::string(engine_.RowIdColumn()) + ", " + columnList_ + " FROM " +
                    Quote(facts_.name) + KeyWhere(restricting) + " ORDER BY " + orderBy_;
  if (limited) sql += " LIMIT " + Param("limit", 0);
  return selects_.emplace(key, std::move(sql)).first->second;
}

const std::string& TableShape::Search(unsigned restricting, const std::vector<SearchTerm>& terms, int orderColumn) {
  // Indexed by the value of Compare, so the order here must follow that of its enumerators.
  static constexpr std::string_view kOperator[] = {" = ", " <= ", " >= ", " IN ", " NOT IN "};
  // The signature holds counts of values, not the values, so searches of the same form share one
  // statement. No key, order column 2 and "column 2 at most one value" give "0 2 2 <= 1".
  std::string signature = std::to_string(restricting) + " " + std::to_string(orderColumn);
  for (const SearchTerm& t : terms)
    signature += " " + std::to_string(t.column) + std::string(kOperator[static_cast<int>(t.how)]) +
                 std::to_string(t.values);
  auto it = searches_.find(signature);
  if (it != searches_.end()) return it->second;
  // Texts compare by their key expression, so that the column's index
  // serves the search as it serves a key.
  std::string where = KeyWhere(restricting);
  // One counter runs through all terms: an equality followed by a list of two takes :s0, then :s1
  // and :s2.
  std::size_t p = 0;
  for (const SearchTerm& t : terms) {
    where += where.empty() ? " WHERE " : " AND ";
    const std::string column = schema::KeyExpression(ColumnAt(t.column));
    const std::string_view op = kOperator[static_cast<int>(t.how)];
    if (t.how != Compare::OneOf && t.how != Compare::NoneOf) {
      where += column + std::string(op) + Param("s", p++);
      continue;
    }
    std::string list;
    for (std::size_t v = 0; v < t.values; ++v) list += (v ? ", " : "") + Param("s", p++);
    // A NULL column equals none of the values.
    if (t.how == Compare::NoneOf)
      where += "(" + column + " IS NULL OR " + column + std::string(op) + "(" + list + "))";
    else
      where += column + std::string(op) + "(" + list + ")";
  }
  std::string sql = "SELECT " + std::string(engine_.RowIdColumn()) + ", " + columnList_ + " FROM " +
                    Quote(facts_.name) + where + " ORDER BY " + schema::KeyExpression(ColumnAt(orderColumn)) +
                    " NULLS FIRST, " + orderBy_;
  return searches_.emplace(std::move(signature), std::move(sql)).first->second;
}

// Needs a table with a numbered key. A NULL scope value has its own form because "= NULL" matches
// no row: with scope columns 0 and 1, nullScope = 2 compares the first with :k0 and tests the
// second with IS NULL. An empty scope takes the highest number of the whole table, and where no
// row matches, MAX gives NULL.
const std::string& TableShape::MaxNumber(unsigned nullScope) {
  auto it = maxNumbers_.find(nullScope);
  if (it != maxNumbers_.end()) return it->second;
  std::string sql = "SELECT MAX(" + Quote(ColumnAt(numbered_).DbName()) + ") FROM " + Quote(facts_.name);
  for (std::size_t s = 0; s < scope_.size(); ++s) {
    sql += s == 0 ? " WHERE " : " AND ";
    if (nullScope & (1u << s))
      sql += Quote(ColumnAt(scope_[s]).DbName()) + " IS NULL";
    else
      sql += Condition(scope_[s]);
  }
  return maxNumbers_.emplace(nullScope, std::move(sql)).first->second;
}

// Rows with equal numbers fall back on the row id, so their new order is settled. ColumnOf throws
// when the facts name no numbered key or no renumber scope.
std::string TableShape::RenumberRows() const {
  const std::string key = Quote(ColumnOf(facts_, facts_.numberedKey).DbName());
  return "SELECT " + std::string(engine_.RowIdColumn()) + ", " + key + " FROM " + Quote(facts_.name) + " WHERE " +
         Quote(ColumnOf(facts_, facts_.renumberScope).DbName()) + " = :s ORDER BY " + key + " NULLS LAST, " +
         std::string(engine_.RowIdColumn());
}

std::string TableShape::RenumberSet() const {
  return "UPDATE " + Quote(facts_.name) + " SET " + Quote(ColumnOf(facts_, facts_.numberedKey).DbName()) +
         " = :n WHERE " + std::string(engine_.RowIdMatch());
}

// Static, because the referring table is looked up by name and needs no shape of its own. Its rows
// come in no set order; each carries its row id, by which RefSet then writes the new number.
std::string TableShape::RefRows(const schema::Reference& ref, Engine& engine) {
  const schema::TableFacts* t = schema::FindTable(ref.table);
  if (!t) throw std::logic_error("no table " + std::string(ref.table));
  return "SELECT " + std::string(engine.RowIdColumn()) + ", " + Quote(ColumnOf(*t, ref.column).DbName()) + " FROM " +
         Quote(t->name) + " WHERE " + Quote(ColumnOf(*t, ref.scopeColumn).DbName()) + " = :s";
}

std::string TableShape::RefSet(const schema::Reference& ref, Engine& engine) {
  const schema::TableFacts* t = schema::FindTable(ref.table);
  if (!t) throw std::logic_error("no table " + std::string(ref.table));
  return "UPDATE " + Quote(t->name) + " SET " + Quote(ColumnOf(*t, ref.column).DbName()) + " = :n WHERE " +
         std::string(engine.RowIdMatch());
}

}  // namespace kovacls::detail
