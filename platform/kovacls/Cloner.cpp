// Rows are copied through table objects, so that every new row is numbered,
// converted and stored exactly as a new row of the library is; a clone only
// decides which rows to read and which columns of them change.
#include "kovacls/Cloner.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "facts/tables.h"
#include "kovacls/ColumnValues.h"
#include "kovacls/Database.h"
#include "kovacls/Errors.h"
#include "kovacls/NoticeRows.h"
#include "kovacls/Session.h"
#include "kovacls/TableObject.h"
#include "kovacls/Text.h"
#include "kovacls/Transaction.h"

namespace kovacls {

using schema::TableFacts;
using values::Variant;

namespace {

constexpr const char* kSource = "KOVACLS.Cloner";

// A row as read: one value per column, in facts order.
using Row = std::vector<Variant>;

int Index(const TableFacts& t, std::string_view column) {
  for (std::size_t i = 0; i < t.columns.size(); ++i)
    if (t.columns[i].name == column) return static_cast<int>(i);
  return -1;
}

// A column that holds a group's number: grp_id and the group references
// (tgt_grp_id, lnk_grp_id, ...).
bool HoldsGroupId(const schema::Column& c) {
  const std::string_view n = c.name;
  return n == "grp_id" || (n.size() > 7 && n.substr(n.size() - 7) == "_grp_id");
}

// The rows of a table whose columns equal the values, read whole before
// anything is written, so that rows added later never join the reading.
std::vector<Row> Read(const TableFacts& t, const std::vector<std::pair<std::string_view, Variant>>& where) {
  TableObject o(t);
  for (const auto& [column, value] : where) o.Search(column, Compare::Equal, value);
  o.Open(std::vector<Variant>(t.keys.size(), Variant::Null()));
  std::vector<Row> rows;
  for (; !o.IsEOF(); o.Move("NEXT")) {
    const RowObject* r = o.GetCurrentRow();
    Row row;
    row.reserve(t.columns.size());
    for (const schema::Column& c : t.columns) row.push_back(r->Get(c.name));
    rows.push_back(std::move(row));
  }
  return rows;
}

// What changes in a copied row.
struct Target {
  Variant ntcId = Variant::Null();                 // NULL: ntc_id stays
  const std::map<int, int>* groups = nullptr;      // old grp_id -> new, for every column holding one
  const Variant* emiRcp = nullptr;                 // the beam of the new group, for the rows that
  const Variant* beamName = nullptr;               // repeat it (grp, freq)
};

void Retarget(const TableFacts& t, Row& row, const Target& to) {
  const bool repeatsBeam = Index(t, "emi_rcp") >= 0 && (&t == &schema::kGrp || Index(t, "grp_id") >= 0);
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    const schema::Column& c = t.columns[i];
    Variant& v = row[i];
    if (c.name == "ntc_id" && !to.ntcId.IsNull()) {
      v = to.ntcId;
    } else if (to.groups && HoldsGroupId(c) && !v.IsNull()) {
      if (auto it = to.groups->find(v.ToI4()); it != to.groups->end()) v = Variant::I4(it->second);
    } else if (repeatsBeam && to.emiRcp && c.name == "emi_rcp") {
      v = *to.emiRcp;
    } else if (repeatsBeam && to.beamName && c.name == "beam_name") {
      v = *to.beamName;
    }
  }
}

// Refuses a row whose whole key the target holds already.
void CheckNew(const TableFacts& t, const Row& row, std::string_view where) {
  std::vector<std::pair<std::string_view, Variant>> key;
  for (std::string_view k : t.keys) key.emplace_back(k, row[static_cast<std::size_t>(Index(t, k))]);
  if (!Read(t, key).empty())
    Raise(Error::DuplicateKey, where, detail::TableText(t) + ": the target holds a row of the copied key already");
}

// Adds a row.  With `numbered` the table gives its numbered key a new number
// (from the add-new arguments, as any new row gets one), which is returned;
// otherwise every column is kept as the row holds it.
Variant Add(TableObject& o, const Row& row, bool numbered) {
  const TableFacts& t = o.Facts();
  std::vector<Variant> args;
  for (std::string_view a : t.addNewArgs) args.push_back(row[static_cast<std::size_t>(Index(t, a))]);
  o.AddNew(args);
  RowObject* r = o.GetCurrentRow();
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    const std::string_view name = t.columns[i].name;
    if (numbered && name == t.numberedKey) continue;
    r->Put(name, row[i]);
  }
  Variant number = numbered ? r->Get(t.numberedKey) : Variant::Null();
  o.Update();
  return number;
}

// Copies rows of one table, retargeted.
void CopyRows(const TableFacts& t, std::vector<Row> rows, const Target& to) {
  if (rows.empty()) return;
  TableObject o(t);
  for (Row& row : rows) {
    Retarget(t, row, to);
    Add(o, row, false);
  }
}

// The group references of the new groups that name a copied group, once
// every new number is known.
void RetargetGroupReferences(const std::map<int, int>& groups) {
  TableObject o(schema::kGrp);
  std::vector<Variant> key(schema::kGrp.keys.size(), Variant::Null());
  const int byId = [] {
    for (std::size_t k = 0; k < schema::kGrp.keys.size(); ++k)
      if (schema::kGrp.keys[k] == "grp_id") return static_cast<int>(k);
    return -1;
  }();
  for (const auto& [from, to] : groups) {
    key[static_cast<std::size_t>(byId)] = Variant::I4(to);
    o.Open(key);
    RowObject* r = o.GetCurrentRow();
    if (!r) continue;
    bool changed = false;
    for (const schema::Column& c : schema::kGrp.columns) {
      if (c.name == "grp_id" || !HoldsGroupId(c)) continue;
      const Variant v = r->Get(c.name);
      if (v.IsNull()) continue;
      if (auto it = groups.find(v.ToI4()); it != groups.end()) {
        r->Put(c.name, Variant::I4(it->second));
        changed = true;
      }
    }
    if (changed) o.Update();
  }
}

// The tables whose rows hang below a group.
std::vector<const TableFacts*> GroupTables() {
  std::vector<const TableFacts*> out;
  for (const TableFacts* t : schema::AllTables())
    if (detail::LinkToNotice(*t) == detail::NoticeLink::GroupId) out.push_back(t);
  return out;
}

// Adds a copy of a group (its row as read) with a new grp_id and records
// old -> new in `groups`; the rows below it follow with CopyBelow, once
// every group of the clone has its number.
void AddGroup(TableObject& grp, Row row, const Target& placement, std::map<int, int>& groups) {
  const int old = row[static_cast<std::size_t>(Index(schema::kGrp, "grp_id"))].ToI4();
  Retarget(schema::kGrp, row, placement);
  groups[old] = Add(grp, row, true).ToI4();
}

// Copies the rows below the groups, then points the new groups' references
// that name a copied group at its copy.
void CopyBelow(const std::map<int, int>& groups, Target placement) {
  placement.groups = &groups;
  for (const TableFacts* t : GroupTables())
    for (const auto& [old, fresh] : groups) CopyRows(*t, Read(*t, {{"grp_id", Variant::I4(old)}}), placement);
  RetargetGroupReferences(groups);
}

void RequireKeyText(std::string_view value, std::string_view column, std::string_view where) {
  if (value.find_first_not_of(' ') == std::string_view::npos)
    Raise(Error::InvalidArgument, where, "A clone needs a " + std::string(column) + " that is not blank");
}

// Runs one clone as one write (see Cloner.h).
template <typename Body>
void Run(std::string_view where, const std::string& what, Body&& body) {
  std::shared_ptr<Transaction> t = Transaction::Current();
  if (!t || !t->Database()) Raise(Error::NotOpen, where, "No database has been selected");
  std::shared_ptr<detail::Session> session = t->Database()->Session(kSource);
  session->Check(where);
  session->CheckWritable(where, what);
  {
    std::shared_ptr<detail::WriteShare> share;
    try {
      session->JoinWrite(share);
      session->Atomic(true, body);
    } catch (const std::exception& e) {
      // What was known of the numbers may have gone with the rolled-back copy.
      for (const TableFacts* f : schema::AllTables())
        if (f->numbering != schema::Numbering::None) session->ForgetNumbers(*f);
      detail::RaiseDatabase(where, "Cloning " + what + " failed", e);
    }
  }
  // A transaction of our own was committed as the share ended; a failed
  // commit is reported here rather than at the connection's next call.
  session->Check(where);
}

void CloneNoticeRows(const TableFacts& t, std::int32_t source, std::int32_t target, std::string_view where) {
  Run(where, std::string(t.name), [&] {
    std::vector<Row> rows = Read(t, {{"ntc_id", Variant::I4(source)}});
    const Target to{Variant::I4(target)};
    TableObject o(t);
    for (Row& row : rows) {
      Retarget(t, row, to);
      CheckNew(t, row, where);
      Add(o, row, false);
    }
  });
}

}  // namespace

void Cloner::CloneNgma(std::int32_t sourceNtcId, std::int32_t targetNtcId) {
  CloneNoticeRows(schema::kNgma, sourceNtcId, targetNtcId, "KOVACLS.Cloner::CloneNgma");
}

void Cloner::CloneStrap(std::int32_t sourceNtcId, std::int32_t targetNtcId) {
  CloneNoticeRows(schema::kStrap, sourceNtcId, targetNtcId, "KOVACLS.Cloner::CloneStrap");
}

void Cloner::CloneGroup(std::int32_t sourceNtcId, std::int32_t targetNtcId, std::int32_t sourceGrpId,
                        std::string_view targetBeamName, std::string_view targetEmiRcp) {
  constexpr std::string_view where = "KOVACLS.Cloner::CloneGroup";
  RequireKeyText(targetBeamName, "beam_name", where);
  RequireKeyText(targetEmiRcp, "emi_rcp", where);
  const std::string which = "group " + std::to_string(sourceGrpId) + " of notice " + std::to_string(sourceNtcId);
  int fresh = 0;
  Run(where, which, [&] {
    std::vector<Row> rows =
        Read(schema::kGrp, {{"grp_id", Variant::I4(sourceGrpId)}, {"ntc_id", Variant::I4(sourceNtcId)}});
    if (rows.empty()) Raise(Error::NoSuchRow, where, "The database holds no " + which);
    const Variant emi = Variant::Text(targetEmiRcp), beam = Variant::Text(targetBeamName);
    const Target placement{Variant::I4(targetNtcId), nullptr, &emi, &beam};
    std::map<int, int> groups;
    {
      TableObject grp(schema::kGrp);
      AddGroup(grp, std::move(rows.front()), placement, groups);
    }
    CopyBelow(groups, placement);
    fresh = groups.begin()->second;
  });
  newGroupId_ = Variant::I4(fresh);
}

void Cloner::CloneBeam(std::int32_t sourceNtcId, std::int32_t targetNtcId, std::string_view sourceBeamName,
                       std::string_view sourceEmiRcp, std::string_view targetBeamName,
                       std::string_view targetEmiRcp) {
  constexpr std::string_view where = "KOVACLS.Cloner::CloneBeam";
  RequireKeyText(sourceBeamName, "beam_name", where);
  RequireKeyText(sourceEmiRcp, "emi_rcp", where);
  RequireKeyText(targetBeamName, "beam_name", where);
  RequireKeyText(targetEmiRcp, "emi_rcp", where);
  const std::string which = "beam " + std::string(sourceBeamName) + " (" + std::string(sourceEmiRcp) +
                            ") of notice " + std::to_string(sourceNtcId);
  Run(where, which, [&] {
    const std::vector<std::pair<std::string_view, Variant>> key = {{"ntc_id", Variant::I4(sourceNtcId)},
                                                                   {"emi_rcp", Variant::Text(sourceEmiRcp)},
                                                                   {"beam_name", Variant::Text(sourceBeamName)}};
    const Variant emi = Variant::Text(targetEmiRcp), beam = Variant::Text(targetBeamName);
    const Target placement{Variant::I4(targetNtcId), nullptr, &emi, &beam};
    bool found = false;
    // A space station's beam or an earth station's antenna: the table that
    // holds the source key tells which.
    for (const TableFacts* t : {&schema::kSBeam, &schema::kEAnt}) {
      std::vector<Row> rows = Read(*t, key);
      if (rows.empty()) continue;
      found = true;
      TableObject o(*t);
      for (Row& row : rows) {
        // Both tables hold the beam's key itself, so it moves whole.
        row[static_cast<std::size_t>(Index(*t, "ntc_id"))] = placement.ntcId;
        row[static_cast<std::size_t>(Index(*t, "emi_rcp"))] = emi;
        row[static_cast<std::size_t>(Index(*t, "beam_name"))] = beam;
        CheckNew(*t, row, where);
        Add(o, row, false);
      }
    }
    if (!found) Raise(Error::NoSuchRow, where, "The database holds no " + which);
    std::map<int, int> groups;
    {
      TableObject grp(schema::kGrp);
      for (Row& row : Read(schema::kGrp, key)) AddGroup(grp, std::move(row), placement, groups);
    }
    CopyBelow(groups, placement);
  });
}

void Cloner::CloneNotice(std::int32_t sourceNtcId, const Variant& targetNtcId, const Variant& setting1,
                         const Variant& setting2, const Variant& setting3, const Variant& setting4) {
  constexpr std::string_view where = "KOVACLS.Cloner::CloneNotice";
  for (const Variant* s : {&setting1, &setting2, &setting3, &setting4})
    if (!s->IsNull() && !s->IsEmpty())
      Raise(Error::InvalidArgument, where, "The settings after the target notice id take no value here");
  const Variant target = targetNtcId.IsEmpty() ? Variant::Null() : targetNtcId;
  if (!target.IsNull()) (void)target.ToI4();  // a value that is no notice id fails as its conversion does
  const std::string which = "notice " + std::to_string(sourceNtcId);
  int fresh = 0;
  Run(where, which, [&] {
    std::vector<Row> notice = Read(schema::kNotice, {{"ntc_id", Variant::I4(sourceNtcId)}});
    if (notice.empty()) Raise(Error::NoSuchRow, where, "The database holds no " + which);
    {
      TableObject o(schema::kNotice);
      Row row = std::move(notice.front());
      row[static_cast<std::size_t>(Index(schema::kNotice, "ntc_id"))] =
          target.IsNull() ? Variant::Null() : Variant::I4(target.ToI4());
      fresh = Add(o, row, true).ToI4();
    }
    const Variant id = Variant::I4(fresh);
    std::map<int, int> groups;
    {
      TableObject grp(schema::kGrp);
      for (Row& row : Read(schema::kGrp, {{"ntc_id", Variant::I4(sourceNtcId)}}))
        AddGroup(grp, std::move(row), Target{id}, groups);
    }
    const Target to{id, &groups};
    for (const TableFacts* t : schema::AllTables())
      if (t != &schema::kNotice && t != &schema::kGrp &&
          detail::LinkToNotice(*t) == detail::NoticeLink::NoticeId)
        CopyRows(*t, Read(*t, {{"ntc_id", Variant::I4(sourceNtcId)}}), to);
    CopyBelow(groups, Target{id});
  });
  newNoticeId_ = Variant::I4(fresh);
}

}  // namespace kovacls
