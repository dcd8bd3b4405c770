// The row lists of the retrieval module, and everything else it keeps
// between requests.
//
// A list is fetched once per notice (or parent row) and served from memory:
// its cache key names what it was fetched for, each entry keeps the row's
// continuation key as the request record carries it, the row's full key
// value (the record's key may hold only its last digits; the handout fetches
// by the full value), whatever the entity keeps of the row, and the row
// itself where the list's answer carried it whole (its handouts then read
// nothing); the position names the entry handed out last (0: before the
// first).  The limit is the most rows the entity takes; a longer answer is
// refused with "9" and digits of the row count.
//
// An entity step uses it so:
//   1. if (!list.Holds(key)) { fetch; if (auto code = list.OverLimit(count)) {answer *code, "Y "};
//      list.Load(key, entries); }
//   2. switch (list.Move(continuation, callMode)) { kNoSuchKey: "CR"; kNothing: "0307", "Y " }
//   3. hand out list.Current() when list.Position() is not 0, and write its key
//      into the continuation key.
// Everything the module keeps is a KeptState: an open or a close of the
// connection empties all of it (ClearKeptState), so a run never serves one
// database's rows for another, nor rows from before a reopening.  What is
// kept of a notice's rows belongs to one read of the notice: each notice's
// start (its TRA request, or the begin of the caller's read transaction)
// empties it (ClearNoticeState), also when the same notice is read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// Whether a notice's start empties the state too: everything kept of a
// notice's rows does; the searches across notices and the keys kept for
// the run do not.
enum class Kept : std::uint8_t { kForTheRun, kForTheNotice };

// What the module keeps between requests; made once, for the whole run.
class KeptState {
 public:
  explicit KeptState(Kept kept = Kept::kForTheRun);
  virtual ~KeptState();
  KeptState(const KeptState&) = delete;
  KeptState& operator=(const KeptState&) = delete;
  virtual void Clear() = 0;
  Kept Scope() const { return kept_; }

 private:
  Kept kept_;
};

// Empties every list and buffer of the module.
void ClearKeptState();
// Empties the states kept for the notice being read.
void ClearNoticeState();

// Which digits of the 4-digit row count follow the "9" of an over-limit answer.
enum class OverLimitDigits : std::uint8_t {
  kLastTwo,     // "90" and the last two
  kLastThree,   // "9" and the last three
  kFirstThree,  // "9" and the first three
};

// The over-limit return code for a 4-digit row count.
std::string OverLimitCode(OverLimitDigits digits, std::string_view rowCount);

struct ListEntry {
  std::string key;       // the continuation key, as the record carries it
  std::int64_t id = 0;   // the row's full key value
  std::string kept;      // what the entity keeps of the row besides
  std::string row;       // the row itself where the list's answer carried it
                         // whole (empty: a handout fetches it by its key)
};

// Where a move leaves the list.
enum class Positioned { kHandOut, kNothing, kNoSuchKey };

class RowList : public KeptState {
 public:
  RowList(std::size_t limit, OverLimitDigits digits, Kept kept = Kept::kForTheNotice)
      : KeptState(kept), limit_(limit), digits_(digits) {}

  // Whether the list was fetched for `cacheKey`.
  bool Holds(std::string_view cacheKey) const { return loaded_ && cacheKey == cacheKey_; }
  const std::string& CacheKey() const { return cacheKey_; }
  // The next request fetches anew; the entries stay until then.
  void Forget() { loaded_ = false; }
  void Clear() override;

  // The over-limit code when `count` rows are more than the limit.
  std::optional<std::string> OverLimit(std::size_t count, std::string_view rowCount) const;
  std::size_t Limit() const { return limit_; }

  // Takes the entries fetched for `cacheKey`; the position is 0.
  void Load(std::string cacheKey, std::vector<ListEntry> entries);

  // Positions the list on `continuation` and moves by `callMode`: spaces name
  // the place before the first entry; a key is matched from the current
  // position on (then from the first entry), so that entries whose keys show
  // alike are told apart by where the caller stands; no match is kNoSuchKey.
  // "N" (and every mode but "P", "C", "S") moves on one, "P" back one, "C"
  // and "S" stay.  At either end, and for a mode that stays on the place
  // before the first entry, the answer is kNothing and the position stays.
  // `skip` names entries that "N" and "P" move past.
  Positioned Move(std::string_view continuation, char callMode,
                  const std::function<bool(const ListEntry&)>& skip = {});

  // The record handed out last, kept with the entity that asked and the
  // entry: handing that entry out again (the last one after "0307", call
  // mode "C") reads nothing.  A new load forgets it.
  void Remember(std::string_view entity, std::string record);
  // The record remembered for `entity` at the current position, or nullptr.
  const std::string* Remembered(std::string_view entity) const;

  std::size_t Position() const { return position_; }
  void SetPosition(std::size_t position) { position_ = position; }
  std::size_t Count() const { return entries_.size(); }
  const std::vector<ListEntry>& Entries() const { return entries_; }
  // REQUIRES: Position() is not 0.
  const ListEntry& Current() const { return entries_.at(position_ - 1); }

 private:
  std::size_t limit_;
  OverLimitDigits digits_;
  bool loaded_ = false;
  std::string cacheKey_;
  std::vector<ListEntry> entries_;
  std::size_t position_ = 0;
  std::string rememberedEntity_;
  std::size_t rememberedAt_ = 0;  // 0: nothing remembered
  std::string remembered_;
};

}  // namespace bridge
