// The converted layout of every record code, in the notation
//   Copy(a, b, c, d): output a-b := input c-d
//   Sign(a, b, c, d): output a-b := the leading-sign form of signed input c-d
//   Spaces(a, b):     output a-b stay spaces
// The table is checked when it compiles: widths agree, sign fields are 3 to 5
// digits, moves follow one another inside the 821 characters, and no move
// reads beyond the input record of its code.
#include "offload/ConvertedLayouts.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "batchrt/Numeric.h"
#include "offload/NoticeRecordFile.h"

namespace converter {
namespace {

// Both ends are included, so Copy(0, 238, 0, 238) moves 239 characters.
constexpr FieldMove Copy(std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
  return {a, b, MoveKind::kCopy, c, d};
}
// The output range must be one longer than the input range, to make room for the sign: Sign(104,
// 109, 104, 108) turns five characters into six.
constexpr FieldMove Sign(std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
  return {a, b, MoveKind::kSign, c, d};
}
// The input positions are fillers; IsValid and Convert both skip this kind before looking at them.
constexpr FieldMove Spaces(std::size_t a, std::size_t b) {
  return {a, b, MoveKind::kSpaces, 0, 0};
}

constexpr FieldMove k0101[] = {Copy(0, 238, 0, 238)};
constexpr FieldMove k0102[] = {Copy(0, 80, 0, 80)};
// The sign move shifts what follows by one, so input 109 lands at 110. Input 235, 254 and 257 are
// dropped: outputs 236 and 258 stay spaces, and 255 is left open for the mark.
constexpr FieldMove k0103[] = {
    Copy(0, 103, 0, 103),    Sign(104, 109, 104, 108), Copy(110, 235, 109, 234),
    Spaces(236, 236),        Copy(237, 254, 236, 253), Copy(256, 257, 255, 256),
    Spaces(258, 258),        Copy(259, 259, 258, 258)};
constexpr FieldMove k0104[] = {Copy(0, 94, 0, 94)};
constexpr FieldMove k0105[] = {Copy(0, 24, 0, 24),  Sign(25, 28, 25, 27),
                               Copy(29, 36, 28, 35), Sign(37, 40, 36, 38),
                               Copy(41, 86, 39, 84), Copy(88, 89, 86, 87)};
// The spaces at 28 to 32 are inserted and drop no input, so input 28 lands at 33. The space at 46
// is inserted too, which raises the shift from 5 to 6.
constexpr FieldMove k0106[] = {Copy(0, 27, 0, 27),  Spaces(28, 32),
                               Copy(33, 40, 28, 35), Copy(42, 45, 37, 40),
                               Spaces(46, 46),       Copy(47, 54, 41, 48)};
// Each sign move adds one to the shift of the moves after it. After the eleven here, input 117
// lands at 128. Changing a sign move means renumbering the outputs of every later move.
constexpr FieldMove k0107[] = {
    Copy(0, 45, 0, 45),       Sign(46, 51, 46, 50),     Sign(52, 57, 51, 55),
    Copy(58, 58, 56, 56),     Sign(59, 63, 57, 60),     Copy(64, 80, 61, 77),
    Sign(81, 84, 78, 80),     Copy(85, 94, 81, 90),     Sign(95, 98, 91, 93),
    Sign(99, 102, 94, 96),    Sign(103, 106, 97, 99),   Sign(107, 110, 100, 102),
    Sign(111, 115, 103, 106), Sign(116, 121, 107, 111), Sign(122, 127, 112, 116),
    Copy(128, 283, 117, 272), Copy(285, 296, 274, 285)};
// Here the spaces replace input: 463 to 582 and 585 to 674 are dropped, and the shift stays at 2
// on both sides of each gap. The last move ends at 819, leaving 820, the record's final position,
// for the mark.
constexpr FieldMove k0108[] = {
    Copy(0, 218, 0, 218),     Sign(219, 222, 219, 221), Copy(223, 320, 222, 319),
    Sign(321, 325, 320, 323), Copy(326, 464, 324, 462), Spaces(465, 584),
    Copy(585, 586, 583, 584), Spaces(587, 676),         Copy(677, 819, 675, 817)};
constexpr FieldMove k0109[] = {Copy(0, 67, 0, 67), Sign(68, 72, 68, 71),
                               Copy(73, 130, 72, 129)};
constexpr FieldMove k0110[] = {
    Copy(0, 65, 0, 65),     Sign(66, 69, 66, 68),     Sign(70, 74, 69, 72),
    Sign(75, 79, 73, 76),   Sign(80, 84, 77, 80),     Sign(85, 89, 81, 84),
    Sign(90, 93, 85, 87),   Sign(94, 98, 88, 91),     Sign(99, 102, 92, 94),
    Copy(103, 103, 95, 95), Sign(104, 107, 96, 98),   Sign(108, 112, 99, 102),
    Copy(113, 160, 103, 150), Copy(162, 171, 152, 161)};
constexpr FieldMove k0111[] = {Copy(0, 390, 0, 390)};
constexpr FieldMove k0112[] = {Copy(0, 89, 0, 89), Copy(91, 92, 91, 92)};
constexpr FieldMove k0116[] = {Copy(0, 113, 0, 113)};
constexpr FieldMove k0117[] = {Copy(0, 24, 0, 24)};
constexpr FieldMove k0118[] = {Copy(0, 179, 0, 179)};
constexpr FieldMove k0203[] = {
    Copy(0, 127, 0, 127),     Sign(128, 132, 128, 131), Sign(133, 137, 132, 135),
    Sign(138, 143, 136, 140), Sign(144, 147, 141, 143), Copy(148, 148, 144, 144),
    Sign(149, 152, 145, 147), Copy(153, 158, 148, 153), Sign(159, 162, 154, 156),
    Copy(163, 182, 157, 176), Sign(183, 188, 177, 181), Sign(189, 194, 182, 186),
    Sign(195, 200, 187, 191), Sign(201, 206, 192, 196), Copy(207, 209, 197, 199),
    Sign(210, 214, 200, 203), Copy(215, 311, 204, 300), Copy(313, 348, 302, 337)};
constexpr FieldMove k0206[] = {
    Copy(0, 53, 0, 53),       Sign(54, 57, 54, 56),     Copy(58, 85, 57, 84),
    Sign(86, 91, 85, 89),     Sign(92, 97, 90, 94),     Sign(98, 103, 95, 99),
    Sign(104, 109, 100, 104), Copy(110, 219, 105, 214), Copy(221, 225, 216, 220)};
constexpr FieldMove k0207[] = {Copy(0, 7, 0, 7), Sign(8, 12, 8, 11),
                               Copy(13, 21, 12, 20), Copy(23, 23, 22, 22)};
// The same two blanked stretches as in k0108, 120 and 90 characters wide, but with a shift of 1
// since only one sign move comes before them.
constexpr FieldMove k0208[] = {
    Copy(0, 193, 0, 193),     Sign(194, 197, 194, 196), Copy(198, 429, 197, 428),
    Spaces(430, 549),         Copy(550, 551, 549, 550), Spaces(552, 641),
    Copy(642, 775, 641, 774), Copy(777, 777, 776, 776)};
constexpr FieldMove k0209[] = {Copy(0, 66, 0, 66), Sign(67, 71, 67, 70),
                               Copy(72, 127, 71, 126)};
// Agrees with k0110 up to output 107. There k0110 has one more sign move, so the rest is shifted
// by 9 here and by 10 there.
constexpr FieldMove k0210[] = {
    Copy(0, 65, 0, 65),     Sign(66, 69, 66, 68),     Sign(70, 74, 69, 72),
    Sign(75, 79, 73, 76),   Sign(80, 84, 77, 80),     Sign(85, 89, 81, 84),
    Sign(90, 93, 85, 87),   Sign(94, 98, 88, 91),     Sign(99, 102, 92, 94),
    Copy(103, 103, 95, 95), Sign(104, 107, 96, 98),   Copy(108, 155, 99, 146),
    Copy(157, 165, 148, 156)};
constexpr FieldMove k0211[] = {Copy(0, 390, 0, 390)};
constexpr FieldMove k0215[] = {Copy(0, 7, 0, 7), Sign(8, 11, 8, 10),
                               Copy(12, 15, 11, 14), Copy(17, 17, 16, 16)};

// The order matters: QXRPCNVX uses an entry's place as its counter's index and prints the totals
// in this order. In these entries the mark falls on a position that no move fills; IsValid checks
// only that it lies inside the record, so compare a new mark with its moves by hand.
constexpr ConvertedLayout kLayouts[] = {
    {"0101", "    NUMBER OF QX-TRANS        = ", 239, k0101},
    {"0102", "    NUMBER OF QX-HIST         = ", 81, k0102},
    {"0103", "    NUMBER OF QX-S-STN RECORDS = ", 255, k0103},
    {"0116", "    NUMBER OF QX-S-ORBIT      = ", 114, k0116},
    {"0117", "    NUMBER OF QX-PHASE        = ", 25, k0117},
    {"0104", "    NUMBER OF QX-S-STRAP      = ", 95, k0104},
    {"0105", "    NUMBER OF QX-S-NOISE-GMA  = ", 87, k0105},
    {"0106", "    NUMBER OF QX-S-CPFD       = ", 41, k0106},
    {"0107", "    NUMBER OF QX-S-BEAM       = ", 284, k0107},
    {"0108", "    NUMBER OF QX-S-GROUP      = ", 820, k0108},
    {"0109", "    NUMBER OF QX-S-ASSGN      = ", 131, k0109},
    {"0110", "    NUMBER OF QX-S-EMISS      = ", 161, k0110},
    {"0111", "    NUMBER OF QX-S-COORDN     = ", 391, k0111},
    {"0112", "    NUMBER OF QX-S-ASSOC-STN  = ", 90, k0112},
    {"0118", "    NUMBER OF QX-S-MOD-CHAR   = ", 180, k0118},
    {"0203", "    NUMBER OF QX-E-STN RECORDS = ", 312, k0203},
    {"0207", "    NUMBER OF QX-E-ELEV       = ", 22, k0207},
    {"0215", "    NUMBER OF QX-E-ANT-ELEV   = ", 16, k0215},
    {"0206", "    NUMBER OF QX-E-ANT        = ", 220, k0206},
    {"0208", "    NUMBER OF QX-E-GROUP      = ", 776, k0208},
    {"0209", "    NUMBER OF QX-E-ASSGN      = ", 128, k0209},
    {"0210", "    NUMBER OF QX-E-EMISS      = ", 156, k0210},
    {"0211", "    NUMBER OF QX-E-COORDN     = ", 391, k0211},
};

// Walks the moves once, with next_free as the lowest output position still open. In k0103 the sign
// move ending at 109 sets it to 110, so a next move starting at 109 would be refused as an
// overlap, while one starting later just leaves a gap of spaces.
constexpr bool IsValid(const ConvertedLayout& layout) {
  const noticefile::RecordCode* code = noticefile::FindRecordCode(layout.code);
  if (code == nullptr || layout.mark >= kConvertedLength) return false;
  std::size_t next_free = 0;
  for (const FieldMove& move : layout.moves) {
    if (move.out_first < next_free || move.out_last < move.out_first ||
        move.out_last >= kConvertedLength)
      return false;
    next_free = move.out_last + 1;
    if (move.kind == MoveKind::kSpaces) continue;
    // The limit is the code's own record length, not the 824 characters of the reader's area: for
    // "0103", of length 259, the last position a move may read is 258.
    if (move.in_last < move.in_first || move.in_last >= code->length) return false;
    const std::size_t in_width = move.in_last - move.in_first + 1;
    const std::size_t out_width = move.out_last - move.out_first + 1;
    if (move.kind == MoveKind::kCopy && out_width != in_width) return false;
    if (move.kind == MoveKind::kSign &&
        (out_width != in_width + 1 || in_width < 3 || in_width > 5))
      return false;
  }
  return true;
}

constexpr bool AllValid() {
  for (const ConvertedLayout& layout : kLayouts)
    if (!IsValid(layout)) return false;
  // Every layout's code has been found in kRecordCodes by now, so equal sizes mean none is left
  // out, as long as no code is listed twice. The equality also keeps each layout's index inside
  // the counter array of QXRPCNVX, which is sized by kRecordCodes.
  return std::size(kLayouts) == std::size(noticefile::kRecordCodes);
}
static_assert(AllValid(), "a converted layout is not consistent");

}  // namespace

std::span<const ConvertedLayout> ConvertedLayouts() { return kLayouts; }

// The result points into kLayouts itself, not to a copy; QXRPCNVX subtracts the table's start from
// it to find the counter. It also depends on nullptr to report and skip an unknown code.
const ConvertedLayout* FindLayout(std::string_view code) {
  for (const ConvertedLayout& layout : kLayouts)
    if (layout.code == code) return &layout;
  return nullptr;
}

// Applies the moves in table order and the mark last. A signed three-digit field holding minus 25
// comes out as "-025". If it throws on a short input, output may already hold the earlier moves.
void Convert(const ConvertedLayout& layout, std::span<const char> input,
             std::span<char> output) {
  if (output.size() != kConvertedLength)
    throw std::invalid_argument("converted record of " + std::to_string(output.size()));
  // Gaps and kSpaces moves write nothing themselves, so they depend on this fill; without it they
  // would keep whatever the output area held before.
  std::fill(output.begin(), output.end(), ' ');
  for (const FieldMove& move : layout.moves) {
    if (move.kind == MoveKind::kSpaces) continue;
    // The compile-time check covers the declared record length; this one covers the span really
    // passed in. A reader's full area passes even when the record read was shorter.
    if (move.in_last >= input.size())
      throw std::invalid_argument("input record of " + std::to_string(input.size()) +
                                  " for code " + std::string(layout.code));
    const std::span<const char> from = input.subspan(move.in_first, move.in_last - move.in_first + 1);
    const std::span<char> to = output.subspan(move.out_first, move.out_last - move.out_first + 1);
    if (move.kind == MoveKind::kCopy)
      std::copy(from.begin(), from.end(), to.begin());
    else
      batchrt::PutLeadingSigned(to, batchrt::ReadTrailingSigned(from));
  }
  output[layout.mark] = kMark;
}

}  // namespace converter
