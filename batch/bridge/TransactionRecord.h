// The transaction record's fields by name, for the modules and programs that
// read a record back (the modify, the verification's header check).  The
// fields are those of its table, kTraRecord (DisplayLayouts.h); the rules'
// positions, which no field of the table holds, are stated here.
#pragma once

#include <string_view>

#include "batchrt/Layout.h"
#include "bridge/DisplayLayouts.h"

namespace bridge {

inline constexpr std::size_t kTransactionRecordSize = 236;

namespace tra {
using batchrt::Field;

// The record's field that shows `column`, and its indicator (width 0: none).
Field FieldOfColumn(std::string_view column);
Field IndicatorOfColumn(std::string_view column);

inline constexpr Field kNtcId{"ntc_id", 40, 9};
inline constexpr Field kNtcKind{"ntc_kind", 49, 1};
inline constexpr Field kFormCode{"form_code", 50, 4};
inline constexpr Field kFormKind{"form_code, last character", 53, 1};
inline constexpr Field kCmpNtcIdByte{"first stored byte of cmp_ntc_id", 169, 1};
// Left a space by the retrieval; the caller's answer to the basic-notice question.
inline constexpr Field kBasicAnswer{"basic-notice answer", 170, 1};

inline const Field kAdmRefId = FieldOfColumn("adm_ref_id");
inline const Field kActCode = FieldOfColumn("act_code");
inline const Field kStCur = FieldOfColumn("st_cur");
inline const Field kDRcv = FieldOfColumn("d_rcv");
inline const Field kDRcvIndicator = IndicatorOfColumn("d_rcv");
inline const Field kNtfRsn = FieldOfColumn("ntf_rsn");
inline const Field kDStCur = FieldOfColumn("d_st_cur");
inline const Field kFIntExt = FieldOfColumn("f_int_ext");
inline const Field kProv = FieldOfColumn("prov");
inline const Field kTgtNtcId = FieldOfColumn("tgt_ntc_id");
inline const Field kTgtNtcIdIndicator = IndicatorOfColumn("tgt_ntc_id");
inline const Field kNtfOccurs = FieldOfColumn("ntf_occurs");
inline const Field kFAesChar = FieldOfColumn("f_aes_char");
inline const Field kPelPart = FieldOfColumn("pel_part");
inline const Field kPelNo = FieldOfColumn("pel_no");
inline const Field kDPel = FieldOfColumn("d_pel");
inline const Field kDUpd = FieldOfColumn("d_upd");
inline const Field kStPrv = FieldOfColumn("st_prv");
inline const Field kFAdmProxi = FieldOfColumn("f_adm_proxi");
inline const Field kFAaType = FieldOfColumn("f_aa_type");
inline const Field kSplNtcId = FieldOfColumn("spl_ntc_id");
inline const Field kSplNtcIdIndicator = IndicatorOfColumn("spl_ntc_id");
inline const Field kFSpl = FieldOfColumn("f_spl");
inline const Field kFVal = FieldOfColumn("f_val");
inline const Field kFMod = FieldOfColumn("f_mod");
}  // namespace tra

}  // namespace bridge
