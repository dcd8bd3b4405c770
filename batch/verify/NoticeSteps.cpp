// The steps that open and close a notice: the header check, which fetches
// the transaction row, compares it and marks it at once, and the end of the
// notice, which lists the rows no record matched and records the outcome in
// the transaction row and one history row.
#include <array>

#include "batchrt/Clock.h"
#include "batchrt/Console.h"
#include "bridge/TransactionRecord.h"
#include "offload/NoticeRecordFile.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

using batchrt::Display;
namespace tra = bridge::tra;
namespace request = bridge::request;

// The header's compared fields, in the transaction record (TRA).  The
// display record leaves most of these indicators blank; they compare equal
// when both sides are.
const FieldCheck kHeaderFields[] = {
    {"ADM-REF-ID", tra::kAdmRefId, At(191)},
    {"ID RELATED", tra::kTgtNtcId, tra::kTgtNtcIdIndicator},
    {"NOTIF-OCCURS", tra::kNtfOccurs, At(201)},
    {"ACTION-CODE", tra::kActCode},
    {"DATE-RCVD", tra::kDRcv, tra::kDRcvIndicator},
    {"NOT-REASON", tra::kNtfRsn, At(195)},
    // form_code and the space after it
    {"NOTICE-TYPE", {"form_code", tra::kFormCode.offset, 5}, At(192)},
    {" INT-EXT", tra::kFIntExt, At(193)},
    {"PROVN-REF-1", tra::kProv, At(196)},
    {"PROVN-REF-2", {"after prov", tra::kProv.offset + 8, 8}, At(196)},
    {"F-ADM-PROXI", tra::kFAdmProxi},
    {"F-AA-TYPE", tra::kFAaType},
    {"F-AES-CHAR", tra::kCmpNtcIdByte},
};

constexpr std::string_view kErrorsFound = "  ERRORS FOUND DURING VERICATION AT     ";
constexpr std::string_view kNoErrorsFound = "NO ERRORS FOUND DURING VERIFICATION AT  ";

// The history record handed to the store.
constexpr std::size_t kHistoryRecordSize = 78;
constexpr batchrt::Field kHistDate{"d_hist", 0, 8};
constexpr batchrt::Field kHistOperator{"oper_id", 8, 8};
constexpr batchrt::Field kHistStatus{"st_cur", 16, 2};
constexpr batchrt::Field kHistText{"hist_text", 18, 60};

// A list state as the console shows it: its count, or its closed value.
std::string StateText(const ListState& state, std::string_view closed) {
  if (!state.open) return std::string(closed);
  std::string digits = std::to_string(state.count);
  if (digits.size() < closed.size()) digits.insert(0, closed.size() - digits.size(), '0');
  return digits;
}

}  // namespace

Next VerifyRun::CheckHeader() {
  Display({" B100 "});
  const std::string noticeId(batchrt::FieldText(input_.Area(), noticefile::kTransNoticeId));
  if (noticeId != currentNotice_) {
    EndNotice();
    transaction_[tra::kFMod.offset] = 'C';
    // The next notice starts afresh, as after the skip to a notice.
    StartNoticeState();
    currentNotice_ = noticeId;
  }
  listing_.WriteNoticeSeparator();
  for (RowTable* table : {&beams_, &straps_, &noiseGamma_, &groups_, &assignments_, &emissions_,
                          &coordination_})
    table->Clear();
  ClearEarthTables();
  StartRecordCheck();

  Set(request::kTransId, noticeId);
  PrepareRetrieval("TRA", 'N');
  Set(request::kQualifier, " ");
  Set(request::kMergeOption, "N");
  Set(request::kYnFlag, "N");
  CallBridge();
  if (!RowHandedOut()) {
    noticeError_ = true;
    listing_.Line().Key(TransactionKey(noticeId));
    ListNoMatch();
    return Next::kSkipToNotice;
  }
  Display({"B110"});
  transaction_.assign(Data().data(), bridge::kTransactionRecordSize);
  if (Compare(kHeaderFields, transaction_)) {
    listing_.Line().Key(TransactionKey(batchrt::FieldText(transaction_, tra::kNtcId)));
    ListError();
    transaction_[tra::kFMod.offset] = 'E';
  } else {
    transaction_[tra::kFMod.offset] = 'I';
  }
  Set(request::kData, transaction_);
  Set(request::kOperation, "M");
  CallWrite();
  return Next::kRead;
}

void VerifyRun::EndNotice() {
  Display({"E100-1"});
  char& flag = transaction_[tra::kFMod.offset];
  if (flag == 'C') return;
  Display({StateText(assignState_, "999"), ",", StateText(emissState_, "99"), ",",
           StateText(estnState_, "99"), ",", StateText(assocState_, "99"), ",",
           StateText(coordState_, "99"), ",", StateText(groupState_, "099")});
  const char kind = batchrt::FieldText(transaction_, tra::kNtcKind)[0];
  if (kind == 'S') {
    if (AnyGroupChildOpen() || groupState_.open) {
      ListUnmatchedAssignments();
      assignState_.Close();
      ListUnmatchedEmissions();
      emissState_.Close();
      ListUnmatchedEarthStations();
      estnState_.Close();
      ListUnmatchedAssocStations();
      assocState_.Close();
      ListUnmatchedCoordination();
      coordState_.Close();
      ListUnmatchedGroups();
      groupState_.Close();
    }
    Display({"E100-2"});
    ListSpaceNoticeRows();
  } else {
    ListEarthNoticeChildren();
    Display({"E100-4"});
    ListEarthNoticeRows();
  }

  const std::string_view stCur = batchrt::FieldText(transaction_, tra::kStCur);
  Display({"TRANS-ID = ", batchrt::FieldText(transaction_, tra::kNtcId)});
  Display({"  TRANS-ERROR =  ", noticeError_ ? "Y" : "N"});
  Display({"  NOTICE-STATUS BEFORE  ", stCur});
  if (stCur == "01" || stCur == "03") {
    if (noticeError_) {
      flag = 'E';
    } else {
      listing_.Line().Place(61, 9, "NO ERRORS");
      listing_.WriteSingleLine();
      flag = ' ';
    }
    batchrt::MoveText(transaction_, tra::kStPrv, std::string(stCur));
  }
  Display({"  NOTICE-STATUS AFTER   ", stCur});
  if (param_[18] == 'N') {
    Display({"  ** NO UPDATE OF DATABASE **"});
    return;
  }
  batchrt::MoveText(transaction_, tra::kDUpd, "20" + batchrt::AcceptDate());
  Set(request::kOperation, "M");
  Set(request::kEntity, "TRA");
  Set(request::kQualifier, " ");
  Set(request::kData, transaction_);
  CallWrite();

  const std::string date = batchrt::AcceptDate();
  const std::string time = batchrt::AcceptTime();
  std::array<char, kHistoryRecordSize> history;
  history.fill(' ');
  batchrt::MoveText(history, kHistDate, "20" + date);
  batchrt::MoveText(history, kHistOperator, "QXR-DVER");
  batchrt::MoveText(history, kHistStatus, batchrt::FieldText(transaction_, tra::kStCur));
  batchrt::MoveText(history, kHistText,
                    std::string(noticeError_ ? kErrorsFound : kNoErrorsFound) + time.substr(0, 2) +
                        "." + time.substr(2, 2) + "." + time.substr(4, 2));
  Set(request::kOperation, "S");
  Set(request::kEntity, "HST");
  Set(request::kData, std::string_view(history.data(), history.size()));
  CallWrite();
}

}  // namespace verify
