#include "bridge/Modules.h"

#include <algorithm>
#include <stdexcept>

#include "batchrt/Layout.h"
#include "batchrt/Switches.h"
#include "bridge/Bridge.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"

namespace bridge {
namespace {

std::span<char> Parameter(batchrt::Parameters parameters, std::size_t index,
                          std::size_t size, const char* what) {
  if (parameters.size() <= index || parameters[index].size() < size)
    throw std::invalid_argument(std::string("the bridge was called without its ") + what);
  return parameters[index].first(size);
}

}  // namespace

std::span<char> TakeRecord(batchrt::Parameters parameters) {
  return Parameter(parameters, 0, kRequestRecordSize, "request record");
}

ModuleArea TakeModuleArea(batchrt::Parameters parameters) {
  return {TakeRecord(parameters), Parameter(parameters, 1, kBlockSize, "exchange block")};
}

bool Tracing() { return batchrt::SwitchOn(kTraceSwitch); }

void SetHeaderFromRecord(std::span<const char> record, std::span<char> blk) {
  using batchrt::FieldText;
  using batchrt::MoveText;
  MoveText(blk, block::kNoticeId, FieldText(record, request::kTransId));
  MoveText(blk, block::kVia, FieldText(record, request::kQualifier));
  MoveText(blk, block::kMerge, FieldText(record, request::kMergeOption));
  MoveText(blk, block::kDataSource, FieldText(record, request::kDbName));
}

void SetTable(std::span<char> blk, std::string_view table) {
  batchrt::MoveText(blk, block::kTable, table);
}

void PutRowOne(std::span<char> blk, std::span<const char> row) {
  std::span<char> data = BlockData(blk);
  std::fill(data.begin(), data.end(), ' ');
  std::copy(row.begin(), row.end(), data.begin());
}

void PutKeyRow(std::span<char> blk, std::span<const char> key) {
  // The traces and error lines show at most the first 100 characters.
  constexpr std::size_t kShownData = 100;
  std::span<char> data = BlockData(blk);
  const std::size_t cleared = std::min(data.size(), std::max(key.size(), kShownData));
  std::fill(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cleared), ' ');
  std::copy(key.begin(), key.end(), data.begin());
}

void SetReturnCode(std::span<char> record, std::string_view fourDigits) {
  batchrt::MoveText(record, request::kReturnCodeShown, fourDigits);
}

void SetStatus(std::span<char> record, std::string_view status) {
  batchrt::MoveText(record, request::kStatus, status);
}

void RegisterBridgePrograms() {
  batchrt::RegisterProgram("QXRBKOVA", &QXRBKOVA);
  batchrt::RegisterProgram(kRetrievalModule, &QXRDBRET);
  batchrt::RegisterProgram(kModifyModule, &QXRDBMOD);
  batchrt::RegisterProgram(kStoreModule, &QXRDBSTO);
  batchrt::RegisterProgram(kWriteUnitProgram, &QXRBKTRN);
}

}  // namespace bridge
