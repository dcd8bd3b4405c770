// The fake libkova.so of the bridge tests (FakeKova.h says what it answers).
#include "FakeKova.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kOperation = 9;
constexpr std::size_t kTable = 10;
constexpr std::size_t kVia = 20;
constexpr std::size_t kConnectId = 23;
constexpr std::size_t kReturnCode = 40;
constexpr std::size_t kRowCount = 53;
constexpr std::size_t kData = 57;
// Longer scripted data is cut here, which keeps the copy inside the data part.
constexpr std::size_t kLibraryDataSize = 40060;

struct Answer {
  std::int32_t code = 0;
  // Exactly four characters are copied from it. It is not checked against the data, so a script
  // can claim more rows than it supplies.
  std::string rowCount = "0000";
  int calls = 0;  // 0: every call
  std::string data;
};

struct Fake {
  std::map<std::string, std::deque<Answer>> scripts;  // by table name and via option
  std::vector<std::string> recorded;
};

Fake& State() {
  static Fake fake;
  return fake;
}

// "HISTORY   " with via 'I' becomes "history/I"; the via option keeps its case. Scripts and
// requests both build their keys here, so they match.
std::string TableKey(const char* name, char via) {
  std::string table(name, 10);
  table.erase(table.find_last_not_of(' ') + 1);
  std::transform(table.begin(), table.end(), table.begin(), [](unsigned char c) { return std::tolower(c); });
  return table + "/" + via;
}

long Digits(const char* text, std::size_t n) {
  long value = 0;
  for (std::size_t i = 0; i < n; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Writes the code low byte first whatever the host's order: -8 becomes F8 FF FF FF.
void PutCode(char* block, std::int32_t code) {
  const std::uint32_t u = static_cast<std::uint32_t>(code);
  for (int i = 0; i < 4; ++i) block[kReturnCode + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::int32_t Retrieve(char* block) {
  Fake& fake = State();
  auto queue = fake.scripts.find(TableKey(block + kTable, block[kVia]));
  // A queue used up stays in the map, empty, so both tests are needed before falling back to via
  // '*'.
  if (queue == fake.scripts.end() || queue->second.empty())
    queue = fake.scripts.find(TableKey(block + kTable, '*'));
  if (queue == fake.scripts.end() || queue->second.empty()) {
    std::memcpy(block + kRowCount, "0000", 4);
    return 0;
  }
  Answer& answer = queue->second.front();
  // Only the answer's own bytes are replaced; what the caller had behind them stays.
  std::memcpy(block + kData, answer.data.data(), std::min(answer.data.size(), kLibraryDataSize));
  std::memcpy(block + kRowCount, answer.rowCount.data(), 4);
  // Taken before the pop, which destroys the answer that the reference names.
  const std::int32_t code = answer.code;
  if (answer.calls > 0 && --answer.calls == 0) queue->second.pop_front();
  return code;
}

}  // namespace

// The entries take their areas as the run time passes them, untyped
// addresses (see batchrt/Programs.h).
extern "C" {

__attribute__((visibility("default"))) std::int32_t kvQuery(void* area) {
  char* block = static_cast<char*>(area);
  // Copied before anything is answered, so the record shows the request and not the reply.
  State().recorded.emplace_back(block, fakekova::kRecordedSize);
  std::int32_t code = 0;
  switch (block[kOperation]) {
    case 'O':
    case 'U': std::memcpy(block + kConnectId, "000000001", 9); break;
    case 'R': code = Retrieve(block); break;
    default: break;
  }
  PutCode(block, code);
  return code;
}

__attribute__((visibility("default"))) std::int32_t fakeKvReset() {
  State() = Fake{};
  return 0;
}

__attribute__((visibility("default"))) std::int32_t fakeKvScript(void* parameter) {
  const char* area = static_cast<const char*>(parameter);
  namespace s = fakekova::script;
  Answer answer;
  // The sign comes first, then ten digits: "-0000000008" gives -8.
  answer.code = static_cast<std::int32_t>(Digits(area + s::kCode + 1, 10) * (area[s::kCode] == '-' ? -1 : 1));
  answer.rowCount.assign(area + s::kRowCount, 4);
  answer.calls = static_cast<int>(Digits(area + s::kCalls, 4));
  answer.data.assign(area + s::kData, static_cast<std::size_t>(Digits(area + s::kDataLength, 5)));
  // Added at the back, so answers are served in the order scripted; one given for 0 calls keeps
  // those behind it from being reached.
  State().scripts[TableKey(area + s::kTable, area[s::kVia])].push_back(std::move(answer));
  return 0;
}

__attribute__((visibility("default"))) std::int32_t fakeKvRecordCount(void* parameter) {
  char* area = static_cast<char*>(parameter);
  char digits[8];
  // The remainder keeps the count to the four digits copied; 10000 blocks would show as "0000".
  std::snprintf(digits, sizeof digits, "%04zu", State().recorded.size() % 10000);
  std::memcpy(area, digits, 4);
  return 0;
}

__attribute__((visibility("default"))) std::int32_t fakeKvRecord(void* parameter) {
  char* area = static_cast<char*>(parameter);
  const long n = Digits(area, 4);
  const std::vector<std::string>& recorded = State().recorded;
  // Blocks count from 1; a number outside the record returns -3 and leaves the area as it was.
  if (n < 1 || static_cast<std::size_t>(n) > recorded.size()) return -3;
  std::memcpy(area + 4, recorded[static_cast<std::size_t>(n) - 1].data(), fakekova::kRecordedSize);
  return 0;
}

}  // extern "C"
