// TRA: the transaction record of a notice, from its notice row and its first
// three publication rows.  The notice row is kept in the buffer that the
// space-station step shares; the record's notice id becomes QX-REQ-KEY-ID,
// which the modify needs.
#include <array>
#include <string>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/EntitySteps.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"
#include "bridge/TransactionRecord.h"

namespace bridge {
namespace {

using batchrt::Field;
using batchrt::FieldSpan;
using batchrt::FieldText;
using batchrt::MoveText;

constexpr Field kTransactionRecord{"transaction record", 26, kTransactionRecordSize};
constexpr std::size_t kPubRowSize = 23;
constexpr Field kSsnRefColumn{"ssn_ref", 6, 12};
constexpr std::size_t kSsnNoColumn = 18;
constexpr std::size_t kPublicationSlots = 3;
constexpr std::size_t kSlotWidth = 16;  // ssn_ref 12 + ssn_no 4
constexpr std::size_t kFirstSsnRef = 83;
constexpr std::size_t kFirstSsnNo = 95;
constexpr std::size_t kFirstSsnNoIndicator = 198;
constexpr Field kZeros{"zeros", 171, 9};

struct TextCopy {
  Field from;  // in the notice row
  Field to;    // in the record
};

const std::array<TextCopy, 15> kTextCopies = {{
    {notice::kAdmRefId, tra::kAdmRefId}, {notice::kActCode, tra::kActCode},
    {notice::kStCur, tra::kStCur},       {notice::kNtfRsn, tra::kNtfRsn},
    {notice::kFIntExt, tra::kFIntExt},   {{"prov, first 8", notice::kProv.offset, 8}, tra::kProv},
    {notice::kNtfOccurs, tra::kNtfOccurs}, {notice::kFAesChar, tra::kFAesChar},
    {notice::kPelPart, tra::kPelPart},   {notice::kStPrv, tra::kStPrv},
    {notice::kFAdmProxi, tra::kFAdmProxi}, {notice::kFAaType, tra::kFAaType},
    {notice::kFSpl, tra::kFSpl},         {notice::kFVal, tra::kFVal},
    {notice::kFMod, tra::kFMod},
}};

struct DateCopy {
  Field from;
  Field to;
  Field indicator;  // width 0: none
};

const std::array<DateCopy, 4> kDateCopies = {{
    {notice::kDRcv, tra::kDRcv, tra::kDRcvIndicator},
    {notice::kDStCur, tra::kDStCur, {}},
    {notice::kDPel, tra::kDPel, {}},
    {notice::kDUpd, tra::kDUpd, {}},
}};

std::string& LastKeyId() {
  static std::string id(9, ' ');
  return id;
}

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void PutUnsigned4(std::span<char> record, const Field& field, std::int32_t value) {
  batchrt::PutDigits(FieldSpan(record, field), static_cast<std::uint32_t>(value));
}

// A 4-byte integer column: its digits and indicator, or zeros when NULL.
void PutOptional4(std::span<char> record, const Field& field, const Field& indicator, std::int32_t value) {
  if (value == kNullInt4) {
    MoveText(record, field, std::string(field.width, '0'));
    return;
  }
  PutUnsigned4(record, field, value);
  if (indicator.width != 0) MoveText(record, indicator, "V");
}

std::string_view FormCode(char type, char reason) {
  if (reason == 'B') return "04 G";
  switch (type) {
    case 'G': return "032G";
    case 'N': return "032N";
    case 'S': return "033S";
    default: return "033T";
  }
}

void BuildRecord(std::span<const char> row, std::span<const char> pubs, std::size_t pubCount,
                 std::span<char> record) {
  std::fill(record.begin(), record.end(), ' ');
  for (const TextCopy& c : kTextCopies) MoveText(record, c.to, FieldText(row, c.from));
  for (const DateCopy& c : kDateCopies) {
    const std::string_view date = FieldText(row, c.from);
    const bool null = Blank(date);
    MoveText(record, c.to, null ? "00000000" : date);
    if (!null && c.indicator.width != 0) MoveText(record, c.indicator, "V");
  }
  PutUnsigned4(record, tra::kNtcId, GetInt32(row, notice::kNtcId));
  const char type = FieldText(row, notice::kNtcType)[0];
  MoveText(record, tra::kNtcKind, type == 'G' || type == 'N' ? "S" : "E");
  MoveText(record, tra::kFormCode, FormCode(type, FieldText(row, notice::kNtfRsn)[0]));
  PutOptional4(record, tra::kTgtNtcId, tra::kTgtNtcIdIndicator, GetInt32(row, notice::kTgtNtcId));
  PutOptional4(record, tra::kSplNtcId, tra::kSplNtcIdIndicator, GetInt32(row, notice::kSplNtcId));
  const std::int16_t pelNo = GetInt16(row, notice::kPelNo);
  batchrt::PutDigits(FieldSpan(record, tra::kPelNo), pelNo == kNullInt2 ? 0 : static_cast<std::uint16_t>(pelNo));
  record[tra::kCmpNtcIdByte.offset] = row[notice::kCmpNtcId];
  MoveText(record, kZeros, "000000000");
  for (std::size_t slot = 0; slot < kPublicationSlots; ++slot) {
    const Field ref{"ssn_ref", kFirstSsnRef + slot * kSlotWidth, 12};
    const Field no{"ssn_no", kFirstSsnNo + slot * kSlotWidth, 4};
    const Field indicator{"ssn_no indicator", kFirstSsnNoIndicator + slot, 1};
    MoveText(record, no, "0000");
    if (slot >= pubCount) continue;
    const std::span<const char> pub = pubs.subspan(slot * kPubRowSize, kPubRowSize);
    MoveText(record, ref, FieldText(pub, kSsnRefColumn));
    const std::int16_t ssnNo = GetInt16(pub, kSsnNoColumn);
    if (ssnNo == kNullInt2) continue;
    batchrt::PutDigits(FieldSpan(record, no), static_cast<std::uint16_t>(ssnNo));
    MoveText(record, indicator, "V");
  }
}

void ShowNullMarkers() {
  batchrt::Display({"NullInt2:", "32767"});
  batchrt::Display({"NullInt4:", "2147483647"});
  batchrt::Display({"NullSngl:", "3.4E+38"});
  batchrt::Display({"NullDoub:", "3.4E+38"});
}

void PutNoticeKey(Retrieval& retrieval, std::size_t rowSize) {
  std::array<char, kNoticeRowSize> key;
  key.fill(' ');
  const std::string_view id = FieldText(retrieval.Record(), request::kTransId);
  PutInt32(key, 0, retrieval.KeyValue(id));
  if (rowSize == kPubRowSize) PutInt16(key, 4, kNullInt2);
  PutRowOne(retrieval.Block(), std::span<const char>(key.data(), rowSize));
}

void BuildTransaction(Retrieval& retrieval) {
  PutNoticeKey(retrieval, kNoticeRowSize);
  retrieval.CallLibrary("notice");
  if (retrieval.Status() != kRetrievalWell || retrieval.RowCount() == 0) {
    retrieval.SetStatus(kRetrievalNothing);
    return;
  }
  NoticeRowBuffer& buffer = NoticeBuffer();
  std::copy_n(BlockData(retrieval.Block()).begin(), kNoticeRowSize, buffer.row.begin());
  std::string id(9, '0');
  batchrt::PutDigits(id, static_cast<std::uint32_t>(GetInt32(buffer.row, notice::kNtcId)));
  buffer.noticeId = id;

  PutNoticeKey(retrieval, kPubRowSize);
  retrieval.CallLibrary("pub_ssn");
  if (retrieval.Status() != kRetrievalWell) return;
  if (Tracing()) ShowNullMarkers();
  std::array<char, kTransactionRecordSize> record;
  BuildRecord(buffer.row, BlockData(retrieval.Block()), retrieval.RowCount(), record);
  MoveText(retrieval.Record(), kTransactionRecord, std::string_view(record.data(), record.size()));
  LastKeyId() = std::string(FieldText(record, tra::kNtcId));
}

}  // namespace

NoticeRowBuffer& NoticeBuffer() {
  static NoticeRowBuffer buffer;
  return buffer;
}

void RetrieveTransaction(Retrieval& retrieval) {
  BuildTransaction(retrieval);
  MoveText(retrieval.Record(), request::kOpenClearedKeys, "");
  MoveText(retrieval.Record(), request::kKeyId, LastKeyId());
}

}  // namespace bridge
