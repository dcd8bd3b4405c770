/*
 * Copies one notice, with its rows in every table linked to notices, from one SQLite file to
 * another. InitExportODBC must open both files before Export is called. Export checks that the
 * source has the notice, then does all its work on the target in one explicit transaction: it
 * refuses duplicates, settles the group numbers, copies table by table and commits. Any failure on
 * the way rolls the target back, so it holds the whole notice or nothing of it.
 */
#include "kovacls/Export.h"

#include <map>
#include <vector>

#include "ddl/Ddl.h"
#include "facts/tables.h"
#include "kovacls/ColumnValues.h"
#include "kovacls/Database.h"
#include "kovacls/Errors.h"
#include "kovacls/NoticeRows.h"
#include "kovacls/Session.h"
#include "kovacls/TableShape.h"

namespace kovacls {

using detail::Lease;
using detail::Session;
using detail::Slot;
using detail::SlotType;
using schema::Quote;

namespace {

constexpr std::string_view kSource = "KOVACLS.Export";
constexpr std::string_view kWhere = "KOVACLS.Export::Export";
constexpr SlotType kInt[] = {SlotType::Int};
constexpr SlotType kInt64[] = {SlotType::Int64};

// A column that holds a group's number: grp_id and the group references
// (tgt_grp_id, lnk_grp_id, ...).
bool HoldsGroupId(const schema::Column& c) {
  // The length test asks for something before the suffix: "tgt_grp_id" matches, a bare "_grp_id"
  // does not.
  const std::string_view n = c.name;
  return n == "grp_id" || (n.size() > 7 && n.substr(n.size() - 7) == "_grp_id");
}

// COUNT returns one row even when nothing matches, so the result can be read without checking
// Execute.
long long CountOf(Session& s, const schema::TableFacts& t, const schema::Column& c, int value) {
  Lease count = s.Statement("SELECT COUNT(*) FROM " + Quote(t.name) + " WHERE " + Quote(c.DbName()) + " = :v", kInt,
                            kInt64);
  count->params[0].Set(value);
  count->Execute();
  return count->results[0].ll;
}

// The notice's group numbers in the source, in order.
std::vector<int> GroupsOf(Session& s, int notice) {
  const std::string grp = Quote(schema::kGrp.Find("grp_id")->DbName());
  Lease st = s.Statement("SELECT " + grp + " FROM " + Quote(schema::kGrp.name) + detail::NoticeRowsWhere(schema::kGrp) +
                             " ORDER BY " + grp,
                         kInt, kInt);
  st->params[0].Set(notice);
  std::vector<int> out;
  // Execute already delivers the first row and Fetch the following ones, hence the loop's shape.
  for (bool got = st->Execute(); got; got = st->Fetch())
    if (!st->results[0].IsNull()) out.push_back(st->results[0].i);
  return out;
}

// `count` new group numbers of the target, taken as a new group there takes
// its number: above the counter and above every stored number; the counter
// then holds the last.  The first of them is returned.
long long NewGroupIds(Session& s, std::size_t count) {
  Lease max = s.Statement("SELECT MAX(" + Quote(schema::kGrp.Find("grp_id")->DbName()) + ") FROM " +
                              Quote(schema::kGrp.name),
                          {}, kInt64);
  max->Execute();
  // MAX over an empty table gives one row holding NULL, which counts as 0 here.
  const long long stored = max->results[0].IsNull() ? 0 : max->results[0].ll;
  max.Release();
  const long long first = detail::TakeFromCounter(s, schema::kGrp, stored, static_cast<long long>(count));
  // With first = 41 and count = 3 the numbers are 41, 42 and 43, so end is 43. Testing the last
  // one covers the whole range, and it must stay below kNullI32 because that value is the NULL
  // marker. The sum is 64-bit, so it cannot wrap before the test.
  const long long end = first + static_cast<long long>(count) - 1;
  // The target's transaction rolls back with the refusal, counter included.
  if (end >= detail::kNullI32)
    Raise(Error::NumbersExhausted, kWhere,
          "Table grp: the next grp_id would be " + std::to_string(end) + ", which reads as NULL");
  return first;
}

// Copies the notice's rows of one table, group numbers mapped.
void CopyRows(Session& from, Session& to, const schema::TableFacts& t, int notice, const std::map<int, int>& groups) {
  // The select list follows the shape's column order, so a column's index here is also its index
  // in the result row and in the slots handed to the insert.
  detail::TableShape& shape = from.Shape(t);
  std::string columns;
  std::vector<int> groupColumns;
  for (int i = 0; i < shape.ColumnCount(); ++i) {
    if (i > 0) columns += ", ";
    columns += Quote(shape.ColumnAt(i).DbName());
    if (HoldsGroupId(shape.ColumnAt(i))) groupColumns.push_back(i);
  }
  Lease read = from.Statement("SELECT " + columns + " FROM " + Quote(t.name) + detail::NoticeRowsWhere(t), kInt,
                              shape.ColumnSlots());
  read->params[0].Set(notice);
  detail::TableShape& target = to.Shape(t);
  // An INSERT that returns the row id needs a result slot for it, although the id is not used
  // here.
  const bool returning = !to.engine().ReturningRowId().empty();
  Lease insert = to.Statement(target.Insert(), target.ColumnSlots(),
                              returning ? target.RowIdSlot() : std::vector<SlotType>{});
  for (bool got = read->Execute(); got; got = read->Fetch()) {
    // A reference, not a copy: the mapping below changes the fetched row in place and the insert
    // then takes its parameters straight from it.
    std::vector<Slot>& row = read->results;
    for (int c : groupColumns) {
      Slot& v = row[static_cast<std::size_t>(c)];
      if (v.IsNull()) continue;
      // Each value is looked up once, by its source number. With 5 to 6 and 6 to 7 in the map, a 5
      // becomes 6 and is not carried on to 7. A number that is not in the map stays as it is.
      if (auto it = groups.find(v.i); it != groups.end()) v.i = it->second;
    }
    insert->ExecuteWith(row, {});
  }
  to.ForgetNumbers(t);
}

std::unique_ptr<Database> OpenFile(const std::string& path, bool readOnly, std::string_view what) {
  if (path.empty()) Raise(Error::BadPath, kSource, "No " + std::string(what) + " database path was given");
  auto db = std::make_unique<Database>();
  db->SetDatabasePath(path);
  db->SelectPath();
  db->SetReadOnly(readOnly);
  db->OpenDatabase();
  return db;
}

}  // namespace

NoticeExport::NoticeExport() = default;
NoticeExport::~NoticeExport() = default;

void NoticeExport::InitExportODBC() {
  // Both old databases are let go before either is opened. If the second open fails, to_ stays
  // empty and Export refuses to run.
  from_.reset();
  to_.reset();
  // The source is opened read-only, so an export cannot change it.
  from_ = OpenFile(source_, true, "source");
  to_ = OpenFile(target_, false, "target");
}

void NoticeExport::Export(values::Variant& noticeId) {
  if (!from_ || !to_) Raise(Error::NotOpen, kWhere, "InitExportODBC has not opened the two databases");
  if (noticeId.IsNull() || noticeId.IsEmpty()) Raise(Error::InvalidArgument, kWhere, "No notice id was given");
  // Converted outside the try block, so an id that is no number keeps the conversion's own error.
  const std::int32_t notice = noticeId.ToI4();
  std::shared_ptr<Session> from = from_->Session("KOVACLS.Export"), to = to_->Session("KOVACLS.Export");
  from->Check(kWhere);
  to->Check(kWhere);
  const schema::Column& ntc = *schema::kNotice.Find("ntc_id");
  const schema::Column& grp = *schema::kGrp.Find("grp_id");
  const std::string which = "notice " + std::to_string(notice);

  try {
    // Checked before the target's transaction begins, so an unknown notice leaves the target
    // untouched.
    if (CountOf(*from, schema::kNotice, ntc, notice) == 0)
      Raise(Error::NoSuchNotice, kWhere, "The source database " + source_ + " holds no " + which);
    const std::vector<int> groups = GroupsOf(*from, notice);

    // The duplicate checks, the counter and the inserts share this transaction; a refusal at any
    // of these steps undoes the earlier ones.
    to->BeginExplicit(kWhere);
    try {
      if (CountOf(*to, schema::kNotice, ntc, notice) > 0)
        Raise(Error::DuplicateKey, kWhere, "The target database " + target_ + " holds " + which + " already");
      std::map<int, int> renumbered;
      // Keeping the numbers requires each of them to be free in the target, and the map then stays
      // empty. Otherwise the target assigns a new block.
      if (keepGrpId_) {
        for (int g : groups) {
          if (CountOf(*to, schema::kGrp, grp, g) > 0)
            Raise(Error::DuplicateKey, kWhere,
                  "The target database " + target_ + " holds grp_id " + std::to_string(g) + " of " + which +
                      " already");
        }
      } else if (!groups.empty()) {
        long long next = NewGroupIds(*to, groups.size());
        // Source groups 3, 7 and 9 with a first new number of 41 become 41, 42 and 43, so their
        // order is kept.
        for (int g : groups) renumbered.emplace(g, static_cast<int>(next++));
      }
      // The map is complete before the first table is copied, so references to groups are mapped
      // alike whichever table comes first.
      for (const schema::TableFacts* t : schema::AllTables())
        if (detail::LinkToNotice(*t) != detail::NoticeLink::None) CopyRows(*from, *to, *t, notice, renumbered);
      to->CommitExplicit(kWhere);
    } catch (...) {
      // A failing rollback is swallowed so that the error which caused it is the one rethrown
      // below.
      try {
        to->RollbackExplicit(kWhere);
      } catch (...) {
        // The engine has ended the transaction itself; nothing of it stays.
      }
      throw;
    }
  } catch (const std::exception& e) {
    detail::RaiseDatabase(kWhere, "Exporting " + which + " failed", e);
  }
  // Written only after the commit: the caller's value becomes a plain I4 on success and is left
  // alone on failure.
  noticeId = values::Variant::I4(notice);
}

}  // namespace kovacls
