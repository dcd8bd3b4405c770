// The frequency-row builders: four repairs that rebuild the derived freq rows
// of groups from their assignments.
//
// Two ways of building a group's rows:
//   - by SQL, one row per distinct assignment above 0, its band edges the
//     assigned frequency minus and plus half the group's bandwidth;
//   - by pairs, one row per pair of assignments in seq_no order (the first
//     and second, the third and fourth, ...), the pair's frequencies being
//     the band's lower and upper edge.
// The pair builders (ADVP, RS49) write their failures to the frequency log,
// $QM_SOFT_HOME/mvtfixv7/mendora.log, emptied at its first use in a process.
#pragma once

#include <optional>
#include <string>

namespace fixer {

struct Module1;

// Box 13: notices of neither reason U nor A and without a plan, by SQL.
void BuildFreqForAP4(Module1& m);
// Box 16: notices of reason A; groups without sr_type by pairs, others by SQL.
void BuildFreqForADVP(Module1& m);
// Box 19: notices of reason B or P, or N with a plan, by SQL.
void BuildFreqForPlanNotices(Module1& m);
// Box 25: notices of reason U, by pairs.
void BuildFreqForRS49(Module1& m);

// The values of one pair's row, from its lower and upper edge in MHz and the
// unit of the first assignment: centre and edges rounded to five decimals,
// the assigned frequency in that unit (none for a unit other than M, K, G),
// the bandwidth in kHz from the unrounded edges, a half to the even number.
struct PairValues {
  double freqMin, freqMax, freqMhz;
  std::optional<double> freqAssgn;
  int bdwdth;
};
PairValues PairRow(double lower, double upper, const std::string& freqSym);

// The frequency log's path.
std::string FreqLogPath();

}  // namespace fixer
