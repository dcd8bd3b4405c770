/*
 * Carries one write request from the request record to the library and back. StartWrite checks the
 * entity and yields the key id, WriteRow sends a single row through the exchange block, and
 * FinishWrite turns the outcome into the record's status and return code. WriteRow only reports
 * what the library answered, so its caller must choose the write status and pass it to
 * FinishWrite.
 */
#include "bridge/WriteRequest.h"

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/Library.h"
#include "bridge/RequestRecord.h"

namespace bridge {

using batchrt::Display;
using batchrt::FieldText;

std::optional<std::string_view> StartWrite(ModuleArea area, std::string_view entity,
                                           std::string_view startLine, std::string_view keyFault) {
  if (FieldText(area.record, request::kEntity) != entity) {
    // A write the module does not serve is refused, never reported as done.
    SetStatus(area.record, kStatusRefused);
    batchrt::MoveText(area.record, request::kErrorList, "RE");
    return std::nullopt;
  }
  if (Tracing()) Display({startLine});
  const std::string_view keyId = FieldText(area.record, request::kKeyId);
  // "12345678I" must not be read as 123456789: only digits name a notice.
  if (!IsDigits(keyId)) {
    // The code 0 is a filler, since a key fault sets no return code. The outcome now stands in the
    // record, so a caller given nullopt has only to return.
    FinishWrite(area.record, keyFault, 0);
    return std::nullopt;
  }
  // This is a view into the record, not a copy: overwriting the key field changes it.
  return keyId;
}

LibraryAnswer WriteRow(ModuleArea area, char operation, std::string_view table,
                       std::span<const char> row, const WriteLines& lines) {
  std::span<char> blk = area.block;
  SetHeaderFromRecord(area.record, blk);
  batchrt::MoveText(blk, block::kKeyOption, "P");
  batchrt::MoveText(blk, block::kOperation, std::string_view(&operation, 1));
  SetTable(blk, table);
  PutRowOne(blk, row);
  batchrt::MoveText(blk, block::kRowCount, "0001");
  if (Tracing()) {
    Display({lines.start});
    Display({"TO KOVA:", FieldText(blk, block::kTracedHeader), FieldText(blk, block::kData).substr(0, 40)});
  }
  LibraryAnswer answer;
  // The answer comes back in the same block, so code, row count, state and text are read only
  // after this call.
  answer.result = CallLibrary(blk);
  answer.code = BlockReturnCode(blk);
  const std::string_view rows = FieldText(blk, block::kRowCount);
  const std::string_view state = FieldText(blk, block::kSqlState);
  const std::string_view text = FieldText(blk, block::kData).substr(0, 60);
  if (Tracing())
    Display({"FR KOVA:", SignedTenDigits(answer.code), ",", rows, ",", state, ",", text});
  Display({lines.codeLabel, LastFourDigits(answer.code)});
  if (answer.code != 0)
    Display({"NATIVE KOVA ERROR:", SignedTenDigits(answer.code), "/", rows, "/", state, "/",
             "FOR TABLE", FieldText(blk, block::kTable), "/", text});
  if (Tracing()) Display({lines.exit});
  return answer;
}

void FinishWrite(std::span<char> record, std::string_view writeStatus, std::int32_t code) {
  if (writeStatus == kWriteWell) {
    // Status is left as it was here and for a failed read; only the return code tells these two
    // apart.
    SetReturnCode(record, kRowHandedOut);
  } else if (writeStatus == kWriteReadFailed) {
    SetReturnCode(record, kRowMissing);
  } else if (writeStatus == kWriteLibraryError) {
    SetStatus(record, writeStatus);
    // The record keeps four digits, so 30815 becomes 0815; the full code appears only on the
    // console.
    SetReturnCode(record, LastFourDigits(code));
  } else {  // a key fault: CK, CR or CO
    SetStatus(record, writeStatus);
  }
}

}  // namespace bridge
