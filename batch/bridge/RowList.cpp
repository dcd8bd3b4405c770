/*
 * Keeps fetched rows between requests and works out which entry a continuation key and call mode
 * select. Each KeptState enters itself in one registry, through which all state, or only a
 * notice's, is emptied without naming its owners. In a RowList, Load resets the position, Move
 * changes it, and a remembered record counts only while the position is the one it was stored at.
 */
#include "bridge/RowList.h"

#include <algorithm>

namespace bridge {
namespace {

// Built on first use, so a KeptState with static storage in another source file can register
// whatever the initialization order, and the registry outlives it.
std::vector<KeptState*>& Registry() {
  static std::vector<KeptState*> kept;
  return kept;
}

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

KeptState::KeptState(Kept kept) : kept_(kept) { Registry().push_back(this); }

KeptState::~KeptState() { std::erase(Registry(), this); }

void ClearKeptState() {
  for (KeptState* kept : Registry()) kept->Clear();
}

void ClearNoticeState() {
  for (KeptState* kept : Registry())
    if (kept->Scope() == Kept::kForTheNotice) kept->Clear();
}

// `rowCount` must have its four digits. "0123" gives "9023", "9123" or "9012" for the last two,
// last three or first three.
std::string OverLimitCode(OverLimitDigits digits, std::string_view rowCount) {
  switch (digits) {
    case OverLimitDigits::kLastTwo: return "90" + std::string(rowCount.substr(2, 2));
    case OverLimitDigits::kLastThree: return "9" + std::string(rowCount.substr(1, 3));
    case OverLimitDigits::kFirstThree: return "9" + std::string(rowCount.substr(0, 3));
  }
  return "9" + std::string(rowCount.substr(1, 3));
}

void RowList::Clear() {
  loaded_ = false;
  cacheKey_.clear();
  entries_.clear();
  position_ = 0;
  rememberedAt_ = 0;
}

std::optional<std::string> RowList::OverLimit(std::size_t count, std::string_view rowCount) const {
  if (count <= limit_) return std::nullopt;
  return OverLimitCode(digits_, rowCount);
}

void RowList::Load(std::string cacheKey, std::vector<ListEntry> entries) {
  cacheKey_ = std::move(cacheKey);
  entries_ = std::move(entries);
  loaded_ = true;
  position_ = 0;
  rememberedAt_ = 0;
}

void RowList::Remember(std::string_view entity, std::string record) {
  rememberedEntity_ = entity;
  // Position 0 would store "nothing remembered", so the list must stand on the entry before its
  // record is kept.
  rememberedAt_ = position_;
  remembered_ = std::move(record);
}

const std::string* RowList::Remembered(std::string_view entity) const {
  if (rememberedAt_ == 0 || rememberedAt_ != position_ || rememberedEntity_ != entity) return nullptr;
  return &remembered_;
}

Positioned RowList::Move(std::string_view continuation, char callMode,
                         const std::function<bool(const ListEntry&)>& skip) {
  if (Blank(continuation)) {
    position_ = 0;
  } else {
    const auto matches = [&](const ListEntry& e) { return e.key == continuation; };
    // The search starts at the current entry itself, not behind it. With keys A, B, A and position
    // 3, key A stays at 3; starting at the front would fall back to 1.
    const auto from = entries_.begin() + static_cast<std::ptrdiff_t>(position_ == 0 ? 0 : position_ - 1);
    auto found = std::find_if(from, entries_.end(), matches);
    if (found == entries_.end()) {
      found = std::find_if(entries_.begin(), from, matches);
      // `from` is the end of this second search, so reaching it means no match; the position is
      // still unchanged.
      if (found == from) return Positioned::kNoSuchKey;
    }
    position_ = static_cast<std::size_t>(found - entries_.begin()) + 1;
  }
  const auto skipped = [&](std::size_t place) { return skip && skip(entries_[place - 1]); };
  switch (callMode) {
    case 'C':
    case 'S':
      return position_ == 0 ? Positioned::kNothing : Positioned::kHandOut;
    case 'P': {
      if (position_ == 0) return Positioned::kNothing;
      // The walk uses a local place, so when all earlier entries are skipped, the position stays
      // on the matched entry.
      std::size_t place = position_;
      do {
        if (place <= 1) return Positioned::kNothing;
        --place;
      } while (skipped(place));
      position_ = place;
      return Positioned::kHandOut;
    }
    default: {
      std::size_t place = position_;
      do {
        // Covers an empty list too, as 0 >= 0. With three entries, position 1 and entry 2 skipped,
        // the move ends at 3.
        if (place >= entries_.size()) return Positioned::kNothing;
        ++place;
      } while (skipped(place));
      position_ = place;
      return Positioned::kHandOut;
    }
  }
}

}  // namespace bridge
