/*
 * Checks and trims the buffers a program is called with, copies request fields into the exchange
 * block, and registers the bridge's programs by name. The rest puts rows into the block's data
 * part while tracking how much of it may be non-blank. That tracking is one run-wide record: a key
 * row shrinks the extent, a library call raises it to the whole data part, and a retrieval that
 * knows its answer's size lowers it again.
 */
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
  // The count is tested first, so a missing parameter is never indexed. A longer buffer is
  // accepted, but the caller gets only its first `size` characters.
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


namespace {

// The front door's block, and how much of its data part may hold other than
// spaces (past that it holds spaces only), with the size of the key row put
// last.  Only that block is tracked: it lives for the whole run.
struct KnownData {
  const char* block = nullptr;
  std::size_t dirty = 0;
  std::size_t key = 0;
};

KnownData& Known() {
  static KnownData known;
  return known;
}

// A block is recognised by its start address alone. Until one is registered the pointer is null,
// and every block takes the full clear.
bool IsKnown(std::span<const char> blk) { return Known().block != nullptr && Known().block == blk.data(); }

}  // namespace

void KeepDataPartKnown(std::span<const char> blk) { Known() = {blk.data(), 0, 0}; }

void PutRowOne(std::span<char> blk, std::span<const char> row) {
  std::span<char> data = BlockData(blk);
  std::fill(data.begin(), data.end(), ' ');
  std::copy(row.begin(), row.end(), data.begin());
  if (IsKnown(blk)) Known().dirty = row.size();
}

void PutKeyRow(std::span<char> blk, std::span<const char> key) {
  if (!IsKnown(blk)) {
    PutRowOne(blk, key);
    return;
  }
  KnownData& known = Known();
  std::span<char> data = BlockData(blk);
  // The extent comes from callers and may exceed the data part, so it is capped before it bounds
  // the fill.
  const std::size_t dirty = std::min(known.dirty, data.size());
  // Only the stretch the key will not overwrite needs blanking: with 300 characters dirty and a
  // key of 40, positions 40 to 299 are filled. A key at least as long as the dirty stretch covers
  // it.
  if (dirty > key.size())
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(key.size()), data.begin() + static_cast<std::ptrdiff_t>(dirty),
              ' ');
  std::copy(key.begin(), key.end(), data.begin());
  known.dirty = known.key = key.size();
}

void KnownAnswerExtent(std::span<const char> blk, std::size_t extent) {
  // The key row may outlast a short answer: after a key of 40, an extent of 0 still leaves 40
  // dirty. Call this after CallLibrary, which marks the whole data part dirty first.
  if (IsKnown(blk)) Known().dirty = std::max(Known().key, extent);
}

void AnyAnswer(std::span<const char> blk) {
  if (IsKnown(blk)) Known().dirty = kBlockDataSize;
}

bool SameNameAnyCase(std::string_view a, std::string_view b) {
  // Only A to Z are folded, independent of locale; other bytes must match exactly, and names of
  // different length differ.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

void SetReturnCode(std::span<char> record, std::string_view fourDigits) {
  batchrt::MoveText(record, request::kReturnCodeShown, fourDigits);
}

void SetStatus(std::span<char> record, std::string_view status) {
  batchrt::MoveText(record, request::kStatus, status);
}

void RegisterBridgePrograms() {
  // The front door calls its modules by these names, so registration must come before the first
  // request.
  batchrt::RegisterProgram("QXRBKOVA", &QXRBKOVA);
  batchrt::RegisterProgram(kRetrievalModule, &QXRDBRET);
  batchrt::RegisterProgram(kModifyModule, &QXRDBMOD);
  batchrt::RegisterProgram(kStoreModule, &QXRDBSTO);
  batchrt::RegisterProgram(kWriteUnitProgram, &QXRBKTRN);
}

}  // namespace bridge
