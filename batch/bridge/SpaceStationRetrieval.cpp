// SST: the space station of a notice, from the notice row (shared with TRA in
// the notice-row buffer) and its geo or non_geo row; with call mode "O" the
// notice's transaction record; with qualifier "L" the geostationary stations
// found by longitude, page by page.
//
// The longitude search asks the com_el view "L" for the space notices at or
// above a longitude, in ascending longitude, and keeps at most 200 of them:
// the first 90 rows, then further rows while their longitude (half-adjusted
// to hundredths) stays that of the row before.  The first row not taken is
// the start of the next page.  A page that ends inside one longitude (the
// 200 are full) remembers how many of that longitude it took, so that the
// next page, which starts from that longitude again, skips them.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"
#include "bridge/RowList.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Display;

constexpr std::size_t kFirstTaken = 90;
constexpr std::size_t kLongitudeLimit = 200;

// The ntc_id of the last station record built in the run.
struct LastStation : KeptState {
  std::string id = std::string(9, ' ');
  void Clear() override { id = std::string(9, ' '); }
};

LastStation& Last() {
  static LastStation last;
  return last;
}

void EndStationStep(Retrieval& retrieval) {
  retrieval.SetKey(request::kSstChildren, "");
  retrieval.SetKey(request::kSstNoticeId, Last().id);
}

// Builds and hands out the station record of the buffered notice from its
// orbit-data row; false when that row is missing (the status is then set).
bool HandOutStation(Retrieval& retrieval, const schema::TableFacts& orbitData) {
  const NoticeRowBuffer& buffer = NoticeBuffer();
  const RowReader notice(schema::kNotice, buffer.row);
  retrieval.Ask(RowWriter(orbitData).Int("ntc_id", notice.Int("ntc_id")), {}, std::nullopt);
  if (retrieval.Status() != kRetrievalWell || retrieval.RowCount() == 0) {
    retrieval.SetStatus(kRetrievalLibraryError);
    return false;
  }
  const std::span<const char> orbitRow = retrieval.AnswerRow(orbitData, 1);
  // Held for the notice's associated earth stations, which show it too.
  NoticeOrbitRow().Hold(std::string(orbitData.name) + NineDigits(notice.Int("ntc_id")), orbitRow);
  const std::array<std::span<const char>, 2> rows = {std::span<const char>(buffer.row), orbitRow};
  const bool geo = &orbitData == &schema::kGeo;
  std::string record = BuildDisplay(geo ? kSstGeoRecord : kSstNonGeoRecord, rows);
  if (geo) ShowLongitudeFrom180West(orbitRow, record);
  retrieval.HandOut(record);
  Last().id = NineDigits(notice.Int("ntc_id"));
  return true;
}

// --- the longitude search ------------------------------------------------

struct LongitudeEntry {
  std::int64_t hundredths;  // long_nom half-adjusted to 2 decimals, signed
  float exact;              // long_nom as answered
  std::string noticeId;     // 9 digits
};

struct LongitudeSearch : KeptState {
  std::vector<LongitudeEntry> entries;
  std::size_t position = 0;
  bool complete = true;
  float next = 0;           // long_nom of the first row not taken
  std::size_t skipAtNext = 0;  // rows of that very longitude already taken
  void Clear() override {
    entries.clear();
    position = 0;
    complete = true;
    next = 0;
    skipAtNext = 0;
  }
};

LongitudeSearch& Search() {
  static LongitudeSearch search;
  return search;
}

const ViewRow& LongitudeRow() {
  static const ViewRow row(schema::kComEl, {"long_nom", "adm", "ntwk_org", "sat_name", "ntf_rsn", "ntc_id"});
  return row;
}

std::int64_t Hundredths(double value) {
  const auto magnitude = static_cast<std::int64_t>(batchrt::ScaledMagnitude(value, 2, batchrt::Rounding::kHalfAdjust, 5));
  return value < 0 ? -magnitude : magnitude;
}

// A longitude as a sign and five digits ("-01250").
std::string SignedFive(double value) {
  std::string digits(5, '0');
  batchrt::PutDecimal(digits, value, 2, batchrt::Rounding::kHalfAdjust);
  return (value < 0 ? "-" : "+") + digits;
}

void HandOutEntry(Retrieval& retrieval);

// Asks for the stations from `from` on and takes a page of them; hands out
// its first entry.  `skip` rows of longitude `from` were taken before.
void SearchFrom(Retrieval& retrieval, float from, std::size_t skip) {
  if (Tracing()) Display({"KEY-1:", SignedFive(from)});
  batchrt::MoveText(retrieval.Block(), block::kKeyOption, "A");
  retrieval.Ask(RowWriter(LongitudeRow().Facts()).Real("long_nom", from), "com_el", 'L');
  if (retrieval.Status() != kRetrievalWell) return;
  const std::size_t count = retrieval.RowCount();
  if (count == 0) {
    retrieval.Answer(kNothingFound);
    EndStationStep(retrieval);
    return;
  }
  LongitudeSearch& search = Search();
  search.entries.clear();
  const schema::TableFacts& rows = LongitudeRow().Facts();
  std::size_t n = 1;
  for (; n <= count; ++n) {
    const RowReader row(rows, retrieval.AnswerRow(rows, n));
    const float exact = static_cast<float>(row.Real("long_nom"));
    if (skip > 0 && exact == from) {
      --skip;
      continue;
    }
    const std::int64_t hundredths = Hundredths(exact);
    if (search.entries.size() >= kLongitudeLimit) break;
    if (search.entries.size() >= kFirstTaken && hundredths != search.entries.back().hundredths) break;
    search.entries.push_back({hundredths, exact, NineDigits(row.Int("ntc_id"))});
  }
  search.complete = n > count;
  if (!search.complete) {
    search.next = static_cast<float>(RowReader(rows, retrieval.AnswerRow(rows, n)).Real("long_nom"));
    search.skipAtNext = 0;
    for (const LongitudeEntry& e : search.entries) search.skipAtNext += e.exact == search.next ? 1 : 0;
  }
  if (search.entries.empty()) {
    // Every row answered was one taken before.
    retrieval.Answer(kNothingFound);
    EndStationStep(retrieval);
    return;
  }
  search.position = 1;
  HandOutEntry(retrieval);
}

void NextPage(Retrieval& retrieval, std::string_view trace) {
  const LongitudeSearch& search = Search();
  if (Tracing()) Display({trace, SignedFive(search.next)});
  SearchFrom(retrieval, search.next, search.skipAtNext);
}

void HandOutEntry(Retrieval& retrieval) {
  const LongitudeEntry& entry = Search().entries[Search().position - 1];
  batchrt::MoveText(retrieval.Block(), block::kNoticeId, entry.noticeId);
  batchrt::MoveText(retrieval.Block(), block::kKeyOption, " ");
  batchrt::MoveText(retrieval.Block(), block::kVia, " ");
  if (!FetchNoticeRow(retrieval, entry.noticeId, "notice")) {
    if (retrieval.Status() == kRetrievalWell) retrieval.SetStatus(kRetrievalNothing);
    return;
  }
  retrieval.SetKey(request::kTransId, entry.noticeId);
  if (HandOutStation(retrieval, schema::kGeo)) EndStationStep(retrieval);
}

void SearchByLongitude(Retrieval& retrieval) {
  LongitudeSearch& search = Search();
  const char mode = retrieval.CallMode();
  if (mode != 'N' && mode != 'P' && mode != 'C' && mode != 'S') {
    // A new search: QX-REQ-DATA 0-4 is a longitude counted from 180 West.
    const std::string_view given = batchrt::FieldText(retrieval.Record(), {"search longitude", 26, 5});
    const double value = static_cast<double>(DigitsNumber(given)) / 100.0 - 180.0;
    if (Tracing()) {
      Display({"long1:", "+", given});
      Display({"long2:", SignedFive(value)});
    }
    SearchFrom(retrieval, static_cast<float>(value), 0);
    return;
  }
  if (mode == 'P') {
    // The search goes forward only.
    batchrt::MoveText(retrieval.Record(), {"refusal", 26, 60}, "SEVI");
    SetStatus(retrieval.Record(), kStatusRefused);
    return;
  }
  const std::string_view continuation = retrieval.Key(request::kSstNoticeId);
  if (IsSpaces(continuation)) {
    SetStatus(retrieval.Record(), kStatusNoSuchKey);
    return;
  }
  std::size_t found = 0;
  for (std::size_t k = 0; k < search.entries.size() && found == 0; ++k)
    if (search.entries[k].noticeId == continuation) found = k + 1;
  if (found == 0) {
    if (search.complete)
      SetStatus(retrieval.Record(), kStatusNoSuchKey);
    else
      NextPage(retrieval, "LONG VALU-1:");
    return;
  }
  search.position = found;
  if (mode == 'N') {
    if (search.position < search.entries.size()) {
      ++search.position;
    } else if (!search.complete) {
      NextPage(retrieval, "LONG VALU-2:");
      return;
    } else {
      retrieval.Answer(kNothingFound);
    }
  }
  HandOutEntry(retrieval);
}

}  // namespace

void RetrieveSpaceStation(Retrieval& retrieval) {
  if (batchrt::FieldText(retrieval.Record(), request::kQualifier) == "L") {
    SearchByLongitude(retrieval);
    return;
  }
  if (retrieval.CallMode() == 'O') {
    // The transaction record; the publication table is named in capitals here.
    const std::string before = NoticeBuffer().noticeId;
    if (!FetchNoticeRow(retrieval, retrieval.NoticeId(), "notice")) {
      retrieval.SetStatus(kRetrievalNothing);
    } else {
      if (NoticeBuffer().noticeId != before) ClearTransactionState();
      if (BuildTransactionRecord(retrieval, "PUB_SSN"))
        retrieval.SetKey(request::kKeyId, batchrt::FieldText(retrieval.Record(), {"ntc_id", 26 + 40, 9}));
    }
    EndStationStep(retrieval);
    return;
  }
  NoticeRowBuffer& buffer = NoticeBuffer();
  if (buffer.noticeId.empty() || retrieval.NoticeId() != buffer.noticeId) {
    if (!FetchNoticeRow(retrieval, retrieval.NoticeId(), "notice")) {
      if (retrieval.Status() == kRetrievalWell) retrieval.SetStatus(kRetrievalLibraryError);
      EndStationStep(retrieval);
      return;
    }
  }
  switch (RowReader(schema::kNotice, buffer.row).Text("ntc_type")[0]) {
    case 'G': HandOutStation(retrieval, schema::kGeo); break;
    case 'N': HandOutStation(retrieval, schema::kNonGeo); break;
    default:
      // Not a space station: no record, and the key area stays as it was.
      retrieval.Answer(kNothingFound);
      return;
  }
  EndStationStep(retrieval);
}

}  // namespace bridge
