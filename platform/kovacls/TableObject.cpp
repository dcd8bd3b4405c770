#include "kovacls/TableObject.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "ddl/Ddl.h"
#include "kovacls/Database.h"
#include "kovacls/Errors.h"
#include "kovacls/Session.h"
#include "kovacls/TableShape.h"
#include "kovacls/Text.h"
#include "kovacls/Transaction.h"
#include "values/oledate.h"

namespace kovacls {

using detail::Slot;
using detail::SlotType;
using schema::Column;
using schema::Kind;
using values::Variant;

namespace {

constexpr std::int32_t kNullI32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int16_t kNullI16 = std::numeric_limits<std::int16_t>::max();
constexpr float kNullR32 = 3.4e38f;
constexpr double kNullR64 = 3.4e38;

std::string TableText(const schema::TableFacts& t) { return "Table " + std::string(t.name); }

// A date's ISO text, "YYYY-MM-DD"; REQUIRES: a date inside the representable range.
std::string IsoDate(double date) {
  const auto p = values::OleDateParts(date);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p->year, p->month, p->day);
  return buf;
}

// A value as the row object holds it: what Get gives back.  Markers and blank
// texts are NULL, texts right-trimmed and padded to the column's width, dates
// whole days.
Variant Canonical(const Column& c, const Variant& v, std::string_view where, const schema::TableFacts& t) {
  if (c.kind == Kind::Date) {
    if (v.IsNull()) return Variant::Date(0.0);
    const double d = v.ToDate();
    if (d == 0.0) return Variant::Date(0.0);
    const auto p = values::OleDateParts(d);
    if (!p)
      Raise(Error::InvalidArgument, where, TableText(t) + ": the value of " + std::string(c.name) + " is not a date");
    return Variant::Date(*values::OleDateFrom(p->year, p->month, p->day));
  }
  if (v.IsNull()) return Variant::Null();
  switch (c.kind) {
    case Kind::I32: {
      const std::int32_t x = v.ToI4();
      return x == kNullI32 ? Variant::Null() : Variant::I4(x);
    }
    case Kind::I16: {
      const std::int16_t x = v.ToI2();
      return x == kNullI16 ? Variant::Null() : Variant::I2(x);
    }
    case Kind::R32: {
      const float x = v.ToR4();
      return x == kNullR32 ? Variant::Null() : Variant::R4(x);
    }
    case Kind::R64: {
      const double x = v.ToR8();
      return x == kNullR64 ? Variant::Null() : Variant::R8(x);
    }
    case Kind::Text: {
      const std::string text = v.ToText();
      if (IsBlank(text)) return Variant::Null();
      std::string kept(TrimRight(text));
      if (kept.size() > static_cast<std::size_t>(c.width))
        Raise(Error::InvalidArgument, where,
              TableText(t) + ": the text for " + std::string(c.name) + " is longer than its " +
                  std::to_string(c.width) + " characters");
      kept.resize(static_cast<std::size_t>(c.width), ' ');
      return Variant::Text(kept);
    }
    case Kind::Date: break;
  }
  return Variant::Null();
}

// A canonical value into a parameter.
void ToSlot(const Variant& v, Slot& s) {
  switch (v.Type()) {
    case values::VarType::I4: return s.Set(static_cast<int>(v.AsI4()));
    case values::VarType::I2: return s.Set(static_cast<int>(v.AsI2()));
    case values::VarType::R4: return s.Set(static_cast<double>(v.AsR4()));
    case values::VarType::R8: return s.Set(v.AsR8());
    case values::VarType::Text: return s.Set(Latin1ToUtf8(TrimRight(v.AsText())));
    case values::VarType::Date:
      if (v.AsDate() == 0.0) return s.SetNull();
      return s.Set(IsoDate(v.AsDate()));
    default: return s.SetNull();
  }
}

// A fetched column as the row object holds it.
Variant FromSlot(const Column& c, const Slot& s, std::string_view where, const schema::TableFacts& t) {
  if (c.kind == Kind::Date) {
    if (s.IsNull()) return Variant::Date(0.0);
    double d = 0;
    if (!values::ParseDateText(s.s, d) || !values::OleDateParts(d))
      Raise(Error::Database, where,
            TableText(t) + ": " + std::string(c.name) + " holds \"" + s.s + "\", which is not a date");
    return Variant::Date(std::floor(d));
  }
  if (s.IsNull()) return Variant::Null();
  switch (c.kind) {
    case Kind::I32: return Variant::I4(s.i);
    case Kind::I16:
      // A number that a 16-bit column cannot hold (written by other means)
      // comes as it is; converting it fails where it is used.
      if (s.i < std::numeric_limits<std::int16_t>::min() || s.i > std::numeric_limits<std::int16_t>::max())
        return Variant::I4(s.i);
      return Variant::I2(static_cast<std::int16_t>(s.i));
    case Kind::R32: return Variant::R4(static_cast<float>(s.d));
    case Kind::R64: return Variant::R8(s.d);
    case Kind::Text: {
      std::string text = Utf8ToLatin1(s.s);
      if (IsBlank(text)) return Variant::Null();
      if (text.size() < static_cast<std::size_t>(c.width)) text.resize(static_cast<std::size_t>(c.width), ' ');
      return Variant::Text(text);
    }
    case Kind::Date: break;
  }
  return Variant::Null();
}

// A value that a key or a scope is matched by; none when it does not
// restrict.  Texts as they are compared: right-trimmed, lower case, UTF-8.
std::optional<Variant> MatchValue(const Column& c, const Variant& v, std::string_view where,
                                  const schema::TableFacts& t) {
  if (c.kind == Kind::Text) {
    if (v.IsNull()) return std::nullopt;
    const std::string text = v.ToText();
    if (IsBlank(text)) return std::nullopt;
    return Variant::Text(Latin1ToUtf8(AsciiLower(TrimRight(text))));
  }
  Variant canon = Canonical(c, v, where, t);
  if (canon.IsNull() || (canon.Type() == values::VarType::Date && canon.AsDate() == 0.0)) return std::nullopt;
  return canon;
}

void SetMatch(const Variant& v, Slot& s) {
  if (v.Type() == values::VarType::Text)
    s.Set(v.AsText());  // already in its compared form
  else
    ToSlot(v, s);
}

void SetRowId(Slot& s, long long id, const std::string& text) {
  if (s.type == SlotType::Int64)
    s.Set(id);
  else
    s.Set(text);
}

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

// ---- RowObject ----

int RowObject::Column(std::string_view name, const char* source) const {
  const int i = shape_->Find(name);
  if (i < 0)
    Raise(Error::UnknownColumn, source,
          TableText(shape_->Facts()) + " has no column " + std::string(name));
  return i;
}

Variant RowObject::Get(std::string_view column) const {
  return values_[static_cast<std::size_t>(Column(column, "KOVACLS.RowObject::Get"))];
}

void RowObject::Put(std::string_view column, const Variant& value) {
  const int i = Column(column, "KOVACLS.RowObject::Put");
  values_[static_cast<std::size_t>(i)] =
      Canonical(shape_->ColumnAt(i), value, "KOVACLS.RowObject::Put", shape_->Facts());
}

// ---- TableObject ----

TableObject::TableObject(const schema::TableFacts& facts) : facts_(facts) {
  constexpr const char* kSource = "KOVACLS.TableObject";
  std::shared_ptr<Transaction> t = Transaction::Current();
  if (!t || !t->Database()) Raise(Error::NotOpen, kSource, TableText(facts) + ": no database has been selected");
  session_ = t->Database()->Session(kSource);
  session_->Check(kSource);
  shape_ = &session_->Shape(facts);
}

TableObject::~TableObject() {
  // The statements go back first, so that nothing is left reading when the
  // last share of a request transaction commits it.
  current_.reset();
  selection_.reset();
  insert_.reset();
  update_.reset();
  write_.reset();
}


void TableObject::Fetched(bool gotRow) {
  if (!gotRow) {
    selectionDone_ = true;
    positioned_ = false;
    current_.reset();
    return;
  }
  if (!current_ || !current_->stored_) current_.reset(new RowObject(*shape_));
  RowObject& row = *current_;
  const std::vector<Slot>& r = (*selection_)->results;
  row.stored_ = true;
  row.rowId_ = r[0].ll;
  row.rowIdText_ = r[0].s;
  row.values_.resize(static_cast<std::size_t>(shape_->ColumnCount()));
  constexpr std::string_view where = "KOVACLS.TableObject::Open";
  for (int i = 0; i < shape_->ColumnCount(); ++i)
    row.values_[static_cast<std::size_t>(i)] =
        FromSlot(shape_->ColumnAt(i), r[static_cast<std::size_t>(i) + 1], where, facts_);
  positioned_ = true;
}

void TableObject::Open(const std::vector<Variant>& keys) {
  constexpr std::string_view where = "KOVACLS.TableObject::Open";
  session_->Check(where);
  const std::vector<int>& keyCols = shape_->Keys();
  if (keys.size() != keyCols.size())
    Raise(Error::InvalidArgument, where,
          TableText(facts_) + ": Open takes " + std::to_string(keyCols.size()) + " key values, not " +
              std::to_string(keys.size()));
  std::vector<std::optional<Variant>> match;
  unsigned restricting = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    match.push_back(MatchValue(shape_->ColumnAt(keyCols[k]), keys[k], where, facts_));
    if (match.back()) restricting |= 1u << k;
  }
  // A value of the overriding key selects alone.
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (keyCols[k] == shape_->OverridingKey() && match[k]) restricting = 1u << k;

  std::vector<SlotType> types;
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (restricting & (1u << k)) types.push_back(detail::TableShape::SlotOf(shape_->ColumnAt(keyCols[k])));
  selection_.reset();
  current_.reset();
  positioned_ = false;
  selectionDone_ = true;
  try {
    auto lease = std::make_unique<detail::Lease>(
        session_->Statement(shape_->Select(restricting), types, shape_->RowSlots()));
    std::size_t p = 0;
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (restricting & (1u << k)) SetMatch(*match[k], (*lease)->params[p++]);
    selection_ = std::move(lease);
    selectionDone_ = false;
    Fetched((*selection_)->Execute());
  } catch (const std::exception& e) {
    selectionDone_ = true;
    positioned_ = false;
    detail::RaiseDatabase(where, TableText(facts_) + ": reading failed", e);
  }
}

bool TableObject::IsEOF() const { return !positioned_; }

void TableObject::Move(std::string_view how) {
  constexpr std::string_view where = "KOVACLS.TableObject::Move";
  session_->Check(where);
  if (!SameName(how, "NEXT"))
    Raise(Error::InvalidArgument, where, TableText(facts_) + ": Move knows only \"NEXT\", not \"" + std::string(how) + "\"");
  if (!selection_ || selectionDone_) {
    positioned_ = false;
    current_.reset();
    return;
  }
  try {
    Fetched((*selection_)->Fetch());
  } catch (const std::exception& e) {
    selectionDone_ = true;
    positioned_ = false;
    detail::RaiseDatabase(where, TableText(facts_) + ": reading failed", e);
  }
}

RowObject* TableObject::GetCurrentRow() { return positioned_ ? current_.get() : nullptr; }

void TableObject::BeginWrite() { session_->JoinWrite(write_); }

void TableObject::Lock() {
  const std::string_view sql = session_->engine().NumberingLock();
  if (sql.empty()) return;
  static constexpr SlotType kParam[] = {SlotType::Int64};
  static constexpr SlotType kResult[] = {SlotType::Text};
  detail::Lease lock = session_->Statement(std::string(sql), kParam, kResult);
  lock->params[0].Set(LockKey(facts_.name));
  lock->Execute();
}

void TableObject::TakeNumber(RowObject& row) {
  if (facts_.numbering == schema::Numbering::None) return;
  constexpr std::string_view where = "KOVACLS.TableObject::AddNew";
  const int numbered = shape_->NumberedKey();
  const Column& key = shape_->ColumnAt(numbered);
  const long long limit = key.kind == Kind::I16 ? kNullI16 : kNullI32;
  static constexpr SlotType kInt[] = {SlotType::Int};
  static constexpr SlotType kInt64[] = {SlotType::Int64};
  Lock();

  auto highest = [&](unsigned nullScope, const std::vector<Variant>& scope) -> long long {
    std::vector<SlotType> types(scope.size(), SlotType::Int);
    for (std::size_t i = 0, p = 0; i < shape_->NumberScope().size(); ++i)
      if (!(nullScope & (1u << i)))
        types[p++] = detail::TableShape::SlotOf(shape_->ColumnAt(shape_->NumberScope()[i]));
    detail::Lease max = session_->Statement(shape_->MaxNumber(nullScope), types, kInt64);
    for (std::size_t p = 0; p < scope.size(); ++p) SetMatch(scope[p], max->params[p]);
    max->Execute();
    return max->results[0].IsNull() ? 0 : max->results[0].ll;
  };
  auto refuseAt = [&](long long next) {
    if (next >= limit)
      Raise(Error::NumbersExhausted, where,
            TableText(facts_) + ": the next " + std::string(key.name) + " would be " + std::to_string(next) +
                ", which reads as NULL");
  };

  switch (facts_.numbering) {
    case schema::Numbering::None: return;
    case schema::Numbering::SeqNo: {
      unsigned nullScope = 0;
      std::vector<Variant> scope;
      for (std::size_t i = 0; i < shape_->NumberScope().size(); ++i) {
        const int col = shape_->NumberScope()[i];
        auto m = MatchValue(shape_->ColumnAt(col), row.values_[static_cast<std::size_t>(col)], where, facts_);
        if (m)
          scope.push_back(*m);
        else
          nullScope |= 1u << i;
      }
      const long long next = highest(nullScope, scope) + 1;
      refuseAt(next);
      row.values_[static_cast<std::size_t>(numbered)] = key.kind == Kind::I16
                                                            ? Variant::I2(static_cast<std::int16_t>(next))
                                                            : Variant::I4(static_cast<std::int32_t>(next));
      return;
    }
    case schema::Numbering::NoticeId: {
      const Variant& given = row.values_[static_cast<std::size_t>(numbered)];
      if (!given.IsNull()) {
        detail::Lease count = session_->Statement(shape_->CountNumber(), kInt, kInt64);
        count->params[0].Set(static_cast<int>(given.ToI4()));
        count->Execute();
        if (count->results[0].ll > 0)
          Raise(Error::DuplicateKey, where,
                TableText(facts_) + ": " + std::string(key.name) + " " + std::to_string(given.ToI4()) +
                    " is taken");
        return;
      }
      const long long next = highest(0, {}) + 1;
      refuseAt(next);
      row.values_[static_cast<std::size_t>(numbered)] = Variant::I4(static_cast<std::int32_t>(next));
      return;
    }
    case schema::Numbering::GroupId: {
      // The counter never goes back, so a number stays used once given, also
      // after its row is deleted; it is kept above every stored number in
      // case rows came in by other means.
      static constexpr SlotType kText[] = {SlotType::Text};
      static constexpr SlotType kValueName[] = {SlotType::Int64, SlotType::Text};
      const std::string counter = schema::Quote(schema::kCounterTable);
      const std::string name = schema::CounterName(facts_);
      detail::Lease read = session_->Statement(
          "SELECT " + schema::Quote("value") + " FROM " + counter + " WHERE " + schema::Quote("name") + " = :n",
          kText, kInt64);
      read->params[0].Set(name);
      const bool exists = read->Execute();
      const long long last = exists && !read->results[0].IsNull() ? read->results[0].ll : 0;
      read.Release();
      const long long next = std::max(last, highest(0, {})) + 1;
      refuseAt(next);
      detail::Lease write = session_->Statement(
          exists ? "UPDATE " + counter + " SET " + schema::Quote("value") + " = :v WHERE " + schema::Quote("name") +
                       " = :n"
                 : "INSERT INTO " + counter + " (" + schema::Quote("value") + ", " + schema::Quote("name") +
                       ") VALUES (:v, :n)",
          kValueName, {});
      write->params[0].Set(next);
      write->params[1].Set(name);
      write->Execute();
      row.values_[static_cast<std::size_t>(numbered)] = Variant::I4(static_cast<std::int32_t>(next));
      return;
    }
  }
}

void TableObject::AddNew(const std::vector<Variant>& args) {
  constexpr std::string_view where = "KOVACLS.TableObject::AddNew";
  session_->Check(where);
  session_->CheckWritable(where, facts_.name);
  const std::vector<int>& argCols = shape_->AddNewArgs();
  if (args.size() != argCols.size())
    Raise(Error::InvalidArgument, where,
          TableText(facts_) + ": AddNew takes " + std::to_string(argCols.size()) + " values, not " +
              std::to_string(args.size()));
  std::unique_ptr<RowObject> row(new RowObject(*shape_));
  row->values_.resize(static_cast<std::size_t>(shape_->ColumnCount()));
  for (int i = 0; i < shape_->ColumnCount(); ++i)
    if (shape_->ColumnAt(i).kind == Kind::Date) row->values_[static_cast<std::size_t>(i)] = Variant::Date(0.0);
  for (std::size_t a = 0; a < args.size(); ++a)
    row->values_[static_cast<std::size_t>(argCols[a])] = Canonical(shape_->ColumnAt(argCols[a]), args[a], where, facts_);
  try {
    BeginWrite();
    session_->Atomic(false, [&] { TakeNumber(*row); });
  } catch (const std::exception& e) {
    detail::RaiseDatabase(where, TableText(facts_) + ": numbering the new row failed", e);
  }
  current_ = std::move(row);
  positioned_ = true;
}

void TableObject::Update() {
  constexpr std::string_view where = "KOVACLS.TableObject::Update";
  session_->Check(where);
  session_->CheckWritable(where, facts_.name);
  if (!positioned_ || !current_) Raise(Error::NoCurrentRow, where, TableText(facts_) + ": there is no current row");
  RowObject& row = *current_;
  detail::Engine& engine = session_->engine();
  const bool returning = !engine.ReturningRowId().empty();
  try {
    BeginWrite();
    session_->Atomic(false, [&] {
      const bool adding = !row.stored_;
      std::unique_ptr<detail::Lease>& lease = adding ? insert_ : update_;
      if (!lease)
        lease = std::make_unique<detail::Lease>(session_->Statement(
            adding ? shape_->Insert() : shape_->Update(), adding ? shape_->ColumnSlots() : shape_->UpdateSlots(),
            returning ? shape_->RowIdSlot() : std::vector<SlotType>{}));
      detail::Prepared& st = **lease;
      for (int i = 0; i < shape_->ColumnCount(); ++i)
        ToSlot(row.values_[static_cast<std::size_t>(i)], st.params[static_cast<std::size_t>(i)]);
      if (!adding) SetRowId(st.params.back(), row.rowId_, row.rowIdText_);
      const bool got = st.Execute();
      if (!adding && (returning ? !got : st.AffectedRows() == 0))
        Raise(Error::Database, where, TableText(facts_) + ": the current row is no longer in the database");
      if (returning)
        row.rowIdText_ = st.results[0].s;
      else if (adding)
        row.rowId_ = engine.LastInsertId(session_->sql());
      row.stored_ = true;
    });
  } catch (const std::exception& e) {
    detail::RaiseDatabase(where, TableText(facts_) + ": storing the row failed", e);
  }
}

void TableObject::Delete() {
  constexpr std::string_view where = "KOVACLS.TableObject::Delete";
  session_->Check(where);
  session_->CheckWritable(where, facts_.name);
  if (!positioned_ || !current_) Raise(Error::NoCurrentRow, where, TableText(facts_) + ": there is no current row");
  if (current_->stored_) {
    try {
      BeginWrite();
      session_->Atomic(false, [&] {
        detail::Lease del = session_->Statement(shape_->Delete(), shape_->RowIdSlot(), {});
        SetRowId(del->params[0], current_->rowId_, current_->rowIdText_);
        del->Execute();
        if (del->AffectedRows() == 0)
          Raise(Error::Database, where, TableText(facts_) + ": the current row is no longer in the database");
      });
    } catch (const std::exception& e) {
      detail::RaiseDatabase(where, TableText(facts_) + ": deleting the row failed", e);
    }
  }
  current_.reset();  // the position stays until the next Move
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
      rows.push_back({st->results[0], st->results[1].IsNull() ? std::nullopt : std::optional<int>(st->results[1].i)});
    return rows;
  };
  auto set = [&](const std::string& sql, const Slot& id, int number) {
    detail::Lease st = session_->Statement(sql, std::vector<SlotType>{SlotType::Int, idType}, {});
    st->params[0].Set(number);
    st->params[1] = id;
    st->params[1].ind = soci::i_ok;
    st->Execute();
  };

  try {
    BeginWrite();
    session_->Atomic(true, [&] {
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

}  // namespace kovacls
