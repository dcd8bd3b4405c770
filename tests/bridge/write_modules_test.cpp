// QXRDBMOD and QXRDBSTO end to end: the transaction record written back to
// its notice row, and history rows stored, against a real notice database.
#include <array>
#include <functional>

#include "BridgeRun.h"
#include "batchrt/Switches.h"
#include "support/TestEnv.h"
#include "bridge/Library.h"
#include "bridge/RowBlock.h"
#include "bridge/TransactionRecord.h"
#include "facts/tables.h"

namespace bridgetest {
namespace {

namespace request = bridge::request;
using batchrt::Field;

// The transaction record's fields at their documented positions.
namespace tra {
using bridge::tra::kBasicAnswer;
using bridge::tra::kCmpNtcIdByte;
using bridge::tra::kFormKind;
using bridge::tra::kNtcId;
// Offsets count from zero and each entry is name, offset, width, so act_code at 20 with width 1
// ends where st_cur begins at 21. Numbers such as tgt_ntc_id are digits in text here, while the
// notice row holds them in binary.
constexpr Field kAdmRefId{"adm_ref_id", 0, 20};
constexpr Field kActCode{"act_code", 20, 1};
constexpr Field kStCur{"st_cur", 21, 2};
constexpr Field kDRcv{"d_rcv", 23, 8};
constexpr Field kNtfRsn{"ntf_rsn", 31, 1};
constexpr Field kDStCur{"d_st_cur", 32, 8};
constexpr Field kNtcKind{"ntc_kind", 49, 1};
constexpr Field kFormCode{"form_code", 50, 4};
constexpr Field kFIntExt{"f_int_ext", 55, 1};
constexpr Field kProv{"prov", 56, 8};
constexpr Field kTgtNtcId{"tgt_ntc_id", 72, 9};
constexpr Field kNtfOccurs{"ntf_occurs", 81, 1};
constexpr Field kFAesChar{"f_aes_char", 82, 1};
constexpr Field kPelPart{"pel_part", 136, 1};
constexpr Field kPelNo{"pel_no", 137, 4};
constexpr Field kDPel{"d_pel", 149, 8};
constexpr Field kDUpd{"d_upd", 157, 8};
constexpr Field kStPrv{"st_prv", 165, 2};
constexpr Field kFAdmProxi{"f_adm_proxi", 167, 1};
constexpr Field kFAaType{"f_aa_type", 168, 1};
constexpr Field kSplNtcId{"spl_ntc_id", 180, 9};
constexpr Field kFSpl{"f_spl", 189, 1};
constexpr Field kFVal{"f_val", 190, 1};
// An indicator sits apart from the field it qualifies. "V" marks the value as present; with a
// blank, the modify stores a null marker for tgt_ntc_id and spl_ntc_id but keeps the stored date
// for d_rcv.
constexpr Field kDRcvIndicator{"indicator of d_rcv", 194, 1};
constexpr Field kTgtNtcIdIndicator{"indicator of tgt_ntc_id", 197, 1};
constexpr Field kSplNtcIdIndicator{"indicator of spl_ntc_id", 214, 1};
constexpr Field kFMod{"f_mod", 215, 1};
}  // namespace tra

// The notice row's columns where the table facts put them.
namespace notice {
// Builds a Field from the table facts, so the tests follow the schema's offsets and widths instead
// of repeating them. The name must be a column of schema::kNotice, because the result of Find is
// dereferenced directly.
Field Column(std::string_view name) {
  const schema::Column* c = schema::kNotice.Find(name);
  return {c->name, static_cast<std::size_t>(schema::kNotice.Offset(name)), static_cast<std::size_t>(c->width)};
}
// The binary integer columns keep only their offset, which is what PutInt32, GetInt32 and their
// 16-bit forms take. The text columns below keep the whole Field, because MoveText and FieldText
// also need the width.
const std::size_t kNtcId = Column("ntc_id").offset;
const std::size_t kTgtNtcId = Column("tgt_ntc_id").offset;
const std::size_t kPelNo = Column("pel_no").offset;
const std::size_t kSplNtcId = Column("spl_ntc_id").offset;
const std::size_t kCmpNtcId = Column("cmp_ntc_id").offset;
const Field kNtcType = Column("ntc_type");
const Field kAdmRefId = Column("adm_ref_id");
const Field kProv = Column("prov");
const Field kActCode = Column("act_code");
const Field kNtfOccurs = Column("ntf_occurs");
const Field kDRcv = Column("d_rcv");
const Field kPelPart = Column("pel_part");
const Field kDPel = Column("d_pel");
const Field kDUpd = Column("d_upd");
const Field kFBasic = Column("f_basic");
const Field kFIntExt = Column("f_int_ext");
const Field kNtfRsn = Column("ntf_rsn");
const Field kStCur = Column("st_cur");
const Field kDStCur = Column("d_st_cur");
const Field kStPrv = Column("st_prv");
const Field kFSpl = Column("f_spl");
const Field kFAaType = Column("f_aa_type");
const Field kFAdmProxi = Column("f_adm_proxi");
const Field kFVal = Column("f_val");
const Field kFMod = Column("f_mod");
const Field kFAesChar = Column("f_aes_char");
}  // namespace notice
// This must stay equal to the full width of a notice row: it sizes the rows sent to the library
// and sets how many bytes are copied and compared on reading back.
constexpr std::size_t kNoticeRowSize = 133;
using batchrt::FieldText;
using batchrt::MoveText;

// The same notice id in two forms, nine digits for the request and the record, and a binary
// integer for the table row. Change both together, or the requests will name a notice that was not
// stored.
constexpr std::string_view kId = "123456789";
constexpr std::int32_t kIdValue = 123456789;
// Four different bytes make a partial overwrite visible: replacing only the lowest one with 0x55
// must give 0x11223355, and reading it must give 0x44.
constexpr std::int32_t kCmpNtcId = 0x11223344;

// Columns the record does not carry, which the modify must keep.
constexpr Field kDAdm{"d_adm", 25, 8};
// Three wide, so the stored "F" reads back as "F" and two blanks.
constexpr Field kAdm{"adm", 46, 3};
constexpr Field kPlanId{"plan_id", 104, 5};

using NoticeRow = std::array<char, kNoticeRowSize>;

// Builds the row that SetUp stores as the starting state. Columns not set here stay blank from the
// fill, and the integers must be written in binary over those blanks. The dates and numbers differ
// from those in ChangedRecord, so a kept value can be told from a written one.
NoticeRow StoredNotice() {
  NoticeRow row;
  row.fill(' ');
  bridge::PutInt32(row, notice::kNtcId, kIdValue);
  bridge::PutInt32(row, notice::kTgtNtcId, 555);
  bridge::PutInt16(row, notice::kPelNo, 77);
  bridge::PutInt32(row, notice::kSplNtcId, bridge::kNullInt4);
  bridge::PutInt32(row, notice::kCmpNtcId, kCmpNtcId);
  MoveText(row, notice::kNtcType, "G");
  MoveText(row, kDAdm, "20010203");
  MoveText(row, kAdm, "F");
  MoveText(row, kPlanId, "PLAN1");
  MoveText(row, notice::kDPel, "20100101");
  MoveText(row, notice::kDStCur, "20110101");
  MoveText(row, notice::kDRcv, "20120101");
  MoveText(row, notice::kFBasic, "Y");
  // Blank on purpose: ChangedRecord carries "I" here, so a blank f_mod read back later shows that
  // no modify reached the row.
  MoveText(row, notice::kFMod, " ");
  return row;
}

// The transaction record as a caller gives it back for the notice.
std::string ChangedRecord() {
  // Fields not filled below stay blank, among them the basic notice answer, and a blank answer
  // leaves the stored f_basic alone.
  std::string r(bridge::kTransactionRecordSize, ' ');
  std::span<char> rec(r);
  MoveText(rec, tra::kAdmRefId, "ADMREF-NEW");
  MoveText(rec, tra::kActCode, "A");
  MoveText(rec, tra::kStCur, "02");
  MoveText(rec, tra::kDRcv, "20200505");
  MoveText(rec, tra::kDRcvIndicator, "V");
  MoveText(rec, tra::kNtfRsn, "B");
  // A date of eight zeros stands for no date. The modify keeps the stored column for it, so
  // d_st_cur remains 20110101, and d_pel below likewise remains 20100101.
  MoveText(rec, tra::kDStCur, "00000000");
  MoveText(rec, tra::kNtcId, kId);
  // The last letter of the form code becomes the notice type: "032N" turns the stored "G" into
  // "N". Retrieval goes the other way and shows type "G" as "032G".
  MoveText(rec, tra::kFormCode, "032N");
  MoveText(rec, tra::kFIntExt, "I");
  MoveText(rec, tra::kProv, "RR9.11");
  MoveText(rec, tra::kTgtNtcId, "000000444");
  MoveText(rec, tra::kTgtNtcIdIndicator, "V");
  MoveText(rec, tra::kNtfOccurs, "1");
  MoveText(rec, tra::kFAesChar, "Z");
  MoveText(rec, tra::kPelPart, "B");
  MoveText(rec, tra::kPelNo, "0042");
  MoveText(rec, tra::kDPel, "00000000");
  MoveText(rec, tra::kDUpd, "20210606");
  MoveText(rec, tra::kStPrv, "01");
  MoveText(rec, tra::kFAdmProxi, "P");
  MoveText(rec, tra::kFAaType, "Q");
  // One raw byte rather than digits, so it is set directly instead of through MoveText.
  rec[tra::kCmpNtcIdByte.offset] = '\x55';
  MoveText(rec, tra::kSplNtcId, "000000321");
  MoveText(rec, tra::kSplNtcIdIndicator, "V");
  MoveText(rec, tra::kFSpl, "S");
  MoveText(rec, tra::kFVal, "W");
  MoveText(rec, tra::kFMod, "I");
  return r;
}

// Gives each test one stored notice and an open connection. Requests under test go through Bridge,
// while direct_ stores and reads rows without it, so that a result is checked against the table
// and not against the bridge's own answer.
class WriteModules : public BridgeRun {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, since direct_ and the requests below depend on it.
    // A failed assertion in SetUp keeps the test body from running.
    BridgeRun::SetUp();
    const NoticeRow row = StoredNotice();
    ASSERT_EQ(direct_.Request('S', "notice", row), 0) << std::string(direct_.Data().data(), 100);
    // The run's first request opens an updatable connection, as a retrieval
    // does before the modify and store that follow it.
    Request open = NewRequest('O', "SMA");
    Bridge(open);
    ASSERT_EQ(open.Get(request::kConnState), "R");
  }

  // A request of the connected run.
  Request Next(char operation, std::string_view entity) const {
    // Each request starts afresh, so the connection state that the opening request answered, "R",
    // has to be carried into it by hand.
    Request r = NewRequest(operation, entity);
    r.Set(request::kConnState, "R");
    return r;
  }

  // Sends the record with kId as the key. The record holds a notice id of its own, and the two
  // must agree: a record naming another notice is answered with status "CR". The returned request
  // holds the answer, which callers may ignore when they only look at the row.
  Request Modify(const std::string& record) {
    Request r = Next('M', "TRA");
    r.Set(request::kKeyId, kId);
    r.Set(request::kData, record);
    Bridge(r);
    return r;
  }

  // Fetches the notice by a key row that is blank except for the binary id. The check is an EXPECT
  // because a fatal assertion cannot be used in a function that returns a value. The result is a
  // copy, so rows from before and after a write can be held side by side.
  NoticeRow ReadNotice() {
    NoticeRow key;
    key.fill(' ');
    bridge::PutInt32(key, notice::kNtcId, kIdValue);
    EXPECT_EQ(direct_.Request('R', "notice", key), 0);
    NoticeRow row;
    std::copy_n(direct_.Data().begin(), row.size(), row.begin());
    return row;
  }
};

// Covers three outcomes in one write: columns taken from the record, columns the record cannot
// carry (d_adm, adm, plan_id), and columns it carries without a value (the zero dates and the
// blank basic answer), which keep what was stored.
TEST_F(WriteModules, ModifyWritesTheCarriedColumnsAndKeepsTheRest) {
  testsupport::ConsoleCapture console;
  Request r = Modify(ChangedRecord());
  EXPECT_EQ(r.Get(request::kReturnCode).substr(0, 8), "00000000");
  EXPECT_EQ(r.Get(request::kStatus), "  ");
  const NoticeRow row = ReadNotice();
  const std::vector<std::pair<Field, std::string>> expected = {
      {notice::kNtcType, "N"},          {notice::kAdmRefId, "ADMREF-NEW          "},
      {notice::kActCode, "A"},          {notice::kStCur, "02"},
      {notice::kDRcv, "20200505"},      {notice::kNtfRsn, "B"},
      {notice::kDStCur, "20110101"},    {notice::kFIntExt, "I"},
      {notice::kProv, "RR9.11      "},  {notice::kNtfOccurs, "1"},
      {notice::kFAesChar, "Z"},         {notice::kPelPart, "B"},
      {notice::kDPel, "20100101"},      {notice::kDUpd, "20210606"},
      {notice::kStPrv, "01"},           {notice::kFAdmProxi, "P"},
      {notice::kFAaType, "Q"},          {notice::kFBasic, "Y"},
      {notice::kFSpl, "S"},             {notice::kFVal, "W"},
      {notice::kFMod, "I"},             {kDAdm, "20010203"},
      {kAdm, "F  "},                    {kPlanId, "PLAN1"},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(FieldText(row, field), value) << field.name;
  // The digits are converted to binary on the way in: "000000444" becomes 444 and "0042" becomes
  // 42.
  EXPECT_EQ(bridge::GetInt32(row, notice::kTgtNtcId), 444);
  EXPECT_EQ(bridge::GetInt16(row, notice::kPelNo), 42);
  EXPECT_EQ(bridge::GetInt32(row, notice::kSplNtcId), 321);
  // Only the lowest-order byte of cmp_ntc_id comes from the record.
  EXPECT_EQ(bridge::GetInt32(row, notice::kCmpNtcId), 0x11223355);
  const auto& lines = console.Displays();
  EXPECT_EQ(lines.front(), "TRANS:" + ChangedRecord());
  // The modify reads the row before it writes it, which is how the columns outside the record
  // survive. Both steps report themselves on the console, and the key fault test relies on the
  // "RETR " line being absent.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "RETR KOVA-ERROR:0000"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "MODIFY KOVA-ERROR:0000"), lines.end());
}

// The same absence has two effects: the three numbers lose their old values and become null, while
// d_rcv keeps 20120101 although the record still holds 20200505.
TEST_F(WriteModules, ModifyWithoutIndicatorsOrNumbersStoresNullMarkers) {
  std::string record = ChangedRecord();
  std::span<char> rec(record);
  MoveText(rec, tra::kTgtNtcIdIndicator, " ");  // digits stay in 72-80
  MoveText(rec, tra::kSplNtcIdIndicator, " ");
  MoveText(rec, tra::kDRcvIndicator, " ");
  // pel_no has no indicator set here; its zeros alone mean null, replacing the stored 77.
  MoveText(rec, tra::kPelNo, "0000");
  Modify(record);
  const NoticeRow row = ReadNotice();
  EXPECT_EQ(bridge::GetInt32(row, notice::kTgtNtcId), bridge::kNullInt4);
  EXPECT_EQ(bridge::GetInt32(row, notice::kSplNtcId), bridge::kNullInt4);
  EXPECT_EQ(bridge::GetInt16(row, notice::kPelNo), bridge::kNullInt2);
  EXPECT_EQ(FieldText(row, notice::kDRcv), "20120101");
}

TEST_F(WriteModules, TheBasicNoticeAnswerTurnsIntoTheOppositeFlag) {
  // The passes share one row, so their order matters. f_basic starts as "Y", answer "Y" makes it
  // "N", answer "N" makes it "Y", and the blank answer then has to leave that "Y" in place.
  for (const auto& [answer, stored] :
       std::vector<std::pair<std::string, std::string>>{{"Y", "N"}, {"N", "Y"}, {" ", "Y"}}) {
    const NoticeRow before = ReadNotice();
    std::string record = ChangedRecord();
    MoveText(std::span<char>(record), tra::kBasicAnswer, answer);
    Modify(record);
    // For a blank answer the expectation is whatever the row held before this pass, not a fixed
    // letter.
    const std::string expected = answer == " " ? std::string(FieldText(before, notice::kFBasic)) : stored;
    EXPECT_EQ(FieldText(ReadNotice(), notice::kFBasic), expected) << "answer '" << answer << "'";
  }
}

TEST_F(WriteModules, ModifyKeyFaultsMakeNoLibraryRequest) {
  testsupport::ConsoleCapture console;
  // Built with Next and not Modify, because Modify would fill in the key that has to be absent
  // here.
  Request noKey = Next('M', "TRA");
  noKey.Set(request::kData, ChangedRecord());
  Bridge(noKey);
  EXPECT_EQ(noKey.Get(request::kStatus), "CK");
  EXPECT_EQ(noKey.Get(request::kReturnCode).substr(0, 8), "00000000");

  std::string other = ChangedRecord();
  MoveText(std::span<char>(other), tra::kNtcId, "000000001");
  Request wrongKey = Modify(other);
  EXPECT_EQ(wrongKey.Get(request::kStatus), "CR");
  EXPECT_EQ(wrongKey.Get(request::kReturnCode).substr(0, 8), "00000000");
  // A modify starts with a retrieval that displays a "RETR " line, so the absence of such a line
  // shows that both faults were found before the library was called. The return code stays zero
  // for the same reason; only the status tells of the fault.
  for (const std::string& line : console.Displays()) EXPECT_NE(line.substr(0, 5), "RETR ") << line;
  EXPECT_EQ(FieldText(ReadNotice(), notice::kFMod), " ");
}

TEST_F(WriteModules, ModifyOfAMissingNoticeAnswersRowMissingAndWritesNothing) {
  std::string record = ChangedRecord();
  // The record and the key both name notice 7, so the request passes the key comparison and fails
  // only when the row is looked up.
  MoveText(std::span<char>(record), tra::kNtcId, "000000007");
  Request r = Next('M', "TRA");
  r.Set(request::kKeyId, "000000007");
  r.Set(request::kData, record);
  Bridge(r);
  EXPECT_EQ(r.Get(request::kReturnCode).substr(0, 4), "0326");
  EXPECT_EQ(r.Get(request::kStatus), "  ");
  NoticeRow key;
  key.fill(' ');
  bridge::PutInt32(key, notice::kNtcId, 7);
  // The answer of this read is not checked, since no row is expected; the row count is what proves
  // that the modify did not create one.
  direct_.Request('R', "notice", key);
  EXPECT_EQ(direct_.RowCount(), "0000");
}

// A write of an entity the module does not serve is refused, not reported
// as done, and reaches no table.
TEST_F(WriteModules, WriteModulesRefuseAnEntityTheyDoNotServe) {
  // Each pair joins a write operation with an entity it does not handle: the other tests modify
  // "TRA" and store "HST". Key and data are filled in as for a good write, so the refusal can only
  // be due to the entity.
  for (const auto& [op, entity] : std::vector<std::pair<char, const char*>>{{'M', "SST"}, {'S', "TRA"}}) {
    testsupport::ConsoleCapture console;
    Request r = Next(op, entity);
    r.Set(request::kKeyId, kId);
    r.Set(request::kData, ChangedRecord());
    Bridge(r);
    EXPECT_EQ(r.Get(request::kReturnCode).substr(0, 8), "00000000");
    EXPECT_EQ(r.Get(request::kStatus), "P ");
    // The error list is compared over its full 60 characters, the two-letter code followed by 58
    // blanks.
    EXPECT_EQ(r.Get(request::kErrorList), "RE" + std::string(58, ' '));
    EXPECT_TRUE(console.Displays().empty());
  }
  EXPECT_EQ(FieldText(ReadNotice(), notice::kFMod), " ");
}

// Lays out the 78 characters of a history record: date 8, operator 8, status 2, text 60. The table
// row orders them differently, with the operator before the date, so the store has to rearrange
// them and not copy the block.
std::string HistoryRecord(std::string_view date, std::string_view text) {
  std::string r(78, ' ');
  std::span<char> rec(r);
  MoveText(rec, {"date", 0, 8}, date);
  MoveText(rec, {"operator", 8, 8}, "QXR-DVER");
  MoveText(rec, {"status", 16, 2}, "05");
  MoveText(rec, {"text", 18, 60}, text);
  return r;
}

TEST_F(WriteModules, TheTransactionRecordCarriesTheNoticeAndItsFirstThreePublications) {
  // Four publications are stored for a record that has room for three, which shows that a surplus
  // one does not disturb the retrieval.
  for (const char* ref : {"BR-IFIC 2001", "BR-IFIC 2002", "BR-IFIC 2003", "BR-IFIC 2004"}) {
    std::array<char, 23> pub;
    pub.fill(' ');
    bridge::PutInt32(pub, 0, kIdValue);
    // The number is stored as null, as in a history key.
    bridge::PutInt16(pub, 4, bridge::kNullInt2);
    MoveText(pub, {"ssn_ref", 6, 12}, ref);
    bridge::PutInt16(pub, 18, 7);
    bridge::PutInt16(pub, 21, bridge::kNullInt2);
    ASSERT_EQ(direct_.Request('S', "pub_ssn", pub), 0) << std::string(direct_.Data().data(), 80);
  }
  Request r = Next('R', "TRA");
  r.Set(request::kKeyId, "");
  Bridge(r);
  ASSERT_EQ(r.Get(request::kReturnCode).substr(0, 8), "00000000");
  EXPECT_EQ(r.Get(request::kKeyId), kId);
  const std::string record = r.Get({"TRA", 26, bridge::kTransactionRecordSize});
  // Shows how absent values look in the record: the null spl_ntc_id becomes nine zeros with a
  // blank indicator, and the blank d_upd becomes eight zeros. Each publication takes 16
  // characters, 12 for the reference and 4 for the number, so the third begins at 83 + 2 * 16 =
  // 115.
  const std::vector<std::pair<Field, std::string>> expected = {
      {tra::kNtcId, std::string(kId)},  {tra::kNtcKind, "S"},        {tra::kFormCode, "032G"},
      {tra::kDRcv, "20120101"},         {tra::kDRcvIndicator, "V"},  {tra::kDStCur, "20110101"},
      {tra::kTgtNtcId, "000000555"},    {tra::kTgtNtcIdIndicator, "V"},
      {tra::kSplNtcId, "000000000"},    {tra::kSplNtcIdIndicator, " "},
      {tra::kPelNo, "0077"},            {tra::kDPel, "20100101"},     {tra::kDUpd, "00000000"},
      {{"1st ssn_ref", 83, 12}, "BR-IFIC 2001"}, {{"1st ssn_no", 95, 4}, "0007"},
      {{"3rd ssn_ref", 115, 12}, "BR-IFIC 2003"}, {{"indicators", 198, 3}, "VVV"},
      {{"zeros", 171, 9}, "000000000"},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(FieldText(record, field), value) << field.name;
  EXPECT_EQ(record[169], '\x44');  // the lowest-order byte of cmp_ntc_id

  // Written back unchanged, the record leaves the notice row as it was.
  const NoticeRow before = ReadNotice();
  // The retrieved record goes back untouched, so the null spl_ntc_id must come back as null and
  // the blank d_upd as blank, not as the zeros the record shows for them.
  Request m = Next('M', "TRA");
  m.Set(request::kKeyId, kId);
  m.Set(request::kData, record);
  Bridge(m);
  EXPECT_EQ(m.Get(request::kReturnCode).substr(0, 4), "0000");
  const NoticeRow after = ReadNotice();
  EXPECT_EQ(std::string(after.data(), after.size()), std::string(before.data(), before.size()));
}

// Notices whose columns hold more than the transaction record shows: each is
// retrieved and written back unchanged, and its row must keep every byte.
TEST_F(WriteModules, ARecordWrittenBackUnchangedKeepsWhatItsFieldsCannotShow) {
  struct Case {
    const char* what;
    std::int32_t id;
    std::function<void(bridge::RowWriter&)> fill;
  };
  // Many of these values do not fit their fields: prov has 8 positions for 12 characters, pel_no 4
  // digits for 12345, and the notice ids 9 digits for ten-digit numbers and no place for a sign. A
  // pel_no of 0 fits but looks the same as null. A modify that simply converted the fields back
  // would damage such columns.
  const std::vector<Case> cases = {
      {"an earth notice of type E", 200000001, [](bridge::RowWriter& w) { w.Text("ntc_type", "E"); }},
      {"a reason B of type N", 200000002, [](bridge::RowWriter& w) { w.Text("ntc_type", "N").Text("ntf_rsn", "B"); }},
      {"a reason B of type S", 200000003, [](bridge::RowWriter& w) { w.Text("ntc_type", "S").Text("ntf_rsn", "B"); }},
      {"a twelve-character prov", 200000004, [](bridge::RowWriter& w) { w.Text("prov", "RR9.11A/RR9X"); }},
      {"pel_no 0", 200000005, [](bridge::RowWriter& w) { w.Int("pel_no", 0); }},
      {"pel_no 12345", 200000006, [](bridge::RowWriter& w) { w.Int("pel_no", 12345); }},
      {"tgt_ntc_id of ten digits", 200000007, [](bridge::RowWriter& w) { w.Int("tgt_ntc_id", 1234567890); }},
      {"a negative tgt_ntc_id", 200000008, [](bridge::RowWriter& w) { w.Int("tgt_ntc_id", -5); }},
      {"a spl_ntc_id of ten digits", 200000009, [](bridge::RowWriter& w) { w.Int("spl_ntc_id", 2000000001); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bridge::RowWriter row(schema::kNotice);
    // Each case has its own id, so the rows do not collide with each other or with the notice from
    // SetUp.
    row.Int("ntc_id", c.id).Text("ntc_type", "G").Text("d_rcv", "20120101").Int("cmp_ntc_id", kCmpNtcId);
    row.Null("tgt_ntc_id").Null("spl_ntc_id").Null("pel_no");
    // Must run after the defaults above, because it overrides them: the pel_no cases, for example,
    // replace the null just set.
    c.fill(row);
    ASSERT_EQ(direct_.Request('S', "notice", row.Bytes()), 0) << std::string(direct_.Data().data(), 100);
    const std::string id = std::to_string(c.id);
    Request r = Next('R', "TRA");
    r.Set(request::kTransId, id);
    Bridge(r);
    ASSERT_EQ(r.Get(request::kReturnCode).substr(0, 4), "0000");
    Request m = Next('M', "TRA");
    // The modify needs the notice named in both places, as the transaction the request belongs to
    // and as the key that is compared with the record.
    m.Set(request::kTransId, id);
    m.Set(request::kKeyId, id);
    m.Set(request::kData, r.Get({"TRA", 26, bridge::kTransactionRecordSize}));
    Bridge(m);
    ASSERT_EQ(m.Get(request::kReturnCode).substr(0, 4), "0000");
    const bridge::RowWriter key = std::move(bridge::RowWriter(schema::kNotice).Int("ntc_id", c.id));
    ASSERT_EQ(direct_.Request('R', "notice", key.Bytes()), 0);
    const std::string after(direct_.Data().data(), kNoticeRowSize);
    // Compares the whole row, so a change in a column that no case mentions is caught as well.
    EXPECT_EQ(after, std::string(row.Bytes().data(), kNoticeRowSize));
  }
}

TEST_F(WriteModules, ATransactionOfAMissingNoticeAnswersRowMissing) {
  Request r = Next('R', "TRA");
  r.Set(request::kTransId, "000000007");
  Bridge(r);
  EXPECT_EQ(r.Get(request::kReturnCode).substr(0, 4), "0326");
  // The retrieval reports the missing row in the status too, unlike the modify of a missing
  // notice, which gives the same 0326 with a blank status.
  EXPECT_EQ(r.Get(request::kStatus), "Y ");
}

// The key row of every history row of the notice.
std::array<char, 84> HistoryKey() {
  // A history row has 84 bytes: id 4, number 2, operator 8, date 8, status 2, text 60.
  std::array<char, 84> key;
  key.fill(' ');
  bridge::PutInt32(key, 0, kIdValue);
  // A null number leaves the key open on that column, so one read brings back all rows of the
  // notice instead of a single one.
  bridge::PutInt16(key, 4, bridge::kNullInt2);
  return key;
}

TEST_F(WriteModules, StoreAddsNumberedHistoryRows) {
  testsupport::ConsoleCapture console;
  // Two stores with the same key and date differ only in their text, so they can only be kept
  // apart by the number the store assigns.
  for (const char* text : {"VERIFIED", "VERIFIED AGAIN"}) {
    Request r = Next('S', "HST");
    r.Set(request::kKeyId, kId);
    r.Set(request::kData, HistoryRecord("20261221", text));
    Bridge(r);
    EXPECT_EQ(r.Get(request::kReturnCode).substr(0, 8), "00000000");
    EXPECT_EQ(r.Get(request::kStatus), "  ");
  }
  EXPECT_EQ(console.Displays().front(), "HIST:" + HistoryRecord("20261221", "VERIFIED"));
  const std::array<char, 84> key = HistoryKey();
  ASSERT_EQ(direct_.Request('R', "history", key), 0);
  ASSERT_EQ(direct_.RowCount(), "0002");
  const std::span<const char> rows = direct_.Data();
  for (std::size_t n = 0; n < 2; ++n) {
    // The rows lie one after another without a gap, so the second one starts at byte 84.
    const std::span<const char> row = rows.subspan(n * 84, 84);
    EXPECT_EQ(bridge::GetInt32(row, 0), kIdValue);
    // Numbering starts at 1 for the first history row of a notice, and the rows come back in that
    // order.
    EXPECT_EQ(bridge::GetInt16(row, 4), static_cast<std::int16_t>(n + 1));
    EXPECT_EQ(FieldText(row, {"oper_id", 6, 8}), "QXR-DVER");
    EXPECT_EQ(FieldText(row, {"d_hist", 14, 8}), "20261221");
    EXPECT_EQ(FieldText(row, {"st_cur", 22, 2}), "05");
  }
  // "VERIFIED AGAIN" has 14 characters; the fifteenth is compared to show that blanks follow the
  // text.
  EXPECT_EQ(FieldText(rows.subspan(84, 84), {"hist_text", 24, 60}).substr(0, 15), "VERIFIED AGAIN ");
}

TEST_F(WriteModules, StoreWithoutKeyIdAnswersCoAndWritesNothing) {
  Request r = Next('S', "HST");
  r.Set(request::kData, HistoryRecord("20261221", "NOT STORED"));
  Bridge(r);
  EXPECT_EQ(r.Get(request::kStatus), "CO");
  EXPECT_EQ(r.Get(request::kReturnCode).substr(0, 8), "00000000");
  const std::array<char, 84> key = HistoryKey();
  direct_.Request('R', "history", key);
  // The status already names the fault, but only the empty table proves that nothing was stored.
  EXPECT_EQ(direct_.RowCount(), "0000");
}

// The front door answers what the store answered, with the trace on or off:
// a written trace never turns a failure into 0.
TEST_F(WriteModules, AStoreOnAReadOnlyConnectionFailsWithTheLibraryErrorTracedOrNot) {
  for (bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "switch 3 on" : "switch 3 off");
    batchrt::Switches switches;
    switches.Set(3, traced);
    batchrt::SetSwitches(switches);
    // Opens again within the loop, so that the store below meets a read-only connection and not
    // the updatable one from SetUp.
    Request open = NewRequest('R', "SMA");  // "R" opens read-only
    Bridge(open);
    ASSERT_EQ(open.Get(request::kConnState), "R");
    Request r = Next('S', "HST");
    r.Set(request::kKeyId, kId);
    r.Set(request::kData, HistoryRecord("20261221", "REFUSED"));
    // The capture begins after the open, so the lines searched below come from the store alone.
    testsupport::ConsoleCapture console;
    const std::int32_t result = Bridge(r);
    EXPECT_NE(result, 0);
    EXPECT_EQ(r.Get(request::kStatus), "* ");
    // The library error reaches the caller twice, as the result of Bridge and as its last four
    // digits in the request; the two must agree.
    EXPECT_EQ(r.Get(request::kReturnCode).substr(0, 4), bridge::LastFourDigits(result));
    bool shown = false;
    for (const std::string& line : console.Displays()) shown |= line.rfind("NATIVE KOVA ERROR:", 0) == 0;
    EXPECT_TRUE(shown);
  }
  // The switches are shared by the whole process, so they are put back to their defaults for the
  // tests that follow.
  batchrt::SetSwitches({});
}

// A KEY-ID that is not nine digits names no notice: the write answers as
// for a missing key and writes nothing.
TEST_F(WriteModules, AKeyIdThatIsNotDigitsIsAKeyFault) {
  // The bad character stands at the end, at the start or in the middle of the key, as a letter, a
  // blank or a minus sign. The status depends on the operation: "CO" for a store and "CK" for a
  // modify, the same as when the key is missing.
  struct Case {
    char operation;
    const char* entity;
    const char* keyId;
    const char* status;
  } cases[] = {
      {'S', "HST", "12345678I", "CO"}, {'S', "HST", " 23456789", "CO"}, {'S', "HST", "12345678-", "CO"},
      {'M', "TRA", "12345678I", "CK"}, {'M', "TRA", "1234 6789", "CK"},
  };
  for (const Case& c : cases) {
    Request r = Next(c.operation, c.entity);
    r.Set(request::kKeyId, c.keyId);
    r.Set(request::kData, c.operation == 'S' ? HistoryRecord("20261221", "NOT STORED") : ChangedRecord());
    Bridge(r);
    EXPECT_EQ(r.Get(request::kStatus), c.status) << c.keyId;
    EXPECT_EQ(r.Get(request::kReturnCode).substr(0, 8), "00000000") << c.keyId;
  }
  // One look after the loop is enough, since a row stored by any of the cases would still be
  // there.
  const std::array<char, 84> key = HistoryKey();
  direct_.Request('R', "history", key);
  EXPECT_EQ(direct_.RowCount(), "0000");
  EXPECT_EQ(FieldText(ReadNotice(), notice::kFMod), " ");
}

}  // namespace
}  // namespace bridgetest
