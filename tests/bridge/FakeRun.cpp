/*
 * Drives the bridge against a library that answers from a script. A test first hands over answers
 * with Script or ScriptRows, then sends requests through Bridge, and afterwards reads the blocks
 * the library received with Recorded or Retrievals. Scripts, counts and records cross the call as
 * fixed-width text in character areas, so widths and offsets must agree with the layout in the
 * fake library's header.
 */
#include "FakeRun.h"

#include <cstdio>

#include "batchrt/Programs.h"
#include "batchrt/Switches.h"
#include "bridge/Bridge.h"
#include "fake/FakeKova.h"

namespace bridgetest {

std::string Rows(std::size_t count, std::size_t size,
                 const std::function<void(std::size_t n, std::span<char> row)>& fill) {
  std::string data(count * size, ' ');
  // Rows count from 1 but bytes from 0: with a size of 10, row 3 is given bytes 20 to 29. Without
  // a fill function the rows stay spaces.
  if (fill)
    for (std::size_t n = 1; n <= count; ++n) fill(n, std::span<char>(data).subspan((n - 1) * size, size));
  return data;
}

void FakeRun::SetUp() {
  bridge::RegisterBridgePrograms();
  batchrt::SetLibraryFolder(std::string(QXR_FAKE_KOVA_DIR));
  batchrt::Resolve("KOVA");
  batchrt::SetSwitches({});
  batchrt::Call(fakekova::kResetEntry);
}

void FakeRun::TearDown() {
  Request close = NewRequest('R', "TRA");
  close.Set(bridge::request::kConnState, "T");
  // Cleared before the closing request, so that switches a test has set do not apply to it.
  batchrt::SetSwitches({});
  Bridge(close);
  batchrt::SetLibraryFolder(std::nullopt);
}

void FakeRun::Script(std::string_view table, char via, std::int32_t code, std::size_t rowCount,
                     const std::string& data, int calls) {
  namespace s = fakekova::script;
  std::string area(s::kData + data.size(), ' ');
  area.replace(s::kTable, table.size(), table);
  area[s::kVia] = via;
  char text[64];
  // The code takes a sign and ten digits, so -7 becomes "-0000000007". Widening before the
  // absolute value keeps the lowest 32-bit code in range.
  std::snprintf(text, sizeof text, "%c%010lld", code < 0 ? '-' : '+', std::llabs(static_cast<long long>(code)));
  area.replace(s::kCode, 11, text);
  // Three neighbouring fields are written as one text of 4 + 4 + 5 characters: 2 rows, 0 calls and
  // 60 bytes give "0002000000060". Calls must lie between 0 and 9999 and the data stay below
  // 100000 bytes, or the text outgrows its 13 places and shifts what follows.
  std::snprintf(text, sizeof text, "%04zu%04d%05zu", rowCount % 10000, calls, data.size());
  area.replace(s::kRowCount, 13, text);
  area.replace(s::kData, data.size(), data);
  batchrt::Call(fakekova::kScriptEntry, {std::span<char>(area)});
}

void FakeRun::ScriptRows(std::string_view table, char via, std::size_t rowSize, const std::string& data,
                         int calls) {
  // The division drops an incomplete last row from the count, and rowSize must not be 0.
  Script(table, via, 0, data.size() / rowSize, data, calls);
}

std::vector<std::string> FakeRun::Recorded() const {
  std::string count(4, ' ');
  batchrt::Call(fakekova::kRecordCountEntry, {std::span<char>(count)});
  std::vector<std::string> blocks;
  // The count comes back as digits in the four characters, and blocks are asked for by number from
  // 1.
  for (int n = 1; n <= std::stoi(count); ++n) {
    std::string area(4 + fakekova::kRecordedSize, ' ');
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", n);
    // The first four characters carry the number of the wanted block; the block itself follows
    // them, hence the substr(4) below.
    area.replace(0, 4, digits);
    batchrt::Call(fakekova::kRecordEntry, {std::span<char>(area)});
    blocks.push_back(area.substr(4));
  }
  return blocks;
}

std::vector<std::string> FakeRun::Retrievals() const {
  std::vector<std::string> out;
  for (const std::string& b : Recorded())
    if (b[9] == 'R') out.push_back(b);
  return out;
}

std::int32_t FakeRun::Bridge(Request& request) { return batchrt::Call("QXRBKOVA", {request.Bytes()}); }

Request FakeRun::NewRequest(char operation, std::string_view entity) const {
  return RequestFor(operation, entity);
}

}  // namespace bridgetest
