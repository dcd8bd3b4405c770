// QXRDBMOD: writes a changed transaction record back to its notice row.  The
// row is read first, so that every column the record does not carry keeps its
// database value, and then updated whole.
#include <algorithm>
#include <array>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/Bridge.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/Library.h"
#include "bridge/RequestRecord.h"
#include "bridge/TransactionRecord.h"
#include "bridge/WriteRequest.h"

namespace bridge {
namespace {

using batchrt::Display;
using batchrt::Field;
using batchrt::FieldText;

constexpr Field kTransactionRecord{"transaction record", 26, kTransactionRecordSize};
constexpr std::string_view kNoDate = "00000000";

enum class When {
  kAlways,
  kUnlessZeroDate,   // "00000000" keeps the database value
  kWhenIndicated,    // only when the field's indicator is not a space
};

struct TextMove {
  Field from;
  Field to;
  When when;
  Field indicator;
};

// The text columns the record writes back, in the order of the notice row.
const std::array<TextMove, 20> kTextMoves = {{
    {tra::kFormKind, notice::kNtcType, When::kAlways, {}},
    {tra::kAdmRefId, notice::kAdmRefId, When::kAlways, {}},
    {tra::kActCode, notice::kActCode, When::kAlways, {}},
    {tra::kStCur, notice::kStCur, When::kAlways, {}},
    {tra::kDRcv, notice::kDRcv, When::kWhenIndicated, tra::kDRcvIndicator},
    {tra::kNtfRsn, notice::kNtfRsn, When::kAlways, {}},
    {tra::kDStCur, notice::kDStCur, When::kUnlessZeroDate, {}},
    {tra::kFIntExt, notice::kFIntExt, When::kAlways, {}},
    {tra::kProv, notice::kProv, When::kAlways, {}},  // padded to 12 by the move
    {tra::kNtfOccurs, notice::kNtfOccurs, When::kAlways, {}},
    {tra::kFAesChar, notice::kFAesChar, When::kAlways, {}},
    {tra::kPelPart, notice::kPelPart, When::kAlways, {}},
    {tra::kDPel, notice::kDPel, When::kUnlessZeroDate, {}},
    {tra::kDUpd, notice::kDUpd, When::kUnlessZeroDate, {}},
    {tra::kStPrv, notice::kStPrv, When::kAlways, {}},
    {tra::kFAdmProxi, notice::kFAdmProxi, When::kAlways, {}},
    {tra::kFAaType, notice::kFAaType, When::kAlways, {}},
    {tra::kFSpl, notice::kFSpl, When::kAlways, {}},
    {tra::kFVal, notice::kFVal, When::kAlways, {}},
    {tra::kFMod, notice::kFMod, When::kAlways, {}},
}};

std::int32_t NumberOf(std::string_view digits) {
  return static_cast<std::int32_t>(batchrt::DigitsValue(std::span<const char>(digits)));
}

bool Indicated(std::string_view record, const Field& indicator) {
  return FieldText(record, indicator)[0] != ' ';
}

void BuildNoticeRow(std::string_view record, std::span<char> row) {
  for (const TextMove& move : kTextMoves) {
    const std::string_view value = FieldText(record, move.from);
    if (move.when == When::kUnlessZeroDate && value == kNoDate) continue;
    if (move.when == When::kWhenIndicated && !Indicated(record, move.indicator)) continue;
    batchrt::MoveText(row, move.to, value);
  }
  PutInt32(row, notice::kTgtNtcId,
           Indicated(record, tra::kTgtNtcIdIndicator) ? NumberOf(FieldText(record, tra::kTgtNtcId))
                                                      : kNullInt4);
  PutInt32(row, notice::kSplNtcId,
           Indicated(record, tra::kSplNtcIdIndicator) ? NumberOf(FieldText(record, tra::kSplNtcId))
                                                      : kNullInt4);
  const std::string_view pelNo = FieldText(record, tra::kPelNo);
  PutInt16(row, notice::kPelNo,
           pelNo == "0000" ? kNullInt2 : static_cast<std::int16_t>(NumberOf(pelNo)));
  // The record carries only the lowest-order byte of cmp_ntc_id.
  row[notice::kCmpNtcId] = FieldText(record, tra::kCmpNtcIdByte)[0];
  switch (FieldText(record, tra::kBasicAnswer)[0]) {
    case 'Y': batchrt::MoveText(row, notice::kFBasic, "N"); break;
    case 'N': batchrt::MoveText(row, notice::kFBasic, "Y"); break;
    default: break;
  }
}

// Reads the notice row of `keyId` into `row`.  False when the read failed or
// found no row: building on a row that is not there would write a row made of
// spaces.
bool ReadNoticeRow(ModuleArea area, std::string_view keyId, std::span<char> row,
                   std::int32_t& result) {
  std::span<char> blk = area.block;
  SetHeaderFromRecord(area.record, blk);
  batchrt::MoveText(blk, block::kKeyOption, "P");
  batchrt::MoveText(blk, block::kOperation, "R");
  SetTable(blk, "notice");
  std::array<char, kNoticeRowSize> keyRow;
  keyRow.fill(' ');
  PutInt32(keyRow, notice::kNtcId, NumberOf(keyId));
  PutRowOne(blk, keyRow);
  if (Tracing()) {
    Display({"D100-GR-start"});
    Display({"TO NKOVA:", FieldText(blk, block::kTracedHeader), ",", FieldText(blk, block::kData).substr(0, 30)});
  }
  result = CallLibrary(blk);
  const std::int32_t code = BlockReturnCode(blk);
  const std::string_view rows = FieldText(blk, block::kRowCount);
  if (Tracing())
    Display({"FR NKOVA:", LastFourDigits(code), ",", rows, ",", FieldText(blk, block::kSqlState), ",",
             FieldText(blk, block::kData).substr(0, 100)});
  Display({"RETR KOVA-ERROR:", LastFourDigits(code)});
  if (code != 0) {
    Display({"NATIVE KOVA ERROR :", LastFourDigits(code), "/", FieldText(blk, block::kSqlState),
             "/ FOR TABLE: ", FieldText(blk, block::kTable)});
    return false;
  }
  if (Tracing()) Display({"D100-GR-Exit"});
  if (rows == "0000") return false;
  const std::span<char> data = BlockData(blk);
  std::copy_n(data.begin(), row.size(), row.begin());
  return true;
}

constexpr WriteLines kModifyLines{"D200-MR-Start", "D200-MR-Exit", "MODIFY KOVA-ERROR:"};

}  // namespace

std::int32_t QXRDBMOD(batchrt::Parameters parameters) {
  const ModuleArea area = TakeModuleArea(parameters);
  const std::optional<std::string_view> key = StartWrite(area, "TRA", "C100-MTRA-Start", kStatusNoKeyId);
  if (!key) return 0;
  const std::string_view keyId = *key;
  const std::string record(FieldText(area.record, kTransactionRecord));
  Display({"TRANS:", record});
  if (FieldText(record, tra::kNtcId) != keyId) {
    FinishWrite(area.record, kStatusNoSuchKey, 0);
    return 0;
  }
  std::array<char, kNoticeRowSize> row;
  std::int32_t result = 0;
  if (!ReadNoticeRow(area, keyId, row, result)) {
    FinishWrite(area.record, kWriteReadFailed, 0);
    return result;
  }
  BuildNoticeRow(record, row);
  const LibraryAnswer answer = WriteRow(area, 'M', "notice", row, kModifyLines);
  FinishWrite(area.record, answer.code == 0 ? kWriteWell : kWriteLibraryError, answer.code);
  return answer.result;
}

}  // namespace bridge
