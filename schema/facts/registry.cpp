/*
 * Gathers the facts of the library's tables into one fixed array, which AllTables hands out whole
 * and FindTable searches by exact name.
 */
#include <algorithm>

#include "facts/tables.h"

namespace schema {
namespace {
// In name order, so that FindTable can search it by halves.
const TableFacts* const kAll[] = {
    &kAntType, &kAssgn,   &kAttch,  &kCPfd,    &kCmrSyst, &kComEl,   &kEAnt,
    &kEAsStn,  &kESrvcls, &kEStn,   &kEmiss,   &kFdgRef,  &kFreq,    &kGeo,
    &kGpub,    &kGrp,     &kGrpLnk, &kHistory, &kHorElev, &kModChar, &kNgma,
    &kNonGeo,  &kNotice,  &kNtcMemo, &kOrbit,  &kPhase,   &kProvn,   &kPubSsn,
    &kSAsStn,  &kSBeam,   &kSrvArea, &kSrvCls, &kStrap,   &kTrAffNtw, &kTrProvn,
};
}  // namespace

std::span<const TableFacts* const> AllTables() { return kAll; }

const TableFacts* FindTable(std::string_view name) {
  auto it = std::lower_bound(std::begin(kAll), std::end(kAll), name,
                             [](const TableFacts* t, std::string_view n) { return t->name < n; });
  // The search stops at the first name not below the one sought, so "gso" lands on history and
  // fails the comparison; a name past tr_provn gives the end, which must be ruled out before
  // dereferencing.
  return it != std::end(kAll) && (*it)->name == name ? *it : nullptr;
}

}  // namespace schema
