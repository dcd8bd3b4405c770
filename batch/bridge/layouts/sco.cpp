// SCO and ECO, the coordination record (388 characters; notice records
// "0111" and "0211"): one coordination entry, the provn rows of one
// provision and agreement state, up to 40, each giving one administration
// slot.  The first row names the provision; adm_count is the number of rows
// (ShowAdmCount).
#include "bridge/DisplayLayouts.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using coordination_src::kSlots;

constexpr auto kSources = [] {
  std::array<const schema::TableFacts*, kSlots> sources{};
  sources.fill(&schema::kProvn);
  return sources;
}();

constexpr auto kFields = [] {
  FieldTable<3 + 3 * kSlots> t;
  t.Add(Text("coord_prov", 0, 12));
  t.Add(Text("agree_st", 12, 1));
  t.Add(Text("coord_st", 13, 1));
  for (std::size_t s = 0; s < kSlots; ++s) {
    const auto from = static_cast<std::uint8_t>(s);
    t.Add(Text("adm", 16 + 9 * s, 3).From(from));
    t.Add(Text("ntwk_org", 19 + 9 * s, 3).From(from));
    t.Add(Text("ctry", 22 + 9 * s, 3).From(from));
  }
  return t;
}();

}  // namespace

const DisplayLayout kScoRecord{"SCO", "0111", 388, 388, kSources, kFields.View()};
const DisplayLayout kEcoRecord{"ECO", "0211", 388, 388, kSources, kFields.View()};

void ShowAdmCount(std::size_t administrations, std::span<char> record) {
  batchrt::PutDigits(record.subspan(14, 2), administrations % 100);
}

}  // namespace bridge
