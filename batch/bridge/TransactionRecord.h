// The transaction record (TRA, 236 characters; notice record "0101") and the
// notice row block it is read from and written back to.
//
// Both layouts are stated here once, as data: the record's fields by position
// in the record, the row's columns by byte offset in the 133-byte row.
#pragma once

#include <cstddef>

#include "batchrt/Layout.h"

namespace bridge {

inline constexpr std::size_t kTransactionRecordSize = 236;

namespace tra {
using batchrt::Field;
inline constexpr Field kAdmRefId{"adm_ref_id", 0, 20};
inline constexpr Field kActCode{"act_code", 20, 1};
inline constexpr Field kStCur{"st_cur", 21, 2};
inline constexpr Field kDRcv{"d_rcv", 23, 8};
inline constexpr Field kNtfRsn{"ntf_rsn", 31, 1};
inline constexpr Field kDStCur{"d_st_cur", 32, 8};
inline constexpr Field kNtcId{"ntc_id", 40, 9};
inline constexpr Field kNtcKind{"ntc_kind", 49, 1};
inline constexpr Field kFormCode{"form_code", 50, 4};
inline constexpr Field kFormKind{"form_code, last character", 53, 1};
inline constexpr Field kFIntExt{"f_int_ext", 55, 1};
inline constexpr Field kProv{"prov", 56, 8};
inline constexpr Field kTgtNtcId{"tgt_ntc_id", 72, 9};
inline constexpr Field kNtfOccurs{"ntf_occurs", 81, 1};
inline constexpr Field kFAesChar{"f_aes_char", 82, 1};
inline constexpr Field kPelPart{"pel_part", 136, 1};
inline constexpr Field kPelNo{"pel_no", 137, 4};
inline constexpr Field kDPel{"d_pel", 149, 8};
inline constexpr Field kDUpd{"d_upd", 157, 8};
inline constexpr Field kStPrv{"st_prv", 165, 2};
inline constexpr Field kFAdmProxi{"f_adm_proxi", 167, 1};
inline constexpr Field kFAaType{"f_aa_type", 168, 1};
inline constexpr Field kCmpNtcIdByte{"first stored byte of cmp_ntc_id", 169, 1};
inline constexpr Field kBasicAnswer{"basic-notice answer", 170, 1};
inline constexpr Field kSplNtcId{"spl_ntc_id", 180, 9};
inline constexpr Field kFSpl{"f_spl", 189, 1};
inline constexpr Field kFVal{"f_val", 190, 1};
inline constexpr Field kDRcvIndicator{"indicator of d_rcv", 194, 1};
inline constexpr Field kTgtNtcIdIndicator{"indicator of tgt_ntc_id", 197, 1};
inline constexpr Field kSplNtcIdIndicator{"indicator of spl_ntc_id", 214, 1};
inline constexpr Field kFMod{"f_mod", 215, 1};
}  // namespace tra

inline constexpr std::size_t kNoticeRowSize = 133;

// Columns of the notice row block; the integer columns by offset.
namespace notice {
using batchrt::Field;
inline constexpr std::size_t kNtcId = 0;        // int4
inline constexpr std::size_t kTgtNtcId = 53;    // int4
inline constexpr std::size_t kPelNo = 65;       // int2
inline constexpr std::size_t kSplNtcId = 100;   // int4
inline constexpr std::size_t kCmpNtcId = 116;   // int4
inline constexpr Field kNtcType{"ntc_type", 4, 1};
inline constexpr Field kAdmRefId{"adm_ref_id", 5, 20};
inline constexpr Field kProv{"prov", 33, 12};
inline constexpr Field kActCode{"act_code", 45, 1};
inline constexpr Field kNtfOccurs{"ntf_occurs", 52, 1};
inline constexpr Field kDRcv{"d_rcv", 57, 8};
inline constexpr Field kPelPart{"pel_part", 67, 1};
inline constexpr Field kDPel{"d_pel", 68, 8};
inline constexpr Field kDUpd{"d_upd", 76, 8};
inline constexpr Field kFBasic{"f_basic", 84, 1};
inline constexpr Field kFIntExt{"f_int_ext", 85, 1};
inline constexpr Field kNtfRsn{"ntf_rsn", 86, 1};
inline constexpr Field kStCur{"st_cur", 87, 2};
inline constexpr Field kDStCur{"d_st_cur", 89, 8};
inline constexpr Field kStPrv{"st_prv", 97, 2};
inline constexpr Field kFSpl{"f_spl", 99, 1};
inline constexpr Field kFAaType{"f_aa_type", 114, 1};
inline constexpr Field kFAdmProxi{"f_adm_proxi", 115, 1};
inline constexpr Field kFVal{"f_val", 130, 1};
inline constexpr Field kFMod{"f_mod", 131, 1};
inline constexpr Field kFAesChar{"f_aes_char", 132, 1};
}  // namespace notice

}  // namespace bridge
