// SGR, the space group record (816 characters; notice record "0108"), from
// one grp row, its first four srv_cls rows, its first eight srv_area rows, its
// first ten fdg_ref rows and its gpub rows as the group step routes them into
// the eleven publication slots.  A slot's indicator says it is filled.
#include "bridge/DisplayLayouts.h"
#include "bridge/layouts/GroupFields.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using namespace grp_src;
using namespace group_fields;

// Builds at compile time the source list and field table of the space group record. Each source
// index stands for one row, not one table, so a table appears once for every row that can be
// shown. The fields refer to rows by these indexes, and the earth group record uses the same list
// through GroupSources, so a change of order affects both.
constexpr auto kSources = [] {
  std::array<const schema::TableFacts*, kCount> s{};
  s[kGrp] = &schema::kGrp;
  for (std::size_t i = 0; i < kSrvClsRows; ++i) s[kSrvCls + i] = &schema::kSrvCls;
  for (std::size_t i = 0; i < kSrvAreaRows; ++i) s[kSrvArea + i] = &schema::kSrvArea;
  // One gpub entry per publication slot, in the order of kSlotNames; AddPublicationSlots counts
  // from kAr11a in the same way.
  for (std::size_t i = 0; i < kGpubRows; ++i) s[kAr11a + i] = &schema::kGpub;
  for (std::size_t i = 0; i < kFdgRefRows; ++i) s[kFdgRef + i] = &schema::kFdgRef;
  return s;
}();

// The table holds 118 of its 160 entries; raise the capacity before adding fields beyond that.
constexpr auto kFields = [] {
  FieldTable<160> t;
  t.Add(Digits("grp_id", 0, 9));
  t.Add(Date("d_inuse", 9).Ind(732));
  // Eight slots of 16 characters fill 17 to 144, and the three b slots fill 259 to 306. Their
  // indicators are 733 to 740 and 758 to 760.
  AddPublicationSlots(t, 17, 733, 259, 758);
  t.Add(Digits("prd_valid", 145, 2).Ind(741));
  t.Add(Digits("op_agcy", 147, 3).NullSpaces().Ind(742));
  t.Add(Text("adm_resp", 150, 2));
  AddServiceClasses(t, 152, 160);
  for (std::size_t i = 0; i < kSrvAreaRows; ++i)
    t.Add(Of(Text("ctry", 168 + 3 * i, 3), kSrvArea + i, "ctry"));
  t.Add(Digits("diag_area", 192, 2).Ind(747));
  t.Add(Digits("bdwdth", 194, 8).Ind(748));
  t.Add(Digits("noise_t", 202, 6).Ind(749));
  t.Add(Text("polar_type", 208, 2));
  t.Add(Decimal("polar_ang", 210, 5, 2).Cut().Ind(751));
  // Cut drops the extra decimals: 12.37 shows the digits 123, where rounding would give 124.
  t.Add(Signed("pwr_max", 215, 3, 1).Cut().Ind(752));
  t.Add(Digits("attch_mux", 218, 2).Ind(753));
  t.Add(Digits("diag_spect", 220, 2).Ind(754));
  t.Add(Digits("area_no", 222, 2).Ind(755));
  t.Add(Digits("attch_reg", 224, 2).Ind(756));
  t.Add(Digits("bdwdth_aggr", 307, 8).Ind(761));
  t.Add(Text("f_trp_band", 315, 1));
  t.Add(Signed("pfd_pk_7g", 316, 4, 1).Cut().Ind(763));
  t.Add(Date("d_rcv", 320));
  t.Add(Text("act_code", 328, 1));
  t.Add(Date("d_upd", 329));
  t.Add(Date("d_pel", 345));
  t.Add(Text("pel_part", 359, 1));
  t.Add(Digits("pel_no", 360, 4));
  t.Add(Digits("tgt_grp_id", 364, 9));
  t.Add(Digits("page_no", 373, 4).Ind(769));
  t.Add(Digits("spl_grp_id", 377, 9).Ind(757));
  t.Add(Decimal("freq_min", 386, 11, 5).Cut().Ind(770));
  t.Add(Decimal("freq_max", 397, 11, 5).Cut().Ind(771));
  t.Add(Text("prov", 408, 12));
  t.Add(Mark("d_prot_eff", 427, "D").Named("d_prot_eff_kind"));
  t.Add(Date("d_prot_eff", 428).Ind(765));
  t.Add(Text("fdg_reg", 441, 2));
  t.Add(Text("fdg_plan", 443, 2));
  t.Add(Text("fdg_tex", 445, 2));
  t.Add(Text("fdg_observ", 449, 4));
  // Ten dates of nine characters each, type first, run from 581 to 670, right up to remark.
  AddFindings(t, 459, 581, 768);  // fdg_rev_ind at 768
  t.Add(Text("remark", 671, 30));
  t.Add(Text("comment", 701, 30));
  t.Add(Text("f_fdg_reqd", 731, 1));
  return t;
}();

}  // namespace

// The list is a compile-time constant, so it is ready when kEgrRecord is initialised in another
// file, whatever the order.
std::span<const schema::TableFacts* const> GroupSources() { return kSources; }

const DisplayLayout kSgrRecord{"SGR", "0108", 816, 816, kSources, kFields.View()};

}  // namespace bridge
