// SGR and EGR: the groups of the beam (or antenna) that the beam retrieval
// left in the key area, one list of group ids for both, kept for the
// transaction's notice.  Each group is built from its grp row and four of
// its sub-tables; its gpub rows are routed into the record's publication
// slots.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/RequestRecord.h"
#include "bridge/RowList.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Display;
using batchrt::Field;
using namespace grp_src;

constexpr std::size_t kGroupLimit = 200;
constexpr Field kGroupIdGiven{"group id of call mode S", 26, 9};

RowList& Groups() {
  static RowList list(kGroupLimit, OverLimitDigits::kLastThree);
  return list;
}

// Every record built from the list, with its grp row, by entity and place:
// a group handed out again (call mode "C" on a group the walk has passed, as
// the verification positions on each group it matched) reads nothing and
// holds its grp row again for its children.  Emptied with each load of the
// list and at each notice's start.
struct BuiltGroups : KeptState {
  BuiltGroups() : KeptState(Kept::kForTheNotice) {}
  struct Built {
    std::string record;
    std::string grp;
  };
  std::map<std::pair<std::string, std::size_t>, Built> built;
  void Clear() override { built.clear(); }
};

BuiltGroups& Built() {
  static BuiltGroups groups;
  return groups;
}

struct GroupEntity {
  const DisplayLayout& layout;
  Field parent;        // the beam: emi_rcp + beam_name
  Field continuation;  // the group id
  Field children;      // emptied with a new group
  bool space;
};

const ViewRow& GroupIdRow() {
  static const ViewRow row(schema::kGrp, {"grp_id"});
  return row;
}

// The beam's groups, each with its grp row (its ids alone where that answer
// was cut).
bool LoadGroups(Retrieval& retrieval, std::string_view parent, const std::string& cacheKey) {
  RowWriter key(schema::kGrp);
  key.Null("grp_id").Int("ntc_id", retrieval.KeyValue(retrieval.NoticeId()));
  key.Text("emi_rcp", parent.substr(0, 1)).Text("beam_name", parent.substr(1, 8));
  const schema::TableFacts& rows = retrieval.AskWholeOrKeys(key, "grp", GroupIdRow());
  const bool whole = &rows == &schema::kGrp;
  Built().Clear();
  return retrieval.LoadList(Groups(), cacheKey, [&](std::size_t n) {
    const std::span<const char> row = retrieval.AnswerRow(rows, n);
    const std::int32_t id = RowReader(rows, row).Int("grp_id");
    ListEntry entry{NineDigits(id), id, {}, whole ? std::string(row.begin(), row.end()) : std::string()};
    if (Tracing()) Display({"GRPID:", entry.key});
    return entry;
  });
}

// Up to `most` rows of a sub-table of the group, copied out of the block.
bool SubRows(Retrieval& retrieval, const schema::TableFacts& table, std::int32_t group, std::size_t most,
             std::vector<std::vector<char>>& rows) {
  RowWriter key(table);
  key.Int("grp_id", group);
  if (table.Find("seq_no")) key.Null("seq_no");
  retrieval.Ask(key);
  if (retrieval.Status() != kRetrievalWell) return false;
  rows.clear();
  for (std::size_t n = 1; n <= retrieval.RowCount() && n <= most; ++n) {
    const std::span<const char> row = retrieval.AnswerRow(table, n);
    rows.emplace_back(row.begin(), row.end());
  }
  return true;
}

bool IsRef(std::string_view ref, std::string_view name) {
  return ref.substr(0, name.size()) == name && IsSpaces(ref.substr(name.size()));
}

// The publication slot of each gpub row, in row order: "b" rows fill b1-b3,
// "n" rows the slot their reference names or the next of n1-n5; a later row
// for a named slot replaces the earlier one; any other row is dropped.
void RoutePublications(const std::vector<std::vector<char>>& gpub, std::array<std::span<const char>, kCount>& rows) {
  std::size_t nextB = 0, nextN = 0;
  for (const std::vector<char>& bytes : gpub) {
    const RowReader row(schema::kGpub, bytes);
    const char type = row.Text("ssn_type")[0];
    const std::string_view ref = row.Text("pub_ref");
    std::optional<std::size_t> slot;
    if (type == 'b' || type == 'B') {
      if (nextB < kPubBSlots) slot = kPubB + nextB++;
    } else if (type == 'n' || type == 'N') {
      if (IsRef(ref, "AR11/A") || IsRef(ref, "API/A"))
        slot = kAr11a;
      else if (IsRef(ref, "AR11/C"))
        slot = kAr11c;
      else if (IsRef(ref, "AR14/C"))
        slot = kAr14c;
      else if (nextN < kPubNSlots)
        slot = kPubN + nextN++;
    }
    if (slot) rows[*slot] = bytes;
  }
}

// Builds the record of `group` from its grp row (`held`, or read by its id
// when empty); false when the request ends (status set).
bool BuildGroup(Retrieval& retrieval, const GroupEntity& entity, std::int32_t group, std::span<const char> held,
                std::string& record) {
  if (held.empty()) {
    RowWriter key(schema::kGrp);
    key.Int("grp_id", group).Null("ntc_id");
    retrieval.Ask(key, "grp", ' ');
    if (retrieval.Status() != kRetrievalWell) return false;
    if (retrieval.RowCount() == 0) {
      retrieval.Answer(kRowMissing);
      return false;
    }
    held = retrieval.AnswerRow(schema::kGrp, 1);
  }
  BuiltGroupRow().Hold(NineDigits(group), held);
  const std::string& grp = BuiltGroupRow().row;
  std::vector<std::vector<char>> srvCls, srvArea, gpub, fdgRef;
  if (!SubRows(retrieval, schema::kSrvCls, group, kSrvClsRows, srvCls) ||
      !SubRows(retrieval, schema::kSrvArea, group, kSrvAreaRows, srvArea) ||
      !SubRows(retrieval, schema::kGpub, group, kGpubRows, gpub) ||
      !SubRows(retrieval, schema::kFdgRef, group, kFdgRefRows, fdgRef))
    return false;
  std::array<std::span<const char>, kCount> rows{};
  rows[kGrp] = grp;
  for (std::size_t i = 0; i < srvCls.size(); ++i) rows[kSrvCls + i] = srvCls[i];
  for (std::size_t i = 0; i < srvArea.size(); ++i) rows[kSrvArea + i] = srvArea[i];
  for (std::size_t i = 0; i < fdgRef.size(); ++i) rows[kFdgRef + i] = fdgRef[i];
  RoutePublications(gpub, rows);
  record = BuildDisplay(entity.layout, rows);
  if (Tracing() && entity.space) {
    Display({"FREQ-MIN:", std::string_view(record).substr(386, 11)});
    Display({"FREQ-MAX:", std::string_view(record).substr(397, 11)});
  }
  return true;
}

void RetrieveGroup(Retrieval& retrieval, const GroupEntity& entity) {
  const std::string parent(retrieval.Key(entity.parent));
  if (IsSpaces(parent)) {
    SetStatus(retrieval.Record(), kStatusKeyMissing);
    return;
  }
  RowList& list = Groups();
  const char mode = retrieval.CallMode();
  const std::string cacheKey = std::string(retrieval.NoticeId()) + parent;
  ListEntry entry;
  if (!list.Holds(cacheKey) && mode == 'S') {
    // One group named by the caller, kept apart from the list: the list held
    // for another beam stays as it is.  A group id that is not digits names
    // no group.
    const std::string_view given = batchrt::FieldText(retrieval.Record(), kGroupIdGiven);
    if (IsSpaces(given)) {
      retrieval.Answer(kNothingFound);
      return;
    }
    if (!IsDigits(given)) {
      retrieval.Answer(kRowMissing);
      return;
    }
    entry = {std::string(given), DigitsNumber(given), {}};
  } else {
    if (!list.Holds(cacheKey) && !LoadGroups(retrieval, parent, cacheKey)) return;
    const Positioned moved = list.Move(retrieval.Key(entity.continuation), mode);
    if (moved == Positioned::kNoSuchKey) {
      SetStatus(retrieval.Record(), kStatusNoSuchKey);
      return;
    }
    if (moved == Positioned::kNothing) retrieval.Answer(kNothingFound);
    if (list.Position() == 0) return;
    entry = list.Current();
  }
  // A group handed out beside the list is neither remembered nor taken
  // from what the list remembers.
  const bool fromList = list.Holds(cacheKey);
  const std::string_view entityCode = batchrt::FieldText(retrieval.Record(), request::kEntity);
  std::string record;
  const auto place = std::make_pair(std::string(entityCode), list.Position());
  const auto again = fromList ? Built().built.find(place) : Built().built.end();
  if (again != Built().built.end()) {
    record = again->second.record;
    BuiltGroupRow().Hold(NineDigits(entry.id), again->second.grp);
  } else {
    if (!BuildGroup(retrieval, entity, static_cast<std::int32_t>(entry.id), entry.row, record)) return;
    if (fromList) Built().built[place] = {record, BuiltGroupRow().row};
  }
  retrieval.HandOut(record);
  if (mode == 'C') return;
  retrieval.SetKey(entity.children, "");
  retrieval.SetKey(entity.continuation, entry.key);
}

}  // namespace

HeldRow& BuiltGroupRow() {
  static HeldRow row;
  return row;
}

void RetrieveGroups(Retrieval& retrieval) {
  static const GroupEntity kSgr{kSgrRecord, request::kSbmContinuation, request::kSgrContinuation,
                                request::kSgrChildren, true};
  static const GroupEntity kEgr{kEgrRecord, request::kEanContinuation, request::kEgrContinuation,
                                request::kEgrChildren, false};
  RetrieveGroup(retrieval, batchrt::FieldText(retrieval.Record(), request::kEntity) == "SGR" ? kSgr : kEgr);
}

}  // namespace bridge
