// SST: the space station of a notice, from the notice row (shared with TRA in
// the notice-row buffer) and its geo or non_geo row; with call mode "O" the
// notice's transaction record; with qualifier "L" the geostationary stations
// found by longitude, page by page.
//
// The longitude search asks the com_el view "L" for the space notices at or
// above a longitude, in ascending longitude, and keeps at most 200 of them:
// the first 90 rows, then further rows while their longitude (half-adjusted
// to hundredths) stays that of the row before.  The next page resumes after
// the last station taken: the view is asked again from just below that
// station's longitude as answered (a single-precision value, which may lie
// a little above or below the value stored), and the rows up to that station
// in the view's order (longitude, then ntc_id) are passed over.  So a page
// that ends inside one longitude, or just before a longitude that single
// precision cannot hold exactly, loses and repeats no station.
//
// An answer cut at a full data part is never the last page: its last row is
// followed by a next page from after it.  Where that page cannot advance (the
// answer holds only stations taken before: one longitude has more stations
// than an answer carries) the search ends with the over-limit code, never
// with "no more rows".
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
  float next = 0;  // long_nom of the first row not taken
  void Clear() override {
    entries.clear();
    position = 0;
    complete = true;
    next = 0;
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

// The place (from 1) of the first answer row after `last` in the view's
// order: after the row of that very station, or, should it be gone, after
// every row of a lower longitude, or of the same longitude and an ntc_id not
// above its own.
std::size_t FirstAfter(Retrieval& retrieval, const LongitudeEntry& last, std::size_t count) {
  const schema::TableFacts& rows = LongitudeRow().Facts();
  std::size_t firstAbove = count + 1;
  for (std::size_t n = count; n >= 1; --n) {
    const RowReader row(rows, retrieval.AnswerRow(rows, n));
    const auto exact = static_cast<float>(row.Real("long_nom"));
    const std::string id = NineDigits(row.Int("ntc_id"));
    if (exact == last.exact && id == last.noticeId) return n + 1;
    if (exact > last.exact || (exact == last.exact && id > last.noticeId)) firstAbove = n;
  }
  return firstAbove;
}

// Asks for the stations from `from` on and takes a page of them, after
// `after` when given; hands out its first entry.
void SearchFrom(Retrieval& retrieval, float from, const LongitudeEntry* after) {
  if (Tracing()) Display({"KEY-1:", SignedFive(from)});
  batchrt::MoveText(retrieval.Block(), block::kKeyOption, "A");
  retrieval.Ask(RowWriter(LongitudeRow().Facts()).Real("long_nom", from), "com_el", 'L');
  if (retrieval.Status() != kRetrievalWell) return;
  const std::size_t count = retrieval.RowCount();
  LongitudeSearch& search = Search();
  const std::size_t first = count == 0 || !after ? 1 : FirstAfter(retrieval, *after, count);
  if (first > count) {
    // Nothing answered, or only stations taken before: the end of the
    // search, unless the answer was cut and the stations behind the cut
    // cannot be asked for.
    search.entries.clear();
    search.complete = true;
    if (retrieval.Cut())
      AnswerPageCannotAdvance(retrieval);
    else
      retrieval.Answer(kNothingFound);
    EndStationStep(retrieval);
    return;
  }
  search.entries.clear();
  const schema::TableFacts& rows = LongitudeRow().Facts();
  std::size_t n = first;
  for (; n <= count; ++n) {
    const RowReader row(rows, retrieval.AnswerRow(rows, n));
    const auto exact = static_cast<float>(row.Real("long_nom"));
    const std::int64_t hundredths = Hundredths(exact);
    if (search.entries.size() >= kLongitudeLimit) break;
    if (search.entries.size() >= kFirstTaken && hundredths != search.entries.back().hundredths) break;
    search.entries.push_back({hundredths, exact, NineDigits(row.Int("ntc_id"))});
  }
  // A cut answer goes on after its last row, which the page took.
  search.complete = n > count && !retrieval.Cut();
  if (n <= count)
    search.next = static_cast<float>(RowReader(rows, retrieval.AnswerRow(rows, n)).Real("long_nom"));
  else
    search.next = search.entries.back().exact;
  search.position = 1;
  HandOutEntry(retrieval);
}

// The page after the held one, which is not complete.
void NextPage(Retrieval& retrieval, std::string_view trace) {
  const LongitudeSearch& search = Search();
  if (Tracing()) Display({trace, SignedFive(search.next)});
  const LongitudeEntry last = search.entries.back();
  SearchFrom(retrieval, std::nextafter(last.exact, -INFINITY), &last);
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
    if (!IsDigits(given) && !IsSpaces(given)) {
      // A longitude that is not a number names no station.
      search.Clear();
      retrieval.Answer(kNothingFound);
      EndStationStep(retrieval);
      return;
    }
    SearchFrom(retrieval, static_cast<float>(value), nullptr);
    return;
  }
  if (mode == 'P') {
    retrieval.RefuseBackward();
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
    // Another notice's: nothing kept for the one before serves it.
    if (NoticeBuffer().noticeId.empty() || NoticeBuffer().noticeId != retrieval.NoticeId()) ClearNoticeState();
    if (!FetchNoticeRow(retrieval, retrieval.NoticeId(), "notice")) {
      retrieval.SetStatus(kRetrievalNothing);
    } else {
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
