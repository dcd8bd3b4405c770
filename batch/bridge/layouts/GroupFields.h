// The parts of the space and earth group records that repeat a field over
// rows: the eleven publication slots, the four service classes and the ten
// findings.  Both records place them with these, each at its own positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/DisplayLayouts.h"

namespace bridge::group_fields {

using namespace grp_src;

inline constexpr std::string_view kSlotNames[] = {
    "pub_ref_ar11a", "pub_ref_ar11c", "pub_ref_ar14c", "pub_ref_n1", "pub_ref_n2", "pub_ref_n3",
    "pub_ref_n4",    "pub_ref_n5",    "pub_ref_b1",    "pub_ref_b2", "pub_ref_b3"};

constexpr DisplayField Of(DisplayField f, std::size_t source, std::string_view name) {
  return f.From(static_cast<std::uint8_t>(source)).Named(name);
}

// Slots ar11a, ar11c, ar14c and n1-n5 back to back from `first`, b1-b3 from
// `firstB`, each pub_ref then pub_no (without a NULL test: "0000" only in an
// empty slot); a slot's indicator says it is filled.
template <class Table>
constexpr void AddPublicationSlots(Table& t, std::size_t first, int firstIndicator, std::size_t firstB,
                                   int firstIndicatorB) {
  for (std::size_t slot = 0; slot < kGpubRows; ++slot) {
    const bool b = slot >= 8;
    const std::size_t at = b ? firstB + 16 * (slot - 8) : first + 16 * slot;
    const int indicator = static_cast<int>(b ? firstIndicatorB + (slot - 8) : firstIndicator + slot);
    const std::size_t source = kAr11a + slot;
    t.Add(Of(Text("pub_ref", at, 12), source, kSlotNames[slot]));
    t.Add(Of(Digits("pub_no", at + 12, 4).NoNullTest(), source, "pub_no"));
    t.Add(Of(Mark("pub_ref", static_cast<std::size_t>(indicator), "V").NoNullTest(), source, "slot filled"));
  }
}

// stn_cls of the first four srv_cls rows from `stnCls`, their nat_srv from `natSrv`.
template <class Table>
constexpr void AddServiceClasses(Table& t, std::size_t stnCls, std::size_t natSrv) {
  for (std::size_t i = 0; i < kSrvClsRows; ++i) {
    t.Add(Of(Text("stn_cls", stnCls + 2 * i, 2), kSrvCls + i, "stn_cls"));
    t.Add(Of(Text("nat_srv", natSrv + 2 * i, 2), kSrvCls + i, "nat_srv"));
  }
}

// fdg_prov of the first ten fdg_ref rows from `prov`, then d_type and
// d_fdg_rev of each from `dates`; `anyDate` (fdg_rev_ind) is set when any of
// the ten has a date.
template <class Table>
constexpr void AddFindings(Table& t, std::size_t prov, std::size_t dates, int anyDate) {
  for (std::size_t i = 0; i < kFdgRefRows; ++i) {
    t.Add(Of(Text("fdg_prov", prov + 12 * i, 12), kFdgRef + i, "fdg_prov"));
    t.Add(Of(Text("d_type", dates + 9 * i, 1), kFdgRef + i, "d_type"));
    t.Add(Of(Date("d_fdg_rev", dates + 1 + 9 * i).Ind(anyDate), kFdgRef + i, "d_fdg_rev"));
  }
}

}  // namespace bridge::group_fields
