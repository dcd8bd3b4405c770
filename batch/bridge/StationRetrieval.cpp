// AST: the associated space stations of one space group.  EST: the earth
// station of an earth-station notice, or with qualifier "S" the associated
// earth stations of one space group with their service classes, antenna
// pattern and the notice's orbit row.  EEL: the horizon elevations of an
// earth-station notice.  Each keeps a list of its rows (AST, EST "S") or of
// its converted rows (EEL) between requests.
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
bool AskRow(Retrieval& retrieval, const RowWriter& key) {
  retrieval.Ask(key);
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
    // Each entry keeps its row: the handouts read nothing more.
    const bool loaded = retrieval.LoadList(list, cacheKey, [&](std::size_t n) {
      const std::span<const char> answered = retrieval.AnswerRow(schema::kSAsStn, n);
      const RowReader row(schema::kSAsStn, answered);
      return ListEntry{std::string(row.Text("sat_name")) + std::string(row.Text("beam_name")),
                       static_cast<std::int64_t>(n), {}, std::string(answered.begin(), answered.end())};
    });
    if (!loaded) return;
  }
  if (!HandOutPosition(retrieval, list, kAstContinuation)) return;
  const std::string key = list.Current().key;
  const std::span<const char> rows[] = {list.Current().row};
  std::string record = BuildDisplay(kAstRecord, rows);
  // The beam handed out last is the one whose key the beam retrieval left.
  ShowStationDirection(retrieval.Key(kBeamEmiRcp)[0], record);
  retrieval.HandOut(record);
  retrieval.SetKey(kAstContinuation, key);
}

namespace {

// Earth stations.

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
  // The notice's orbit-data row, read once for the notice (the space
  // station's request may have read it already).
  const schema::TableFacts& orbitData = geo ? schema::kGeo : schema::kNonGeo;
  HeldRow& held = NoticeOrbitRow();
  const std::string orbitKey = std::string(orbitData.name) + buffer.noticeId;
  if (!held.Holds(orbitKey)) {
    if (!AskRow(retrieval, RowWriter(orbitData).Int("ntc_id", notice))) return;
    held.Hold(orbitKey, retrieval.AnswerRow(orbitData, 1));
  }
  const std::string orbit = held.row;

  const std::optional<std::int32_t> parent = retrieval.RequiredKey(request::kSgrContinuation);
  if (!parent) return;
  const std::string cacheKey(retrieval.Key(request::kSgrContinuation));
  RowList& list = EarthStations();
  if (!list.Holds(cacheKey)) {
    retrieval.Ask(RowWriter(schema::kEAsStn).Int("grp_id", *parent).Null("seq_no"));
    // Each entry keeps its row; a handout reads its service classes and pattern.
    const bool loaded = retrieval.LoadList(list, cacheKey, [&](std::size_t n) {
      const RowReader row(schema::kEAsStn, retrieval.AnswerRow(schema::kEAsStn, n));
      return ListEntry{FourDigits(row.Int("seq_no")), row.Int("seq_no"), std::string(row.Text("stn_name")),
                       Kept(retrieval, schema::kEAsStn, n)};
    });
    if (!loaded) return;
  }
  if (!HandOutPosition(retrieval, list, request::kEstContinuation)) return;
  const ListEntry& entry = list.Current();
  if (const std::string* again = list.Remembered("EST")) {
    retrieval.HandOut(*again);
    retrieval.SetKey(request::kEstContinuation, entry.key);
    return;
  }
  const std::int32_t group = DigitsNumber(list.CacheKey());
  const auto seqNo = static_cast<std::int32_t>(entry.id);

  const std::string& station = entry.row;
  retrieval.Ask(RowWriter(schema::kESrvcls).Int("grp_id", group).Int("seq_e_as", seqNo).Null("seq_no"));
  if (retrieval.Status() != kRetrievalWell) return;
  std::array<std::string, est_src::kServiceClasses> classes;
  for (std::size_t n = 1; n <= classes.size() && n <= retrieval.RowCount(); ++n)
    classes[n - 1] = Kept(retrieval, schema::kESrvcls, n);
  std::string pattern;
  const RowReader associated(schema::kEAsStn, station);
  if (!associated.IsNull("pattern_id")) {
    const std::string* row = PatternRow(retrieval, associated.Int("pattern_id"));
    if (!row) {
      if (retrieval.Status() == kRetrievalWell) retrieval.Answer(kRowMissing);
      return;
    }
    pattern = *row;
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
  list.Remember("EST", std::move(record));
  retrieval.SetKey(request::kEstContinuation, entry.key);
}

// Horizon elevations: each entry keeps its row as the record shows it.
RowList& Elevations() {
  static RowList list(kElevationLimit, OverLimitDigits::kLastThree);
  return list;
}

}  // namespace

HeldRow& NoticeOrbitRow() {
  static HeldRow row;
  return row;
}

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
