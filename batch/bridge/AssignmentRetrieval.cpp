// SAS, EAS: the assignments of one group, one per request, from a list read
// once per group (its assgn rows and its grp row); and, with qualifier "T",
// the frequency window: the assignments of every notice whose band lies in
// a window above a frequency, read through the freq index view 200 at a
// time and handed out one per request.  SAS and EAS share the list and the
// window.  An answer cut at a full data part is never the window's last
// page; where the page after it cannot advance (one whole MHz holds more
// assignments than an answer carries) the window ends with the over-limit
// code, never with "no more rows".
//
// A single assignment asked by call mode "S" for a group other than the
// list's is kept apart from the list, which stays as it was.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batchrt/Console.h"
#include "batchrt/Numeric.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Field;
using batchrt::Rounding;

constexpr std::size_t kAssignmentLimit = 1600;
constexpr std::size_t kPageSize = 200;
constexpr Field kSingleKey{"group id and seq_no", 26, 13};
constexpr Field kWindowRequest{"window request", 26, 14};
constexpr Field kWindowSeqNo{"window seq_no", 1432, 4};

struct Entity {
  const DisplayLayout& record;
  Field parent;
  Field continuation;
};
const Entity kSas{kSasRecord, request::kSgrContinuation, request::kSasContinuation};
const Entity kEas{kEasRecord, request::kEgrContinuation, request::kEasContinuation};

std::string Digits(std::uint64_t value, std::size_t width) {
  std::string text(width, '0');
  batchrt::PutDigits(text, value);
  return text;
}

// The group's assignments; each entry keeps freq_sym and freq_assgn, 10
// digits of 5 decimals (11 characters), its key is its place.
struct AssignmentList : RowList {
  AssignmentList() : RowList(kAssignmentLimit, OverLimitDigits::kLastThree) {}
  AssignmentGroup group;
  void Clear() override {
    RowList::Clear();
    group = {};
  }
};

// The assignment of call mode "S", beside the list.
struct SingleAssignment : KeptState {
  SingleAssignment() : KeptState(Kept::kForTheNotice) {}
  std::optional<AssignmentEntry> entry;
  std::size_t place = 0;
  AssignmentGroup group;
  void Clear() override { entry.reset(); }
};

AssignmentList& List() {
  static AssignmentList list;
  return list;
}

SingleAssignment& Single() {
  static SingleAssignment single;
  return single;
}

// freq_sym and freq_assgn of an assgn or freq row; a NULL freq_assgn is
// zeros, as every NULL is.
std::string KeptEntry(const RowReader& row, Rounding rounding) {
  const std::uint64_t freq =
      row.IsNull("freq_assgn") ? 0 : batchrt::ScaledMagnitude(row.Real("freq_assgn"), 5, rounding, 10);
  return std::string(1, row.Text("freq_sym")[0]) + Digits(freq, 10);
}

AssignmentEntry EntryOf(std::string_view kept) {
  return {kept[0], batchrt::DigitsValue(std::span<const char>(kept.data() + 1, 10))};
}

// The group's bdwdth (kHz) halved into MHz, cut: bdwdth / 2000 with 5 decimals.
std::uint64_t HalfBandwidth(const RowReader& row) {
  if (row.IsNull("bdwdth")) return 0;
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row.Int("bdwdth"))) * 50) % 10000000000ULL;
}

void Show(Retrieval& retrieval, const Entity& entity, const AssignmentEntry& entry, std::size_t place,
          const AssignmentGroup& group) {
  // The record without a row is the same for every assignment: built once
  // for each of the two layouts, not once for each of a group's handouts.
  static const std::string kSasBlank = BuildDisplay(kSasRecord, {});
  static const std::string kEasBlank = BuildDisplay(kEasRecord, {});
  std::string record = &entity.record == &kSasRecord ? kSasBlank : kEasBlank;
  ShowAssignment(entry, place, group, record);
  retrieval.HandOut(record);
  retrieval.SetKey(entity.continuation, Digits(place, 4));
}

// Loads the list of `parent`; false when the request ends here.
bool LoadList(Retrieval& retrieval, std::int32_t parent, std::string_view cacheKey) {
  retrieval.Ask(RowWriter(schema::kAssgn).Int("grp_id", parent).Null("seq_no"), {}, ' ');
  AssignmentList& list = List();
  const std::optional<std::size_t> count = retrieval.ListRows(list);
  if (!count) return false;
  // The list is loaded only once the group's row is there too.
  std::vector<ListEntry> entries;
  for (std::size_t n = 1; n <= *count; ++n) {
    const RowReader row(schema::kAssgn, retrieval.AnswerRow(schema::kAssgn, n));
    entries.push_back({Digits(n, 4), static_cast<std::int64_t>(n),
                       KeptEntry(row, Rounding::kHalfAdjust)});
  }
  // The group's row is held when its record was the one built last.
  HeldRow& held = BuiltGroupRow();
  if (!held.Holds(NineDigits(parent))) {
    retrieval.Ask(RowWriter(schema::kGrp).Int("grp_id", parent).Null("ntc_id"), {}, ' ');
    if (retrieval.Status() != kRetrievalWell) return false;
    if (retrieval.RowCount() == 0) {
      retrieval.Answer(kRowMissing);
      return false;
    }
    held.Hold(NineDigits(parent), retrieval.AnswerRow(schema::kGrp, 1));
  }
  const RowReader grp(schema::kGrp, held.row);
  list.Load(std::string(cacheKey), std::move(entries));
  list.group = {HalfBandwidth(grp), grp.Text("emi_rcp")[0]};
  return true;
}

// Call mode "S" for a group the list does not hold: the one assignment
// named in the data area, by its group id and seq_no.
void RetrieveSingle(Retrieval& retrieval, const Entity& entity) {
  const std::string_view key = retrieval.Key(kSingleKey);
  if (IsSpaces(key)) {
    retrieval.Answer(kNothingFound);
    return;
  }
  const std::int32_t group = retrieval.KeyValue(key.substr(0, 9));
  const std::int32_t seqNo = retrieval.KeyValue(key.substr(9, 4));
  retrieval.Ask(RowWriter(schema::kFreq).Int("grp_id", group).Int("seq_no", seqNo).Null("ntc_id"), {}, ' ');
  if (retrieval.Status() != kRetrievalWell) return;
  if (retrieval.RowCount() == 0) {
    retrieval.Answer(kRowMissing);
    return;
  }
  const RowReader row(schema::kFreq, retrieval.AnswerRow(schema::kFreq, 1));
  SingleAssignment& single = Single();
  single.entry = EntryOf(KeptEntry(row, Rounding::kTruncate));
  single.place = static_cast<std::size_t>(seqNo);
  single.group = {HalfBandwidth(row), row.Text("emi_rcp")[0]};
  Show(retrieval, entity, *single.entry, single.place, single.group);
}

void RetrieveAssignments(Retrieval& retrieval, const Entity& entity) {
  const std::optional<std::int32_t> parent = retrieval.RequiredKey(entity.parent);
  if (!parent) return;
  const std::string cacheKey(retrieval.Key(entity.parent));
  AssignmentList& list = List();
  if (!list.Holds(cacheKey)) {
    if (retrieval.CallMode() == 'S') return RetrieveSingle(retrieval, entity);
    if (!LoadList(retrieval, *parent, cacheKey)) return;
  }
  if (!HandOutPosition(retrieval, list, entity.continuation)) return;
  Show(retrieval, entity, EntryOf(list.Current().kept), list.Position(), list.group);
}

// The window: the request of its opening call, and the page of assignments
// (grp_id, seq_no) it is serving.  Every page of one window reaches up to
// the top that the opening call set: a following page starts higher, never
// ends higher or lower.
struct Window : KeptState {
  char kind = ' ';
  char emiRcp = ' ';
  std::uint64_t freq1 = 0;  // MHz, 11 digits of 5 decimals
  std::uint64_t top = 0;    // the same, freq1 of the opening call raised by its band's width
  std::vector<std::pair<std::int32_t, std::int32_t>> page;
  std::size_t position = 0;
  bool lastPage = true;
  void Clear() override {
    page.clear();
    position = 0;
    lastPage = true;
  }
};

Window& TheWindow() {
  static Window window;
  return window;
}

struct Band {
  std::uint64_t minimum, maximum;  // MHz, 5 decimals
  std::uint64_t width;             // whole MHz
};
constexpr std::uint64_t kMhz = 100000;
constexpr std::uint64_t kTenth = 10000;
// Searched in this order; a frequency in no band takes 100 MHz.
constexpr Band kBands[] = {
    {1360 * kTenth, 1390 * kTenth, 100},       {3990 * kTenth, 4020 * kTenth, 100},
    {11650 * kTenth, 13100 * kTenth, 200},     {14400 * kTenth, 16800 * kTenth, 300},
    {16200 * kTenth, 18500 * kTenth, 300},     {21000 * kTenth, 26990 * kTenth, 500},
    {27000 * kTenth, 33990 * kTenth, 1000},    {34000 * kTenth, 41590 * kTenth, 500},
    {41600 * kTenth, 59990 * kTenth, 1840},    {60000 * kTenth, 85000 * kTenth, 2500},
    {73250 * kTenth, 92000 * kTenth, 2000},    {92000 * kTenth, 106990 * kTenth, 2000},
    {107000 * kTenth, 126990 * kTenth, 500},   {127000 * kTenth, 138990 * kTenth, 1600},
    {139000 * kTenth, 157000 * kTenth, 3300},  {162000 * kTenth, 227000 * kTenth, 4000},
    {290000 * kTenth, 490000 * kTenth, 20000},
};
constexpr std::uint64_t kNoBandWidth = 100;

std::uint64_t WindowWidth(std::uint64_t freq1) {
  for (const Band& b : kBands)
    if (b.minimum <= freq1 && freq1 <= b.maximum) return b.width;
  return kNoBandWidth;
}

// The top of the window that starts at `freq1`.
std::uint64_t WindowTop(std::uint64_t freq1) { return (freq1 + WindowWidth(freq1) * kMhz) % 100000000000ULL; }

std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", value);
  return text;
}

// Asks the view for the window from freq1 to its top and reads its page:
// after the held page's last entry when one is held.  False when the request
// ends here.
bool ReadPage(Retrieval& retrieval, Window& window) {
  const double freqd1 = static_cast<double>(window.freq1) / kMhz;
  if (Tracing()) batchrt::Display({"freqd1:", Shown(freqd1)});
  const double freqd2 = static_cast<double>(window.top) / kMhz;
  if (Tracing()) batchrt::Display({"freqd2:", Shown(freqd2)});
  const char key = window.kind == 'S' ? 'A' : window.kind == 'E' ? 'B' : ' ';
  batchrt::MoveText(retrieval.Block(), block::kKeyOption, std::string_view(&key, 1));
  retrieval.Ask(RowWriter(schema::kFreq)
                    .Text("emi_rcp", std::string_view(&window.emiRcp, 1))
                    .Real("freq_min", freqd1)
                    .Real("freq_max", freqd2),
                "freq", 'T');
  batchrt::MoveText(retrieval.Block(), block::kKeyOption, " ");
  if (retrieval.Status() != kRetrievalWell) return false;
  const std::size_t count = retrieval.RowCount();
  if (count == 0) {
    retrieval.Answer(kNothingFound);
    return false;
  }
  static const ViewRow kRange(schema::kFreq, {"grp_id", "seq_no"});
  std::size_t n = 1;
  if (!window.page.empty()) {
    const auto last = window.page.back();
    for (; n <= count; ++n) {
      const RowReader row(kRange.Facts(), retrieval.AnswerRow(kRange.Facts(), n));
      if (row.Int("grp_id") == last.first && row.Int("seq_no") == last.second) break;
    }
    if (n > count) {
      // Gone from the window; in a cut answer it may stand behind the cut.
      if (retrieval.Cut())
        AnswerPageCannotAdvance(retrieval);
      else
        bridge::SetStatus(retrieval.Record(), kStatusNoSuchKey);
      return false;
    }
    ++n;
  }
  window.page.clear();
  for (; n <= count && window.page.size() < kPageSize; ++n) {
    const RowReader row(kRange.Facts(), retrieval.AnswerRow(kRange.Facts(), n));
    window.page.emplace_back(row.Int("grp_id"), row.Int("seq_no"));
    if (Tracing())
      batchrt::Display({"GID:", Digits(static_cast<std::uint32_t>(row.Int("grp_id")), 9), ",SNO:",
                        Digits(static_cast<std::uint16_t>(row.Int("seq_no")), 4)});
  }
  // A cut answer goes on after its last row: a following page reads on.
  window.lastPage = n > count && !retrieval.Cut();
  window.position = 1;
  if (window.page.empty()) {
    // Nothing after the held page: the end of the window, unless the answer
    // was cut there and its rows behind the cut cannot be asked for.
    window.lastPage = true;
    if (retrieval.Cut())
      AnswerPageCannotAdvance(retrieval);
    else
      retrieval.Answer(kNothingFound);
    return false;
  }
  return true;
}

// The page that follows the held one: the window again from the whole MHz
// of the freq_min of the entry at the position up to the opening call's
// top, read past the page's last entry.
bool ReadFollowingPage(Retrieval& retrieval, Window& window) {
  const auto [group, seqNo] = window.page[window.position - 1];
  retrieval.Ask(RowWriter(schema::kFreq).Int("grp_id", group).Int("seq_no", seqNo).Null("ntc_id"), "freq", ' ');
  if (retrieval.Status() != kRetrievalWell) return false;
  if (retrieval.RowCount() == 0) {
    retrieval.Answer(kRowMissing);
    return false;
  }
  const RowReader row(schema::kFreq, retrieval.AnswerRow(schema::kFreq, 1));
  const std::uint64_t rounded = batchrt::ScaledMagnitude(row.Real("freq_min"), 5, Rounding::kHalfAdjust, 11);
  window.freq1 = rounded / kMhz * kMhz;
  return ReadPage(retrieval, window);
}

void ServeWindow(Retrieval& retrieval, const Window& window) {
  const auto [group, seqNo] = window.page[window.position - 1];
  retrieval.Ask(RowWriter(schema::kFreq).Int("grp_id", group).Int("seq_no", seqNo).Null("ntc_id"), "freq", ' ');
  if (retrieval.Status() != kRetrievalWell) return;
  if (retrieval.RowCount() == 0) {
    retrieval.Answer(kRowMissing);
    return;
  }
  const std::span<const char> row = retrieval.AnswerRow(schema::kFreq, 1);
  const std::span<const char> rows[] = {row};
  std::string record = BuildDisplay(kWindowRecord, rows);
  record.resize(request::kData.width, ' ');
  retrieval.HandOut(record);
  if (retrieval.CallMode() != 'C') {
    retrieval.SetKey(request::kWindowFrequency, Digits(static_cast<std::uint32_t>(group), 9));
    retrieval.SetKey(kWindowSeqNo, Digits(static_cast<std::uint16_t>(seqNo), 4));
  }
}

void RetrieveWindow(Retrieval& retrieval) {
  Window& window = TheWindow();
  const char mode = retrieval.CallMode();
  if (mode != 'N' && mode != 'P' && mode != 'C' && mode != 'S') {
    const std::string_view input = retrieval.Key(kWindowRequest);
    window.kind = input[0];
    window.emiRcp = input[1];
    const std::string_view freq1 = input.substr(2, 11);
    if (Tracing()) batchrt::Display({"freq1:", freq1});
    window.Clear();
    if (!IsDigits(freq1) && !IsSpaces(freq1)) {
      // A frequency that is not a number names no assignment.
      retrieval.Answer(kNothingFound);
      return;
    }
    window.freq1 = batchrt::DigitsValue(std::span<const char>(freq1.data(), freq1.size()));
    window.top = WindowTop(window.freq1);
    if (ReadPage(retrieval, window)) ServeWindow(retrieval, window);
    return;
  }
  if (mode == 'P') {
    retrieval.RefuseBackward();
    return;
  }
  const std::string_view group = retrieval.Key(request::kWindowFrequency);
  const std::string_view seqNo = retrieval.Key(kWindowSeqNo);
  if (!IsDigits(group) || !IsDigits(seqNo)) {
    bridge::SetStatus(retrieval.Record(), kStatusNoSuchKey);
    return;
  }
  const std::pair<std::int32_t, std::int32_t> key{DigitsNumber(group), DigitsNumber(seqNo)};
  std::size_t found = 0;
  for (std::size_t i = 0; i < window.page.size() && !found; ++i)
    if (window.page[i] == key) found = i + 1;
  if (!found) {
    if (window.lastPage || window.page.empty()) {
      bridge::SetStatus(retrieval.Record(), kStatusNoSuchKey);
      return;
    }
    if (ReadFollowingPage(retrieval, window)) ServeWindow(retrieval, window);
    return;
  }
  window.position = found;
  if (mode == 'N') {
    if (window.position == window.page.size()) {
      if (window.lastPage) {
        retrieval.Answer(kNothingFound);
      } else {
        if (ReadFollowingPage(retrieval, window)) ServeWindow(retrieval, window);
        return;
      }
    } else {
      ++window.position;
    }
  }
  ServeWindow(retrieval, window);
}

void Retrieve(Retrieval& retrieval, const Entity& entity) {
  if (retrieval.Key(request::kQualifier) == "T")
    RetrieveWindow(retrieval);
  else
    RetrieveAssignments(retrieval, entity);
}

}  // namespace

void RetrieveSpaceAssignments(Retrieval& retrieval) { Retrieve(retrieval, kSas); }
void RetrieveEarthAssignments(Retrieval& retrieval) { Retrieve(retrieval, kEas); }

}  // namespace bridge
