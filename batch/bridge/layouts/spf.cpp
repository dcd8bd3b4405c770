// SPF, the power-flux-density record (50 characters handed out; notice
// record "0106" carries the first 45), from one c_pfd row and its place in
// the fetched order (not its seq_no).
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

constexpr const schema::TableFacts* kSources[] = {&schema::kCPfd};

constexpr DisplayField kFields[] = {
    Fixed(0, "00").Named("pfd_pos"),
    Decimal("freq_min", 2, 11, 5).Ind(39),
    Decimal("freq_max", 13, 11, 5).Ind(40),
    Signed("pfd", 24, 4, 1).Ind(41),
    Fixed(38, "V"),
};

}  // namespace

const DisplayLayout kSpfRecord{"SPF", "0106", 50, 45, kSources, kFields};

void ShowPfdPosition(std::size_t place, std::span<char> record) {
  batchrt::PutDigits(record.first(2), place);
}

}  // namespace bridge
