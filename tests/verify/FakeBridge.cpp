/*
 * Answers the bridge's calls from rows held in memory, so that a test decides what each request
 * returns. Add collects the rows, Install registers the handlers, and Serve then answers each
 * request by changing the caller's record in place. Between calls it remembers how far each
 * entity's list has been read and which parent key was positioned last. Parents must therefore be
 * positioned before their children are read. Display builds the data that such rows carry.
 */
#include "FakeBridge.h"

#include <algorithm>
#include <stdexcept>

#include "batchrt/Layout.h"
#include "bridge/Bridge.h"
#include "bridge/RequestRecord.h"

namespace verifytest {
namespace {

namespace request = bridge::request;
using batchrt::Field;

// Each list's continuation key, and the entity whose positioned row is the
// parent of its rows.
struct ListFacts {
  std::string_view entity;
  Field continuation;
  std::string_view parent;
};

// The parents form chains: SBM leads to SGR, and SGR to the last five lists. An entity that is not
// in this table is served as a single row without a parent.
const ListFacts kLists[] = {
    {"SSS", request::kSssContinuation, ""},   {"SNG", request::kSngContinuation, ""},
    {"SOR", request::kSorContinuation, ""},   {"SPH", request::kSphContinuation, "SOR"},
    {"SBM", request::kSbmContinuation, ""},   {"SGR", request::kSgrContinuation, "SBM"},
    {"AST", request::kAstContinuation, "SGR"}, {"SAS", request::kSasContinuation, "SGR"},
    {"SEM", request::kSemContinuation, "SGR"}, {"SCO", request::kScoContinuation, "SGR"},
    {"EST", request::kEstContinuation, "SGR"},
};

const ListFacts* FactsOf(std::string_view entity) {
  for (const ListFacts& f : kLists)
    if (f.entity == entity) return &f;
  return nullptr;
}

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// The layout is kept by pointer, so it must outlive the display.
Display::Display(const bridge::DisplayLayout& layout)
    : layout_(&layout), code_(layout.recordCode), text_(layout.size, ' ') {}

// Without a layout there are no field names, so Set throws for such a record and At has to be
// used.
Display::Display(std::string_view code, std::size_t size) : layout_(nullptr), code_(code), text_(size, ' ') {}

Display& Display::Set(std::string_view field, std::string_view text) {
  const bridge::DisplayField* f = layout_ ? bridge::FindField(*layout_, field) : nullptr;
  if (f == nullptr) throw std::logic_error("no field " + std::string(field));
  batchrt::MoveText(text_, f->Where(), text);
  return *this;
}

// The text should end within the record: replace would otherwise lengthen it, and a position past
// the end throws.
Display& Display::At(std::size_t position, std::string_view text) {
  text_.replace(position, text.size(), text);
  return *this;
}

void FakeBridge::Add(std::string_view entity, const std::string& data, std::string_view parent,
                     std::string_view key) {
  // Rows are handed out in the order they were added.
  rows_.push_back({std::string(entity), std::string(parent), std::string(key), data});
}

void FakeBridge::Install() {
  // The handlers hold a pointer to this object, so it must live as long as calls can reach them.
  batchrt::RegisterProgram("QXRBKOVA", [this](batchrt::Parameters p) { return Serve(p[0]); });
  batchrt::RegisterProgram(bridge::kWriteUnitProgram, [this](batchrt::Parameters p) {
    writes_.push_back(std::string(1, p[1][0]));
    batchrt::MoveText(p[0], request::kReturnCodeShown, "0000");
    batchrt::MoveText(p[0], request::kStatus, "  ");
    return 0;
  });
}

std::int32_t FakeBridge::Serve(std::span<char> r) {
  auto get = [&](const Field& f) { return std::string(batchrt::FieldText(r, f)); };
  auto set = [&](const Field& f, std::string_view t) { batchrt::MoveText(r, f, t); };
  if (get(request::kConnState) == "T") return 0;
  const std::string operation = get(request::kOperation);
  if (operation == "M" || operation == "S") {
    writes_.push_back(operation + " " + get(request::kData));
    // Writes count from 1, so the initial failAt_ of 0 matches none. With failAt_ at 2, the second
    // write fails and the third succeeds again.
    const bool fails = ++rowWrites_ == failAt_;
    set(request::kReturnCodeShown, fails ? "0015" : "0000");
    set(request::kStatus, fails ? "* " : "  ");
    return fails ? 15 : 0;
  }
  const std::string entity = get(request::kEntity);
  const ListFacts* facts = FactsOf(entity);
  const char mode = get(request::kCallMode)[0];
  if (mode == 'C') {
    // The key is kept under the parent's own entity, where a later request for its children looks
    // it up. Positioning does not restart the children's list; a blank continuation key does that.
    parent_[entity] = facts ? get(facts->continuation) : "";
    set(request::kReturnCodeShown, "0000");
    set(request::kStatus, "  ");
    return 0;
  }
  std::size_t& next = next_[entity];
  if (facts == nullptr || Blank(get(facts->continuation))) next = 0;
  const std::string parent = facts && !facts->parent.empty() ? parent_[std::string(facts->parent)] : "";
  std::size_t seen = 0;
  for (const Row& row : rows_) {
    if (row.entity != entity || row.parent != parent) continue;
    // Here seen counts the matching rows passed so far. With next at 1, the first match is skipped
    // and the second is handed out.
    if (seen++ < next) continue;
    if (facts == nullptr) {
      next = 0;  // a single row: fetched again each time
      if (entity == "TRA") set(request::kOpenClearedKeys, "");
    } else {
      ++next;
      set(facts->continuation, row.key.empty() ? std::string(facts->continuation.width, '1') : row.key);
    }
    set(request::kData, row.data);
    set(request::kReturnCodeShown, "0000");
    set(request::kStatus, "  ");
    return 0;
  }
  set(request::kReturnCodeShown, "0307");
  set(request::kStatus, "Y ");
  // The end of a list is told through the record's fields while the call itself returns 0, unlike
  // a failed write, which returns 15.
  return 0;
}

}  // namespace verifytest
