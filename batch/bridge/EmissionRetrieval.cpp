// SEM, EEM: the emissions of one group, one per request, from a list read
// once per group (SEM and EEM share it; each entry keeps its emiss row); the
// emission's own seq_no goes out beside its place in the list.
// SCO, ECO: the coordination entries of one group: its provn rows gathered,
// in the order read, into entries of one provision and agreement state with
// up to 40 administrations each (SCO and ECO share the list).  SMC: the one
// mod_char row of the emission named in the data area; the record handed out
// last is kept with its key, so that asking for the same emission again (the
// offload asks once more after its row) reads nothing.
#include <string>
#include <vector>

#include "batchrt/Numeric.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/RequestRecord.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Field;

constexpr std::size_t kEmissionLimit = 60;
constexpr std::size_t kEntryLimit = 10;
constexpr std::size_t kProvnRowSize = 29;

std::string FourDigits(std::size_t value) {
  std::string text(4, '0');
  batchrt::PutDigits(text, value % 10000);
  return text;
}

struct Family {
  const DisplayLayout& record;
  Field parent;
  Field continuation;
};

// Emissions.

const Family kSem{kSemRecord, request::kSgrContinuation, request::kSemContinuation};
const Family kEem{kEemRecord, request::kEgrContinuation, request::kEemContinuation};

RowList& Emissions() {
  static RowList list(kEmissionLimit, OverLimitDigits::kLastTwo);
  return list;
}

void RetrieveEmissions(Retrieval& retrieval, const Family& family) {
  const std::optional<std::int32_t> parent = retrieval.RequiredKey(family.parent);
  if (!parent) return;
  const std::string cacheKey(retrieval.Key(family.parent));
  RowList& list = Emissions();
  if (!list.Holds(cacheKey)) {
    retrieval.Ask(RowWriter(schema::kEmiss).Int("grp_id", *parent).Null("seq_no"));
    const bool loaded = retrieval.LoadList(list, cacheKey, [&](std::size_t n) {
      const std::span<const char> row = retrieval.AnswerRow(schema::kEmiss, n);
      return ListEntry{FourDigits(n), static_cast<std::int64_t>(n), std::string(row.begin(), row.end())};
    });
    if (!loaded) return;
  }
  if (!HandOutPosition(retrieval, list, family.continuation)) return;
  const std::string& row = list.Current().kept;
  const std::span<const char> rows[] = {row};
  std::string record = BuildDisplay(family.record, rows);
  ShowPowers(family.record, row, record);
  retrieval.HandOut(record);
  retrieval.SetKey(family.continuation, FourDigits(list.Position()));
  // The whole seq_no (a 16-bit value, up to five digits): the key of the
  // emission's own modulation record, never one whose last digits match.
  const auto seqNo = static_cast<std::uint16_t>(RowReader(schema::kEmiss, row).Int("seq_no"));
  std::string seqDigits(request::kEmissionSeqNo.width, '0');
  batchrt::PutDigits(seqDigits, seqNo);
  retrieval.SetKey(request::kEmissionSeqNo, seqDigits);
}

// Coordination.

const Family kSco{kScoRecord, request::kSgrContinuation, {"SCO continuation", 1079, 13}};
const Family kEco{kEcoRecord, request::kEgrContinuation, {"ECO continuation", 1145, 13}};

// Each entry's key is its coord_prov and agree_st; it keeps its provn rows.
RowList& Coordination() {
  static RowList list(kEntryLimit, OverLimitDigits::kLastTwo);
  return list;
}

std::string PairOf(const RowReader& row) {
  return std::string(row.Text("coord_prov")) + std::string(row.Text("agree_st"));
}

void RetrieveCoordination(Retrieval& retrieval, const Family& family) {
  const std::optional<std::int32_t> parent = retrieval.RequiredKey(family.parent);
  if (!parent) return;
  const std::string cacheKey(retrieval.Key(family.parent));
  RowList& list = Coordination();
  if (!list.Holds(cacheKey)) {
    retrieval.Ask(RowWriter(schema::kProvn).Int("grp_id", *parent).Null("seq_no"));
    if (retrieval.Status() != kRetrievalWell) return;
    const std::size_t count = retrieval.RowCount();
    if (count == 0) return retrieval.Answer(kNothingFound);
    std::vector<ListEntry> entries;
    for (std::size_t n = 1; n <= count; ++n) {
      const std::span<const char> bytes = retrieval.AnswerRow(schema::kProvn, n);
      const std::string pair = PairOf(RowReader(schema::kProvn, bytes));
      // A row joins the last entry when it has its pair and room left.
      const bool joins = !entries.empty() && entries.back().key == pair &&
                         entries.back().kept.size() < coordination_src::kSlots * kProvnRowSize;
      if (!joins) {
        if (entries.size() == kEntryLimit) {
          // An eleventh entry: too many, however many rows follow.
          return retrieval.Answer(OverLimitCode(OverLimitDigits::kLastTwo, FourDigits(entries.size() + 1)));
        }
        entries.push_back({pair, static_cast<std::int64_t>(entries.size() + 1), {}});
      }
      entries.back().kept.append(bytes.begin(), bytes.end());
    }
    list.Load(cacheKey, std::move(entries));
  }
  if (!HandOutPosition(retrieval, list, family.continuation)) return;
  const ListEntry& entry = list.Current();
  const std::size_t administrations = entry.kept.size() / kProvnRowSize;
  std::vector<std::span<const char>> rows;
  for (std::size_t a = 0; a < administrations; ++a)
    rows.emplace_back(entry.kept.data() + a * kProvnRowSize, kProvnRowSize);
  std::string record = BuildDisplay(family.record, rows);
  ShowAdmCount(administrations, record);
  retrieval.HandOut(record);
  retrieval.SetKey(family.continuation, entry.key);
}

}  // namespace

void RetrieveSpaceEmissions(Retrieval& retrieval) { RetrieveEmissions(retrieval, kSem); }
void RetrieveEarthEmissions(Retrieval& retrieval) { RetrieveEmissions(retrieval, kEem); }
void RetrieveSpaceCoordination(Retrieval& retrieval) { RetrieveCoordination(retrieval, kSco); }
void RetrieveEarthCoordination(Retrieval& retrieval) { RetrieveCoordination(retrieval, kEco); }

void RetrieveModulation(Retrieval& retrieval) {
  static HeldRow last;  // the record handed out last, by its key
  const std::string_view given = retrieval.Key(request::kSmcKey);
  if (IsSpaces(given.substr(0, request::kSmcShortKeyWidth))) return retrieval.Answer(kNothingFound);
  // The emission's seq_no in five digits, or in the four of the short key
  // when the fifth position is not a digit.
  const std::string_view group = given.substr(0, 9);
  const std::string_view seqNo = IsDigits(given.substr(9, 5)) ? given.substr(9, 5) : given.substr(9, 4);
  const std::string key = std::string(group) + std::string(5 - seqNo.size(), '0') + std::string(seqNo);
  if (last.Holds(key)) return retrieval.HandOut(last.row);
  retrieval.Ask(RowWriter(schema::kModChar)
                    .Int("grp_id", retrieval.KeyValue(group))
                    .Int("seq_emiss", retrieval.KeyValue(seqNo)));
  if (retrieval.Status() != kRetrievalWell) return;
  if (retrieval.RowCount() == 0) return retrieval.Answer(kRowMissing);
  const std::span<const char> rows[] = {retrieval.AnswerRow(schema::kModChar, 1)};
  last.Hold(key, BuildDisplay(kSmcRecord, rows));
  retrieval.HandOut(last.row);
}

}  // namespace bridge
