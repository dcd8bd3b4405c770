// The transaction record (TRA, 236 characters; notice record "0101") and the
// notice row block it is read from and written back to.
//
// Both layouts are stated here once, as data: the record's fields by position
// in the record, the row's columns by byte offset in the 133-byte row.
#pragma once

#include <cstddef>

#include "batchrt/Layout.h"
#include "facts/tables.h"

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

// The notice row block, as the library's table facts lay it out; the size is
// fixed for the buffers that hold a row (a test checks it against the facts).
inline constexpr std::size_t kNoticeRowSize = 133;

namespace notice {
using batchrt::Field;
// A column of the notice row block, where the facts put it.
inline Field Column(std::string_view name) {
  const schema::Column* c = schema::kNotice.Find(name);
  return {c->name, static_cast<std::size_t>(schema::kNotice.Offset(name)), static_cast<std::size_t>(c->width)};
}
// The integer columns by offset.
inline const std::size_t kNtcId = Column("ntc_id").offset;
inline const std::size_t kTgtNtcId = Column("tgt_ntc_id").offset;
inline const std::size_t kPelNo = Column("pel_no").offset;
inline const std::size_t kSplNtcId = Column("spl_ntc_id").offset;
inline const std::size_t kCmpNtcId = Column("cmp_ntc_id").offset;
inline const Field kNtcType = Column("ntc_type");
inline const Field kAdmRefId = Column("adm_ref_id");
inline const Field kProv = Column("prov");
inline const Field kActCode = Column("act_code");
inline const Field kNtfOccurs = Column("ntf_occurs");
inline const Field kDRcv = Column("d_rcv");
inline const Field kPelPart = Column("pel_part");
inline const Field kDPel = Column("d_pel");
inline const Field kDUpd = Column("d_upd");
inline const Field kFBasic = Column("f_basic");
inline const Field kFIntExt = Column("f_int_ext");
inline const Field kNtfRsn = Column("ntf_rsn");
inline const Field kStCur = Column("st_cur");
inline const Field kDStCur = Column("d_st_cur");
inline const Field kStPrv = Column("st_prv");
inline const Field kFSpl = Column("f_spl");
inline const Field kFAaType = Column("f_aa_type");
inline const Field kFAdmProxi = Column("f_adm_proxi");
inline const Field kFVal = Column("f_val");
inline const Field kFMod = Column("f_mod");
inline const Field kFAesChar = Column("f_aes_char");
}  // namespace notice

}  // namespace bridge
