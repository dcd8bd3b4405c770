// The entity steps of the retrieval module that exist so far; QXRDBRET
// dispatches on the entity code to them.
#pragma once

#include <array>
#include <string>

#include "bridge/Retrieval.h"
#include "bridge/TransactionRecord.h"

namespace bridge {

// The notice row that TRA and SST share, with the id of its notice.
struct NoticeRowBuffer {
  std::string noticeId;
  std::array<char, kNoticeRowSize> row{};
};
NoticeRowBuffer& NoticeBuffer();

// TRA: the transaction record of the request's notice.
void RetrieveTransaction(Retrieval& retrieval);
// HST: the history rows of the request's notice, one per request.
void RetrieveHistory(Retrieval& retrieval);
// EAE: antenna elevations, asked of a table the library does not serve.
void RetrieveAntennaElevations(Retrieval& retrieval);

}  // namespace bridge
