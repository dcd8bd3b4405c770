// The run of QXRPCVER: its files, the record loop and the dispatch on the
// record code, and the bridge requests every step shares.
#include "verify/VerifyRun.h"

#include <algorithm>

#include "batchrt/Clock.h"
#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "bridge/Bridge.h"
#include "bridge/TransactionRecord.h"
#include "offload/NoticeRecordFile.h"
#include "verify/RowShapes.h"

namespace verify {
namespace {

using batchrt::Display;
namespace request = bridge::request;

constexpr std::string_view kParamName = "VERPARAM";
constexpr std::string_view kInputName = "VERINPUT";
constexpr std::size_t kParamSize = 19;
constexpr std::size_t kCodeWidth = 4;
// Work positions of the caller in the request record, blanked before every
// retrieval step, modify and store.
constexpr batchrt::Field kCallerScratch{"caller work positions", 851, 24};

// Stop values of the run (besides the close request's result).
constexpr std::int32_t kNoParameters = 1;
constexpr std::int32_t kDatabaseRequestFailed = 3;

// The record codes whose records a check compares.
constexpr std::string_view kComparedCodes[] = {"0101", "0103", "0104", "0105", "0107", "0108", "0109",
                                               "0110", "0111", "0112", "0116", "0117", "0203", "0206",
                                               "0207", "0208", "0209", "0210", "0211"};

// The records of a notice record file that no check compares: history, pfd,
// modulation, antenna elevation and id records.  They are read past, so
// that the notices after them in one file are verified too.
constexpr std::string_view kReadPastCodes[] = {"0102", "0106", noticefile::kModulationCode, "0215", "0301"};

template <std::size_t N>
bool OneOf(const std::string_view (&codes)[N], std::string_view code) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// The detail of the line of a notice that the run ended before.
constexpr std::string_view kNotVerified = "NOT VERIFIED: THE RUN ENDED BEFORE IT";

}  // namespace

VerifyRun::VerifyRun()
    : input_(noticefile::ReaderFile(kInputName)),
      currentNotice_(9, '0'),
      transaction_(bridge::kTransactionRecordSize, ' '),
      straps_(kStrapRows), noiseGamma_(kNoiseGammaRows), orbits_(kOrbitRows), phases_(kPhaseRows),
      beams_(kBeamRows), groups_(kGroupRows), assocStations_(kAssocStationRows),
      assignments_(kAssignmentRows), emissions_(kEmissionRows), readAhead_(kReadAheadRows),
      coordination_(kCoordinationRows), earthStations_(kEarthStationRows) {
  request_.fill(' ');
}

std::int32_t VerifyRun::Run() {
  if (!StartRun()) return kNoParameters;
  Next next = Next::kSkipToNotice;
  while (next != Next::kEndRun) {
    switch (next) {
      case Next::kSkipToNotice: next = SkipToNotice(); break;
      case Next::kRead: next = ReadNextRecord(); break;
      case Next::kDispatch: next = DispatchRecord(); break;
      case Next::kEndOfInput:
        EndNotice();
        CloseNotice();
        next = Next::kEndRun;
        break;
      case Next::kEndRun: break;
    }
  }
  EndRun();
  // Differences are results; a request that failed is not.
  if (requestFailed_) return kDatabaseRequestFailed;
  return stopValue_;
}

bool VerifyRun::StartRun() {
  batchrt::RecordFile param({kParamName, batchrt::Organisation::kLineSequential, kParamSize});
  param.OpenInput();
  if (!param.Read().Done()) {
    Display({" ** ERROR IN INPUT PARAMS:", std::string(kParamSize, ' ')});
    param.Close();
    return false;
  }
  param_.assign(param.Area().data(), kParamSize);
  param.Close();
  request_.fill(' ');
  Set(request::kDbName, std::string_view(param_).substr(0, 8));
  // The listing first: a run that cannot open its input leaves no listing
  // of an earlier run at the name.
  listing_.Open();
  input_.OpenInput();
  currentNotice_.assign(9, '0');
  Display({" *** QXRPCVER - START OF RUN "});
  const std::string date = batchrt::AcceptDate();
  const std::string time = batchrt::AcceptTime();
  listing_.WriteHeader(std::string_view(param_).substr(8, 9), param_[17], date, time);
  return true;
}

void VerifyRun::StartNoticeState() {
  for (ListState* state : {&beamState_, &groupState_, &assignState_, &emissState_, &coordState_,
                           &assocState_, &estnState_, &antState_, &elevState_, &egroupState_})
    state->Close();
  orbitRecords_ = phaseRecords_ = 0;
  // A notice's records match only its own rows: no table keeps the rows
  // of the notice before it.
  for (RowTable* table : {&orbits_, &phases_, &beams_, &straps_, &noiseGamma_, &groups_, &assignments_,
                          &emissions_, &coordination_, &assocStations_, &earthStations_})
    table->Clear();
  beamInput_.assign(kBeamRows.entrySize, ' ');
  beamWork_ = beamInput_;
  groupRecord_.assign(kGroupRows.entrySize, ' ');
  groupWork_ = groupRecord_;
  ClearEarthTables();
  noticeError_ = false;
  stationChecked_ = stationRowsLoaded_ = false;
}

Next VerifyRun::SkipToNotice() {
  do {
    StartNoticeState();
    if (!Read()) return Next::kEndRun;
  } while (Code() != "0101");
  noticeError_ = false;
  currentNotice_ = std::string(batchrt::FieldText(input_.Area(), noticefile::kTransNoticeId));
  return Next::kDispatch;
}

bool VerifyRun::Read() {
  if (input_.Read().AtEnd()) return false;
  const noticefile::RecordCode* code = noticefile::FindRecordCode(Code());
  if (code != nullptr && input_.Length() != code->length)
    Display({" ** RECORD ", Code(), " OF LENGTH ", std::to_string(input_.Length()), ", NOT ",
             std::to_string(code->length),
             input_.Length() < code->length ? ": COMPARED AS PADDED WITH SPACES"
                                            : ": THE CHARACTERS AFTER ITS LENGTH ARE NOT COMPARED"});
  return true;
}

std::string_view VerifyRun::Code() const {
  return std::string_view(input_.Area().data(), kCodeWidth);
}

std::span<const char> VerifyRun::InputRecord() const { return input_.Area().subspan(kCodeWidth); }

Next VerifyRun::ReadNextRecord() {
  Display({" A130 "});
  return Read() ? Next::kDispatch : Next::kEndOfInput;
}

Next VerifyRun::DispatchRecord() {
  Display({" A140 ", std::string_view(input_.Area().data(), 30), "|", Get(request::kData).substr(0, 40)});
  const std::string_view code = Code();
  if (code == "0101") return CheckHeader();
  if (OneOf(kReadPastCodes, code)) return Next::kRead;
  if (code == "0103") return CheckStation();
  if (code == "0104") {
    if (AnyGroupChildOpen()) ListGroupChildren();
    CheckStrap();
    return Next::kRead;
  }
  if (code == "0105") {
    CheckNoiseGamma();
    return Next::kRead;
  }
  if (code == "0107") {
    if (beamState_.open) {
      ListGroupChildren();
      ListUnmatchedGroups();
      groupState_.Close();
    }
    beamState_.Open();
    Set(request::kReturnCodeShown, bridge::kRowHandedOut);
    return CheckBeam();
  }
  if (code == "0108") {
    if (groupState_.open) ListGroupChildren();
    groupState_.Open();
    Set(request::kReturnCodeShown, bridge::kRowHandedOut);
    return CheckGroup();
  }
  if (code == "0112") {
    assocState_.Open();
    CheckAssocStation();
    return Next::kRead;
  }
  if (code == "0109") {
    assignState_.Open();
    CheckAssignment(SpaceChildren());
    return Next::kRead;
  }
  if (code == "0110" && !emissState_.open) {
    emissState_ = {true, 1};
    return ReadAheadEmissions(SpaceChildren());
  }
  if (code == "0111") {
    coordState_.Open();
    CheckCoordination(SpaceChildren());
    return Next::kRead;
  }
  if (code == "0116") {
    if (AnyGroupChildOpen()) {
      ListGroupChildren();
      ListUnmatchedGroups();
      groupState_.Close();
    }
    Set(request::kReturnCodeShown, bridge::kRowHandedOut);
    ListUnmatchedPhases();
    CheckOrbit();
    return Next::kRead;
  }
  if (code == "0117") {
    Set(request::kReturnCodeShown, bridge::kRowHandedOut);
    CheckPhase();
    return Next::kRead;
  }
  if (code == "0203") return DispatchEarthStation();
  if (code == "0206") return DispatchAntenna();
  if (code == "0207") {
    DispatchElevation();
    return Next::kRead;
  }
  if (code == "0208") return DispatchEarthGroup();
  if (code == "0209") {
    DispatchEarthAssignment();
    return Next::kRead;
  }
  if (code == "0210" && !emissState_.open) return DispatchEarthEmission();
  if (code == "0211") {
    DispatchEarthCoordination();
    return Next::kRead;
  }
  return EndRunAt(code);
}

// The notice under verification is judged on its own records: it cannot be
// without errors when records of it that a check compares are left behind
// the code.  The notices after it are named in the listing as not verified;
// their rows are left as they are.
Next VerifyRun::EndRunAt(std::string_view code) {
  Display({" ** RECORD CODE ", code, " ENDS THE VERIFICATION: LATER RECORDS ARE NOT COMPARED"});
  const std::string ending(code);
  // The id of the "0101" record just read; a header of the notice itself
  // does not end it.
  const auto headerId = [&] {
    return std::string(Code() == "0101" ? batchrt::FieldText(input_.Area(), noticefile::kTransNoticeId) : "");
  };
  bool uncompared = OneOf(kComparedCodes, ending);
  bool more = Read();
  for (; more && (Code() != "0101" || headerId() == currentNotice_); more = Read())
    uncompared = uncompared || OneOf(kComparedCodes, Code());
  if (uncompared) ListRunEnd(ending);
  EndNotice();
  CloseNotice();
  std::string named = currentNotice_;
  for (bool first = true; more; more = Read()) {
    const std::string id = headerId();
    if (id.empty() || id == named) continue;
    if (first) listing_.WriteNoticeSeparator();
    first = false;
    named = id;
    ListNotVerified(id);
  }
  return Next::kEndRun;
}

void VerifyRun::ListNotVerified(std::string_view noticeId) {
  listing_.Line().Key(TransactionKey(noticeId));
  listing_.Line().Detail(kNotVerified);
  listing_.Line().Error();
  listing_.WriteSingleLine();
}

void VerifyRun::EndRun() {
  EndReads();
  Set(request::kConnState, "T");
  CallBridge();
  listing_.WriteEndLine(batchrt::AcceptTime());
  input_.Close();
  listing_.Close();
}

// --- bridge requests

void VerifyRun::Set(const batchrt::Field& field, std::string_view text) {
  batchrt::MoveText(request_, field, text);
}

std::string_view VerifyRun::Get(const batchrt::Field& field) const {
  return batchrt::FieldText(request_, field);
}

void VerifyRun::PrepareRetrieval(std::string_view entity, char callMode) {
  BeginReads();
  Set(request::kOperation, "O");
  Set(request::kEntity, entity);
  Set(request::kCallMode, std::string_view(&callMode, 1));
  Set(kCallerScratch, "");
}

void VerifyRun::CallBridge() {
  stopValue_ = batchrt::Call("QXRBKOVA", {std::span<char>(request_)});
  // A connection that cannot be opened fails the run, not only the notice.
  if (Get(request::kStatus) == bridge::kStatusOpenFailed) {
    if (!openFailureShown_)
      Display({" ** DATA SOURCE ", Get(request::kDbName), " COULD NOT BE OPENED: RETURN CODE ",
               Get(request::kReturnCodeShown)});
    openFailureShown_ = requestFailed_ = true;
  }
}

bool VerifyRun::RowHandedOut() const { return bridge::HandedOut(request_); }

std::span<const char> VerifyRun::Data() const {
  return std::span<const char>(request_).subspan(request::kData.offset, request::kData.width);
}

void VerifyRun::Load(RowTable& table, std::string_view trace, const batchrt::Field& cleared,
                     char qualifier, const std::function<void()>& lineOfParent) {
  Display({trace});
  table.Clear();
  PrepareRetrieval(table.Shape().entity, 'N');
  Set(request::kQualifier, std::string_view(&qualifier, 1));
  if (cleared.width != 0) Set(cleared, "");
  for (CallBridge(); RowHandedOut(); CallBridge()) table.Add(Data(), request_);
  // The rows handed out before a failure stay to be matched.
  NoneAnswered(std::string(table.Shape().entity) + " ROWS NOT LOADED", Expect::kRows, lineOfParent);
}

void VerifyRun::PositionOn(const RowTable& table, std::size_t n, const std::function<void()>& lineOfParent) {
  PrepareRetrieval(table.Shape().entity, 'C');
  Set(request::kQualifier, " ");
  Set(table.Shape().positioningKey, table.Key(n));
  CallBridge();
  if (!RowHandedOut())
    NoneAnswered(std::string(table.Shape().entity) + " ROW NOT READ", Expect::kPosition, lineOfParent);
}

bool VerifyRun::NoneAnswered(std::string_view subject, Expect expect, const std::function<void()>& fillLine) {
  const std::string code(Get(request::kReturnCodeShown));
  const std::string status(Get(request::kStatus));
  const bool answered = status == bridge::kStatusNoRow;
  const bool none = code == bridge::kNothingFound || (expect == Expect::kRow && code == bridge::kRowMissing);
  if (answered && none && expect != Expect::kPosition) return true;
  // An over-limit answer is "9" and digits of the row count; no library
  // code takes that form.
  const bool overLimit = answered && code[0] == '9';
  if (!answered || (!overLimit && code != bridge::kRowMissing)) {
    requestFailed_ = true;
    // A failed read may leave the reads' transaction unusable (PostgreSQL
    // abandons it): the reads after it start a new one.
    EndReads();
  }
  const std::string detail = std::string(subject) + ": " +
                             (!answered  ? "STATUS " + status
                              : overLimit ? "OVER LIMIT " + code
                                          : "RETURN CODE " + code);
  Display({" ** ", detail});
  noticeError_ = true;
  if (fillLine)
    fillLine();
  else
    listing_.Line().Key(TransactionKey(currentNotice_));
  listing_.Line().Detail(detail);
  listing_.Line().Error();
  listing_.WriteSingleLine();
  return false;
}

bool VerifyRun::CallWrite() {
  EndReads();
  Set(kCallerScratch, "");
  CallBridge();
  return WriteDone();
}

bool VerifyRun::CallUnit(char action) {
  if (action == bridge::kUnitBegin) EndReads();
  stopValue_ = CallUnitProgram(action);
  return WriteDone();
}

std::int32_t VerifyRun::CallUnitProgram(char action) {
  return batchrt::Call(bridge::kWriteUnitProgram, {std::span<char>(request_), std::span<char>(&action, 1)});
}

void VerifyRun::BeginReads() {
  // The unit works on the run's connection: it is open once the bridge has
  // answered an open.
  if (readsShared_ || Get(request::kConnState) != "R") return;
  readsShared_ = UnitDone(bridge::kUnitBegin);
}

void VerifyRun::EndReads() {
  if (!readsShared_) return;
  readsShared_ = false;
  if (!UnitDone(bridge::kUnitCommit)) CallUnitProgram(bridge::kUnitRollBack);
}

bool VerifyRun::WriteDone() {
  const bool done = RowHandedOut() && stopValue_ == 0;
  if (!done) requestFailed_ = true;
  return done;
}

// --- listing helpers

void VerifyRun::StartRecordCheck() {
  listing_.Mismatches().Clear();
  recordError_ = false;
}

bool VerifyRun::Compare(std::span<const FieldCheck> checks, std::span<const char> row) {
  if (CompareFields(checks, row, InputRecord(), listing_.Mismatches())) recordError_ = true;
  return recordError_;
}

void VerifyRun::ListNoMatch() {
  listing_.Line().NoMatch();
  listing_.WriteSingleLine();
}

void VerifyRun::ListError() {
  listing_.Line().Error();
  listing_.WriteSingleLine();
  listing_.PrintMismatches();
  noticeError_ = true;
}

std::int32_t QXRPCVER(batchrt::Parameters) {
  VerifyRun run;
  return run.Run();
}

}  // namespace verify
