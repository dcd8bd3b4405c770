// SEM and EEM, the emission records (158 and 153 characters; notice records
// "0110" and "0210"), from one emiss row.  The four power fields follow
// their own rule (ShowPowers): -99.9 unless the column holds a value above
// -100.0.
#include <array>

#include "bridge/DisplayLayouts.h"
#include "bridge/RowBlock.h"
#include "facts/tables.h"

namespace bridge {
namespace {

// Lays out the two emission records from one row and then fills in their power values. The tables
// put -99.9 in the four power fields; ShowPowers must run on the record after that, since it
// overwrites only those fields whose value qualifies.
constexpr const schema::TableFacts* kSources[] = {&schema::kEmiss};

constexpr DisplayField kSemFields[] = {
    Text("design_emi", 0, 9),
    Fixed(40, "0000000000"),  // zero_fill_1
    Fixed(51, "0000000000"),  // zero_fill_2
    Fixed(62, "99y"),         // pwr_tot_pk, by its rule
    Fixed(65, "000000000000"),
    Fixed(77, "099y"),        // pwr_ds_max
    Fixed(81, "99y"),         // pwr_min_pk
    Fixed(84, "099y"),        // pwr_ds_min
    Signed("c_to_n", 88, 3, 1).Ind(131),
    Fixed(92, "000"),
    Signed("pwr_ds_nbw", 95, 4, 1).Ind(133),
    Digits("attch_pep", 99, 2).Ind(134),
    Digits("attch_mpd", 101, 2).Ind(135),
    Digits("attch_c2n", 103, 2).Ind(136),
    Text("f_emi_type", 105, 1),
    Fixed(106, "00"),
};

// Without pwr_ds_nbw, the fields after it sit four positions lower than in SEM. Its indicator is
// gone too, so later indicators sit five lower (attch_pep 134 becomes 129), but c_to_n's only
// four.
constexpr DisplayField kEemFields[] = {
    Text("design_emi", 0, 9),
    Fixed(40, "0000000000"),
    Fixed(51, "0000000000"),
    Fixed(62, "99y"),
    Fixed(65, "000000000000"),
    Fixed(77, "099y"),
    Fixed(81, "99y"),
    Fixed(84, "099y"),
    Signed("c_to_n", 88, 3, 1).Ind(127),
    Fixed(92, "000"),
    Digits("attch_pep", 95, 2).Ind(129),
    Digits("attch_mpd", 97, 2).Ind(130),
    Digits("attch_c2n", 99, 2).Ind(131),
    Text("f_emi_type", 101, 1),
    Fixed(102, "00"),
};

struct PowerField {
  std::string_view column;
  std::size_t position, width;
};
// The order is tied to the indicator lists in ShowPowers, and positions and widths to the Fixed
// defaults in both tables.
constexpr std::array<PowerField, 4> kPowers = {{
    {"pwr_tot_pk", 62, 3}, {"pwr_ds_max", 77, 4}, {"pwr_min_pk", 81, 3}, {"pwr_ds_min", 84, 4}}};

}  // namespace

const DisplayLayout kSemRecord{"SEM", "0110", 158, 158, kSources, kSemFields};
const DisplayLayout kEemRecord{"EEM", "0210", 153, 153, kSources, kEemFields};

// The layout is recognised by its address, so a copy of kSemRecord would get the EEM indicators.
void ShowPowers(const DisplayLayout& layout, std::span<const char> emissRow, std::span<char> record) {
  const RowReader row(schema::kEmiss, emissRow);
  // Indicators of the four, in kPowers order.
  const std::array<std::size_t, 4> indicators =
      &layout == &kSemRecord ? std::array<std::size_t, 4>{124, 128, 129, 130}
                             : std::array<std::size_t, 4>{120, 124, 125, 126};
  for (std::size_t i = 0; i < kPowers.size(); ++i) {
    const PowerField& p = kPowers[i];
    if (row.IsNull(p.column)) continue;  // -99.9 stays, no indicator
    // Set before the limit test, so a stored value of -100.0 or below is marked present though the
    // field still reads -99.9.
    record[indicators[i]] = 'V';
    const double value = row.Real(p.column);
    std::array<char, 4> four;
    batchrt::PutSignedDecimal(four, value, 1, batchrt::Rounding::kHalfAdjust);
    // The test uses the rounded tenths: -99.94 gives 999 and is shown, while -99.96 gives 1000 and
    // leaves the default.
    const bool aboveLimit = !(value < 0 && batchrt::ScaledMagnitude(value, 1, batchrt::Rounding::kHalfAdjust, 4) >= 1000);
    // Copies the tail of the four characters, so a three-wide field drops the leading digit and
    // keeps the last one, which also carries the sign.
    if (aboveLimit) std::copy(four.end() - static_cast<std::ptrdiff_t>(p.width), four.end(), record.begin() + static_cast<std::ptrdiff_t>(p.position));
  }
}

}  // namespace bridge
