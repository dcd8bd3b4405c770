// AST: the associated space stations of one space group.  EST: the earth
// station of an earth-station notice, or with qualifier "S" the associated
// earth stations of one space group with their service classes, antenna
// pattern and the notice's orbit row.  EEL: the horizon elevations of an
// earth-station notice.  Each keeps a list of its rows' keys (AST, EST "S")
// or of its converted rows (EEL) between requests.
#include <array>
#include <string>
#include <vector>

#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Field;

constexpr std::size_t kAstLimit = 90;
constexpr std::size_t kAssociatedLimit = 99;
constexpr std::size_t kElevationLimit = 99;
constexpr Field kAstContinuation{"AST continuation", 1047, 28};
constexpr Field kBeamEmiRcp{"emi_rcp of the beam handed out last", 1029, 1};
constexpr Field kEstKeys{"earth-station notice keys", 1104, 58};

std::string FourDigits(std::int64_t value) {
  std::string text(4, '0');
  batchrt::PutDigits(text, static_cast<std::uint16_t>(value));
  return text;
}

// A row of the answer, kept past the next library call.
std::string Kept(const Retrieval& retrieval, const schema::TableFacts& facts, std::size_t n) {
  const std::span<const char> row = retrieval.AnswerRow(facts, n);
  return std::string(row.begin(), row.end());
}

// Asks for a row by its full key: false, with "0326", when there is none.
bool AskRow(Retrieval& retrieval, const RowWriter& key, std::string_view table = {}) {
  retrieval.Ask(key, table);
  if (retrieval.Status() != kRetrievalWell) return false;
  if (retrieval.RowCount() == 0) {
    retrieval.Answer(kRowMissing);
    return false;
  }
  return true;
}

// Associated space stations.

RowList& SpaceStations() {
  static RowList list(kAstLimit, OverLimitDigits::kLastTwo);
  return list;
}

}  // namespace

void RetrieveAssociatedSpaceStations(Retrieval& retrieval) {
  const std::optional<std::int32_t> parent = retrieval.RequiredKey(request::kSgrContinuation);
  if (!parent) return;
  const std::string cacheKey(retrieval.Key(request::kSgrContinuation));
  RowList& list = SpaceStations();
  if (!list.Holds(cacheKey)) {
    retrieval.Ask(RowWriter(schema::kSAsStn).Int("grp_id", *parent));
    const bool loaded = retrieval.LoadList(list, cacheKey, [&](std::size_t n) {
      const RowReader row(schema::kSAsStn, retrieval.AnswerRow(schema::kSAsStn, n));
      return ListEntry{std::string(row.Text("sat_name")) + std::string(row.Text("beam_name")),
                       static_cast<std::int64_t>(n), {}};
    });
    if (!loaded) return;
  }
  if (!HandOutPosition(retrieval, list, kAstContinuation)) return;
  const std::string key = list.Current().key;
  if (!AskRow(retrieval, RowWriter(schema::kSAsStn)
                             .Int("grp_id", DigitsNumber(list.CacheKey()))
                             .Text("sat_name", std::string_view(key).substr(0, 20))
                             .Text("beam_name", std::string_view(key).substr(20, 8)),
              "S_AS_STN"))
    return;
  const std::span<const char> rows[] = {retrieval.AnswerRow(schema::kSAsStn, 1)};
  std::string record = BuildDisplay(kAstRecord, rows);
  // The beam handed out last is the one whose key the beam retrieval left.
  ShowStationDirection(retrieval.Key(kBeamEmiRcp)[0], record);
  retrieval.HandOut(record);
  retrieval.SetKey(kAstContinuation, key);
}

namespace {

// Earth stations.

// The non_geo row of the notice whose associated earth stations were asked
// last; a transaction for another notice makes it fetch anew.
struct OrbitRow : KeptState {
  OrbitRow() : KeptState(Kept::kForTheTransaction) {}
  std::string noticeId;
  std::string row;
  void Clear() override { noticeId.clear(); }
};

OrbitRow& NonGeoRow() {
  static OrbitRow orbit;
  return orbit;
}

RowList& EarthStations() {
  static RowList list(kAssociatedLimit, OverLimitDigits::kLastThree);
  return list;
}

void RetrieveStation(Retrieval& retrieval) {
  const NoticeRowBuffer& buffer = NoticeBuffer();
  retrieval.Ask(RowWriter(schema::kEStn).Int("ntc_id", retrieval.KeyValue(retrieval.NoticeId())));
  if (retrieval.Status() != kRetrievalWell) return;
  retrieval.SetKey(kEstKeys, "");
  if (retrieval.RowCount() == 0) return retrieval.SetStatus(kRetrievalLibraryError);  // "0307"
  const std::span<const char> station = retrieval.AnswerRow(schema::kEStn, 1);
  const std::span<const char> rows[] = {station, buffer.row};
  std::string record = BuildDisplay(kEstStationRecord, rows);
  ShowLongitudeFrom180West(schema::kEStn, station, std::span<char>(record).subspan(42, 5));
  retrieval.HandOut(record);
  retrieval.SetKey(request::kEstNoticeId, std::string_view(record).substr(1, 9));
}

void RetrieveAssociated(Retrieval& retrieval) {
  const NoticeRowBuffer& buffer = NoticeBuffer();
  const bool geo = RowReader(schema::kNotice, buffer.row).Text("ntc_type") == "G";
  const std::int32_t notice = retrieval.KeyValue(retrieval.NoticeId());
  std::string orbit;
  if (geo) {
    if (!AskRow(retrieval, RowWriter(schema::kGeo).Int("ntc_id", notice))) return;
    orbit = Kept(retrieval, schema::kGeo, 1);
  } else {
    OrbitRow& held = NonGeoRow();
    if (held.noticeId != buffer.noticeId) {
      if (!AskRow(retrieval, RowWriter(schema::kNonGeo).Int("ntc_id", notice))) return;
      held.row = Kept(retrieval, schema::kNonGeo, 1);
      held.noticeId = buffer.noticeId;
    }
    orbit = held.row;
  }

  const std::optional<std::int32_t> parent = retrieval.RequiredKey(request::kSgrContinuation);
  if (!parent) return;
  const std::string cacheKey(retrieval.Key(request::kSgrContinuation));
  RowList& list = EarthStations();
  if (!list.Holds(cacheKey)) {
    retrieval.Ask(RowWriter(schema::kEAsStn).Int("grp_id", *parent).Null("seq_no"));
    const bool loaded = retrieval.LoadList(list, cacheKey, [&](std::size_t n) {
      const RowReader row(schema::kEAsStn, retrieval.AnswerRow(schema::kEAsStn, n));
      return ListEntry{FourDigits(row.Int("seq_no")), row.Int("seq_no"), std::string(row.Text("stn_name"))};
    });
    if (!loaded) return;
  }
  if (!HandOutPosition(retrieval, list, request::kEstContinuation)) return;
  const ListEntry& entry = list.Current();
  const std::int32_t group = DigitsNumber(list.CacheKey());
  const auto seqNo = static_cast<std::int32_t>(entry.id);

  if (!AskRow(retrieval, RowWriter(schema::kEAsStn).Int("grp_id", group).Int("seq_no", seqNo))) return;
  const std::string station = Kept(retrieval, schema::kEAsStn, 1);
  retrieval.Ask(RowWriter(schema::kESrvcls).Int("grp_id", group).Int("seq_e_as", seqNo).Null("seq_no"));
  if (retrieval.Status() != kRetrievalWell) return;
  std::array<std::string, est_src::kServiceClasses> classes;
  for (std::size_t n = 1; n <= classes.size() && n <= retrieval.RowCount(); ++n)
    classes[n - 1] = Kept(retrieval, schema::kESrvcls, n);
  std::string pattern;
  const RowReader associated(schema::kEAsStn, station);
  if (!associated.IsNull("pattern_id")) {
    if (!AskRow(retrieval, RowWriter(schema::kAntType).Int("pattern_id", associated.Int("pattern_id")))) return;
    pattern = Kept(retrieval, schema::kAntType, 1);
  }

  std::array<std::span<const char>, est_src::kAssociatedSources> rows{};
  rows[est_src::kAssociated] = station;
  rows[est_src::kNotice] = buffer.row;
  rows[est_src::kOrbit] = orbit;
  rows[est_src::kPattern] = pattern;
  for (std::size_t c = 0; c < classes.size(); ++c) rows[est_src::kSrvcls + c] = classes[c];
  std::string record = BuildDisplay(geo ? kEstGeoRecord : kEstNonGeoRecord, rows);
  if (geo) ShowLongitudeFrom180West(schema::kGeo, orbit, std::span<char>(record).subspan(42, 5));
  retrieval.HandOut(record);
  retrieval.SetKey(request::kEstContinuation, entry.key);
}

// Horizon elevations: each entry keeps its row as the record shows it.
RowList& Elevations() {
  static RowList list(kElevationLimit, OverLimitDigits::kLastThree);
  return list;
}

}  // namespace

void RetrieveEarthStations(Retrieval& retrieval) {
  batchrt::MoveText(retrieval.Block(), block::kVia, " ");
  NoticeRowBuffer& buffer = NoticeBuffer();
  // A notice that is not there is not kept as the buffer's.
  if (retrieval.NoticeId() != buffer.noticeId && !FetchNoticeRow(retrieval, retrieval.NoticeId(), "notice")) {
    if (retrieval.Status() == kRetrievalWell) retrieval.Answer(kRowMissing);
    return;
  }
  if (retrieval.Key(request::kQualifier) == "S")
    RetrieveAssociated(retrieval);
  else
    RetrieveStation(retrieval);
}

void RetrieveHorizonElevations(Retrieval& retrieval) {
  const std::string noticeId(retrieval.NoticeId());
  RowList& list = Elevations();
  if (!list.Holds(noticeId)) {
    batchrt::MoveText(retrieval.Block(), block::kKeyOption, "P");
    retrieval.Ask(
        RowWriter(schema::kHorElev).Int("ntc_id", retrieval.KeyValue(noticeId)).Null("azm").Null("elev_ang"));
    const bool loaded = retrieval.LoadList(list, noticeId, [&](std::size_t n) {
      const std::span<const char> rows[] = {retrieval.AnswerRow(schema::kHorElev, n)};
      std::string shown = BuildDisplay(kEelRecord, rows);
      return ListEntry{shown.substr(0, 4), static_cast<std::int64_t>(n), std::move(shown)};
    });
    if (!loaded) return;
  }
  if (!HandOutPosition(retrieval, list, request::kEelContinuation)) return;
  const ListEntry& entry = list.Current();
  retrieval.HandOut(entry.kept);
  retrieval.SetKey(request::kEelContinuation, entry.key);
  retrieval.SetKey(request::kEelKeyPart, " ");
}

}  // namespace bridge
