// Numbered keys: how a new row gets its number, and renumbering.
//
// Numbers are taken inside the writing transaction, under a lock that every
// writer taking numbers of the table holds to the end of its transaction (on
// SQLite the transaction's own write lock), so two writers never take the
// same number.  What a transaction has learnt of a scope's highest number is
// kept in the session, so that a run of new rows in one scope costs one
// look-up; a table object keeps a handle on the scope it numbered last.
#include "kovacls/TableObject.h"

#include <cstring>
#include <map>
#include <optional>

#include "ddl/Ddl.h"
#include "kovacls/ColumnValues.h"
#include "kovacls/Errors.h"
#include "kovacls/Session.h"
#include "kovacls/TableShape.h"
#include "kovacls/Text.h"

namespace kovacls {

using detail::Slot;
using detail::SlotType;
using detail::TableText;
using detail::kNullI16;
using detail::kNullI32;
using schema::Column;
using schema::Kind;

namespace {

// The lock of a table's numbers: a fixed 64-bit name of the table.
long long LockKey(std::string_view table) {
  std::uint64_t h = 1469598103934665603ull;
  for (char ch : std::string("kova.") + std::string(table)) {
    h ^= static_cast<unsigned char>(ch);
    h *= 1099511628211ull;
  }
  long long key;
  std::memcpy(&key, &h, sizeof key);
  return key;
}

}  // namespace

void TableObject::Lock() {
  const std::string_view sql = session_->engine().NumberingLock();
  if (sql.empty() || session_->HoldsNumberingLock(facts_)) return;
  static constexpr SlotType kParam[] = {SlotType::Int64};
  static constexpr SlotType kResult[] = {SlotType::Text};
  detail::Lease lock = session_->Statement(std::string(sql), kParam, kResult);
  lock->params[0].Set(LockKey(facts_.name));
  lock->Execute();
  session_->HeldNumberingLock(facts_);
}

// The numbering scope of a row: its values as they are matched, which of
// them are NULL, and a key that names the scope in what the session knows.
struct TableObject::Scope {
  std::vector<Slot> values;  // the scope values that are not NULL
  unsigned nulls = 0;        // bit i: scope column i is NULL
  std::string key;
};

TableObject::Scope TableObject::NumberScope(const RowObject& row, bool withValues) const {
  Scope s;
  const std::vector<int>& cols = shape_->NumberScope();
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const Slot& v = row.cells_[cols[i]];
    if (v.IsNull()) {
      s.nulls |= 1u << i;
      s.key += 'n';
      continue;
    }
    // Each value as its type and its bytes, so that two scopes have the same
    // key only when they are the same scope.
    std::optional<Slot> m;
    if (withValues) m = v;
    switch (v.type) {
      case SlotType::Text: {
        const std::string lower = AsciiLower(v.s);  // stored texts are right-trimmed already
        const auto n = static_cast<std::uint32_t>(lower.size());
        s.key += 't';
        s.key.append(reinterpret_cast<const char*>(&n), sizeof n);
        s.key += lower;
        if (m) m->s = lower;
        break;
      }
      case SlotType::Int:
        s.key += 'i';
        s.key.append(reinterpret_cast<const char*>(&v.i), sizeof v.i);
        break;
      case SlotType::Int64:
        s.key += 'l';
        s.key.append(reinterpret_cast<const char*>(&v.ll), sizeof v.ll);
        break;
      case SlotType::Double:
        s.key += 'd';
        s.key.append(reinterpret_cast<const char*>(&v.d), sizeof v.d);
        break;
    }
    if (m) s.values.push_back(std::move(*m));
  }
  return s;
}

long long* TableObject::Known(const std::string& scope) {
  if (memo_ && memoGeneration_ == session_->NumbersGeneration() && memoScope_ == scope) return memo_;
  long long* known = session_->KnownHighest(facts_, scope);
  if (known) {
    memoGeneration_ = session_->NumbersGeneration();
    memoScope_ = scope;
    memo_ = known;
  }
  return known;
}

void TableObject::Changed() {
  if (facts_.numbering == schema::Numbering::None) return;
  Lock();
  session_->ForgetNumbers(facts_);
}

void TableObject::TakeNumber(RowObject& row) {
  row.scopeKey_.clear();
  row.scopeWas_.clear();
  if (facts_.numbering == schema::Numbering::None) return;
  constexpr std::string_view where = "KOVACLS.TableObject::AddNew";
  Slot& number = row.cells_[shape_->NumberedKey()];
  const Column& key = shape_->ColumnAt(shape_->NumberedKey());
  const long long limit = key.kind == Kind::I16 ? kNullI16 : kNullI32;
  static constexpr SlotType kInt[] = {SlotType::Int};
  static constexpr SlotType kInt64[] = {SlotType::Int64};
  Lock();

  // The highest number of a scope, looked up once per transaction.
  auto highest = [&](const Scope& named) -> long long {
    if (long long* known = Known(named.key)) return *known;
    const Scope scope = named.key.empty() ? named : NumberScope(row, true);
    std::vector<SlotType> types;
    for (const Slot& v : scope.values) types.push_back(v.type);
    detail::Lease max = session_->Statement(shape_->MaxNumber(scope.nulls), types, kInt64);
    for (std::size_t p = 0; p < scope.values.size(); ++p) max->params[p] = scope.values[p];
    max->Execute();
    const long long found = max->results[0].IsNull() ? 0 : max->results[0].ll;
    if (long long* known = session_->NoteHighest(facts_, scope.key, found)) {
      memoGeneration_ = session_->NumbersGeneration();
      memoScope_ = scope.key;
      memo_ = known;
    }
    return found;
  };
  auto give = [&](long long next) {
    if (next >= limit)
      Raise(Error::NumbersExhausted, where,
            TableText(facts_) + ": the next " + std::string(key.name) + " would be " + std::to_string(next) +
                ", which reads as NULL");
    number.Set(static_cast<int>(next));
  };

  switch (facts_.numbering) {
    case schema::Numbering::None: return;
    case schema::Numbering::SeqNo: {
      Scope scope = NumberScope(row, false);
      give(highest(scope) + 1);
      row.scopeKey_ = std::move(scope.key);
      for (int col : shape_->NumberScope()) row.scopeWas_.push_back(row.cells_[col]);
      return;
    }
    case schema::Numbering::NoticeId: {
      if (!number.IsNull()) {
        detail::Lease count = session_->Statement(shape_->CountNumber(), kInt, kInt64);
        count->params[0] = number;
        count->Execute();
        if (count->results[0].ll > 0)
          Raise(Error::DuplicateKey, where,
                TableText(facts_) + ": " + std::string(key.name) + " " + std::to_string(number.i) + " is taken");
        return;
      }
      give(highest(Scope{}) + 1);
      return;
    }
    case schema::Numbering::GroupId: {
      // The counter never goes back, so a number stays used once given, also
      // after its row is deleted; it is kept above every stored number in
      // case rows came in by other means.
      const long long next = detail::TakeFromCounter(*session_, facts_, highest(Scope{}), 1);
      give(next);
      session_->NoteAdded(facts_, "", next);
      return;
    }
  }
}

void TableObject::NoteAdded(RowObject& row) {
  const int numbered = shape_->NumberedKey();
  if (numbered < 0 || facts_.numbering == schema::Numbering::None) return;
  const Slot& number = row.cells_[numbered];
  if (number.IsNull()) return;
  std::string scope;
  if (facts_.numbering == schema::Numbering::SeqNo) {
    // The scope that AddNew numbered in, unless its values were put anew.
    bool same = row.scopeWas_.size() == shape_->NumberScope().size();
    for (std::size_t i = 0; same && i < row.scopeWas_.size(); ++i)
      same = SameSlot(row.scopeWas_[i], row.cells_[shape_->NumberScope()[i]]);
    scope = same ? row.scopeKey_ : NumberScope(row, false).key;
  }
  if (long long* known = Known(scope); known && number.i > *known) *known = number.i;
}

void TableObject::Renumber(std::int32_t scope) {
  constexpr std::string_view where = "KOVACLS.TableObject::Renumber";
  session_->Check(where);
  session_->CheckWritable(where, facts_.name);
  if (facts_.renumberScope.empty() || shape_->NumberedKey() < 0)
    Raise(Error::NotRenumbered, where, TableText(facts_) + " is not renumbered");
  const Column& key = shape_->ColumnAt(shape_->NumberedKey());
  const long long limit = key.kind == Kind::I16 ? kNullI16 : kNullI32;
  detail::Engine& engine = session_->engine();
  const SlotType idType = engine.RowIdType();
  const std::vector<SlotType> rowAndNumber = {idType, SlotType::Int};
  static constexpr SlotType kScope[] = {SlotType::Int};

  struct Stored {
    Slot id;
    std::optional<int> number;
  };
  // Reads every row of the statement (row id, number) before anything changes.
  auto rowsOf = [&](const std::string& sql) {
    std::vector<Stored> rows;
    detail::Lease st = session_->Statement(sql, kScope, rowAndNumber);
    st->params[0].Set(static_cast<int>(scope));
    for (bool got = st->Execute(); got; got = st->Fetch())
      rows.push_back(
          {st->results[0], st->results[1].IsNull() ? std::nullopt : std::optional<int>(st->results[1].i)});
    return rows;
  };
  auto set = [&](const std::string& sql, const Slot& id, int number) {
    detail::Lease st = session_->Statement(sql, std::vector<SlotType>{SlotType::Int, idType}, {});
    st->params[0].Set(number);
    st->params[1] = id;
    st->Execute();
  };

  try {
    BeginWrite();
    session_->Atomic(true, [&] {
      Changed();
      for (const schema::Reference& ref : facts_.renumberRefs)
        if (const schema::TableFacts* t = schema::FindTable(ref.table)) session_->ForgetNumbers(*t);
      const std::vector<Stored> rows = rowsOf(shape_->RenumberRows());
      if (static_cast<long long>(rows.size()) >= limit)
        Raise(Error::NumbersExhausted, where,
              TableText(facts_) + ": " + std::to_string(rows.size()) + " rows cannot be numbered below " +
                  std::to_string(limit));
      // Rows with the same old number (damaged data) all refer by it; the
      // first of them keeps the references.
      std::map<int, int> renumbered;
      const std::string setKey = shape_->RenumberSet();
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const int next = static_cast<int>(i) + 1;
        if (rows[i].number) renumbered.emplace(*rows[i].number, next);
        if (rows[i].number != next) set(setKey, rows[i].id, next);
      }
      for (const schema::Reference& ref : facts_.renumberRefs) {
        const std::string setRef = detail::TableShape::RefSet(ref, engine);
        for (const Stored& r : rowsOf(detail::TableShape::RefRows(ref, engine))) {
          if (!r.number) continue;
          auto it = renumbered.find(*r.number);
          if (it != renumbered.end() && it->second != *r.number) set(setRef, r.id, it->second);
        }
      }
    });
  } catch (const std::exception& e) {
    detail::RaiseDatabase(where, TableText(facts_) + ": renumbering failed", e);
  }
}

namespace detail {

long long TakeFromCounter(Session& session, const schema::TableFacts& table, long long atLeast, long long count) {
  static constexpr SlotType kText[] = {SlotType::Text};
  static constexpr SlotType kInt64Only[] = {SlotType::Int64};
  static constexpr SlotType kValueName[] = {SlotType::Int64, SlotType::Text};
  const std::string counter = schema::Quote(schema::kCounterTable);
  const std::string name = schema::CounterName(table);
  Lease read = session.Statement(
      "SELECT " + schema::Quote("value") + " FROM " + counter + " WHERE " + schema::Quote("name") + " = :n", kText,
      kInt64Only);
  read->params[0].Set(std::string_view(name));
  const bool exists = read->Execute();
  const long long last = exists && !read->results[0].IsNull() ? read->results[0].ll : 0;
  read.Release();
  const long long first = std::max(last, atLeast) + 1;
  Lease write = session.Statement(
      exists ? "UPDATE " + counter + " SET " + schema::Quote("value") + " = :v WHERE " + schema::Quote("name") + " = :n"
             : "INSERT INTO " + counter + " (" + schema::Quote("value") + ", " + schema::Quote("name") +
                   ") VALUES (:v, :n)",
      kValueName, {});
  write->params[0].Set(first + count - 1);
  write->params[1].Set(std::string_view(name));
  write->Execute();
  return first;
}

}  // namespace detail
}  // namespace kovacls
