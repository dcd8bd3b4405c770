// QXRPCOFL: the offload driver.  One run offloads the notices of one
// parameter file over one bridge connection: the driver's own request opens
// it (a retrieval of the first notice) and closes it; the extractor's
// requests run inside.  The completion file is written last, and only when
// no retrieval failed, so that its appearance means the whole list has been
// through the extractor and nothing was lost; the run removes the file of an
// earlier run before anything else, so that a run that fails never leaves it.
#include "offload/QXRPCOFL.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "batchrt/ByteStream.h"
#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/LogicalNames.h"
#include "batchrt/Numeric.h"
#include "batchrt/RecordFile.h"
#include "batchrt/RunEnd.h"
#include "bridge/RequestRecord.h"
#include "offload/OffloadParameters.h"

namespace offload {
namespace {

using batchrt::Display;
using batchrt::FieldText;
using batchrt::MoveText;
namespace request = bridge::request;

using ParameterBlock = std::array<char, kParameterBlockSize>;
using RequestRecord = std::array<char, bridge::kRequestRecordSize>;

// The stop value of a run that cannot start its offload: never 0, so that a
// caller waiting for OFLDFLAG learns from the status that none will come.
std::int32_t FailedStart(std::int32_t result) { return result != 0 ? result : 1; }

// The stop value of a run in which retrievals failed: rows were not offloaded.
constexpr std::int32_t kRowsLost = 3;

// Removes the completion file of an earlier run (a link of its name, not
// what it points to); false, with the reason shown, when it stays.
bool RemoveDoneFile() {
  const std::string path = batchrt::LogicalPath(kDoneFileName);
  const batchrt::StreamResult removed = batchrt::ByteStreamFile::Delete(path);
  if (removed.Done() || removed.code == ENOENT) return true;
  Display({" ** ", kDoneFileName, " OF AN EARLIER RUN CANNOT BE REMOVED (", path, "): ",
           std::strerror(removed.code), "; NOTHING OFFLOADED **"});
  return false;
}

bool MergeFlagKnown(char flag) { return flag == 'N' || flag == 'F' || flag == 'P'; }

// Fills the name and the table from OFLPARAM; false when the file holds no
// line at all, not even the name line.
bool ReadOffloadParams(ParameterBlock& block) {
  batchrt::RecordFile file({kParameterFileName, batchrt::Organisation::kLineSequential, kParameterLineArea});
  file.OpenInput();
  if (!file.Read().Done()) {
    file.Close();
    return false;
  }
  MoveText(block, kBlockDbName, FieldText(file.Area(), param::kDbName));
  Display({"DBNAME IS :", FieldText(block, kBlockDbName)});

  std::size_t count = 0;  // ID-COUNT less one: the entries filled
  while (count < kMaxEntries && file.Read().Done()) {
    const std::span<const char> line = file.Area();
    const TransEntry entry = Entry(count);
    MoveText(block, entry.transId, RightJustifyId(FieldText(line, param::kTransId)));
    MoveText(block, entry.newTransId, FieldText(line, param::kNewTransId));
    const std::string date = std::string(FieldText(line, param::kYear)) +
                             std::string(FieldText(line, param::kMonth)) +
                             std::string(FieldText(line, param::kDay));
    MoveText(block, entry.receiptDate, date);
    const char flag = FieldText(line, param::kMergeFlag)[0];
    MoveText(block, entry.mergeFlag, MergeFlagKnown(flag) ? std::string_view(&flag, 1) : "N");
    Display({"ID:", FieldText(block, entry.transId), ",", FieldText(block, entry.newTransId), ",",
             FieldText(block, entry.mergeFlag)});
    ++count;
    if (count == kMaxEntries) Display({" ** 250 IDS ENTERED; OFFLOAD STARTING **"});
  }
  if (count < kMaxEntries) MoveText(block, Entry(count).transId, kEndOfList);
  file.Close();
  return true;
}

void BuildOpeningRequest(RequestRecord& record, const ParameterBlock& block) {
  MoveText(record, request::kTransId, FieldText(block, Entry(0).transId));
  MoveText(record, request::kOperation, "R");
  MoveText(record, request::kEntity, "TRA");
  MoveText(record, request::kCallMode, "N");
  MoveText(record, request::kQualifier, " ");
  MoveText(record, request::kMergeOption, "N");
  MoveText(record, request::kYnFlag, "N");
  MoveText(record, request::kDbName, FieldText(block, kBlockDbName));
  // The connection state stays a space: the bridge opens read-only first.
}

bool Succeeded(const RequestRecord& record) { return bridge::HandedOut(record); }

void WriteDoneRecord(const ParameterBlock& block) {
  batchrt::RecordFile file({kDoneFileName, batchrt::Organisation::kLineSequential, kDoneRecordSize, 0, true});
  file.OpenOutput();
  std::span<char> rec = file.Area();
  std::fill(rec.begin(), rec.end(), ' ');
  const TransEntry first = Entry(0);
  MoveText(rec, done::kText, "FINISHED OFFLOAD OF TRANSACTION NO: ");
  MoveText(rec, done::kTransId, FieldText(block, first.transId));
  MoveText(rec, done::kSlash1, "/");
  MoveText(rec, done::kNewTransId, FieldText(block, first.newTransId));
  MoveText(rec, done::kSlash2, "/");
  MoveText(rec, done::kReceiptDate, FieldText(block, first.receiptDate));
  file.SetLength(kDoneRecordSize);
  file.Write();
  file.Close();
}

}  // namespace

std::string RightJustifyId(std::string_view id) {
  std::string text(id.substr(0, 9));
  text.resize(9, ' ');
  std::size_t k = 0;
  while (k < 8 && text[8 - k] == ' ') ++k;
  return std::string(k, '0') + text.substr(0, 9 - k);
}

std::int32_t QXRPCOFL(batchrt::Parameters) {
  if (!RemoveDoneFile()) batchrt::StopRun(FailedStart(0));
  Display({"START OF RUN - QXRPCOFL"});
  ParameterBlock block;
  block.fill(' ');
  if (!ReadOffloadParams(block)) {
    Display({" ** ", kParameterFileName, " HOLDS NO DATA-SOURCE NAME; NOTHING OFFLOADED **"});
    batchrt::StopRun(FailedStart(0));
  }

  RequestRecord record;
  record.fill(' ');
  BuildOpeningRequest(record, block);
  const std::int32_t opened = batchrt::Call("QXRBKOVA", {std::span<char>(record)});
  if (!Succeeded(record)) {
    if (FieldText(record, request::kStatus) == bridge::kStatusOpenFailed)
      Display({" ** DATA SOURCE ", FieldText(block, kBlockDbName),
               " CANNOT BE OPENED (UNKNOWN OR UNREACHABLE) ; KOVA ERROR = ",
               FieldText(record, request::kReturnCodeShown)});
    else
      Display({" ** TRANS. NO.:", FieldText(record, request::kTransId), " NOT FOUND IN DATABASE : ",
               FieldText(block, kBlockDbName)});
    batchrt::StopRun(FailedStart(opened));
  }
  MoveText(block, kBlockConnState, FieldText(record, request::kConnState));

  const std::int32_t failed = batchrt::Call("QXRPCOFX", {std::span<char>(block)});

  MoveText(record, request::kConnState, "T");
  const std::int32_t closed = batchrt::Call("QXRBKOVA", {std::span<char>(record)});
  Display({"*** END OF RUN - QXRPCOFL ***"});
  if (failed != 0) {
    std::array<char, 6> count;
    batchrt::PutDigits(count, static_cast<std::uint64_t>(failed));
    Display({" ** FAILED RETRIEVALS = ", std::string_view(count.data(), count.size()),
             " ; ROWS NOT OFFLOADED, NO ", kDoneFileName, " WRITTEN **"});
    batchrt::StopRun(kRowsLost);
  }
  WriteDoneRecord(block);
  return closed;
}

}  // namespace offload
