// QXRPCVER: verifies the notices of a notice record file against the
// database and lists the differences.
//
// One VerifyRun object is the program's whole working storage: the parameter
// record, the bridge request record, the listing, the run state (current
// notice, NOTICE-ERROR, the list states), the transaction record and the row
// tables.  The record loop reads VERINPUT strictly forward and dispatches on
// each record's code; every step tells the loop what comes next (Next), so
// that the skip steps and the end of the file can end a notice or the run
// from wherever they are.
//
// The space-station checks live in SpaceChecks.cpp and GroupChildren.cpp,
// the earth-station checks in EarthChecks.cpp, the header check and the end of a notice in
// NoticeSteps.cpp; each record kind's compared fields are one field table
// (RecordCheck.h says how a record kind is added).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "batchrt/Programs.h"
#include "batchrt/RecordFile.h"
#include "bridge/RequestRecord.h"
#include "verify/EarthState.h"
#include "verify/GroupChildren.h"
#include "verify/Listing.h"
#include "verify/RecordCheck.h"
#include "verify/RowShapes.h"

namespace verify {

// The main program.  Result: the run's stop value (see README: 0 for a run
// whose requests all succeeded, whatever differences it listed).
std::int32_t QXRPCVER(batchrt::Parameters parameters);

// A list of child rows that is listed, when the dispatch or the end of the
// notice closes it, with the rows no record matched.  Its count numbers the
// records checked since it was opened; it is open apart from its count, so
// a count may pass any width.
struct ListState {
  bool open = false;
  std::size_t count = 0;
  void Open() {
    if (!open) *this = {true, 0};
  }
  void Close() { *this = {}; }
};

// What an answer without a row may mean besides a failure.
enum class Expect {
  kRows,      // a load: "no (more) rows" ends it
  kRow,       // a fetch by key: no such row
  kPosition,  // a positioning on a row handed out before: nothing
};

// What the record loop does next.
enum class Next {
  kRead,          // read the next record and dispatch it
  kDispatch,      // dispatch the record in the input area
  kSkipToNotice,  // read on to the next "0101" record
  kEndOfInput,    // end the notice, end the run
  kEndRun,        // end the run
};

class VerifyRun {
 public:
  VerifyRun();
  std::int32_t Run();

 private:
  // --- the run (VerifyRun.cpp)
  bool StartRun();
  Next SkipToNotice();
  Next ReadNextRecord();
  Next DispatchRecord();
  void EndRun();
  // Resets the notice state as the skip to a notice does: the list states,
  // NOTICE-ERROR and the row tables.
  void StartNoticeState();
  // A record code that no step handles ends the run there.
  Next EndRunAt(std::string_view code);
  // A read of VERINPUT: false at the end of the file.
  bool Read();
  std::string_view Code() const;
  // The display record of the current input record (after its code).
  std::span<const char> InputRecord() const;

  // --- bridge requests
  std::span<char> Request() { return request_; }
  void Set(const batchrt::Field& field, std::string_view text);
  std::string_view Get(const batchrt::Field& field) const;
  // Operation "O", the entity, the call mode, positions 851-874 blank.
  void PrepareRetrieval(std::string_view entity, char callMode);
  // One call of the bridge; its result becomes the run's stop value.
  void CallBridge();
  bool RowHandedOut() const;
  std::span<const char> Data() const;
  // Loads `table` with every row the bridge hands out for its entity.  A
  // load that ends otherwise than with "no (more) rows" is listed with the
  // parent's label and key groups, which `lineOfParent` sets (empty: the
  // notice's key).
  void Load(RowTable& table, std::string_view trace, const batchrt::Field& cleared,
            char qualifier = ' ', const std::function<void()>& lineOfParent = {});
  // Positions the bridge on entry n of `table` (call mode "C") for the
  // loads of its children; a failure is listed as for a load.
  void PositionOn(const RowTable& table, std::size_t n, const std::function<void()>& lineOfParent);
  // After an answer that handed out no row: true when it said there is none,
  // as `expect` allows.  Any other answer puts the notice in error with a
  // line: `subject` ("SSS ROWS NOT LOADED", "TRA ROW NOT READ") and the
  // answer in its detail group, the label and key groups from `fillLine`
  // (empty: the notice's key).  A request that failed also fails the run; a
  // list over its limit, or a row gone from a list, is the database's state.
  bool NoneAnswered(std::string_view subject, Expect expect, const std::function<void()>& fillLine = {});
  // A write request (modify, store) whose failure the exit status reports;
  // true when it succeeded.
  bool CallWrite();
  // Begins, commits or rolls back the unit of the end-of-notice writes
  // (bridge::kUnitBegin ...); true when it succeeded.
  bool CallUnit(char action);
  // Whether the write just sent succeeded; a failure fails the run.
  bool WriteDone();
  // The run's reads share one library transaction, begun by the first
  // retrieval on the open connection and ended before each write and before
  // the close.  Neither fails the run: without the transaction each read
  // runs on its own.
  void BeginReads();
  void EndReads();
  // One call of the bridge's unit program; its result.
  std::int32_t CallUnitProgram(char action);
  bool UnitDone(char action) { return CallUnitProgram(action) == 0 && RowHandedOut(); }

  // --- listing helpers
  void StartRecordCheck();  // MISMATCH-COUNT, the mismatch table, RECORD-ERROR
  bool Compare(std::span<const FieldCheck> checks, std::span<const char> row);
  void ListNoMatch();        // writes the single line as a NO MATCH line
  void ListError();          // the ERROR line and its mismatches

  // --- header and end of notice (NoticeSteps.cpp)
  Next CheckHeader();
  void EndNotice();
  // Marks the notice as ended (its flag "C"): a later end does nothing.
  void CloseNotice();
  // "S" for a space-station notice, "E" for an earth-station notice.
  char NoticeKind() const;
  // The final modify and the history row, as one unit: true when both were
  // stored, false when neither was.
  bool RecordOutcome();
  // A notice whose file carried no station record: its station line.
  void ListMissingStation();
  // The line of a record code that ended the run with records uncompared.
  void ListRunEnd(std::string_view code);
  // The line of a notice after the end of the run, left unverified.
  void ListNotVerified(std::string_view noticeId);

  // --- space-station checks (SpaceChecks.cpp)
  Next CheckStation();
  void LoadStraps();
  void LoadNoiseGamma();
  void LoadOrbits();
  void LoadPhases(const std::function<void()>& lineOfOrbit);
  void LoadBeams();
  void CheckStrap();
  void CheckNoiseGamma();
  void CheckOrbit();
  void CheckPhase();
  Next CheckBeam();
  Next CheckGroup();
  void LoadGroupChildren();
  void CheckAssocStation();
  // The checks of a group's children, space or earth (GroupChildren.h).
  ChildFamily SpaceChildren();
  ChildFamily EarthChildren();
  void CheckAssignment(const ChildFamily& family);
  // Gathers a run of emission records and checks it.
  Next ReadAheadEmissions(const ChildFamily& family);
  void CheckEmissions(const ChildFamily& family);
  void CheckCoordination(const ChildFamily& family);
  void ListUnmatchedPhases();
  void ListUnmatchedOrbits();
  void ListUnmatchedGroups();
  void ListUnmatchedAssignments();
  void ListUnmatchedEmissions();
  void ListUnmatchedCoordination();
  void ListUnmatchedAssocStations();
  void ListUnmatchedEarthStations();
  // A list of a group's child rows that no record matched, each line's
  // detail group made from the entry's position and the entry.
  void ListUnmatchedChildren(std::string_view trace, RowTable& table,
                             std::string (*detail)(std::size_t, std::string_view),
                             void (VerifyRun::*lineOfRows)());
  void ListUnmatchedAssignments(const ChildFamily& family, std::string_view trace);
  void ListUnmatchedEmissions(const ChildFamily& family, std::string_view trace);
  void ListUnmatchedCoordination(const ChildFamily& family, std::string_view trace);
  // The label and key groups of a child's line: of the beam and group records
  // (a record without a row), or of their matched rows.
  void ChildLineOfRecords();
  void ChildLineOfRows();
  // The five lists of a group's children, closing their states.
  void ListGroupChildren();
  bool AnyGroupChildOpen() const;
  void ListSpaceNoticeRows();  // straps, noise gamma, beams at the end of a notice
  // The skip steps: read past the records below a missing parent.
  Next SkipBeam();
  Next SkipGroup();
  // Reads past records: at the end of the file the notice and the run end
  // (kEndRun); a "0101" record ends the notice and is dispatched; so is a
  // record whose code is one of `stopCodes` (4-character codes one after the
  // other), after which the caller does its own stop action.
  Next Skip(std::string_view trace, std::string_view stopCodes);
  std::string BeamLabelOf(std::string_view beamRow) const;
  std::string GroupLabelOf(std::string_view groupRow) const;

  // --- earth-station checks (EarthChecks.cpp)
  Next DispatchEarthStation();  // "0203"
  Next DispatchAntenna();       // "0206"
  void DispatchElevation();     // "0207"
  Next DispatchEarthGroup();    // "0208"
  void DispatchEarthAssignment();  // "0209"
  Next DispatchEarthEmission();    // "0210"
  void DispatchEarthCoordination();  // "0211"
  // The end of an earth-station notice: the elevation and antenna lists.
  void ListEarthNoticeRows();
  // The earth tables emptied at the start of a notice.
  void ClearEarthTables();
  void CheckAssocEarthStation();  // " B1010"
  bool CheckEarthStation();       // "C110": true when the station was found
  Next CheckAntenna();            // "C200"
  void CheckElevation();          // "C300"
  Next CheckEarthGroup();         // " C410 "
  void EarthLineOfRecords();
  void EarthLineOfRows();
  void ListUnmatchedElevations();
  void ListUnmatchedEarthGroups();
  void ListUnmatchedEarthAssignments();
  void ListUnmatchedEarthEmissions();
  void ListUnmatchedEarthCoordination();
  void ListEarthGroupChildren();  // assignments, emissions, coordination
  void ListAntennaChildren();     // those, then the antenna's groups
  // A NO MATCH line for each entry no record matched; `fillLine` sets the
  // line's groups for entry n.
  void ListNeverMatched(RowTable& table, std::string_view trace,
                        const std::function<void(std::size_t)>& fillLine);
  // The first unmatched entry whose key equals the current record's,
  // showing `trace` for every entry examined; 0 when none.
  std::size_t FindEntry(RowTable& table, std::span<const Field> key, std::string_view trace);
  Next SkipAntenna();
  Next SkipEarthGroup();

  // --- state
  std::string param_;  // QX-VER-PARAM, 19 characters
  std::array<char, bridge::kRequestRecordSize> request_;
  batchrt::RecordFile input_;
  Listing listing_;
  std::int32_t stopValue_ = 0;
  // The connection could not be opened, or a modify or store did not succeed.
  bool requestFailed_ = false;
  bool openFailureShown_ = false;  // the console has said the open failed
  bool readsShared_ = false;       // the reads' transaction is open

  std::string currentNotice_;
  bool noticeError_ = false;
  bool recordError_ = false;
  bool stationChecked_ = false;  // the notice's station record was read
  // The rows below the notice's station have been loaded: a repeated
  // station record is compared again, its rows kept to be matched.
  bool stationRowsLoaded_ = false;
  std::string transaction_;  // the TRA record of the notice, 236 characters

  ListState beamState_, groupState_, assignState_, emissState_, coordState_, assocState_,
      estnState_, antState_, elevState_, egroupState_;
  std::size_t orbitRecords_ = 0, phaseRecords_ = 0;

  RowTable straps_, noiseGamma_, orbits_, phases_, beams_, groups_, assocStations_, assignments_,
      emissions_, readAhead_, coordination_, earthStations_;
  // The beam record and its row, the group record and its row; blank
  // records until the first beam and group, so that a child record out of
  // place is listed with blank labels.
  std::string beamInput_ = std::string(kBeamRows.entrySize, ' '), beamWork_ = beamInput_;
  std::string groupRecord_ = std::string(kGroupRows.entrySize, ' '), groupWork_ = groupRecord_;
  EarthState earth_;
};

}  // namespace verify
