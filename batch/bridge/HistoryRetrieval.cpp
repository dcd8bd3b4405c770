// HST: a notice's history rows, read once per notice, whole, with their
// seq_no: the continuation key shows its last four digits, the entry keeps
// the whole number.  Where that answer was cut at a full block, the list
// holds the seq_no read through the history index view and each handout
// fetches its row by it.  EAE lives here too: it is one request for a
// table the library does not serve, and so always ends in the library error.
#include <string>
#include <vector>

#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"
#include "bridge/RowList.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr std::size_t kHistoryLimit = 1000;

RowList& List() {
  static RowList list(kHistoryLimit, OverLimitDigits::kFirstThree);
  return list;
}

const ViewRow& IndexRow() {
  static const ViewRow row(schema::kHistory, {"seq_no"});
  return row;
}

std::string FourDigits(std::int64_t value) {
  std::string digits(4, '0');
  batchrt::PutDigits(digits, static_cast<std::uint16_t>(value));
  return digits;
}

RowWriter KeyRow(Retrieval& retrieval, std::string_view noticeId) {
  return std::move(RowWriter(schema::kHistory).Int("ntc_id", retrieval.KeyValue(noticeId)).Null("seq_no"));
}

// Loads the list of `noticeId`; false when the request ends here.
bool LoadList(Retrieval& retrieval, std::string_view noticeId) {
  const schema::TableFacts& rows = retrieval.AskWholeOrKeys(KeyRow(retrieval, noticeId), "HISTORY", IndexRow());
  const bool whole = &rows == &schema::kHistory;
  return retrieval.LoadList(List(), std::string(noticeId), [&](std::size_t n) {
    const std::span<const char> row = retrieval.AnswerRow(rows, n);
    const std::int32_t seqNo = RowReader(rows, row).Int("seq_no");
    return ListEntry{FourDigits(seqNo), seqNo, {}, whole ? std::string(row.begin(), row.end()) : std::string()};
  });
}

}  // namespace

void RetrieveHistory(Retrieval& retrieval) {
  const std::string noticeId(retrieval.NoticeId());
  RowList& list = List();
  if (!list.Holds(noticeId) && !LoadList(retrieval, noticeId)) return;

  const Positioned moved = list.Move(retrieval.Key(request::kHstContinuation), retrieval.CallMode());
  if (moved == Positioned::kNoSuchKey) {
    bridge::SetStatus(retrieval.Record(), kStatusNoSuchKey);
    return;
  }
  // At either end the row at the unchanged position is handed out again.
  if (moved == Positioned::kNothing) retrieval.Answer(kNothingFound);
  if (list.Position() == 0) return;

  const ListEntry& entry = list.Current();
  if (const std::string* again = list.Remembered("HST")) {
    retrieval.HandOut(*again);
    retrieval.SetKey(request::kHstContinuation, entry.key);
    return;
  }
  std::span<const char> row = entry.row;
  if (row.empty()) {
    RowWriter key = KeyRow(retrieval, noticeId);
    key.Int("seq_no", static_cast<std::int32_t>(entry.id));
    retrieval.Ask(key, "HISTORY", ' ');
    if (retrieval.Status() != kRetrievalWell) return;
    if (retrieval.RowCount() == 0) {
      retrieval.SetStatus(kRetrievalNothing);
      return;
    }
    row = retrieval.AnswerRow(schema::kHistory, 1);
  }
  const std::array<std::span<const char>, 1> rows = {row};
  std::string record = BuildDisplay(kHstRecord, rows);
  retrieval.HandOut(record);
  list.Remember("HST", std::move(record));
  retrieval.SetKey(request::kHstContinuation, entry.key);
}

void RetrieveAntennaElevations(Retrieval& retrieval) {
  batchrt::MoveText(retrieval.Block(), block::kKeyOption, "P");
  PutRowOne(retrieval.Block(), {});
  retrieval.CallLibrary("e_ant_elev");
}

}  // namespace bridge
