// The offload parameter block: what the driver QXRPCOFL hands its extractor
// QXRPCOFX, and the files it is filled from and ends with.
//
// QX-OFL-PARAMETERS, 6,759 characters of text and display digits, positions
// counted from 0: the data-source name (8), the connection state after the
// opening request (1), then 250 entries of 27 characters, one per notice:
// notice id (9 digits), new notice id (9, spaces: the database's id stays),
// receipt date (YYYYMMDD, spaces: the database's date stays), merge flag (1).
// A list shorter than 250 ends at the entry whose id is "000000000".  The
// driver owns the block; the extractor only reads it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "batchrt/Layout.h"

namespace offload {

using batchrt::Field;

inline constexpr std::size_t kMaxEntries = 250;
inline constexpr std::size_t kEntrySize = 27;
inline constexpr std::size_t kParameterBlockSize = 9 + kMaxEntries * kEntrySize;
static_assert(kParameterBlockSize == 6759);

inline constexpr Field kBlockDbName{"QX-OFL-DB-NAME", 0, 8};
inline constexpr Field kBlockConnState{"QX-OFL-CONN-STATE", 8, 1};

// The fields of entry `index` (from 0) of QX-TRANS-TABLE.
struct TransEntry {
  Field transId, newTransId, receiptDate, mergeFlag;
};
constexpr TransEntry Entry(std::size_t index) {
  const std::size_t at = 9 + index * kEntrySize;
  return {{"QX-TRANS-ID", at, 9},
          {"QX-NEW-TRANS-ID", at + 9, 9},
          {"QX-RECEIPT-DATE", at + 18, 8},
          {"QX-MERGE-FLAG", at + 26, 1}};
}

// The id that ends a list of fewer than 250 notices.
inline constexpr std::string_view kEndOfList = "000000000";

// OFLPARAM: line-sequential, lines of up to 30 characters; the first carries
// the data-source name, every further one an id record QX-OFL-PARAM-REC.
inline constexpr const char* kParameterFileName = "OFLPARAM";
inline constexpr std::size_t kParameterLineArea = 30;
namespace param {
inline constexpr Field kDbName{"data-source name", 0, 8};
inline constexpr Field kTransId{"notice id, left-justified", 0, 9};
inline constexpr Field kNewTransId{"new notice id", 9, 9};
inline constexpr Field kYear{"receipt year", 18, 4};
inline constexpr Field kMonth{"receipt month", 23, 2};
inline constexpr Field kDay{"receipt day", 26, 2};
inline constexpr Field kMergeFlag{"merge flag", 28, 1};
}  // namespace param

// OFLDFLAG: one 80-character record QX-OFL-DONE-REC, written after the
// close of the connection; its appearance tells a waiting caller that the
// offload is over.
inline constexpr const char* kDoneFileName = "OFLDFLAG";
inline constexpr std::size_t kDoneRecordSize = 80;
namespace done {
inline constexpr Field kText{"FINISHED OFFLOAD OF TRANSACTION NO: ", 0, 36};
inline constexpr Field kTransId{"QX-TRANS-ID", 36, 9};
inline constexpr Field kSlash1{"/", 45, 1};
inline constexpr Field kNewTransId{"QX-NEW-TRANS-ID", 46, 9};
inline constexpr Field kSlash2{"/", 55, 1};
inline constexpr Field kReceiptDate{"QX-RECEIPT-DATE", 56, 8};
}  // namespace done

// A 9-character id written left-justified becomes 9 digits: the spaces at its
// end (from position 2 on) become leading zeros.  Position 1 is never counted
// and leading spaces stay, so an all-space id gives eight zeros and a space.
std::string RightJustifyId(std::string_view id);

}  // namespace offload
