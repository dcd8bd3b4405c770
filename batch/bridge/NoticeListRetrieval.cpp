// The lists kept per notice of a space station: its straps (SSS), noise-gamma
// rows (SNG), orbits (SOR), the phases of one orbit (SPH) and its
// power-flux-density rows (SPF).  Straps, noise-gamma rows and orbits keep
// the rows their list read, so a handout reads nothing; where the answer of
// whole strap or noise-gamma rows was cut at a full block, the list is read
// again through the table's key view and each row is fetched by its id.
// Phases and pfd rows keep the record they hand out.
#include <string>
#include <vector>

#include "batchrt/Numeric.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/RequestRecord.h"
#include "bridge/RowList.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Field;

std::string LastDigits(std::int64_t value, std::size_t width) {
  std::string digits(width, '0');
  batchrt::PutDigits(digits, static_cast<std::uint16_t>(value));
  return digits;
}

// A list of one id column per row of the notice.
struct IdList {
  const schema::TableFacts& table;
  std::string_view idColumn;
  bool keyView;                 // whether the table's own rows may be cut (then its key view serves)
  std::size_t keyWidth;         // digits of the id in the continuation key
  Field continuation;
  const DisplayLayout& layout;
  void (*rule)(std::span<const char> row, std::span<char> record);
  Field children;  // emptied when a row is handed out (width 0: none)
  RowList& list;
};

RowWriter NoticeKey(Retrieval& retrieval, const schema::TableFacts& table, std::string_view idColumn) {
  RowWriter key(table);
  key.Int("ntc_id", retrieval.KeyValue(retrieval.NoticeId())).Null(idColumn);
  return key;
}

// Loads the list of the request's notice; false when the request ends here.
// The table's own rows come first; a cut answer holds only some of them, and
// the list is then read through the key view, whose rows all fit.
bool LoadIds(Retrieval& retrieval, const IdList& step) {
  const RowWriter key = NoticeKey(retrieval, step.table, step.idColumn);
  const ViewRow idRow(step.table, {step.idColumn});
  const schema::TableFacts* rows = &step.table;
  if (step.keyView)
    rows = &retrieval.AskWholeOrKeys(key, step.table.name, idRow);
  else
    retrieval.Ask(key, step.table.name);
  const bool whole = rows == &step.table;
  return retrieval.LoadList(step.list, std::string(retrieval.NoticeId()), [&](std::size_t n) {
    const std::span<const char> row = retrieval.AnswerRow(*rows, n);
    const std::int32_t id = RowReader(*rows, row).Int(step.idColumn);
    // A list of the table's own rows keeps them: the handouts need not read them again.
    return ListEntry{LastDigits(id, step.keyWidth), id, {}, whole ? std::string(row.begin(), row.end()) : std::string()};
  });
}

// Positions the list by the continuation key and call mode; false when
// nothing is handed out.
bool Position(Retrieval& retrieval, RowList& list, std::string_view continuation) {
  const Positioned moved = list.Move(continuation, retrieval.CallMode());
  if (moved == Positioned::kNoSuchKey) {
    SetStatus(retrieval.Record(), kStatusNoSuchKey);
    return false;
  }
  // At either end the row at the unchanged position is handed out again.
  if (moved == Positioned::kNothing) retrieval.Answer(kNothingFound);
  return list.Position() != 0;
}

void RetrieveById(Retrieval& retrieval, const IdList& step) {
  if (!step.list.Holds(retrieval.NoticeId()) && !LoadIds(retrieval, step)) return;
  if (!Position(retrieval, step.list, retrieval.Key(step.continuation))) return;
  const ListEntry& entry = step.list.Current();
  if (const std::string* again = step.list.Remembered(step.table.name)) {
    retrieval.HandOut(*again);
  } else {
    std::span<const char> row = entry.row;
    if (row.empty()) {
      RowWriter key = NoticeKey(retrieval, step.table, step.idColumn);
      key.Int(step.idColumn, static_cast<std::int32_t>(entry.id));
      retrieval.Ask(key, step.table.name, ' ');
      if (retrieval.Status() != kRetrievalWell || retrieval.RowCount() == 0) {
        retrieval.SetStatus(kRetrievalNothing);
        return;
      }
      row = retrieval.AnswerRow(step.table, 1);
    }
    const std::array<std::span<const char>, 1> rows = {row};
    std::string record = BuildDisplay(step.layout, rows);
    if (step.rule) step.rule(row, record);
    retrieval.HandOut(record);
    step.list.Remember(step.table.name, std::move(record));
  }
  retrieval.SetKey(step.continuation, entry.key);
  if (step.children.width != 0) retrieval.SetKey(step.children, "");
}

RowList& Straps() {
  static RowList list(5000, OverLimitDigits::kFirstThree);
  return list;
}
RowList& NoiseGamma() {
  static RowList list(1400, OverLimitDigits::kFirstThree);
  return list;
}
RowList& Orbits() {
  static RowList list(30, OverLimitDigits::kLastTwo);
  return list;
}
RowList& Phases() {
  static RowList list(30, OverLimitDigits::kLastTwo);
  return list;
}
RowList& PfdRows() {
  static RowList list(10, OverLimitDigits::kLastTwo);
  return list;
}

// A list whose entries keep the records they hand out, loaded from all rows
// of one request; `keyOf` gives an entry's continuation key from its row and
// place.
bool LoadRecords(Retrieval& retrieval, RowList& list, const RowWriter& key, std::string cacheKey,
                 const DisplayLayout& layout, std::string (*keyOf)(std::span<const char> row, std::size_t place),
                 void (*rule)(std::size_t place, std::span<char> record)) {
  retrieval.Ask(key);
  return retrieval.LoadList(list, std::move(cacheKey), [&](std::size_t n) {
    const std::span<const char> row = retrieval.AnswerRow(key.Facts(), n);
    const std::array<std::span<const char>, 1> rows = {row};
    std::string record = BuildDisplay(layout, rows);
    if (rule) rule(n, record);
    return ListEntry{keyOf(row, n), static_cast<std::int64_t>(n), std::move(record)};
  });
}

}  // namespace

void RetrieveStraps(Retrieval& retrieval) {
  RetrieveById(retrieval, {schema::kStrap, "strp_id", true, 4, request::kSssContinuation, kSssRecord, nullptr, {},
                           Straps()});
}

void RetrieveNoiseGamma(Retrieval& retrieval) {
  RetrieveById(retrieval, {schema::kNgma, "ngma_id", true, 4, request::kSngContinuation, kSngRecord, nullptr, {},
                           NoiseGamma()});
}

void RetrieveOrbits(Retrieval& retrieval) {
  RetrieveById(retrieval, {schema::kOrbit, "orb_id", false, 2, request::kSorContinuation, kSorRecord,
                           &ShowOrbitPeriod, request::kSorChildren, Orbits()});
}

void RetrievePhases(Retrieval& retrieval) {
  const std::string orbit(retrieval.Key(request::kSorContinuation));
  if (IsSpaces(orbit)) {
    SetStatus(retrieval.Record(), kStatusKeyMissing);
    return;
  }
  RowList& list = Phases();
  const std::string cacheKey = std::string(retrieval.NoticeId()) + orbit;
  if (!list.Holds(cacheKey)) {
    RowWriter key(schema::kPhase);
    key.Int("ntc_id", retrieval.KeyValue(retrieval.NoticeId())).Int("orb_id", retrieval.KeyValue(orbit));
    key.Null("orb_sat_id");
    const auto keyOf = [](std::span<const char> row, std::size_t) {
      return LastDigits(RowReader(schema::kPhase, row).Int("orb_sat_id"), 2);
    };
    if (!LoadRecords(retrieval, list, key, cacheKey, kSphRecord, keyOf, nullptr)) return;
  }
  // The continuation key is the orbit key and the phase's orb_sat_id.
  const std::string_view continuation = retrieval.Key(request::kSphContinuation);
  if (!Position(retrieval, list, IsSpaces(continuation) ? continuation : continuation.substr(2))) return;
  retrieval.HandOut(list.Current().kept);
  retrieval.SetKey(request::kSphContinuation, orbit + list.Current().key);
}

void RetrievePowerFluxDensity(Retrieval& retrieval) {
  RowList& list = PfdRows();
  if (!list.Holds(retrieval.NoticeId())) {
    RowWriter key(schema::kCPfd);
    key.Int("ntc_id", retrieval.KeyValue(retrieval.NoticeId())).Null("seq_no");
    const auto keyOf = [](std::span<const char>, std::size_t place) { return LastDigits(static_cast<std::int64_t>(place), 2); };
    if (!LoadRecords(retrieval, list, key, std::string(retrieval.NoticeId()), kSpfRecord, keyOf, &ShowPfdPosition))
      return;
  }
  if (!Position(retrieval, list, retrieval.Key(request::kSpfContinuation))) return;
  retrieval.HandOut(list.Current().kept);
  retrieval.SetKey(request::kSpfContinuation, list.Current().key);
}

}  // namespace bridge
