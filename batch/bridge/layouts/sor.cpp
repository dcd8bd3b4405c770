// SOR, the orbit record (111 characters; notice record "0116"), from one
// orbit row.  An exponent shows only beside its mantissa; the period is
// one rule over three columns.
#include "bridge/DisplayLayouts.h"
#include "bridge/RowBlock.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kSources[] = {&schema::kOrbit};

// The period takes six characters: three digits at 13, a unit letter at 16 and two digits at 17,
// so it ends at 18, just before apog.
constexpr std::size_t kPeriod = 13;
constexpr std::size_t kPeriodIndicator = 79;

// The table puts only the pattern "000 00" at the period; ShowOrbitPeriod writes over it
// afterwards. The four rpt_prd columns share the one indicator at 88.
constexpr DisplayField kFields[] = {
    Digits("orb_id", 0, 2),
    Fixed(75, "V"),  // orb_id's indicator
    Digits("nbr_sat_pl", 2, 2).Ind(76),
    Decimal("right_asc", 4, 5, 2).Ind(77),
    Decimal("inclin_ang", 9, 4, 1).Ind(78),
    Fixed(kPeriod, "000 00").Named("orbit_period"),
    Decimal("apog", 19, 7, 2).Ind(80),
    Digits("apog_exp", 26, 2).Guard("apog"),
    Decimal("perig", 28, 7, 2).Ind(82),
    Digits("perig_exp", 35, 2).Guard("perig"),
    Decimal("perig_arg", 38, 4, 1).Ind(85),
    Decimal("op_ht", 42, 7, 2).Ind(86),
    Digits("op_ht_exp", 49, 2).Guard("op_ht"),
    Digits("rpt_prd_dd", 51, 3).Ind(88),
    Digits("rpt_prd_hh", 54, 2).Ind(88),
    Digits("rpt_prd_mm", 56, 2).Ind(88),
    Digits("rpt_prd_ss", 58, 2).Ind(88),
    Text("f_precess", 60, 1),
    Decimal("precession", 61, 5, 2).Ind(89),
    Decimal("long_asc", 66, 5, 2).Ind(90),
    Decimal("keep_rnge", 71, 3, 1).Ind(91),
};

void PutSmall(std::span<char> record, std::size_t at, std::size_t width, const RowReader& row,
              std::string_view column) {
  if (row.IsNull(column)) return;  // the zeros stay
  batchrt::PutDigits(record.subspan(at, width), static_cast<std::uint16_t>(row.Int(column)));
}

}  // namespace

const DisplayLayout kSorRecord{"SOR", "0116", 111, 111, kSources, kFields};

// Needs a record already filled from kSorRecord, since NULL parts rely on the pattern's zeros.
// Days 1, hours 12, minutes 30 give "001D12" and the minutes are not shown; days NULL or 0, hours
// 23, minutes 56 give "023H56".
void ShowOrbitPeriod(std::span<const char> orbitRow, std::span<char> record) {
  const RowReader row(schema::kOrbit, orbitRow);
  if (row.IsNull("prd_ddd") && row.IsNull("prd_hh") && row.IsNull("prd_mm")) return;
  if (!row.IsNull("prd_ddd") && row.Int("prd_ddd") != 0) {
    PutSmall(record, kPeriod, 3, row, "prd_ddd");
    record[kPeriod + 3] = 'D';
    PutSmall(record, kPeriod + 4, 2, row, "prd_hh");
  } else {
    PutSmall(record, kPeriod, 3, row, "prd_hh");
    record[kPeriod + 3] = 'H';
    PutSmall(record, kPeriod + 4, 2, row, "prd_mm");
  }
  // One non-NULL column of the three is enough: days 0 with hours and minutes NULL shows "000H00"
  // and still gets its 'V'.
  record[kPeriodIndicator] = 'V';
}

}  // namespace bridge
