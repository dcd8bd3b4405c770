// SAS and EAS, the assignment records (127 and 124 characters; notice
// records "0109" and "0209"), and the frequency-window record (81
// characters) of the same entities under qualifier "T".
//
// An assignment record is built from a list entry, not from a row: its
// frequency, its place in the group's list and the group's half bandwidth
// and direction.  Its table holds what is fixed; ShowAssignment writes the
// rest.  Frequencies are display numbers of 5 implied decimals, computed on
// those digits (a "K" value divided by 1000 is cut, as a move cuts).
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kAssgnSources[] = {&schema::kAssgn};
constexpr const schema::TableFacts* kFreqSources[] = {&schema::kFreq};

constexpr DisplayField kSasFields[] = {
    Fixed(21, "A"),
    Fixed(46, "000000000000000000000000"),  // zero_fill_1
    Fixed(71, "000000000000000000"),        // zero_fill_2
    Fixed(100, "VVV"),                      // freq_assgn, freq_low, freq_high
};

constexpr DisplayField kEasFields[] = {
    Fixed(21, "A"),
    Fixed(45, "000000000000000000000000"),
    Fixed(70, "000000000000000000"),
    Fixed(99, "VVV"),
};

// The window record shows the stored values as they are: no NULL test and
// no indicator.
constexpr DisplayField kWindowFields[] = {
    Digits("ntc_id", 0, 9).NoNullTest(),
    Text("emi_rcp", 9, 1).NoNullTest(),
    Text("beam_name", 10, 4).NoNullTest(),  // its first four characters
    Digits("grp_id", 14, 9).NoNullTest(),
    Digits("seq_no", 23, 4).NoNullTest(),
    Text("freq_sym", 27, 1).Swap("GU").NoNullTest(),
    Decimal("freq_assgn", 28, 10, 5).NoNullTest(),
    Decimal("freq_mhz", 38, 11, 5).NoNullTest(),
    Decimal("freq_min", 49, 11, 5).NoNullTest(),
    Decimal("freq_max", 60, 11, 5).NoNullTest(),
    Digits("bdwdth", 71, 8).NoNullTest(),
    Text("fdg_reg", 79, 2).NoNullTest(),
};

constexpr std::uint64_t kElevenDigits = 100000000000ULL;
constexpr std::uint64_t kTenDigits = 10000000000ULL;
constexpr std::uint64_t kOneMhz = 100000;             // 1.00000 in 5 implied decimals
constexpr std::uint64_t kUpperUnitAbove = 10500 * kOneMhz;  // "01050000000"
constexpr std::uint64_t kLowerUnitUpTo = 28 * kOneMhz;      // "00002800000"

// An edge in MHz, shown in the unit its size asks for: its letter and ten digits.
void ShowEdge(std::uint64_t mhz, std::span<char> out) {
  char unit = 'M';
  if (mhz > kUpperUnitAbove) {
    mhz /= 1000;
    unit = 'U';
  } else if (mhz <= kLowerUnitUpTo) {
    mhz = (mhz * 1000) % kElevenDigits;
    unit = 'K';
  }
  out[0] = unit;
  batchrt::PutDigits(out.subspan(1, 10), mhz % kTenDigits);
}

}  // namespace

const DisplayLayout kSasRecord{"SAS", "0109", 127, 127, kAssgnSources, kSasFields};
const DisplayLayout kEasRecord{"EAS", "0209", 124, 124, kAssgnSources, kEasFields};
const DisplayLayout kWindowRecord{"SAS", "", 81, 81, kFreqSources, kWindowFields};

void ShowAssignment(const AssignmentEntry& entry, std::size_t place, const AssignmentGroup& group,
                    std::span<char> record) {
  batchrt::PutDigits(record.subspan(1, 9), place % 10000);
  record[10] = entry.freqSym == 'G' ? 'U' : entry.freqSym;
  batchrt::PutDigits(record.subspan(11, 10), entry.freqAssgn % kTenDigits);
  record[22] = group.emiRcp;
  // The frequency in MHz, 11 digits.
  std::uint64_t mhz = entry.freqAssgn;
  if (entry.freqSym == 'K') mhz /= 1000;
  else if (entry.freqSym == 'G') mhz = (mhz * 1000) % kElevenDigits;
  // Held without sign: an edge below zero shows its magnitude.
  const std::uint64_t half = group.halfBandwidth;
  const std::uint64_t low = mhz >= half ? mhz - half : half - mhz;
  const std::uint64_t high = (mhz + half) % kElevenDigits;
  ShowEdge(low, record.subspan(23, 11));
  ShowEdge(high, record.subspan(34, 11));
}

}  // namespace bridge
