// QXRDBSTO: stores one history row from the 78-character history record in
// the data area; the library numbers the row.

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/Bridge.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"
#include "bridge/RowBlock.h"
#include "bridge/WriteRequest.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Field;
using batchrt::FieldText;

// The history record in QX-REQ-DATA, laid out as the retrieval hands it out.
constexpr Field kHistoryRecord{"history record", 26, 78};

constexpr WriteLines kStoreLines{"D300-SR-Start", "D300-SR-Exit", "STORE KOVA ERROR:"};

}  // namespace

std::int32_t QXRDBSTO(batchrt::Parameters parameters) {
  const ModuleArea area = TakeModuleArea(parameters);
  const std::optional<std::string_view> key = StartWrite(area, "HST", "C1500-SHST-Start", kStatusKeyMissing);
  if (!key) return 0;
  const std::string_view keyId = *key;
  const std::string_view record = FieldText(area.record, kHistoryRecord);
  batchrt::Display({"HIST:", record});
  RowWriter row(schema::kHistory);
  row.Int("ntc_id", DigitsNumber(keyId)).Null("seq_no");  // the library numbers it
  for (const DisplayField& field : kHstRecord.fields) row.Text(field.column, FieldOf(record, field));
  const LibraryAnswer answer = WriteRow(area, 'S', "history", row.Bytes(), kStoreLines);
  FinishWrite(area.record, answer.code == 0 ? kWriteWell : kWriteLibraryError, answer.code);
  return answer.result;
}

}  // namespace bridge
