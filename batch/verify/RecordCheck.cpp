/*
 * Compares a notice record with a row the bridge handed out, one table-driven field group after
 * another, and holds loaded rows with their match flags until a record claims them. CompareFields
 * asks FieldDiffers about each group and formats both sides with ShownValue when they differ.
 * RowTable::Add fills a table; FindByKey and FirstUnmatched then give entry numbers from 1, or 0
 * for none, and pass over rows that SetFlag has marked as matched.
 */
#include "verify/RecordCheck.h"

#include <algorithm>

#include "batchrt/Numeric.h"

namespace verify {
namespace {

// The cast keeps a char above 0x7F from being shifted as a negative int: 0xD5 gives zone 0xD, and
// 'u' (0x75) gives zone 7.
bool NegativeMark(char c) {
  const unsigned zone = static_cast<unsigned char>(c) >> 4;
  return zone == 0x7 || zone == 0xA || zone == 0xD;
}

std::string_view Chars(std::span<const char> display, const Field& field) {
  return batchrt::FieldText(display, field);
}

// The width is tested first because [0] on an empty view is undefined; a group without an
// indicator therefore counts as not set.
bool IndicatorSet(std::span<const char> display, const Field& indicator) {
  return indicator.width != 0 && Chars(display, indicator)[0] == 'V';
}

std::string KeyText(std::span<const Field> key, std::span<const char> display) {
  std::string text;
  for (const Field& f : key) text += batchrt::FieldText(display, f);
  return text;
}

bool SameFields(std::span<const Field> a, std::span<const Field> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Field& x, const Field& y) { return x.offset == y.offset && x.width == y.width; });
}

}  // namespace

// Picture "sxx.d" over "12u" gives "-12.5": s looks at the last character without taking it, and d
// turns 0x75 into '5'. Characters asked for past the field's end come out as spaces.
std::string ShownValue(const FieldCheck& check, std::span<const char> display) {
  if (check.shownWhenSet && !IndicatorSet(display, check.indicator)) return std::string();
  const std::string_view chars = Chars(display, check.chars);
  if (check.picture.empty()) return std::string(chars);
  std::string shown;
  std::size_t next = 0;
  auto take = [&]() { return next < chars.size() ? chars[next++] : ' '; };
  for (const char p : check.picture) {
    switch (p) {
      case 'x': shown += take(); break;
      case '_': take(); break;
      case 'd': {
        const char c = take();
        shown += NegativeMark(c) ? static_cast<char>('0' + (c & 0x0F)) : c;
        break;
      }
      case 's': shown += batchrt::ReadTrailingSigned(std::span(chars.data(), chars.size())).negative ? '-' : '+'; break;
      default: shown += p;
    }
  }
  return shown;
}

bool FieldDiffers(const FieldCheck& check, std::span<const char> row, std::span<const char> record) {
  if (check.indicator.width != 0 && Chars(row, check.indicator) != Chars(record, check.indicator))
    return true;
  const std::string_view a = Chars(row, check.chars);
  const std::string_view b = Chars(record, check.chars);
  if (check.compare == Compare::kCharacters) return a != b;
  const batchrt::SignedNumber x = batchrt::ReadTrailingSigned(std::span(a.data(), a.size()));
  const batchrt::SignedNumber y = batchrt::ReadTrailingSigned(std::span(b.data(), b.size()));
  if (x.magnitude != y.magnitude) return true;
  // Zero has no sign here: a zero with the negative mark equals a plain zero.
  return x.magnitude != 0 && x.negative != y.negative;
}

bool CompareFields(std::span<const FieldCheck> checks, std::span<const char> row,
                   std::span<const char> record, MismatchTable& mismatches) {
  bool differs = false;
  for (const FieldCheck& check : checks) {
    if (!FieldDiffers(check, row, record)) continue;
    // The walk goes on after a difference, so one record lists all the groups that differ.
    differs = true;
    mismatches.Add(check.name, ShownValue(check, row), ShownValue(check, record));
  }
  return differs;
}

void RowTable::Add(std::span<const char> data, std::span<const char> requestRecord) {
  std::string entry(shape_.entrySize, ' ');
  const std::size_t kept = std::min({shape_.kept, data.size(), entry.size()});
  std::copy_n(data.begin(), kept, entry.begin());
  if (shape_.positioningKey.width != 0) {
    const std::string_view key = batchrt::FieldText(requestRecord, shape_.positioningKey);
    entry.replace(shape_.keyAt, key.size(), key);
  }
  entry[shape_.flagAt] = kUnmatched;
  entries_.push_back(std::move(entry));
  // The index lacks the new entry, so the next search that needs it has to rebuild it.
  indexed_.clear();
}

std::string_view RowTable::Key(std::size_t n) const {
  return std::string_view(entries_.at(n - 1)).substr(shape_.keyAt, shape_.positioningKey.width);
}

// Needs `from` to be at least 1; Flag(0) would throw.
std::size_t RowTable::FirstUnmatched(std::size_t from) const {
  for (std::size_t n = from; n <= entries_.size(); ++n)
    if (Flag(n) == kUnmatched) return n;
  return 0;
}

std::size_t RowTable::FindByKey(std::span<const Field> key, std::span<const char> record) const {
  if (entries_.empty()) return 0;
  while (firstUnmatched_ <= entries_.size() && Flag(firstUnmatched_) != kUnmatched) ++firstUnmatched_;
  if (firstUnmatched_ > entries_.size()) return 0;
  const std::string& first = entries_[firstUnmatched_ - 1];
  if (std::all_of(key.begin(), key.end(), [&](const Field& f) {
        return batchrt::FieldText(first, f) == batchrt::FieldText(record, f);
      }))
    return firstUnmatched_;
  // Flags are read at lookup and not stored in the index, so SetFlag leaves it usable.
  if (indexed_.empty() || !SameFields(indexed_, key)) {
    index_.clear();
    for (std::size_t n = 1; n <= entries_.size(); ++n) index_.emplace_back(KeyText(key, entries_[n - 1]), n);
    std::sort(index_.begin(), index_.end());
    indexed_.assign(key.begin(), key.end());
  }
  const std::string wanted = KeyText(key, record);
  // Pairs sort by key text, then by entry number, and 0 is below any entry number, so the search
  // lands on the first duplicate. With equal keys at entries 2 and 5, and 2 already matched, the
  // loop returns 5.
  auto at = std::lower_bound(index_.begin(), index_.end(), std::make_pair(wanted, std::size_t{0}));
  for (; at != index_.end() && at->first == wanted; ++at)
    if (Flag(at->second) == kUnmatched) return at->second;
  return 0;
}

}  // namespace verify
