// TRA, the transaction record (236 characters; notice record "0101"): the
// notice row's own fields and the first three publication rows.  The
// modify reads the same record back into the notice row.
#include <stdexcept>
#include <string>

#include "bridge/DisplayLayouts.h"
#include "bridge/RowBlock.h"
#include "bridge/TransactionRecord.h"
#include "facts/tables.h"

namespace bridge {
namespace {

using namespace tra_src;

// The publication table is listed three times, one place for each row shown; kPub1, kPub2 and
// kPub3 tell the fields which row to read.
constexpr const schema::TableFacts* kSources[] = {&schema::kNotice, &schema::kPubSsn, &schema::kPubSsn,
                                                  &schema::kPubSsn};

// ssn_ref and ssn_no occur once per publication row, so each gets a numbered name to keep the
// entries distinct. The notice kind, the form code and the cmp_ntc_id byte are not in this table;
// ShowTransactionRules writes them.
constexpr DisplayField kFields[] = {
    Text("adm_ref_id", 0, 20),
    Text("act_code", 20, 1),
    Text("st_cur", 21, 2),
    Date("d_rcv", 23).Ind(194),
    Text("ntf_rsn", 31, 1),
    Date("d_st_cur", 32),
    Digits("ntc_id", 40, 9),
    Text("f_int_ext", 55, 1),
    Text("prov", 56, 8),  // the first 8 of its 12
    Digits("tgt_ntc_id", 72, 9).Ind(197),
    Text("ntf_occurs", 81, 1),
    Text("f_aes_char", 82, 1),
    Text("ssn_ref", 83, 12).From(kPub1).Named("ssn_ref_1"),
    Digits("ssn_no", 95, 4).From(kPub1).Ind(198).Named("ssn_no_1"),
    Text("ssn_ref", 99, 12).From(kPub2).Named("ssn_ref_2"),
    Digits("ssn_no", 111, 4).From(kPub2).Ind(199).Named("ssn_no_2"),
    Text("ssn_ref", 115, 12).From(kPub3).Named("ssn_ref_3"),
    Digits("ssn_no", 127, 4).From(kPub3).Ind(200).Named("ssn_no_3"),
    Text("pel_part", 136, 1),
    Digits("pel_no", 137, 4),
    Date("d_pel", 149),
    Date("d_upd", 157),
    Text("st_prv", 165, 2),
    Text("f_adm_proxi", 167, 1),
    Text("f_aa_type", 168, 1),
    Fixed(171, "000000000"),
    Digits("spl_ntc_id", 180, 9).Ind(214),
    Text("f_spl", 189, 1),
    Text("f_val", 190, 1),
    Text("f_mod", 215, 1),
};

}  // namespace

const DisplayLayout kTraRecord{"TRA", "0101", 236, 236, kSources, kFields};

// Reason 'B' is tested first and overrides the type: type 'G' gives "032G", but with reason 'B' it
// gives "04 G". A type other than G, N or S, a blank included, falls to "033T".
std::string_view FormCode(char ntcType, char ntfRsn) {
  if (ntfRsn == 'B') return "04 G";
  switch (ntcType) {
    case 'G': return "032G";
    case 'N': return "032N";
    case 'S': return "033S";
    default: return "033T";
  }
}

// Adds the values that no single column supplies. The last one is copied as a raw byte from the
// row, not read through RowReader, so a NULL's 0xFF also reaches the record.
void ShowTransactionRules(std::span<const char> noticeRow, std::span<char> record) {
  const RowReader row(schema::kNotice, noticeRow);
  const char type = row.Text("ntc_type")[0];
  // Only types G and N count as "S" here; type 'S' itself gets "E".
  batchrt::MoveText(record, tra::kNtcKind, type == 'G' || type == 'N' ? "S" : "E");
  batchrt::MoveText(record, tra::kFormCode, FormCode(type, row.Text("ntf_rsn")[0]));
  // The lowest-order byte of cmp_ntc_id as stored (0xFF when NULL); the
  // modify puts it back.
  record[tra::kCmpNtcIdByte.offset] = noticeRow[Locate(schema::kNotice, "cmp_ntc_id").offset];
}

namespace tra {

// A column the record does not show is treated as a caller's error and throws, unlike in
// IndicatorOfColumn.
Field FieldOfColumn(std::string_view column) {
  const DisplayField* field = FindField(kTraRecord, column);
  if (!field) throw std::invalid_argument("the transaction record shows no " + std::string(column));
  return field->Where();
}

// d_rcv gives position 194, length 1. A column that is not shown and one without an indicator both
// give length 0, so callers must test the length: offset 0 is a real position, the start of
// adm_ref_id.
Field IndicatorOfColumn(std::string_view column) {
  const DisplayField* field = FindField(kTraRecord, column);
  if (!field || field->indicator == kNoIndicator) return {column, 0, 0};
  return {"indicator", static_cast<std::size_t>(field->indicator), 1};
}

}  // namespace tra

}  // namespace bridge
