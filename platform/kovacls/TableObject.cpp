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

// Dates are stored as their ISO text "YYYY-MM-DD" (PostgreSQL reads and
// writes its DATE so as well), which sorts as the dates do.
// REQUIRES: a whole day inside the representable range.
std::string IsoDate(double date) {
  // The civil date of a day count (days from 1970-01-01; OLE day 0 is
  // 1899-12-30, 25569 days before it), proleptic Gregorian.
  const long long z = static_cast<long long>(date) - 25569 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  std::string iso = "0000-00-00";
  auto put = [&](std::size_t at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
      iso[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(0, year, 4);
  put(5, month, 2);
  put(8, day, 2);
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

[[noreturn]] void RaiseNoDate(std::string_view where, const schema::TableFacts& t, const Column& c) {
  Raise(Error::InvalidArgument, where, TableText(t) + ": the value of " + std::string(c.name) + " is not a date");
}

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
      const std::int32_t x = v.Type() == values::VarType::I4 ? v.AsI4() : v.ToI4();
      return x == kNullI32 ? out.SetNull() : out.Set(static_cast<int>(x));
    }
    case Kind::I16: {
      const std::int16_t x = v.Type() == values::VarType::I2 ? v.AsI2() : v.ToI2();
      return x == kNullI16 ? out.SetNull() : out.Set(static_cast<int>(x));
    }
    case Kind::R32: {
      const float x = v.Type() == values::VarType::R4 ? v.AsR4() : v.ToR4();
      return x == kNullR32 ? out.SetNull() : out.Set(static_cast<double>(x));
    }
    case Kind::R64: {
      const double x = v.Type() == values::VarType::R8 ? v.AsR8() : v.ToR8();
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

RowObject::RowObject(const detail::TableShape& shape)
    : shape_(&shape), own_(static_cast<std::size_t>(shape.ColumnCount())) {
  for (int i = 0; i < shape.ColumnCount(); ++i)
    own_[static_cast<std::size_t>(i)].type = detail::TableShape::SlotOf(shape.ColumnAt(i));
  Clear();
}

void RowObject::Clear() {
  for (Slot& s : own_) s.SetNull();
  cells_ = own_.data();
  rowId_ = &ownId_;
  stored_ = false;
  hint_ = -1;
}

int RowObject::Column(std::string_view name, const char* source) const {
  // Callers mostly walk the columns in order: the one after the last is
  // tried first.
  const int next = hint_ + 1 < shape_->ColumnCount() ? hint_ + 1 : 0;
  const std::string_view guess = shape_->ColumnAt(next).name;
  if (guess.data() == name.data() || guess == name) return hint_ = next;
  const int i = shape_->Find(name);
  if (i < 0) Raise(Error::UnknownColumn, source, TableText(shape_->Facts()) + " has no column " + std::string(name));
  return hint_ = i;
}

Variant RowObject::Get(std::string_view column) const {
  constexpr const char* kWhere = "KOVACLS.RowObject::Get";
  const int i = Column(column, kWhere);
  return Load(shape_->ColumnAt(i), cells_[i], scratch_, kWhere, shape_->Facts());
}

void RowObject::Put(std::string_view column, const Variant& value) {
  constexpr const char* kWhere = "KOVACLS.RowObject::Put";
  const int i = Column(column, kWhere);
  Store(shape_->ColumnAt(i), value, cells_[i], kWhere, shape_->Facts());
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
  selection_.reset();
  insert_.reset();
  update_.reset();
  write_.reset();
}

void TableObject::Fetched(bool gotRow) {
  if (!gotRow) {
    selectionDone_ = true;
    positioned_ = false;
    if (current_ && !spare_) spare_ = std::move(current_);
    current_.reset();
    return;
  }
  if (!current_) current_ = spare_ ? std::move(spare_) : std::unique_ptr<RowObject>(new RowObject(*shape_));
  RowObject& row = *current_;
  // The row is the statement's result itself, until the next fetch.
  std::vector<Slot>& r = (*selection_)->results;
  row.stored_ = true;
  row.rowId_ = &r[0];
  row.cells_ = &r[1];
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
  std::vector<Slot> match(keys.size());
  unsigned restricting = 0;
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (MatchSlot(shape_->ColumnAt(keyCols[k]), keys[k], match[k], where, facts_)) restricting |= 1u << k;
  // A value of the overriding key selects alone.
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (keyCols[k] == shape_->OverridingKey() && (restricting & (1u << k))) restricting = 1u << k;

  std::vector<SlotType> types;
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (restricting & (1u << k)) types.push_back(match[k].type);
  selection_.reset();
  Fetched(false);
  try {
    auto lease = std::make_unique<detail::Lease>(
        session_->Statement(shape_->Select(restricting), types, shape_->RowSlots()));
    std::size_t p = 0;
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (restricting & (1u << k)) (*lease)->params[p++] = match[k];
    selection_ = std::move(lease);
    selectionDone_ = false;
    Fetched((*selection_)->Execute());
  } catch (const std::exception& e) {
    Fetched(false);
    detail::RaiseDatabase(where, TableText(facts_) + ": reading failed", e);
  }
}

bool TableObject::IsEOF() const { return !positioned_; }

void TableObject::Move(std::string_view how) {
  constexpr std::string_view where = "KOVACLS.TableObject::Move";
  session_->Check(where);
  if (!SameName(how, "NEXT"))
    Raise(Error::InvalidArgument, where,
          TableText(facts_) + ": Move knows only \"NEXT\", not \"" + std::string(how) + "\"");
  if (!selection_ || selectionDone_) return Fetched(false);
  try {
    Fetched((*selection_)->Fetch());
  } catch (const std::exception& e) {
    Fetched(false);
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
      static constexpr SlotType kText[] = {SlotType::Text};
      static constexpr SlotType kValueName[] = {SlotType::Int64, SlotType::Text};
      const std::string counter = schema::Quote(schema::kCounterTable);
      const std::string name = schema::CounterName(facts_);
      detail::Lease read = session_->Statement(
          "SELECT " + schema::Quote("value") + " FROM " + counter + " WHERE " + schema::Quote("name") + " = :n",
          kText, kInt64);
      read->params[0].Set(std::string_view(name));
      const bool exists = read->Execute();
      const long long last = exists && !read->results[0].IsNull() ? read->results[0].ll : 0;
      read.Release();
      const long long next = std::max(last, highest(Scope{})) + 1;
      give(next);
      detail::Lease write = session_->Statement(
          exists ? "UPDATE " + counter + " SET " + schema::Quote("value") + " = :v WHERE " + schema::Quote("name") +
                       " = :n"
                 : "INSERT INTO " + counter + " (" + schema::Quote("value") + ", " + schema::Quote("name") +
                       ") VALUES (:v, :n)",
          kValueName, {});
      write->params[0].Set(next);
      write->params[1].Set(std::string_view(name));
      write->Execute();
      session_->NoteAdded(facts_, "", next);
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
  if (!spare_) spare_.reset(new RowObject(*shape_));
  RowObject& row = *spare_;
  row.Clear();
  for (std::size_t a = 0; a < args.size(); ++a)
    Store(shape_->ColumnAt(argCols[a]), args[a], row.cells_[argCols[a]], where, facts_);
  try {
    BeginWrite();
    session_->Atomic(false, [&] { TakeNumber(row); });
  } catch (const std::exception& e) {
    detail::RaiseDatabase(where, TableText(facts_) + ": numbering the new row failed", e);
  }
  std::swap(spare_, current_);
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
      if (!adding) Changed();
      std::unique_ptr<detail::Lease>& lease = adding ? insert_ : update_;
      if (!lease)
        lease = std::make_unique<detail::Lease>(session_->Statement(
            adding ? shape_->Insert() : shape_->Update(), adding ? shape_->ColumnSlots() : shape_->UpdateSlots(),
            returning ? shape_->RowIdSlot() : std::vector<SlotType>{}));
      detail::Prepared& st = **lease;
      const std::span<const Slot> cells(row.cells_, static_cast<std::size_t>(shape_->ColumnCount()));
      const bool got = adding ? st.ExecuteWith(cells, {}) : st.ExecuteWith(cells, {row.rowId_, 1});
      if (!adding && (returning ? !got : st.AffectedRows() == 0))
        Raise(Error::Database, where, TableText(facts_) + ": the current row is no longer in the database");
      if (returning)
        *row.rowId_ = st.results[0];
      else if (adding)
        row.rowId_->Set(engine.LastInsertId(session_->sql()));
      row.stored_ = true;
      if (adding) NoteAdded(row);
    });
  } catch (const std::exception& e) {
    detail::RaiseDatabase(where, TableText(facts_) + ": storing the row failed", e);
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

void TableObject::Delete() {
  constexpr std::string_view where = "KOVACLS.TableObject::Delete";
  session_->Check(where);
  session_->CheckWritable(where, facts_.name);
  if (!positioned_ || !current_) Raise(Error::NoCurrentRow, where, TableText(facts_) + ": there is no current row");
  if (current_->stored_) {
    try {
      BeginWrite();
      session_->Atomic(false, [&] {
        Changed();
        detail::Lease del = session_->Statement(shape_->Delete(), shape_->RowIdSlot(), {});
        del->params[0] = *current_->rowId_;
        del->Execute();
        if (del->AffectedRows() == 0)
          Raise(Error::Database, where, TableText(facts_) + ": the current row is no longer in the database");
      });
    } catch (const std::exception& e) {
      detail::RaiseDatabase(where, TableText(facts_) + ": deleting the row failed", e);
    }
  }
  // The position stays until the next Move.
  if (!spare_) spare_ = std::move(current_);
  current_.reset();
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

}  // namespace kovacls
