// The steps that open and close a notice: the header check, which fetches
// the transaction row, compares it and marks it at once, and the end of the
// notice, which lists the rows no record matched and records the outcome in
// the transaction row and one history row.
#include <array>
#include <vector>

#include "batchrt/Clock.h"
#include "batchrt/Console.h"
#include "bridge/Bridge.h"
#include "bridge/DisplayLayouts.h"
#include "bridge/TransactionRecord.h"
#include "offload/NoticeRecordFile.h"
#include "verify/LayoutFields.h"
#include "verify/VerifyRun.h"

namespace verify {
namespace {

using batchrt::Display;
namespace request = bridge::request;

const bridge::DisplayLayout& kTra = bridge::kTraRecord;

// The transaction record's fields that a notice's steps read and set.
struct TransactionFields {
  Field ntcId = Of(kTra, "ntc_id"), stCur = Of(kTra, "st_cur"), stPrv = Of(kTra, "st_prv"),
        dUpd = Of(kTra, "d_upd"), fMod = Of(kTra, "f_mod");
  // The notice kind, a rule of the record beside its fields.
  Field ntcKind = Chars(49, 49);
};
const TransactionFields& Tra() {
  static const TransactionFields fields;
  return fields;
}

// The header's compared fields.  The display record leaves most of these
// indicators blank; they compare equal when both sides are.
const std::vector<FieldCheck>& HeaderFields() {
  static const std::vector<FieldCheck> checks = {
      {"ADM-REF-ID", Of(kTra, "adm_ref_id"), At(191)},
      {"ID RELATED", Of(kTra, "tgt_ntc_id"), At(197)},
      {"NOTIF-OCCURS", Of(kTra, "ntf_occurs"), At(201)},
      {"ACTION-CODE", Of(kTra, "act_code")},
      {"DATE-RCVD", Of(kTra, "d_rcv"), At(194)},
      {"NOT-REASON", Of(kTra, "ntf_rsn"), At(195)},
      {"NOTICE-TYPE", Chars(50, 54), At(192)},  // form_code, a rule, and the space after it
      {" INT-EXT", Of(kTra, "f_int_ext"), At(193)},
      {"PROVN-REF-1", Of(kTra, "prov"), At(196)},
      {"PROVN-REF-2", Chars(64, 71), At(196)},
      {"F-ADM-PROXI", Of(kTra, "f_adm_proxi")},
      {"F-AA-TYPE", Of(kTra, "f_aa_type")},
      {"F-AES-CHAR", bridge::tra::kCmpNtcIdByte},
  };
  return checks;
}

constexpr std::string_view kErrorsFound = "  ERRORS FOUND DURING VERICATION AT     ";
constexpr std::string_view kNoErrorsFound = "NO ERRORS FOUND DURING VERIFICATION AT  ";
// The detail of the result line of a notice whose outcome the database
// refused; "NO ERRORS" stands only over an outcome that was recorded.
constexpr std::string_view kNotRecorded = "OUTCOME NOT RECORDED IN THE DATABASE";
// The detail of the line of a record code that ends the run.
constexpr std::string_view kRunEndedHere = "ENDED THE RUN: RECORDS NOT COMPARED";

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
    CloseNotice();
    // The next notice starts afresh, as after the skip to a notice.
    StartNoticeState();
    currentNotice_ = noticeId;
  }
  // A header repeated inside its notice leaves the rows loaded for the
  // notice as they are: they are still matched, and listed at its end.
  listing_.WriteNoticeSeparator();
  StartRecordCheck();

  Set(request::kTransId, noticeId);
  PrepareRetrieval("TRA", 'N');
  Set(request::kQualifier, " ");
  Set(request::kMergeOption, "N");
  Set(request::kYnFlag, "N");
  CallBridge();
  if (!RowHandedOut()) {
    const auto key = [&] { listing_.Line().Key(TransactionKey(noticeId)); };
    if (NoneAnswered("TRA ROW NOT READ", Expect::kRow, key)) {
      noticeError_ = true;
      key();
      ListNoMatch();
    }
    return Next::kSkipToNotice;
  }
  Display({"B110"});
  transaction_.assign(Data().data(), bridge::kTransactionRecordSize);
  if (Compare(HeaderFields(), transaction_)) {
    listing_.Line().Key(TransactionKey(batchrt::FieldText(transaction_, Tra().ntcId)));
    ListError();
    transaction_[Tra().fMod.offset] = 'E';
  } else {
    transaction_[Tra().fMod.offset] = 'I';
  }
  Set(request::kData, transaction_);
  Set(request::kOperation, "M");
  CallWrite();
  return Next::kRead;
}

void VerifyRun::CloseNotice() { transaction_[Tra().fMod.offset] = 'C'; }

char VerifyRun::NoticeKind() const { return transaction_[Tra().ntcKind.offset]; }

void VerifyRun::EndNotice() {
  Display({"E100-1"});
  char& flag = transaction_[Tra().fMod.offset];
  if (flag == 'C') return;
  Display({StateText(assignState_, "999"), ",", StateText(emissState_, "99"), ",",
           StateText(estnState_, "99"), ",", StateText(assocState_, "99"), ",",
           StateText(coordState_, "99"), ",", StateText(groupState_, "099")});
  // Every table loaded for the notice whose rows were not listed since
  // their load is listed now, whatever the states the records left open:
  // the last beam's and antenna's groups have no later record to list them.
  if (NoticeKind() == 'S') {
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
    Display({"E100-2"});
    ListSpaceNoticeRows();
  } else {
    ListAntennaChildren();
    Display({"E100-4"});
    ListEarthNoticeRows();
  }
  // The orbits and the last orbit's phases belong to this notice: they are
  // listed, and count, before its result.
  ListUnmatchedPhases();
  ListUnmatchedOrbits();
  if (!stationChecked_) ListMissingStation();

  const std::string stCur(batchrt::FieldText(transaction_, Tra().stCur));
  Display({"TRANS-ID = ", batchrt::FieldText(transaction_, Tra().ntcId)});
  Display({"  TRANS-ERROR =  ", noticeError_ ? "Y" : "N"});
  Display({"  NOTICE-STATUS BEFORE  ", stCur});
  const bool finalFlag = stCur == "01" || stCur == "03";
  if (finalFlag) {
    flag = noticeError_ ? 'E' : ' ';
    batchrt::MoveText(transaction_, Tra().stPrv, stCur);
  }
  Display({"  NOTICE-STATUS AFTER   ", stCur});
  bool recorded = true;
  if (param_[18] == 'N')
    Display({"  ** NO UPDATE OF DATABASE **"});
  else
    recorded = RecordOutcome();
  // The result line: "NO ERRORS" only for an outcome that the database holds
  // (or that the update flag kept out of it); a refused outcome has its own.
  if (!recorded) {
    listing_.Line().Key(TransactionKey(batchrt::FieldText(transaction_, Tra().ntcId)));
    listing_.Line().Detail(kNotRecorded);
    listing_.Line().Error();
    listing_.WriteSingleLine();
  } else if (finalFlag && !noticeError_) {
    listing_.Line().Place(61, 9, "NO ERRORS");
    listing_.WriteSingleLine();
  }
}

bool VerifyRun::RecordOutcome() {
  if (!CallUnit(bridge::kUnitBegin)) return false;
  // One date for the notice row and its history row.
  const std::string date = batchrt::AcceptDate();
  batchrt::MoveText(transaction_, Tra().dUpd, "20" + date);
  Set(request::kOperation, "M");
  Set(request::kEntity, "TRA");
  Set(request::kQualifier, " ");
  Set(request::kData, transaction_);
  bool stored = CallWrite();

  if (stored) {
    const std::string time = batchrt::AcceptTime();
    std::array<char, kHistoryRecordSize> history;
    history.fill(' ');
    batchrt::MoveText(history, kHistDate, "20" + date);
    batchrt::MoveText(history, kHistOperator, "QXR-DVER");
    batchrt::MoveText(history, kHistStatus, batchrt::FieldText(transaction_, Tra().stCur));
    batchrt::MoveText(history, kHistText,
                      std::string(noticeError_ ? kErrorsFound : kNoErrorsFound) + time.substr(0, 2) +
                          "." + time.substr(2, 2) + "." + time.substr(4, 2));
    Set(request::kOperation, "S");
    Set(request::kEntity, "HST");
    Set(request::kData, std::string_view(history.data(), history.size()));
    stored = CallWrite();
  }
  if (!stored) {
    CallUnit(bridge::kUnitRollBack);
    return false;
  }
  return CallUnit(bridge::kUnitCommit);
}

void VerifyRun::ListMissingStation() {
  noticeError_ = true;
  listing_.Line().Key(TransactionKey(batchrt::FieldText(transaction_, Tra().ntcId)));
  listing_.Line().Detail(StationDetail(NoticeKind() == 'S' ? kSatStation : kEarthStation, ""));
  listing_.Line().Unmatched();
  listing_.WriteSingleLine();
}

void VerifyRun::ListRunEnd(std::string_view code) {
  noticeError_ = true;
  listing_.Line().Label(RecordLabel("RECORD " + std::string(code)));
  listing_.Line().Detail(kRunEndedHere);
  listing_.Line().Error();
  listing_.WriteSingleLine();
}

}  // namespace verify
