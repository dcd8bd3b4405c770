// QXRDBMOD: writes a changed transaction record back to its notice row.  The
// row is read first, so that every column the record does not carry keeps its
// database value, and then updated whole.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "bridge/Bridge.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/Library.h"
#include "bridge/RequestRecord.h"
#include "bridge/RowBlock.h"
#include "bridge/TransactionRecord.h"
#include "bridge/WriteRequest.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using batchrt::Display;
using batchrt::Field;
using batchrt::FieldText;

constexpr Field kTransactionRecord{"transaction record", 26, kTransactionRecordSize};
constexpr std::string_view kNoDate = "00000000";

enum class WriteForm {
  kText,            // the field's characters, padded to the column
  kUnlessZeroDate,  // a date; "00000000" keeps the database value
  kIndicatedDate,   // a date, only when its indicator is not a space
  kIndicatedId,     // a 9-digit id when its indicator is set, else NULL
  kPelNo,           // 4 digits; "0000" is NULL
  kLowByte,         // the stored lowest-order byte of the integer
};

struct WriteBack {
  std::string_view column;  // of the notice row
  Field from;               // in the record
  WriteForm form;
  int indicator = kNoIndicator;
};

// The field of kTraRecord that shows `column`.
WriteBack Shown(std::string_view column, WriteForm form) {
  const DisplayField* field = FindField(kTraRecord, column);
  return {column, field->Where(), form, field->indicator};
}

// The columns the record writes back, in the order of the notice row.
const std::vector<WriteBack>& WriteBacks() {
  static const std::vector<WriteBack> moves = {
      {"ntc_type", tra::kFormKind, WriteForm::kText},
      Shown("adm_ref_id", WriteForm::kText),
      Shown("prov", WriteForm::kText),
      Shown("act_code", WriteForm::kText),
      Shown("ntf_occurs", WriteForm::kText),
      Shown("tgt_ntc_id", WriteForm::kIndicatedId),
      Shown("d_rcv", WriteForm::kIndicatedDate),
      Shown("pel_no", WriteForm::kPelNo),
      Shown("pel_part", WriteForm::kText),
      Shown("d_pel", WriteForm::kUnlessZeroDate),
      Shown("d_upd", WriteForm::kUnlessZeroDate),
      Shown("f_int_ext", WriteForm::kText),
      Shown("ntf_rsn", WriteForm::kText),
      Shown("st_cur", WriteForm::kText),
      Shown("d_st_cur", WriteForm::kUnlessZeroDate),
      Shown("st_prv", WriteForm::kText),
      Shown("f_spl", WriteForm::kText),
      Shown("spl_ntc_id", WriteForm::kIndicatedId),
      Shown("f_aa_type", WriteForm::kText),
      Shown("f_adm_proxi", WriteForm::kText),
      {"cmp_ntc_id", tra::kCmpNtcIdByte, WriteForm::kLowByte},
      Shown("f_val", WriteForm::kText),
      Shown("f_mod", WriteForm::kText),
      Shown("f_aes_char", WriteForm::kText),
  };
  return moves;
}

// Whether every number the record carries (tgt_ntc_id, pel_no, spl_ntc_id)
// is digits or spaces: any other byte would be written as a number the
// caller never gave.
bool NumbersReadable(std::string_view record) {
  for (const WriteBack& move : WriteBacks()) {
    if (move.form != WriteForm::kIndicatedId && move.form != WriteForm::kPelNo) continue;
    const std::string_view value = FieldText(record, move.from);
    if (!IsDigits(value) && !IsSpaces(value)) return false;
  }
  return true;
}

bool Indicated(std::string_view record, int indicator) { return record[static_cast<std::size_t>(indicator)] != ' '; }

// The record as the retrieval shows the row that was just read.
std::string ShownRecord(std::span<const char> row) {
  const std::array<std::span<const char>, 1> rows = {row};
  std::string shown = BuildDisplay(kTraRecord, rows);
  ShowTransactionRules(row, shown);
  return shown;
}

// Each column whose field (and indicator) the caller left as the retrieval
// shows the row keeps its stored value: a display form that holds less than
// the column (the form code's last letter, 8 of prov's 12 characters, the
// last digits of a number) never overwrites what it could not show.
void BuildNoticeRow(std::string_view record, RowWriter& row) {
  const std::string shown = ShownRecord(row.Bytes());
  for (const WriteBack& move : WriteBacks()) {
    const std::string_view value = FieldText(record, move.from);
    const bool unchanged =
        value == FieldText(shown, move.from) &&
        (move.indicator == kNoIndicator ||
         record[static_cast<std::size_t>(move.indicator)] == shown[static_cast<std::size_t>(move.indicator)]);
    if (unchanged) continue;
    switch (move.form) {
      case WriteForm::kText: row.Text(move.column, value); break;
      case WriteForm::kUnlessZeroDate:
        if (value != kNoDate) row.Text(move.column, value);
        break;
      case WriteForm::kIndicatedDate:
        if (Indicated(record, move.indicator)) row.Text(move.column, value);
        break;
      case WriteForm::kIndicatedId:
        if (Indicated(record, move.indicator))
          row.Int(move.column, DigitsNumber(value));
        else
          row.Null(move.column);
        break;
      case WriteForm::kPelNo:
        if (value == "0000")
          row.Null(move.column);
        else
          row.Int(move.column, static_cast<std::int16_t>(DigitsNumber(value)));
        break;
      case WriteForm::kLowByte:
        row.Bytes()[Locate(schema::kNotice, move.column).offset] = value[0];
        break;
    }
  }
  switch (FieldText(record, tra::kBasicAnswer)[0]) {
    case 'Y': row.Text("f_basic", "N"); break;
    case 'N': row.Text("f_basic", "Y"); break;
    default: break;
  }
}

// Reads the notice row of `keyId` into `row`.  False when the read failed or
// found no row: building on a row that is not there would write a row made of
// spaces.
bool ReadNoticeRow(ModuleArea area, std::string_view keyId, std::span<char> row,
                   std::int32_t& result) {
  std::span<char> blk = area.block;
  SetHeaderFromRecord(area.record, blk);
  batchrt::MoveText(blk, block::kKeyOption, "P");
  batchrt::MoveText(blk, block::kOperation, "R");
  SetTable(blk, "notice");
  PutRowOne(blk, RowWriter(schema::kNotice).Int("ntc_id", DigitsNumber(keyId)).Bytes());
  if (Tracing()) {
    Display({"D100-GR-start"});
    Display({"TO NKOVA:", FieldText(blk, block::kTracedHeader), ",", FieldText(blk, block::kData).substr(0, 30)});
  }
  result = CallLibrary(blk);
  const std::int32_t code = BlockReturnCode(blk);
  const std::string_view rows = FieldText(blk, block::kRowCount);
  if (Tracing())
    Display({"FR NKOVA:", LastFourDigits(code), ",", rows, ",", FieldText(blk, block::kSqlState), ",",
             FieldText(blk, block::kData).substr(0, 100)});
  Display({"RETR KOVA-ERROR:", LastFourDigits(code)});
  if (code != 0) {
    Display({"NATIVE KOVA ERROR :", LastFourDigits(code), "/", FieldText(blk, block::kSqlState),
             "/ FOR TABLE: ", FieldText(blk, block::kTable)});
    return false;
  }
  if (Tracing()) Display({"D100-GR-Exit"});
  if (rows == "0000") return false;
  const std::span<char> data = BlockData(blk);
  std::copy_n(data.begin(), row.size(), row.begin());
  return true;
}

constexpr WriteLines kModifyLines{"D200-MR-Start", "D200-MR-Exit", "MODIFY KOVA-ERROR:"};

}  // namespace

std::int32_t QXRDBMOD(batchrt::Parameters parameters) {
  const ModuleArea area = TakeModuleArea(parameters);
  const std::optional<std::string_view> key = StartWrite(area, "TRA", "C100-MTRA-Start", kStatusNoKeyId);
  if (!key) return 0;
  const std::string_view keyId = *key;
  const std::string record(FieldText(area.record, kTransactionRecord));
  Display({"TRANS:", record});
  // A record for another notice, or with a number that is not one, is
  // refused before anything is read or written.
  if (FieldText(record, tra::kNtcId) != keyId || !NumbersReadable(record)) {
    FinishWrite(area.record, kStatusNoSuchKey, 0);
    return 0;
  }
  RowWriter row(schema::kNotice);
  std::int32_t result = 0;
  if (!ReadNoticeRow(area, keyId, row.Bytes(), result)) {
    FinishWrite(area.record, kWriteReadFailed, 0);
    return result;
  }
  BuildNoticeRow(record, row);
  const LibraryAnswer answer = WriteRow(area, 'M', "notice", row.Bytes(), kModifyLines);
  FinishWrite(area.record, answer.code == 0 ? kWriteWell : kWriteLibraryError, answer.code);
  return answer.result;
}

}  // namespace bridge
