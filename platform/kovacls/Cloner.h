// The cloner object: copies rows of a notice under another key, on the
// database that the transaction object selected (as a table object works).
//
//   kovacls::Cloner c;
//   c.CloneGroup(5, 7, 1042, "BEAM1   ", "E");
//   values::Variant grp = c.NewGroupId();   // the copy's grp_id
//
// What each clone copies:
//   CloneNgma, CloneStrap  every ngma (strap) row of the source notice,
//                          under the target ntc_id, ngma_id (strp_id) kept.
//   CloneGroup             the group, under the target notice and beam, with
//                          a new grp_id (numbered as any new group), and every
//                          row below it with that grp_id; the rows of freq,
//                          which repeat the group's beam, follow its new beam.
//   CloneBeam              the beam row (s_beam, or e_ant for an earth
//                          station's antenna: whichever holds the source key)
//                          under the target key, and every group of that beam
//                          as CloneGroup copies one.
//   CloneNotice            the notice and every row that a notice owns (see
//                          NoticeRows.h), under the target ntc_id, or under a
//                          new one numbered as a new notice when the target
//                          is NULL; each group gets a new grp_id, and the
//                          group references (tgt_grp_id, ...) that name a
//                          copied group follow it.
// References to other rows (tgt_ntc_id, cmp_beam, lnk_grp_id of another
// notice, ...) are copied as they stand.  A copy never makes a second row of
// a key that the target holds already: such a clone is refused whole
// (DuplicateKey), as is a group, beam or notice that the source lacks
// (NoSuchRow) and a blank beam_name or emi_rcp (InvalidArgument).
//
// Each clone is one write: inside a transaction that the caller began it
// joins it, else it joins the open request transaction or runs in one of its
// own committed before the call returns; a failure leaves nothing of the
// copy in either case.  A read-only connection refuses it.
#pragma once

#include <cstdint>
#include <string_view>

#include "values/variant.h"

namespace kovacls {

class Cloner {
 public:
  void CloneNgma(std::int32_t sourceNtcId, std::int32_t targetNtcId);
  void CloneStrap(std::int32_t sourceNtcId, std::int32_t targetNtcId);
  void CloneGroup(std::int32_t sourceNtcId, std::int32_t targetNtcId, std::int32_t sourceGrpId,
                  std::string_view targetBeamName, std::string_view targetEmiRcp);
  void CloneBeam(std::int32_t sourceNtcId, std::int32_t targetNtcId, std::string_view sourceBeamName,
                 std::string_view sourceEmiRcp, std::string_view targetBeamName, std::string_view targetEmiRcp);
  // The four settings after the target take no value here: each must be
  // NULL (or empty).
  void CloneNotice(std::int32_t sourceNtcId, const values::Variant& targetNtcId, const values::Variant& setting1,
                   const values::Variant& setting2, const values::Variant& setting3,
                   const values::Variant& setting4);

  // The grp_id of the last group copy (CloneGroup); NULL before one.
  values::Variant NewGroupId() const { return newGroupId_; }
  // The ntc_id of the last notice copy (CloneNotice); NULL before one.
  values::Variant NewNoticeId() const { return newNoticeId_; }

 private:
  values::Variant newGroupId_ = values::Variant::Null();
  values::Variant newNoticeId_ = values::Variant::Null();
};

}  // namespace kovacls
