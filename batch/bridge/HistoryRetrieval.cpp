// HST: a notice's history rows.  The list holds the rows' seq_no only, read
// through the history index view once per notice; each handout fetches its
// row again by the full key.  EAE lives here too: it is one request for a
// table the library does not serve, and so always ends in the library error.
#include <array>
#include <string>
#include <vector>

#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/EntitySteps.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"

namespace bridge {
namespace {

using batchrt::Field;
using batchrt::FieldText;
using batchrt::MoveText;

constexpr std::size_t kHistoryLimit = 1000;
constexpr std::size_t kHistoryRowSize = 84;
constexpr std::size_t kIndexRowSize = 2;  // the index view's rows: seq_no only
constexpr std::size_t kSeqNoOffset = 4;

constexpr Field kHistoryRecord{"HST record", 26, 78};
constexpr Field kDHist{"d_hist", 14, 8};
constexpr Field kOperId{"oper_id", 6, 8};
constexpr Field kStCur{"st_cur", 22, 2};
constexpr Field kHistText{"hist_text", 24, 60};

struct HistoryList {
  std::string noticeId;
  std::vector<std::string> seqNos;  // 4 digits each
  std::size_t position = 0;
};

HistoryList& List() {
  static HistoryList list;
  return list;
}

std::string FourDigits(std::int16_t value) {
  std::string digits(4, '0');
  batchrt::PutDigits(digits, static_cast<std::uint16_t>(value));
  return digits;
}

void PutKeyRow(Retrieval& retrieval, std::string_view noticeId, std::int16_t seqNo) {
  std::array<char, kHistoryRowSize> key;
  key.fill(' ');
  PutInt32(key, 0, retrieval.KeyValue(noticeId));
  PutInt16(key, kSeqNoOffset, seqNo);
  PutRowOne(retrieval.Block(), key);
}

void Answer(Retrieval& retrieval, std::string_view code) {
  SetReturnCode(retrieval.Record(), code);
  bridge::SetStatus(retrieval.Record(), kStatusNoRow);
}

// Loads the list of `noticeId`; false when the request ends here.
bool LoadList(Retrieval& retrieval, std::string_view noticeId) {
  batchrt::MoveText(retrieval.Block(), block::kVia, "I");
  PutKeyRow(retrieval, noticeId, kNullInt2);
  retrieval.CallLibrary("HISTORY");
  if (retrieval.Status() != kRetrievalWell) return false;
  const std::size_t count = retrieval.RowCount();
  if (count == 0) {
    Answer(retrieval, kNothingFound);
    return false;
  }
  if (count > kHistoryLimit) {
    // The first three digits of the four-digit count.
    Answer(retrieval, "9" + std::string(FieldText(retrieval.Block(), block::kRowCount).substr(0, 3)));
    return false;
  }
  HistoryList& list = List();
  list.seqNos.clear();
  const std::span<char> data = BlockData(retrieval.Block());
  for (std::size_t n = 0; n < count; ++n) list.seqNos.push_back(FourDigits(GetInt16(data, n * kIndexRowSize)));
  list.noticeId = std::string(noticeId);
  list.position = 0;
  return true;
}

}  // namespace

void RetrieveHistory(Retrieval& retrieval) {
  std::span<char> record = retrieval.Record();
  const std::string_view noticeId = FieldText(record, request::kTransId);
  HistoryList& list = List();
  if (noticeId != list.noticeId && !LoadList(retrieval, noticeId)) return;

  const char mode = FieldText(record, request::kCallMode)[0];
  const Positioned moved =
      PositionList(list.seqNos, FieldText(record, request::kHstContinuation), mode, list.position);
  if (moved == Positioned::kNoSuchKey) {
    bridge::SetStatus(record, kStatusNoSuchKey);
    return;
  }
  // At either end the row at the unchanged position is handed out again.
  if (moved == Positioned::kNothing) Answer(retrieval, kNothingFound);
  if (list.position == 0) return;

  const std::string& seqNo = list.seqNos[list.position - 1];
  batchrt::MoveText(retrieval.Block(), block::kVia, " ");
  PutKeyRow(retrieval, list.noticeId,
            static_cast<std::int16_t>(batchrt::DigitsValue(std::span<const char>(seqNo))));
  retrieval.CallLibrary("HISTORY");
  if (retrieval.Status() != kRetrievalWell) return;
  if (retrieval.RowCount() == 0) {
    retrieval.SetStatus(kRetrievalNothing);
    return;
  }
  const std::span<const char> row = BlockData(retrieval.Block()).first(kHistoryRowSize);
  std::array<char, 78> shown;
  shown.fill(' ');
  const std::string_view date = FieldText(row, kDHist);
  MoveText(shown, {"d_hist", 0, 8}, date == "        " ? "00000000" : date);
  MoveText(shown, {"oper_id", 8, 8}, FieldText(row, kOperId));
  MoveText(shown, {"st_cur", 16, 2}, FieldText(row, kStCur));
  MoveText(shown, {"hist_text", 18, 60}, FieldText(row, kHistText));
  MoveText(record, kHistoryRecord, std::string_view(shown.data(), shown.size()));
  MoveText(record, request::kHstContinuation, seqNo);
}

void RetrieveAntennaElevations(Retrieval& retrieval) {
  batchrt::MoveText(retrieval.Block(), block::kKeyOption, "P");
  PutRowOne(retrieval.Block(), {});
  retrieval.CallLibrary("e_ant_elev");
}

}  // namespace bridge
