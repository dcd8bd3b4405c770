// SBM and EAN: the beams of a space station (s_beam) and the antennas of an
// earth station (e_ant), one list for both, kept for the transaction's
// notice.  The list keeps each row as its answer carried it; a handout looks
// the row's antenna pattern up in ant_type, each pattern read once for the
// notice.  With merge option "P" the moves pass the beams that need no
// finding.
#include <map>
#include <string>
#include <vector>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/RequestRecord.h"
#include "bridge/RowList.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Display;
using batchrt::Field;

constexpr std::size_t kBeamLimit = 150;
constexpr Field kBeamKeyGiven{"beam key of call mode S", 26, 9};

RowList& Beams() {
  static RowList list(kBeamLimit, OverLimitDigits::kLastThree);
  return list;
}

struct BeamEntity {
  const schema::TableFacts& table;
  const DisplayLayout& layout;
  Field continuation;
  Field children;
};

// The key of a beam: emi_rcp and beam_name.
std::string BeamKey(const RowReader& row) {
  return std::string(row.Text("emi_rcp")) + std::string(row.Text("beam_name"));
}

// The list keeps each beam's whole row, as the list's answer carries it.
bool LoadBeams(Retrieval& retrieval, const BeamEntity& entity, const std::string& cacheKey) {
  retrieval.Ask(RowWriter(entity.table).Int("ntc_id", retrieval.KeyValue(retrieval.NoticeId())));
  if (Tracing() && retrieval.Status() == kRetrievalWell) Display({"ABM ROW COUNT:", retrieval.RowCountText()});
  return retrieval.LoadList(Beams(), cacheKey, [&](std::size_t n) {
    const std::span<const char> answered = retrieval.AnswerRow(entity.table, n);
    const RowReader row(entity.table, answered);
    return ListEntry{BeamKey(row), 0, std::string(row.Text("f_fdg_reqd")),
                     std::string(answered.begin(), answered.end())};
  });
}

// The ant_type rows read for the transaction's notice, by pattern_id: beams,
// antennas and associated earth stations share few patterns.
struct PatternRows : KeptState {
  PatternRows() : KeptState(Kept::kForTheNotice) {}
  std::map<std::int32_t, std::string> rows;
  void Clear() override { rows.clear(); }
};

PatternRows& Patterns() {
  static PatternRows patterns;
  return patterns;
}

// The ant_type row of the beam's pattern into `pattern` (spaces without a
// pattern); false when the pattern names no row.
bool LookUpPattern(Retrieval& retrieval, const RowReader& beam, std::vector<char>& pattern) {
  pattern.assign(static_cast<std::size_t>(schema::kAntType.RowSize()), ' ');
  if (beam.IsNull("pattern_id")) return true;
  // The last four digits of the 16-bit number name the 32-bit pattern.
  const auto id = static_cast<std::int32_t>(static_cast<std::uint16_t>(beam.Int("pattern_id")) % 10000);
  const std::string* row = PatternRow(retrieval, id);
  if (!row) {
    retrieval.SetStatus(kRetrievalNothing);
    return false;
  }
  pattern.assign(row->begin(), row->end());
  return true;
}

void RetrieveBeam(Retrieval& retrieval, const BeamEntity& entity) {
  RowList& list = Beams();
  const char mode = retrieval.CallMode();
  // The entity is part of the key: the one list holds beams (s_beam rows) or
  // antennas (e_ant rows), never the one for the other.
  const std::string cacheKey = std::string(entity.table.name) + std::string(retrieval.NoticeId());
  std::string key;
  std::vector<char> beam;  // the row, where the list's answer carried it
  if (!list.Holds(cacheKey) && mode == 'S') {
    // One beam named by the caller, kept apart from the list: the list held
    // for another notice stays as it is, and the next request of this
    // notice fetches its own list whole.
    const std::string_view given = batchrt::FieldText(retrieval.Record(), kBeamKeyGiven);
    if (IsSpaces(given)) {
      retrieval.Answer(kNothingFound);
      return;
    }
    key = given;
  } else {
    if (!list.Holds(cacheKey) && !LoadBeams(retrieval, entity, cacheKey)) return;
    const bool findingsOnly = batchrt::FieldText(retrieval.Record(), request::kMergeOption) == "P";
    const auto noFinding = [](const ListEntry& e) { return e.kept == " "; };
    const Positioned moved = findingsOnly ? list.Move(retrieval.Key(entity.continuation), mode, noFinding)
                                          : list.Move(retrieval.Key(entity.continuation), mode);
    if (moved == Positioned::kNoSuchKey) {
      SetStatus(retrieval.Record(), kStatusNoSuchKey);
      return;
    }
    if (moved == Positioned::kNothing) retrieval.Answer(kNothingFound);
    if (list.Position() == 0) return;
    key = list.Current().key;
    beam.assign(list.Current().row.begin(), list.Current().row.end());
  }
  if (beam.empty()) {
    // A beam named by call mode "S" (or a list whose answer did not carry it
    // whole) is read by its key.
    RowWriter beamKey(entity.table);
    beamKey.Int("ntc_id", retrieval.KeyValue(retrieval.NoticeId()))
        .Text("emi_rcp", key.substr(0, 1))
        .Text("beam_name", key.substr(1, 8));
    retrieval.Ask(beamKey);
    if (retrieval.Status() != kRetrievalWell || retrieval.RowCount() == 0) {
      retrieval.SetStatus(kRetrievalNothing);
      return;
    }
    beam.assign(retrieval.AnswerRow(entity.table, 1).begin(), retrieval.AnswerRow(entity.table, 1).end());
  }
  std::vector<char> pattern;
  if (!LookUpPattern(retrieval, RowReader(entity.table, beam), pattern)) return;
  const std::array<std::span<const char>, 2> rows = {std::span<const char>(beam), std::span<const char>(pattern)};
  const std::string record = BuildDisplay(entity.layout, rows);
  if (Tracing() && &entity.layout == &kSbmRecord) {
    std::string gain(5, '0');
    batchrt::PutSignedDecimal(gain, RowReader(entity.table, beam).Real("gain"), 3, batchrt::Rounding::kTruncate);
    Display({"GAIN:", gain});
    Display({"FREQ-MIN:", std::string_view(record).substr(157, 11)});
    Display({"FREQ-MAX:", std::string_view(record).substr(168, 11)});
  }
  retrieval.HandOut(record);
  if (mode == 'C') return;
  retrieval.SetKey(entity.children, "");
  // EAN shows the antenna's key as it stands in the record; SBM keeps the
  // stored emi_rcp, which its record shows otherwise ("E" as "T").
  retrieval.SetKey(entity.continuation, &entity.layout == &kSbmRecord ? std::string_view(key)
                                                                        : std::string_view(record).substr(1, 9));
}

}  // namespace

const std::string* PatternRow(Retrieval& retrieval, std::int32_t id) {
  std::map<std::int32_t, std::string>& held = Patterns().rows;
  if (const auto found = held.find(id); found != held.end()) return &found->second;
  retrieval.Ask(RowWriter(schema::kAntType).Int("pattern_id", id));
  if (retrieval.Status() != kRetrievalWell || retrieval.RowCount() == 0) return nullptr;
  const std::span<const char> row = retrieval.AnswerRow(schema::kAntType, 1);
  return &held.emplace(id, std::string(row.begin(), row.end())).first->second;
}

void RetrieveBeams(Retrieval& retrieval) {
  static const BeamEntity kSbm{schema::kSBeam, kSbmRecord, request::kSbmContinuation, request::kSbmChildren};
  static const BeamEntity kEan{schema::kEAnt, kEanRecord, request::kEanContinuation, request::kEanChildren};
  RetrieveBeam(retrieval, batchrt::FieldText(retrieval.Record(), request::kEntity) == "SBM" ? kSbm : kEan);
}

}  // namespace bridge
