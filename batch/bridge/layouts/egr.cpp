// EGR, the earth group record (773 characters; notice record "0208"), from
// the same rows as the space group record (GroupSources), at its own
// positions; it has no countries, diagram, attachment, area or frequency
// fields, shows the first character of observ_cls and the radio-astronomy
// station type, and rounds polar_ang and pwr_max where SGR cuts them.
#include "bridge/DisplayLayouts.h"
#include "bridge/layouts/GroupFields.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using namespace grp_src;
using namespace group_fields;

constexpr auto kFields = [] {
  FieldTable<160> t;
  t.Add(Digits("grp_id", 0, 9));
  t.Add(Date("d_inuse", 9).Ind(698));
  AddPublicationSlots(t, 17, 699, 228, 720);
  t.Add(Digits("prd_valid", 145, 2).Ind(707));
  t.Add(Digits("op_agcy", 147, 3).NullSpaces().Ind(708));
  t.Add(Text("adm_resp", 150, 2));
  AddServiceClasses(t, 152, 160);
  t.Add(Digits("bdwdth", 168, 8).Ind(712));
  t.Add(Text("observ_cls", 176, 1));  // its first character only
  t.Add(Digits("noise_t", 177, 6).Ind(714));
  t.Add(Text("polar_type", 183, 2));
  t.Add(Decimal("polar_ang", 185, 5, 2).Ind(716));
  t.Add(Signed("pwr_max", 190, 3, 1).Ind(717));
  t.Add(Text("ra_stn_type", 276, 1));
  t.Add(Digits("bdwdth_aggr", 277, 8).Ind(724));
  t.Add(Text("f_trp_band", 285, 1));
  t.Add(Date("d_rcv", 286));
  t.Add(Text("act_code", 294, 1));
  t.Add(Date("d_upd", 295));
  t.Add(Date("d_pel", 311));
  t.Add(Text("pel_part", 325, 1));
  t.Add(Digits("pel_no", 326, 4));
  t.Add(Digits("tgt_grp_id", 330, 9));
  t.Add(Digits("page_no", 339, 4).Ind(719));
  t.Add(Digits("spl_grp_id", 343, 9).Ind(723));
  t.Add(Text("prov", 374, 12));
  t.Add(Mark("d_prot_eff", 393, "D").Named("d_prot_eff_kind"));
  t.Add(Date("d_prot_eff", 394).Ind(728));
  t.Add(Text("fdg_reg", 407, 2));
  t.Add(Text("fdg_plan", 409, 2));
  t.Add(Text("fdg_tex", 411, 2));
  t.Add(Text("fdg_observ", 415, 4));
  AddFindings(t, 425, 547, 731);  // fdg_rev_ind at 731
  t.Add(Text("remark", 637, 30));
  t.Add(Text("comment", 667, 30));
  t.Add(Text("f_fdg_reqd", 697, 1));
  return t;
}();

}  // namespace

const DisplayLayout kEgrRecord{"EGR", "0208", 773, 773, GroupSources(), kFields.View()};

}  // namespace bridge
