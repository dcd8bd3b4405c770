// QXRDBRET: serves every retrieval request that the front door passes on.  It
// sets the block up for the request and dispatches on the entity code; each
// entity step fetches its rows through Retrieval and hands out one display
// record per call.  Accepted codes without a step leave the record as the
// front door set it.
#include <algorithm>
#include <array>
#include <functional>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/Bridge.h"
#include "bridge/EntitySteps.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/Library.h"
#include "bridge/RequestRecord.h"
#include "bridge/Retrieval.h"

namespace bridge {
namespace {

using batchrt::Display;
using batchrt::FieldText;

std::int32_t g_lastResult = 0;

using EntityStep = void (*)(Retrieval&);

struct EntityEntry {
  std::string_view code;
  EntityStep step;
};

// The entities that retrieve so far; the others come with their display records.
constexpr std::array<EntityEntry, 23> kEntitySteps = {{
    {"TRA", &RetrieveTransaction},
    {"SST", &RetrieveSpaceStation},
    {"SOR", &RetrieveOrbits},
    {"SPH", &RetrievePhases},
    {"SSS", &RetrieveStraps},
    {"SNG", &RetrieveNoiseGamma},
    {"SPF", &RetrievePowerFluxDensity},
    {"SBM", &RetrieveBeams},
    {"EAN", &RetrieveBeams},
    {"SGR", &RetrieveGroups},
    {"EGR", &RetrieveGroups},
    {"HST", &RetrieveHistory},
    {"EAE", &RetrieveAntennaElevations},
    {"SAS", &RetrieveSpaceAssignments},
    {"EAS", &RetrieveEarthAssignments},
    {"SEM", &RetrieveSpaceEmissions},
    {"EEM", &RetrieveEarthEmissions},
    {"SMC", &RetrieveModulation},
    {"SCO", &RetrieveSpaceCoordination},
    {"ECO", &RetrieveEarthCoordination},
    {"AST", &RetrieveAssociatedSpaceStations},
    {"EST", &RetrieveEarthStations},
    {"EEL", &RetrieveHorizonElevations},
}};

// Every entity that has a retrieval step of its own; the other accepted codes
// leave the record as the front door set it.
constexpr std::array<std::string_view, 23> kRetrievedEntities = {
    "TRA", "SST", "SOR", "SPH", "SSS", "SNG", "SPF", "SBM", "EAN", "SGR", "EGR", "SAS",
    "EAS", "SEM", "EEM", "SMC", "SCO", "ECO", "AST", "EST", "HST", "EEL", "EAE"};
// The library's code for an operation it does not implement (-11).
constexpr std::string_view kNotBuilt = "0011";

}  // namespace

std::int32_t Retrieval::KeyValue(std::string_view digits) {
  if (IsDigits(digits)) return static_cast<std::int32_t>(batchrt::DigitsValue(std::span<const char>(digits)));
  if (!IsSpaces(digits)) keyNamesNoRow_ = true;
  return 0;
}

std::optional<std::int32_t> Retrieval::RequiredKey(const batchrt::Field& field) {
  const std::string_view digits = FieldText(area_.record, field);
  if (!IsDigits(digits)) {
    bridge::SetStatus(area_.record, kStatusKeyMissing);
    return std::nullopt;
  }
  return static_cast<std::int32_t>(batchrt::DigitsValue(std::span<const char>(digits)));
}

bool HandOutPosition(Retrieval& retrieval, RowList& list, const batchrt::Field& continuation) {
  switch (list.Move(retrieval.Key(continuation), retrieval.CallMode())) {
    case Positioned::kNoSuchKey:
      bridge::SetStatus(retrieval.Record(), kStatusNoSuchKey);
      return false;
    case Positioned::kNothing:
      retrieval.Answer(kNothingFound);
      return list.Position() != 0;
    case Positioned::kHandOut:
      return true;
  }
  return false;
}

void Retrieval::CallLibrary(std::string_view table) {
  std::span<char> blk = area_.block;
  SetTable(blk, table);
  cut_ = false;
  if (keyNamesNoRow_) {
    // The key names no row: the answer of a key that matches nothing.
    keyNamesNoRow_ = false;
    status_ = kRetrievalWell;
    SetBlockReturnCode(blk, 0);
    batchrt::MoveText(blk, block::kRowCount, "0000");
    return;
  }
  if (Tracing()) {
    Display({"D100-Start"});
    Display({"TO NKOVA:", FieldText(blk, block::kTracedHeader), ",", FieldText(blk, block::kData).substr(0, 30)});
  }
  status_ = kRetrievalWell;
  g_lastResult = bridge::CallLibrary(blk);
  const std::int32_t code = BlockReturnCode(blk);
  const std::string digits = LastFourDigits(code);
  if (Tracing())
    Display({"FR NKOVA:", digits, ",", FieldText(blk, block::kRowCount), ",", FieldText(blk, block::kSqlState),
             ",", FieldText(blk, block::kData).substr(0, 100)});
  cut_ = code != 0 && digits == "0008";
  if (code != 0 && !cut_) {
    Display({"NATIVE KOVA ERROR :", digits, "/", FieldText(blk, block::kSqlState), "/ FOR TABLE: ",
             FieldText(blk, block::kTable)});
    status_ = kRetrievalLibraryError;
  }
  if (Tracing()) Display({"D100-Exit"});
}

std::size_t Retrieval::RowCount() const {
  return static_cast<std::size_t>(batchrt::DigitsValue(batchrt::FieldSpan(area_.block, block::kRowCount)));
}

void Retrieval::MapStatus() {
  if (status_ == kRetrievalWell) return;
  bridge::SetStatus(area_.record, kStatusNoRow);
  if (FieldText(area_.block, block::kRowCount) == "0000")
    SetReturnCode(area_.record, status_ == kRetrievalNothing ? kRowMissing : kNothingFound);
  else
    SetReturnCode(area_.record, LastFourDigits(BlockReturnCode(area_.block)));
}

std::int32_t LastRetrievalResult() { return g_lastResult; }

void AnswerPageCannotAdvance(Retrieval& retrieval) {
  retrieval.Answer(OverLimitCode(OverLimitDigits::kLastThree, retrieval.RowCountText()));
}

void Retrieval::Ask(const RowWriter& key, std::string_view table, std::optional<char> via) {
  if (via) batchrt::MoveText(area_.block, block::kVia, std::string_view(&*via, 1));
  PutKeyRow(area_.block, key.Bytes());
  const std::string_view name = table.empty() ? std::string_view(key.Facts().name) : table;
  CallLibrary(name);
  // A plain retrieval of the key's own table that succeeded answered with
  // its rows in that table's layout and nothing else; any other answer (an
  // index view's rows, an error text, a cut answer) leaves the data part
  // unknown.
  if (FieldText(area_.block, block::kVia) == " " && SameNameAnyCase(name, key.Facts().name) &&
      BlockReturnCode(area_.block) == 0)
    KnownAnswerExtent(area_.block, RowCount() * key.Facts().RowSize());
}

const schema::TableFacts& Retrieval::AskWholeOrKeys(const RowWriter& key, std::string_view table,
                                                    const ViewRow& keyRow) {
  Ask(key, table, ' ');
  if (status_ != kRetrievalWell || !cut_) return key.Facts();
  Ask(key, table, 'I');
  return keyRow.Facts();
}

std::string_view Retrieval::RowCountText() const { return FieldText(area_.block, block::kRowCount); }

std::span<const char> Retrieval::AnswerRow(const schema::TableFacts& facts, std::size_t n) const {
  return RowReader::RowOf(facts, batchrt::FieldSpan(area_.block, block::kData), n);
}

std::optional<std::size_t> Retrieval::ListRows(const RowList& list) {
  if (status_ != kRetrievalWell) return std::nullopt;
  const std::size_t count = RowCount();
  if (count == 0) {
    Answer(kNothingFound);
    return std::nullopt;
  }
  if (const auto over = list.OverLimit(count, RowCountText())) {
    Answer(*over);
    return std::nullopt;
  }
  return count;
}

bool Retrieval::LoadList(RowList& list, std::string cacheKey,
                         const std::function<ListEntry(std::size_t n)>& entryOf) {
  const std::optional<std::size_t> count = ListRows(list);
  if (!count) return false;
  std::vector<ListEntry> entries;
  for (std::size_t n = 1; n <= *count; ++n) entries.push_back(entryOf(n));
  list.Load(std::move(cacheKey), std::move(entries));
  return true;
}

std::string_view Retrieval::NoticeId() const { return FieldText(area_.record, request::kTransId); }

char Retrieval::CallMode() const { return FieldText(area_.record, request::kCallMode)[0]; }

std::string_view Retrieval::Key(const batchrt::Field& field) const { return FieldText(area_.record, field); }

void Retrieval::SetKey(const batchrt::Field& field, std::string_view value) {
  batchrt::MoveText(area_.record, field, value);
}

void Retrieval::HandOut(std::string_view record) {
  std::span<char> data = batchrt::FieldSpan(area_.record, request::kData);
  std::copy_n(record.begin(), std::min(record.size(), data.size()), data.begin());
}

void Retrieval::Answer(std::string_view code) {
  SetReturnCode(area_.record, code);
  bridge::SetStatus(area_.record, kStatusNoRow);
}

void Retrieval::RefuseBackward() {
  static constexpr batchrt::Field kRefusal{"refusal of call mode P", request::kData.offset, 60};
  batchrt::MoveText(area_.record, kRefusal, "SEVI");
  bridge::SetStatus(area_.record, kStatusRefused);
}

std::int32_t QXRDBRET(batchrt::Parameters parameters) {
  const ModuleArea area = TakeModuleArea(parameters);
  SetBlockReturnCode(area.block, 0);
  SetHeaderFromRecord(area.record, area.block);
  batchrt::MoveText(area.block, block::kOperation, "R");
  batchrt::MoveText(area.block, block::kKeyOption, " ");
  const std::string_view entity = FieldText(area.record, request::kEntity);
  const auto entry = std::find_if(kEntitySteps.begin(), kEntitySteps.end(),
                                  [&](const EntityEntry& e) { return e.code == entity; });
  if (entry != kEntitySteps.end()) {
    Retrieval retrieval(area);
    entry->step(retrieval);
    retrieval.MapStatus();
  } else if (std::find(kRetrievedEntities.begin(), kRetrievedEntities.end(), entity) != kRetrievedEntities.end()) {
    // An entity whose retrieval is not built yet refuses the request, so that
    // a caller reading "until not 0000" stops instead of reading forever.
    SetStatus(area.record, kStatusNoRow);
    SetReturnCode(area.record, kNotBuilt);
  }
  return g_lastResult;
}

}  // namespace bridge
