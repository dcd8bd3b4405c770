/*
 * Runs the verification program against a test database and gives tests the means to state what it
 * should print and store. SetUp fixes the surroundings, including the clock; a test then seeds or
 * loads notices, gets input records from RecordOf or Offload, and passes them to Verify. Verify
 * keeps the listing for comparison, and Outcome reads what the run left in the database. The free
 * functions at the end compose expected listing text from column positions, counted from 1.
 */
#include "VerifyFixture.h"

#include "Fixture.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "batchrt/Clock.h"
#include "batchrt/Layout.h"
#include "batchrt/Programs.h"
#include "batchrt/RecordFile.h"
#include "batchrt/Run.h"
#include "batchrt/Switches.h"
#include "bridge/Bridge.h"
#include "bridge/RequestRecord.h"
#include "offload/NoticeRecordFile.h"
#include "offload/QXRPCOFL.h"
#include "support/RecordText.h"
#include "verify/VerifyRun.h"

namespace verifytest {

namespace request = bridge::request;

void Put(std::string& record, std::size_t at, std::string_view text) {
  // On failure the assertion returns from this function at once, leaving the record as it was.
  // That form needs a function returning void. Text that fits keeps the record's length unchanged.
  ASSERT_LE(at + text.size(), record.size());
  record.replace(at, text.size(), text);
}

void VerifyTest::SetUp() {
  // A skip returns before the database and the console capture exist. TearDown still runs, so it
  // must cope with their absence.
  if (!kovatest::NoticeDb::Available(GetParam())) GTEST_SKIP() << "no PostgreSQL server (QM_TEST_PG)";
  db_ = std::make_unique<kovatest::NoticeDb>(GetParam());
  bridge::RegisterBridgePrograms();
  batchrt::SetLibraryFolder(std::string(QXR_KOVA_DIR));
  batchrt::SetSwitches({});
  // The listing prints the date and time of the run, so a fixed clock is needed to compare it
  // exactly.
  batchrt::SetClockForTesting(batchrt::DateTime{2026, 12, 26, 13, 45, 7, 42});
  console_ = std::make_unique<testsupport::ConsoleCapture>();
}

void VerifyTest::TearDown() {
  console_.reset();
  // The clock and the library folder are set for the whole process, so they are cleared here lest
  // they reach the next test.
  batchrt::SetClockForTesting(std::nullopt);
  batchrt::SetLibraryFolder(std::nullopt);
}

void VerifyTest::Sql(const std::string& statement) { db_->Raw() << statement; }

std::vector<std::string> VerifyTest::Rows(const std::string& query) {
  return kovatest::RowsAsText(db_->Raw(), query);
}

// Adds a notice and its geo row under the same id. The reference follows from the id: notice 7
// gets ADM-REF-7.
void VerifyTest::SeedNotice(int ntcId, char ntcType, std::string_view stCur) {
  Sql("INSERT INTO notice (ntc_id, ntc_type, adm_ref_id, act_code, st_cur, d_rcv, ntf_rsn, "
      "f_int_ext, prov, ntf_occurs, f_adm_proxi, f_aa_type, st_prv, d_upd) VALUES (" +
      std::to_string(ntcId) + ", '" + std::string(1, ntcType) + "', 'ADM-REF-" + std::to_string(ntcId) +
      "', 'A', '" + std::string(stCur) + "', '2020-05-05', 'N', 'I', 'RR9.11', '1', 'P', 'Q', '00', "
      "'2019-01-02')");
  Sql("INSERT INTO geo (ntc_id, sat_name) VALUES (" + std::to_string(ntcId) + ", 'QM-SAT')");
}

// Reads one display record through the bridge and returns it as a notice record: the code, then
// the data cut to that code's length. The code must be one that FindRecordCode knows, as its entry
// is used unchecked.
std::string VerifyTest::RecordOf(std::string_view code, std::string_view entity, int ntcId) {
  std::array<char, bridge::kRequestRecordSize> r;
  r.fill(' ');
  std::string id = std::to_string(ntcId);
  // Pads the id with zeros to nine digits, so 42 becomes 000000042. A longer id would make the
  // unsigned subtraction wrap around.
  id.insert(0, 9 - id.size(), '0');
  batchrt::MoveText(r, request::kTransId, id);
  batchrt::MoveText(r, request::kOperation, "R");
  batchrt::MoveText(r, request::kEntity, entity);
  batchrt::MoveText(r, request::kCallMode, "N");
  batchrt::MoveText(r, request::kMergeOption, "N");
  batchrt::MoveText(r, request::kYnFlag, "N");
  batchrt::MoveText(r, request::kDbName, db_->DataSource());
  batchrt::Call("QXRBKOVA", {std::span<char>(r)});
  // The answer and the data are copied out first, because the closing call below uses the same
  // record.
  const std::string answer(batchrt::FieldText(r, request::kReturnCodeShown));
  std::string data(batchrt::FieldText(r, request::kData));
  batchrt::MoveText(r, request::kConnState, "T");
  // This call is made even if the read failed, which is why the answer is checked after it.
  batchrt::Call("QXRBKOVA", {std::span<char>(r)});
  EXPECT_EQ(answer, "0000") << entity << " of notice " << ntcId;
  const noticefile::RecordCode* rc = noticefile::FindRecordCode(code);
  // The length in the table counts the four-character code too: a length of 100 leaves 96
  // characters of data.
  return std::string(code) + data.substr(0, rc->length - 4);
}

// Nothing is padded, so the place of the option and the flag depends on the length of transNo; the
// caller gives it at full width.
std::string VerifyTest::Param(std::string_view transNo, char option, char updateFlag) {
  return "KOVATEST" + std::string(transNo) + option + updateFlag;
}

std::vector<std::string> VerifyTest::Offload(std::string_view ntcId) {
  const std::string param = folder_.File("oflparam.txt");
  const std::string records = folder_.File("offload.dat");
  testsupport::WriteRecords(param, batchrt::Organisation::kLineSequential, {db_->DataSource(), std::string(ntcId)});
  // These need names: an unnamed temporary would be destroyed at the end of its statement, before
  // the run reads the variables.
  testsupport::ScopedEnv p("OFLPARAM", param), r("OFLDRECS", records), f("OFLDFLAG", folder_.File("oflflag.txt")),
      lib("QXR_LIBRARY_DIR", QXR_KOVA_DIR);
  EXPECT_EQ(batchrt::Run({{"QXRPCOFL", &offload::QXRPCOFL}, {"QXRPCOFX", &offload::QXRPCOFX}}), 0);
  return testsupport::ReadRecords(records, batchrt::Organisation::kRecordSequential, 824);
}

// The result is keyed by notice id, and each entry holds that notice's records in file order.
std::map<std::string, std::vector<std::string>> VerifyTest::LoadAndOffloadSamples() {
  fixture::Load(db_->Raw());
  std::map<std::string, std::vector<std::string>> offloaded;
  for (const char* id : {fixture::kGeoNotice, fixture::kNonGeoNotice, fixture::kEarthNotice})
    offloaded[id] = Offload(id);
  return offloaded;
}

// Returns the run's status and leaves the listing in listing_, replacing the one from an earlier
// run.
int VerifyTest::Verify(const std::string& param, const std::vector<std::string>& input) {
  const std::string paramFile = folder_.File("verparam.txt");
  const std::string inputFile = folder_.File("verinput.dat");
  const std::string listFile = folder_.File("verlist.txt");
  // An empty param gives a file with no record at all, which differs from a file with one blank
  // record.
  testsupport::WriteRecords(paramFile, batchrt::Organisation::kLineSequential,
                            param.empty() ? std::vector<std::string>{} : std::vector<std::string>{param});
  testsupport::WriteRecords(inputFile, batchrt::Organisation::kRecordSequential, input);
  // Without this, a run that writes no listing would appear to have produced the previous one.
  std::filesystem::remove(listFile);
  testsupport::ScopedEnv p("VERPARAM", paramFile), i("VERINPUT", inputFile), l("VERLIST", listFile),
      lib("QXR_LIBRARY_DIR", QXR_KOVA_DIR);
  const int status = batchrt::Run({{"QXRPCVER", &verify::QXRPCVER}});
  listing_ = std::filesystem::exists(listFile) ? testsupport::ReadBytes(listFile) : std::string();
  return status;
}

// The date and time come from constants that have to agree with the clock set in SetUp.
std::string VerifyTest::HeaderLine(std::string_view transNo, char option) {
  return "\n  VERIFICATION OF TRANSACTION NO:" + std::string(transNo) + "   OPTION:" + option +
         "   DATE:" + std::string(kRunDate) + "   TIME:" + std::string(kRunTime);
}

std::string VerifyTest::EndLine() { return "\n\n  END OF VERIFICATION AT " + std::string(kRunTime) + "\n"; }

// Joins the notice's flag and the first history text stored under QXR-DVER. A notice that does not
// exist gives "? (no history)".
std::string VerifyTest::Outcome(std::string_view ntcId) {
  const std::vector<std::string> flag = Rows("SELECT f_mod FROM notice WHERE ntc_id = " + std::string(ntcId));
  const std::vector<std::string> text =
      Rows("SELECT hist_text FROM history WHERE oper_id = 'QXR-DVER' AND ntc_id = " + std::string(ntcId));
  return (flag.empty() ? "?" : flag[0]) + " " + (text.empty() ? "(no history)" : text[0]);
}

std::vector<std::string> StatusLines(const std::string& listing) {
  std::vector<std::string> lines;
  std::string line;
  // The added newline makes the loop finish a last line that has none of its own. A form feed ends
  // a line as well, so a page break does not stick to the text after it.
  for (const char c : listing + "\n") {
    if (c != '\n' && c != '\f') {
      line += c;
      continue;
    }
    // Padding to 128 keeps the substr below in range on short lines. Index 103 is column 104,
    // where Line puts the status.
    line.resize(std::max<std::size_t>(line.size(), 128), ' ');
    const std::string status = line.substr(103, 8);
    // On a blank line find_last_not_of gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (status == "NO MATCH" || status == "ERROR   ") lines.push_back(line);
    line.clear();
  }
  return lines;
}

bool VerifyTest::ConsoleHas(std::string_view text) const {
  return std::any_of(Console().begin(), Console().end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string Single(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The first newline ends the line before, and the other two leave two blank lines.
  return "\n\n\n" + text;
}

// Columns count from 1. Placing "NO MATCH" at 104 in a short line extends it with blanks to 111
// characters; in a longer line it overwrites columns 104 to 111 and keeps the rest.
std::string At(std::size_t from, std::string_view text, std::string line) {
  if (line.size() < from - 1 + text.size()) line.resize(from - 1 + text.size(), ' ');
  line.replace(from - 1, text.size(), text);
  return line;
}

std::string Line(std::string_view label, std::string_view key, std::string_view detail,
                 std::string_view status) {
  // The innermost call runs first, so the key overwrites whatever part of the label reaches column
  // 23, and the detail does the same to the key from column 45.
  std::string line = At(45, detail, At(23, key, At(1, label)));
  if (!status.empty()) line = At(104, status, line);
  if (status == "NO MATCH") line = At(115, "IN DB VERIFY", line);
  return Single(line);
}

// Differs from Line with the status "NO MATCH" in leaving out the text at column 115.
std::string Unmatched(std::string_view label, std::string_view key, std::string_view detail) {
  return Single(At(104, "NO MATCH", At(45, detail, At(23, key, At(1, label)))));
}

// Unlike Line, this adds no newlines in front, so the caller supplies the spacing.
std::string TransactionLine(std::string_view id, std::string_view status) {
  std::string line = At(23, "TRANSACTION  " + std::string(id));
  if (status == "NO MATCH") return At(115, "IN DB VERIFY", At(104, status, line));
  return At(104, status, line);
}

const std::string kNoErrors = Single(At(61, "NO ERRORS"));

// Each entry is a column of three stacked texts, and all entries share the same three lines.
std::string Mismatches(const std::vector<std::array<std::string, 3>>& entries) {
  std::string lines[3];
  for (const auto& e : entries)
    for (int k = 0; k < 3; ++k) {
      std::string column = " " + e[k];
      // A column is 22 wide including its leading blank, so a text is cut after 21 characters and
      // the second entry's text starts at column 24.
      column.resize(22, ' ');
      lines[k] += column;
    }
  for (std::string& l : lines)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  return "\n\n" + lines[0] + "\n" + lines[1] + "\n" + lines[2];
}

}  // namespace verifytest
