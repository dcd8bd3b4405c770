// QXRDBSTO: stores one history row from the 78-character history record in
// the data area; the library numbers the row.
#include <array>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/Bridge.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"
#include "bridge/WriteRequest.h"

namespace bridge {
namespace {

using batchrt::Field;
using batchrt::FieldText;

// The history record in QX-REQ-DATA.
constexpr Field kHistoryRecord{"history record", 26, 78};
namespace hist {
constexpr Field kDate{"date of the entry", 0, 8};
constexpr Field kOperator{"operator id", 8, 8};
constexpr Field kStatus{"status", 16, 2};
constexpr Field kText{"text", 18, 60};
}  // namespace hist

// The history row block (84 bytes).
constexpr std::size_t kHistoryRowSize = 84;
constexpr std::size_t kNtcIdOffset = 0;
constexpr std::size_t kSeqNoOffset = 4;
constexpr Field kOperId{"oper_id", 6, 8};
constexpr Field kDHist{"d_hist", 14, 8};
constexpr Field kStCur{"st_cur", 22, 2};
constexpr Field kHistText{"hist_text", 24, 60};

constexpr WriteLines kStoreLines{"D300-SR-Start", "D300-SR-Exit", "STORE KOVA ERROR:"};

}  // namespace

std::int32_t QXRDBSTO(batchrt::Parameters parameters) {
  const ModuleArea area = TakeModuleArea(parameters);
  const std::optional<std::string_view> key = StartWrite(area, "HST", "C1500-SHST-Start", kStatusKeyMissing);
  if (!key) return 0;
  const std::string_view keyId = *key;
  const std::string_view record = FieldText(area.record, kHistoryRecord);
  batchrt::Display({"HIST:", record});
  std::array<char, kHistoryRowSize> row;
  row.fill(' ');
  PutInt32(row, kNtcIdOffset,
           static_cast<std::int32_t>(batchrt::DigitsValue(std::span<const char>(keyId))));
  PutInt16(row, kSeqNoOffset, kNullInt2);
  batchrt::MoveText(row, kOperId, FieldText(record, hist::kOperator));
  batchrt::MoveText(row, kDHist, FieldText(record, hist::kDate));
  batchrt::MoveText(row, kStCur, FieldText(record, hist::kStatus));
  batchrt::MoveText(row, kHistText, FieldText(record, hist::kText));
  const LibraryAnswer answer = WriteRow(area, 'S', "history", row, kStoreLines);
  FinishWrite(area.record, answer.code == 0 ? kWriteWell : kWriteLibraryError, answer.code);
  return answer.result;
}

}  // namespace bridge
