// The converted notice file's layouts: how each record code of the notice
// record file is rewritten.
//
// A converted record is 821 characters.  Its layout is a list of field moves
// from the input record (positions from 0): a copy keeps characters
// unchanged, a sign move rewrites a signed display field of n digits (its
// sign in the last digit) as "+" or "-" and the n digits, one character
// longer, and the positions no move fills are spaces.  Last, an "X" goes to
// the code's mark position, over whatever the moves put there.  Each code's
// moves are data, in ConvertedLayouts.cpp; Convert applies them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace converter {

inline constexpr std::size_t kConvertedLength = 821;
inline constexpr char kMark = 'X';

enum class MoveKind { kCopy, kSign, kSpaces };

struct FieldMove {
  std::size_t out_first, out_last;  // output positions, both included
  MoveKind kind;
  std::size_t in_first, in_last;    // input positions, both included
};

struct ConvertedLayout {
  std::string_view code;
  std::string_view counter_label;  // the label of its counter in the totals
  std::size_t mark;
  std::span<const FieldMove> moves;
};

// The layouts in the order the converter tests the codes, which is also the
// order of the counters in its totals.
std::span<const ConvertedLayout> ConvertedLayouts();

// The layout of `code`, or nullptr for a code without one.
const ConvertedLayout* FindLayout(std::string_view code);

// Builds the converted record of `input` in `output`.
// REQUIRES: input covers every input position of the layout (the 824
// characters of a reader's area do) and output.size() == kConvertedLength.
void Convert(const ConvertedLayout& layout, std::span<const char> input,
             std::span<char> output);

}  // namespace converter
