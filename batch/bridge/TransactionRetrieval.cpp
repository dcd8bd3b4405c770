// TRA: the transaction record of a notice, from its notice row and its first
// three publication rows.  The notice row is kept in the buffer that the
// space-station step shares; the record's notice id becomes QX-REQ-KEY-ID,
// which the modify needs.  A TRA request starts a read of its notice: nothing
// kept from an earlier read, of this notice or another, is served after it.
#include <array>
#include <string>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/EntitySteps.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"
#include "bridge/TransactionRecord.h"
#include "facts/tables.h"

namespace bridge {
namespace {

struct LastKeyId : KeptState {
  std::string id = std::string(9, ' ');
  void Clear() override { id = std::string(9, ' '); }
};

LastKeyId& LastKey() {
  static LastKeyId last;
  return last;
}

void ShowNullMarkers() {
  batchrt::Display({"NullInt2:", "32767"});
  batchrt::Display({"NullInt4:", "2147483647"});
  batchrt::Display({"NullSngl:", "3.4E+38"});
  batchrt::Display({"NullDoub:", "3.4E+38"});
}

}  // namespace

NoticeRowBuffer& NoticeBuffer() {
  static NoticeRowBuffer buffer;
  return buffer;
}

std::string NineDigits(std::int64_t value) {
  std::string digits(9, '0');
  batchrt::PutDigits(digits, static_cast<std::uint32_t>(value));
  return digits;
}

bool FetchNoticeRow(Retrieval& retrieval, std::string_view noticeId, std::string_view table) {
  retrieval.Ask(RowWriter(schema::kNotice).Int("ntc_id", retrieval.KeyValue(noticeId)), table);
  if (retrieval.Status() != kRetrievalWell || retrieval.RowCount() == 0) return false;
  NoticeRowBuffer& buffer = NoticeBuffer();
  const std::span<const char> row = retrieval.AnswerRow(schema::kNotice, 1);
  std::copy(row.begin(), row.end(), buffer.row.begin());
  buffer.noticeId = NineDigits(RowReader(schema::kNotice, row).Int("ntc_id"));
  return true;
}

bool BuildTransactionRecord(Retrieval& retrieval, std::string_view pubTable) {
  const NoticeRowBuffer& buffer = NoticeBuffer();
  const RowWriter pubKey = RowWriter(schema::kPubSsn)
                               .Int("ntc_id", RowReader(schema::kNotice, buffer.row).Int("ntc_id"))
                               .Null("seq_no");
  retrieval.Ask(pubKey, pubTable);
  if (retrieval.Status() != kRetrievalWell) return false;
  if (Tracing()) ShowNullMarkers();
  const std::size_t pubs = retrieval.RowCount();
  std::array<std::span<const char>, 4> rows{};
  rows[tra_src::kNotice] = buffer.row;
  for (std::size_t n = 1; n <= 3 && n <= pubs; ++n) rows[n] = retrieval.AnswerRow(schema::kPubSsn, n);
  std::string record = BuildDisplay(kTraRecord, rows);
  ShowTransactionRules(buffer.row, record);
  retrieval.HandOut(record);
  LastKey().id = record.substr(40, 9);
  return true;
}

void RetrieveTransaction(Retrieval& retrieval) {
  ClearNoticeState();
  if (!FetchNoticeRow(retrieval, retrieval.NoticeId(), "notice"))
    retrieval.SetStatus(kRetrievalNothing);
  else
    BuildTransactionRecord(retrieval, "pub_ssn");
  retrieval.SetKey(request::kOpenClearedKeys, "");
  retrieval.SetKey(request::kKeyId, LastKey().id);
}

}  // namespace bridge
