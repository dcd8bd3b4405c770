// The list of every display record, in the order of their record codes.
#include <algorithm>
#include <array>

#include "bridge/DisplayLayouts.h"

namespace bridge {
namespace {

// Gathers the display layouts into one table that callers can walk or search by record code. The
// size is written out: if it exceeds the entries, the rest are null pointers, which the search
// would dereference.
const std::array<const DisplayLayout*, 26> kAll = {
    &kTraRecord, &kHstRecord, &kSstGeoRecord, &kSstNonGeoRecord, &kSssRecord, &kSngRecord, &kSpfRecord,
    &kSbmRecord, &kSgrRecord, &kSasRecord,    &kSemRecord,       &kScoRecord, &kAstRecord, &kSorRecord,
    &kSphRecord, &kSmcRecord, &kEstStationRecord, &kEstGeoRecord, &kEstNonGeoRecord, &kEanRecord,
    &kEelRecord, &kEgrRecord, &kEasRecord,    &kEemRecord,       &kEcoRecord, &kWindowRecord,
};

}  // namespace

std::span<const DisplayLayout* const> AllDisplayLayouts() { return kAll; }

// First match wins: three layouts carry "0203", so that code gives kEstStationRecord. An unknown
// code gives null.
const DisplayLayout* LayoutOfRecordCode(std::string_view code) {
  const auto all = AllDisplayLayouts();
  const auto found = std::find_if(all.begin(), all.end(), [&](const DisplayLayout* l) { return l->recordCode == code; });
  return found == all.end() ? nullptr : *found;
}

}  // namespace bridge
