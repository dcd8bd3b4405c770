/*
 * Plays the bridge program for tests, answering each request record from scripted rows. A TRA
 * request looks up a notice and hands out its row, whose children become the lists that later
 * requests for other entities read one row at a time. Those lists are pointers into the scripted
 * rows, which must stay in place while they are read. The registered function holds this object,
 * so it must outlive the calls.
 */
#include "ScriptedBridge.h"

#include <algorithm>

#include "batchrt/Layout.h"
#include "bridge/RequestRecord.h"

namespace offloadtest {

using batchrt::FieldText;
using batchrt::MoveText;
namespace request = bridge::request;

// Positions count from 4: text given at 10 starts at index 6, and a position below 4 is out of
// range.
std::string Display(std::initializer_list<std::pair<std::size_t, std::string_view>> pieces) {
  std::string data(816, ' ');
  for (const auto& [position, text] : pieces) data.replace(position - 4, text.size(), text);
  return data;
}

void ScriptedBridge::Register() {
  batchrt::RegisterProgram("QXRBKOVA", [this](batchrt::Parameters p) { return Answer(p); });
  // The read unit around each notice: always granted.
  batchrt::RegisterProgram("QXRBKTRN", [](batchrt::Parameters p) {
    MoveText(p[0], request::kReturnCodeShown, "0000");
    MoveText(p[0], request::kStatus, "  ");
    return 0;
  });
}

void ScriptedBridge::HandOut(std::span<char> record, const Row& row) {
  // A failing row sets only code and status; the data, keys and child lists stay as they were.
  if (!row.failure.empty()) {
    MoveText(record, request::kReturnCodeShown, row.code);
    MoveText(record, request::kStatus, row.failure);
    return;
  }
  MoveText(record, request::kData, row.data);
  for (const auto& [position, text] : row.keys) MoveText(record, {"key", position, text.size()}, text);
  MoveText(record, request::kReturnCodeShown, "0000");
  MoveText(record, request::kStatus, "  ");
  for (const auto& [entity, rows] : row.children) {
    // Handing out a parent again starts its children from the first row.
    lists_[entity] = &rows;
    positions_[entity] = 0;
  }
}

std::int32_t ScriptedBridge::Answer(batchrt::Parameters parameters) {
  std::span<char> record = parameters[0];
  const std::string_view keys(record.data() + 991, 502);
  // Copied before the answer changes the record, so tests see the request as the caller sent it.
  requests_.push_back({std::string(FieldText(record, request::kRequestHead)),
                       std::string(record.data() + 850, 49),
                       std::all_of(keys.begin(), keys.end(), [](char c) { return c == ' '; }),
                       std::string(FieldText(record, request::kSmcKey))});
  // The real bridge keeps its continuation keys here.
  MoveText(record, request::kHstContinuation, "0001");
  if (FieldText(record, request::kConnState) == "T") return 0;
  MoveText(record, request::kConnState, "R");
  const std::string entity(FieldText(record, request::kEntity));
  if (entity == "TRA") {
    // Cleared before the lookup, so after an unknown notice no rows of the previous one can be
    // read.
    lists_.clear();
    positions_.clear();
    const auto notice = notices_.find(std::string(FieldText(record, request::kTransId)));
    if (notice == notices_.end()) {
      MoveText(record, request::kReturnCodeShown, "0326");
      MoveText(record, request::kStatus, "Y ");
      return 0;
    }
    HandOut(record, notice->second);
    return 0;
  }
  const auto list = lists_.find(entity);
  // With two rows, the third request finds position 2 equal to the size and gets 0307, as does an
  // entity without a list.
  if (list == lists_.end() || positions_[entity] == list->second->size()) {
    MoveText(record, request::kReturnCodeShown, "0307");
    MoveText(record, request::kStatus, "Y ");
    return 0;
  }
  HandOut(record, (*list->second)[positions_[entity]++]);
  return 0;
}

}  // namespace offloadtest
