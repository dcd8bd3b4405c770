/*
 * Reads and writes the rows of one table through statements leased from a session. Open builds a
 * selection from key values and the conditions that Search has gathered, but runs nothing; the
 * first IsEOF, GetCurrentRow, Move, Update or Delete runs it through Settle, and Move then fetches
 * row by row. A fetched row object points into the statement's result slots, while AddNew fills a
 * row that has slots of its own. Put changes those slots in memory, and Update sends them as an
 * insert or an update, as stored_ tells. Search therefore comes before Open, and ReadAtMost
 * between Open and the first read.
 */
#include "kovacls/TableObject.h"

#include "kovacls/ColumnValues.h"
#include "kovacls/Database.h"
#include "kovacls/Errors.h"
#include "kovacls/Session.h"
#include "kovacls/TableShape.h"
#include "kovacls/Text.h"
#include "kovacls/Transaction.h"

namespace kovacls {

using detail::Slot;
using detail::SlotType;
using detail::TableText;
using schema::Kind;
using values::Variant;

// ---- RowObject ----

RowObject::RowObject(const detail::TableShape& shape) : shape_(&shape) {
  // The id a new row gets when it is added, in the engine's type: a second
  // Update of the row finds it by that id.
  ownId_.type = shape.RowIdSlot().front();
  // A pointer, because a fetched row takes its id from the statement's results instead; Clear
  // points it back here.
  rowId_ = &ownId_;
}

void RowObject::Clear() {
  // A row read is the statement's result itself: the columns of its own
  // are made only for the first new row.
  if (own_.empty()) {
    own_.resize(static_cast<std::size_t>(shape_->ColumnCount()));
    for (int i = 0; i < shape_->ColumnCount(); ++i)
      own_[static_cast<std::size_t>(i)].type = detail::TableShape::SlotOf(shape_->ColumnAt(i));
  }
  for (Slot& s : own_) s.SetNull();
  // From here on the row no longer depends on a statement's results, and stored_ = false makes the
  // next Update insert it.
  cells_ = own_.data();
  rowId_ = &ownId_;
  stored_ = false;
  hint_ = -1;
}

// Returns the column's index and remembers it in hint_. With five columns, the guess after column
// 4 wraps to column 0; Fetched leaves hint_ alone, so a walk through the next row starts with a
// right guess too.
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

Variant RowObject::Get(std::string_view column) const { return GetAt(Column(column, "KOVACLS.RowObject::Get")); }

// The index must lie between 0 and ColumnCount() - 1, and the row must have been fetched or
// cleared before, since only then does cells_ point at slots.
Variant RowObject::GetAt(int column) const {
  return Load(shape_->ColumnAt(column), cells_[column], scratch_, "KOVACLS.RowObject::Get", shape_->Facts());
}

// Writes into the slot that cells_ points at. For a fetched row that is the selection's own
// result, so a change that no Update has sent is lost when the next row is fetched.
void RowObject::Put(std::string_view column, const Variant& value) {
  constexpr const char* kWhere = "KOVACLS.RowObject::Put";
  const int i = Column(column, kWhere);
  Store(shape_->ColumnAt(i), value, cells_[i], kWhere, shape_->Facts());
}

// ---- TableObject ----

TableObject::TableObject(const schema::TableFacts& facts) : facts_(facts) {
  constexpr const char* kSource = "KOVACLS.TableObject";
  // The object is tied to the database selected at this moment: the methods below use session_ and
  // do not ask for the current transaction again.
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
  session_->Orphan(this);
  write_.reset();
}

// Takes over the outcome of a run or a fetch. At the end the row object is kept as the spare, or
// destroyed when there is a spare already, so a pointer from GetCurrentRow must not be used beyond
// this point.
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
  // The row id comes before the columns, so column i is result i + 1: three columns make four
  // slots.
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
  // Bit k stands for key k. When the first and third of three keys restrict, the mask is 1 + 4 =
  // 5; if the third is the overriding key, the mask becomes 4 and the first value is left out.
  unsigned restricting = 0;
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (MatchSlot(shape_->ColumnAt(keyCols[k]), keys[k], match[k], where, facts_)) restricting |= 1u << k;
  // A value of the overriding key selects alone.
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (keyCols[k] == shape_->OverridingKey() && (restricting & (1u << k))) restricting = 1u << k;

  // The types are listed in the order in which the parameters are filled below: restricting keys
  // first, then the values of each restricting condition. Both passes must skip the same entries,
  // or a value would land in a slot meant for another.
  std::vector<SlotType>& types = types_;
  types.clear();
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (restricting & (1u << k)) types.push_back(match[k].type);
  std::vector<detail::TableShape::SearchTerm> terms;
  for (const Condition& c : search_) {
    if (!c.restricts) continue;
    terms.push_back({c.column, c.how, c.values.size()});
    for (const Slot& v : c.values) types.push_back(v.type);
  }
  selection_.reset();
  // The old row's cells point into the statement just given back, so the row has to go with it.
  // With the flags cleared as well, a failure below leaves no row and nothing to run.
  Fetched(false);
  unrun_ = pending_ = false;
  try {
    const std::string& sql =
        search_.empty() ? shape_->Select(restricting) : shape_->Search(restricting, terms, search_.front().column);
    auto lease = std::make_unique<detail::Lease>(session_->Statement(sql, types, shape_->RowSlots()));
    std::size_t p = 0;
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (restricting & (1u << k)) (*lease)->params[p++] = match[k];
    for (const Condition& c : search_)
      if (c.restricts)
        for (const Slot& v : c.values) (*lease)->params[p++] = v;
    selection_ = std::move(lease);
  } catch (const std::exception& e) {
    detail::RaiseDatabase(where, TableText(facts_) + ": reading failed", e);
  }
  // Nothing is read until a row is asked for.
  selectionDone_ = false;
  unrun_ = pending_ = true;
  // All bits set marks a search, which ReadAtMost leaves alone. Otherwise the mask is kept, so
  // that ReadAtMost can ask for the same selection with a row limit.
  selected_ = search_.empty() ? restricting : ~0u;
}

void TableObject::ReadAtMost(std::int32_t rows) {
  constexpr std::string_view where = "KOVACLS.TableObject::ReadAtMost";
  // Only a plain selection not yet run: a search, or one already being read,
  // goes on as it is.
  if (!unrun_ || !pending_ || !selection_ || selected_ == ~0u || rows < 1) return;
  session_->Check(where);
  try {
    std::vector<SlotType>& types = types_;
    types.clear();
    for (const Slot& p : (*selection_)->params) types.push_back(p.type);
    types.push_back(SlotType::Int);
    auto lease = std::make_unique<detail::Lease>(
        session_->Statement(shape_->Select(selected_, true), types, shape_->RowSlots()));
    // With two key values types has three entries: slots 0 and 1 are copied and the last takes the
    // limit. The first lease must still be held here, since its parameters are the source.
    for (std::size_t p = 0; p + 1 < types.size(); ++p) (*lease)->params[p] = (*selection_)->params[p];
    (*lease)->params.back().Set(static_cast<int>(rows));
    selection_ = std::move(lease);
  } catch (const std::exception& e) {
    detail::RaiseDatabase(where, TableText(facts_) + ": reading failed", e);
  }
}

void TableObject::Settle(std::string_view where) {
  if (!pending_) return;
  session_->Check(where);
  // Cleared before the run, so that a selection that fails is not run again by the next call; the
  // catch below leaves the object at its end.
  pending_ = unrun_ = false;
  try {
    Fetched((*selection_)->Execute());
  } catch (const std::exception& e) {
    Fetched(false);
    detail::RaiseDatabase(where, TableText(facts_) + ": reading failed", e);
  }
}

void TableObject::Search(std::string_view column, Compare how, const Variant& value) {
  constexpr std::string_view where = "KOVACLS.TableObject::Search";
  const int i = shape_->Find(column);
  if (i < 0) Raise(Error::UnknownColumn, where, TableText(facts_) + " has no column " + std::string(column));
  if (how == Compare::OneOf || how == Compare::NoneOf)
    Raise(Error::InvalidArgument, where, TableText(facts_) + ": a list condition takes a list of values");
  Condition c{i, how, std::vector<Slot>(1), false};
  c.restricts = MatchSlot(shape_->ColumnAt(i), value, c.values[0], where, facts_);
  // Kept even when it does not restrict: Open leaves it out of the terms, but search_ is no longer
  // empty, so the statement comes from the shape's Search and not from Select.
  search_.push_back(std::move(c));
}

void TableObject::Search(std::string_view column, Compare how, const std::vector<Variant>& values) {
  constexpr std::string_view where = "KOVACLS.TableObject::Search";
  const int i = shape_->Find(column);
  if (i < 0) Raise(Error::UnknownColumn, where, TableText(facts_) + " has no column " + std::string(column));
  if (how != Compare::OneOf && how != Compare::NoneOf)
    Raise(Error::InvalidArgument, where, TableText(facts_) + ": only OneOf and NoneOf take a list of values");
  Condition c{i, how, {}, false};
  // A value that would not restrict (NULL, blank) names no row to match.
  for (const Variant& value : values) {
    Slot slot;
    if (MatchSlot(shape_->ColumnAt(i), value, slot, where, facts_)) c.values.push_back(std::move(slot));
  }
  // A list of "A", NULL and "B" keeps two values. When no value is left, Open skips the condition
  // as if it did not restrict.
  c.restricts = !c.values.empty();
  search_.push_back(std::move(c));
}

bool TableObject::IsEOF() const {
  // Whether there is a first row is known once the selection has run.
  const_cast<TableObject*>(this)->Settle("KOVACLS.TableObject::IsEOF");
  // Stays false after a Delete, although GetCurrentRow then returns null, until the next Move.
  return !positioned_;
}

void TableObject::Move(std::string_view how) {
  constexpr std::string_view where = "KOVACLS.TableObject::Move";
  session_->Check(where);
  if (!SameName(how, "NEXT"))
    Raise(Error::InvalidArgument, where,
          TableText(facts_) + ": Move knows only \"NEXT\", not \"" + std::string(how) + "\"");
  // Running the selection already lands on its first row, so a Move straight after Open goes to
  // the second.
  Settle(where);
  if (!selection_ || selectionDone_) return Fetched(false);
  try {
    // An AddNew took the place of the first row before the selection ran:
    // the row after it is the next one.
    if (unrun_) {
      unrun_ = false;
      // With rows A, B and C, this run loads A, which is passed over, and the Fetch below lands on
      // B.
      if (!(*selection_)->Execute()) return Fetched(false);
    }
    Fetched((*selection_)->Fetch());
  } catch (const std::exception& e) {
    Fetched(false);
    detail::RaiseDatabase(where, TableText(facts_) + ": reading failed", e);
  }
}

RowObject* TableObject::GetCurrentRow() {
  Settle("KOVACLS.TableObject::GetCurrentRow");
  return positioned_ ? current_.get() : nullptr;
}

void TableObject::BeginWrite() { session_->JoinWrite(write_); }

void TableObject::AddNew(const std::vector<Variant>& args) {
  constexpr std::string_view where = "KOVACLS.TableObject::AddNew";
  session_->Check(where);
  session_->CheckWritable(where, facts_.name);
  const std::vector<int>& argCols = shape_->AddNewArgs();
  if (args.size() != argCols.size())
    Raise(Error::InvalidArgument, where,
          TableText(facts_) + ": AddNew takes " + std::to_string(argCols.size()) + " values, not " +
              std::to_string(args.size()));
  // The new row is built in the spare object, so the current row is still in place when a value is
  // refused or the numbering fails. After the swap the former current row is the spare, to be
  // overwritten by a later AddNew or fetch.
  if (!spare_) spare_.reset(new RowObject(*shape_));
  RowObject& row = *spare_;
  row.Clear();
  for (std::size_t a = 0; a < args.size(); ++a)
    Store(shape_->ColumnAt(argCols[a]), args[a], row.cells_[argCols[a]], where, facts_);
  try {
    BeginWrite();
    session_->AtomicIfUsed([&] { TakeNumber(row); });
  } catch (const std::exception& e) {
    detail::RaiseDatabase(where, TableText(facts_) + ": numbering the new row failed", e);
  }
  std::swap(spare_, current_);
  positioned_ = true;
  // Keeps Settle from replacing the new row with the selection's first one. unrun_ is left as it
  // is, which tells Move whether the selection has still to run.
  pending_ = false;
}

void TableObject::Update() {
  constexpr std::string_view where = "KOVACLS.TableObject::Update";
  session_->Check(where);
  session_->CheckWritable(where, facts_.name);
  Settle(where);
  if (!positioned_ || !current_) Raise(Error::NoCurrentRow, where, TableText(facts_) + ": there is no current row");
  RowObject& row = *current_;
  detail::Engine& engine = session_->engine();
  const bool returning = !engine.ReturningRowId().empty();
  try {
    BeginWrite();
    // The cells are copied, so the row object can be cleared for the next AddNew while this row
    // waits; the id slot is passed by its address, to be filled later.
    if (!row.stored_ && deferRows_ && engine.DefersRows()) {
      // Sent with the request's other rows (Session::Defer); its row id
      // arrives then.
      session_->Defer({this, &facts_, TableText(facts_) + ": storing the row failed", &shape_->Insert(),
                       &shape_->ColumnSlots(), &shape_->RowIdSlot(),
                       std::vector<Slot>(row.cells_, row.cells_ + shape_->ColumnCount()), row.rowId_});
      // Set before the row is sent, so that a second Update takes the update path and does not
      // insert the row twice.
      row.stored_ = true;
      NoteAdded(row);
      return;
    }
    session_->Atomic(false, [&] {
      const bool adding = !row.stored_;
      if (!adding) Changed();
      // Both leases are kept for the object's later rows, so that a run of updates asks the
      // session for its statement once.
      std::unique_ptr<detail::Lease>& lease = adding ? insert_ : update_;
      if (!lease)
        lease = std::make_unique<detail::Lease>(session_->Statement(
            adding ? shape_->Insert() : shape_->Update(), adding ? shape_->ColumnSlots() : shape_->UpdateSlots(),
            returning ? shape_->RowIdSlot() : std::vector<SlotType>{}));
      detail::Prepared& st = **lease;
      const std::span<const Slot> cells(row.cells_, static_cast<std::size_t>(shape_->ColumnCount()));
      // An update binds the columns first and the row id last: with five columns the id is the
      // sixth parameter.
      const bool got = adding ? st.ExecuteWith(cells, {}) : st.ExecuteWith(cells, {row.rowId_, 1});
      // Where the statement returns a row id, an update that matched nothing shows as a missing
      // result row; elsewhere the count of changed rows has to tell.
      if (!adding && (returning ? !got : st.AffectedRows() == 0))
        Raise(Error::Database, where, TableText(facts_) + ": the current row is no longer in the database");
      // A returned id replaces the old one after an update as well; without it, an updated row
      // keeps the id it was found by.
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

// Affects new rows only, and only on an engine that defers rows; otherwise Update still stores
// each row at once.
void TableObject::DeferRows() { deferRows_ = true; }

void TableObject::SendRows() {
  // Nothing waiting, nothing to refuse: a store's own failure stays its own.
  if (!session_->Waiting()) return;
  session_->Check("KOVACLS.TableObject::SendRows");
  session_->SendDeferred();
}

void TableObject::Delete() {
  constexpr std::string_view where = "KOVACLS.TableObject::Delete";
  session_->Check(where);
  session_->CheckWritable(where, facts_.name);
  Settle(where);
  if (!positioned_ || !current_) Raise(Error::NoCurrentRow, where, TableText(facts_) + ": there is no current row");
  // A new row that was never stored has nothing to remove from the database, and only its object
  // is let go.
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
  // Without a current row, a second Delete or an Update raises NoCurrentRow rather than acting on
  // the deleted row again.
  current_.reset();
}

}  // namespace kovacls
