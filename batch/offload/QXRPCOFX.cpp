// QXRPCOFX: the offload extractor.  For every notice of the parameter block it
// walks the notice's rows through the bridge, entity by entity and row by
// row, and writes each row as one notice record to OFLDRECS: the transaction,
// its history (last handed out first), then the space-station or the
// earth-station family, every parent row followed at once by its children.
//
// The walk is one table: each entity step is a row of kSteps (its entity,
// record code, counter, children, messages), and one procedure runs them
// all.  What a step cannot retrieve is shown on the console and skipped; the
// walk goes on with the next row, step or notice.  A retrieval that failed
// for any reason but "no (more) rows" lost rows: the extractor counts them,
// and its result is that count, so that the driver does not report a run
// that lost rows as done.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "batchrt/RecordFile.h"
#include "bridge/Bridge.h"
#include "bridge/RequestRecord.h"
#include "offload/NoticeRecordFile.h"
#include "offload/OffloadParameters.h"
#include "offload/QXRPCOFL.h"

namespace offload {
namespace {

using batchrt::Display;
using batchrt::Field;
using batchrt::FieldText;
using batchrt::MoveText;
namespace request = bridge::request;

inline constexpr const char* kRecordFileName = "OFLDRECS";

// The two data sources that the repair tool's Compare registers; only their
// earth stations carry horizon and antenna elevations.
inline constexpr std::array<std::string_view, 2> kCompareSources = {"CMPVERIF", "CMPQXRDB"};

// Parts of the request record that the extractor sets besides the header.
inline constexpr Field kCallerFlag{"position 850", 850, 1};
inline constexpr Field kCallerKeys{"QX-REQ-CALLER-AREA, first 48", 851, 48};
// The bridge's keys: cleared before each notice, so that one notice's
// continuation keys never decide where the next one's retrievals start.
inline constexpr Field kKeyArea{"key area", 991, 502};

inline constexpr std::size_t kHistoryLimit = 1000;
inline constexpr std::size_t kHistoryRecordSize = 78;

// The counters, in the order of the end lines.
enum Counter : std::size_t {
  kTrans, kHist, kSStn, kSOrbit, kPhase, kSStrap, kSNoiseGma, kSCpfd, kSBeam, kSGroup, kSStnAssoc,
  kEStnAssoc, kSEmiss, kSCoordn, kSAssgn, kSModchar, kEStn, kEAnt, kEElev, kEAntelev, kEGroup,
  kEEmiss, kECoordn, kEAssgn, kAllocId, kPelId, kCounterCount
};
inline constexpr std::array<std::string_view, kCounterCount> kCounterLabels = {
    "      NUMBER OF QX-TRANS        = ", "      NUMBER OF QX-HIST         = ",
    "     NUMBER OF QX-S-STN RECORDS = ", "      NUMBER OF QX-S-ORBIT      = ",
    "      NUMBER OF QX-PHASE        = ", "      NUMBER OF QX-S-STRAP      = ",
    "      NUMBER OF QX-S-NOISE-GMA  = ", "      NUMBER OF QX-S-CPFD       = ",
    "      NUMBER OF QX-S-BEAM       = ", "      NUMBER OF QX-S-GROUP      = ",
    "      NUMBER OF QX-S-STN (ASSOC)= ", "      NUMBER OF QX-E-STN (ASSOC)= ",
    "      NUMBER OF QX-S-EMISS      = ", "      NUMBER OF QX-S-COORDN     = ",
    "      NUMBER OF QX-S-ASSGN      = ", "      NUMBER OF QX-S-MODCHAR    = ",
    "     NUMBER OF QX-E-STN RECORDS = ", "      NUMBER OF QX-E-ANT        = ",
    "      NUMBER OF QX-E-ELEV       = ", "      NUMBER OF QX-E-ANTELEV    = ",
    "      NUMBER OF QX-E-GROUP      = ", "      NUMBER OF QX-E-EMISS      = ",
    "      NUMBER OF QX-E-COORDN     = ", "      NUMBER OF QX-E-ASSGN      = ",
    "      NUMBER OF QX-ALLOC-ID     = ", "      NUMBER OF QX-PEL-ID       = ",
};

// What a step's messages show after the notice id.
enum class Context { kNone, kBeam, kBeamGroup, kAnt, kAntGroup };

// What a step does to its record before writing it.
enum class Edit {
  kNone,
  kSetBeam,       // CURRENT-BEAM := positions 5-9
  kSetGroup,      // CURRENT-GROUP := positions 4-12
  kSetEmission,   // the emission's seq_no, as the bridge handed it out beside the record
  kAssocEarth,    // the notice id into 5-13; with merging, the group id into 257-265
};

enum class StepId {
  kOrbits, kPhases, kBeams, kSpaceGroups, kSpaceCoordination, kSpaceEmissions, kModulation,
  kAssocSpaceStations, kAssocEarthStations, kSpaceAssignments, kStraps, kNoiseGamma, kPfd,
  kHorizonElevations, kAntennaElevations, kAntennas, kEarthGroups, kEarthCoordination,
  kEarthEmissions, kEarthAssignments,
};

inline constexpr std::string_view kErrorSeparator = " ; ERROR: ";

struct Step {
  StepId id;
  std::string_view entity;
  std::string_view code;      // the record code; its length comes from the record file's table
  Counter counter;
  std::span<const StepId> children;
  bool quiet;                 // "0307" on the first request ends the step without a message
  std::string_view firstPrefix;
  std::string_view firstSeparator;
  std::string_view laterPrefix;
  std::string_view laterSeparator;
  Context context;
  Edit edit = Edit::kNone;
  bool atMostOne = false;     // one record at most: a second row ends the step
  bool direct = false;        // requests with the header as the previous request left it
  // The request names its row by key in the data area (the current group and
  // emission); "0326", that row missing, is then no failure.
  bool keyed = false;
  // The answer of an entity the library does not serve: a failure by design,
  // which loses no row.
  std::string_view notServed = {};
};

inline constexpr StepId kOrbitChildren[] = {StepId::kPhases};
inline constexpr StepId kBeamChildren[] = {StepId::kSpaceGroups};
inline constexpr StepId kSpaceGroupChildren[] = {
    StepId::kSpaceCoordination, StepId::kSpaceEmissions, StepId::kAssocSpaceStations,
    StepId::kAssocEarthStations, StepId::kSpaceAssignments};
inline constexpr StepId kEmissionChildren[] = {StepId::kModulation};
inline constexpr StepId kAntennaChildren[] = {StepId::kEarthGroups};
inline constexpr StepId kEarthGroupChildren[] = {
    StepId::kEarthCoordination, StepId::kEarthEmissions, StepId::kEarthAssignments};
inline constexpr std::span<const StepId> kNoChildren{};

// The library serves no antenna-elevation table: every EAE request answers
// with the last digits of its "no such table" code.
inline constexpr std::string_view kNoAntennaElevationTable = "3648";

inline constexpr std::string_view kEq = " ; ERROR: = ";
inline constexpr std::string_view kColon = " : ERROR: ";
inline constexpr std::string_view kSep = kErrorSeparator;

// clang-format off
inline constexpr Step kSteps[] = {
  {StepId::kOrbits, "SOR", "0116", kSOrbit, kOrbitChildren, true,
   " * RETR. ORBIT FOR TRANS: ", kSep, " * RETR. ORBIT FOR TRANS: ", kSep, Context::kNone},
  {StepId::kPhases, "SPH", "0117", kPhase, kNoChildren, true,
   " * RETR. PHASE FOR TRANS: ", kSep, " * RETR. PHASE FOR TRANS: ", kSep, Context::kNone},
  {StepId::kBeams, "SBM", "0107", kSBeam, kBeamChildren, false,
   " * NO S-BEAM FOR TRANS: ", kSep, " * NO S-BEAM FOR TRANS: ", kSep, Context::kNone, Edit::kSetBeam},
  {StepId::kSpaceGroups, "SGR", "0108", kSGroup, kSpaceGroupChildren, false,
   " * NO S-GROUPS FOR TRANS: ", kSep, " * RETR. S-GROUPS FOR TRANS: ", kSep, Context::kBeam, Edit::kSetGroup},
  {StepId::kSpaceCoordination, "SCO", "0111", kSCoordn, kNoChildren, false,
   " * NO S-COORDN FOR TRANS: ", kEq, " * RETR. S-COORDN FOR TRANS: ", kSep, Context::kBeamGroup},
  {StepId::kSpaceEmissions, "SEM", "0110", kSEmiss, kEmissionChildren, false,
   " * NO S-EMISS FOR TRANS: ", kSep, " * RETR. S-EMISS FOR TRANS: ", kSep, Context::kBeamGroup,
   Edit::kSetEmission},
  {StepId::kModulation, "SMC", "0118", kSModchar, kNoChildren, false,
   " * NO S-MODCHAR FOR TRANS: ", kEq, " * RETR. S-MODCHAR FOR TRANS: ", kSep, Context::kBeamGroup,
   Edit::kNone, true, false, true},
  {StepId::kAssocSpaceStations, "AST", "0112", kSStnAssoc, kNoChildren, true,
   " * NO S-ASSOC FOR TRANS: ", kSep, " * RETR. S-ASSOC FOR TRANS: ", kSep, Context::kBeamGroup},
  {StepId::kAssocEarthStations, "EST", "0203", kEStnAssoc, kNoChildren, false,
   " * NO E-ASSOC FOR TRANS: ", kSep, " * RETR. E-ASSOC FOR TRANS: ", kSep, Context::kBeamGroup,
   Edit::kAssocEarth, false, true},
  {StepId::kSpaceAssignments, "SAS", "0109", kSAssgn, kNoChildren, false,
   " * NO S-ASSGN FOR TRANS: ", kSep, " * RETR. S-ASSGN FOR TRANS: ", kColon, Context::kBeamGroup},
  {StepId::kStraps, "SSS", "0104", kSStrap, kNoChildren, true,
   " * RETR. STRAP FOR TRANS: ", kSep, " * RETR. STRAP FOR TRANS: ", kSep, Context::kNone},
  {StepId::kNoiseGamma, "SNG", "0105", kSNoiseGma, kNoChildren, true,
   " * RETR. NGMA FOR TRANS: ", kSep, " * RETR. NGMA FOR TRANS: ", kSep, Context::kNone},
  {StepId::kPfd, "SPF", "0106", kSCpfd, kNoChildren, true,
   " * RETR. CPFD FOR TRANS: ", kSep, " * RETR. CPFD FOR TRANS: ", kSep, Context::kNone},
  {StepId::kHorizonElevations, "EEL", "0207", kEElev, kNoChildren, false,
   " * NO ELEV DATA FOR TRANS: ", kSep, " * RETR. ELEV FOR TRANS: ", kSep, Context::kNone},
  {StepId::kAntennaElevations, "EAE", "0215", kEAntelev, kNoChildren, false,
   " * NO ANTELEV DATA FOR TRANS: ", kSep, " * RETR. ANTELEV FOR TRANS: ", kSep, Context::kNone,
   Edit::kNone, false, false, false, kNoAntennaElevationTable},
  {StepId::kAntennas, "EAN", "0206", kEAnt, kAntennaChildren, false,
   " * NO E-ANT FOR TRANS: ", kSep, " * NO E-ANT FOR TRANS: ", kSep, Context::kNone, Edit::kSetBeam},
  {StepId::kEarthGroups, "EGR", "0208", kEGroup, kEarthGroupChildren, false,
   " * NO E-GROUPS FOR TRANS: ", kSep, " * RETR. E-GROUPS FOR TRANS: ", kSep, Context::kAnt, Edit::kSetGroup},
  {StepId::kEarthCoordination, "ECO", "0211", kECoordn, kNoChildren, false,
   " * NO E-COORDN FOR TRANS: ", kSep, " * RETR. E-COORDN FOR TRANS: ", kSep, Context::kAntGroup},
  {StepId::kEarthEmissions, "EEM", "0210", kEEmiss, kNoChildren, false,
   " * NO E-EMISS FOR TRANS: ", kSep, " * RETR. E-EMISS FOR TRANS: ", kSep, Context::kAntGroup},
  {StepId::kEarthAssignments, "EAS", "0209", kEAssgn, kNoChildren, false,
   " * NO E-ASSGN FOR TRANS: ", kSep, " * RETR. E-ASSGN FOR TRANS: ", kSep, Context::kAntGroup},
};
// clang-format on

// The rows stand in the order of their ids.
constexpr bool StepsInIdOrder() {
  for (std::size_t i = 0; i < std::size(kSteps); ++i)
    if (static_cast<std::size_t>(kSteps[i].id) != i) return false;
  return true;
}
static_assert(StepsInIdOrder());

constexpr const Step& StepOf(StepId id) { return kSteps[static_cast<std::size_t>(id)]; }

inline constexpr StepId kSpaceFamilySteps[] = {StepId::kOrbits, StepId::kBeams, StepId::kStraps,
                                               StepId::kNoiseGamma, StepId::kPfd};

// Record positions that the extractor sets itself.
inline constexpr Field kBeamKey{"0107/0206 CURRENT-BEAM", 5, 5};
inline constexpr Field kHistoryData{"0102 history record", 4, kHistoryRecordSize};

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string Digits6(std::size_t value) {
  std::array<char, 6> digits;
  batchrt::PutDigits(digits, value);
  return std::string(digits.data(), digits.size());
}

class Extractor {
 public:
  explicit Extractor(std::span<const char> block)
      : block_(block), out_(noticefile::WriterFile(kRecordFileName)) {
    record_.fill(' ');
  }

  // Result: the number of retrievals that failed (0: no row was lost).
  std::int32_t OffloadExtract() {
    out_.OpenOutput();
    Display({" *** QXRPCOFX - START OFFLOAD"});
    MoveText(record_, request::kDbName, FieldText(block_, kBlockDbName));
    MoveText(record_, request::kConnState, FieldText(block_, kBlockConnState));
    for (std::size_t index = 0; index < kMaxEntries; ++index) {
      entry_ = Entry(index);
      const std::string_view id = FieldText(block_, entry_.transId);
      Display({" ** I * ", Digits6(index + 1), " ** QX-TRANS-ID (I) ** ", id});
      if (id == kEndOfList) break;
      // A notice is read in one library transaction: its rows come from one
      // state of the database, and a SQLite file is locked and checked once
      // for the notice, not once a statement; a writer waits one notice at
      // most.  Without one the reads go on, each on its own.
      const bool unit = CallUnit(bridge::kUnitBegin);
      ExtractNotice();
      if (unit && !CallUnit(bridge::kUnitCommit)) CallUnit(bridge::kUnitRollBack);
    }
    WriteOffloadTotals();
    out_.Close();
    return failed_;
  }

 private:
  std::string_view Entered(const Field& field) const { return FieldText(block_, field); }
  std::string_view Answer() const { return FieldText(record_, request::kReturnCodeShown); }
  std::string_view Status() const { return FieldText(record_, request::kStatus); }
  bool Succeeded() const { return bridge::HandedOut(record_); }
  bool NothingMore() const { return Answer() == bridge::kNothingFound; }

  // Counts the failed answer unless it only found no (more) rows: "0307",
  // or "0326" with status "Y " for a row named by its key.  `notServed` is
  // no loss either.
  void CountFailure(bool keyed = false, std::string_view notServed = {}) {
    if (NothingMore()) return;
    if (keyed && Answer() == bridge::kRowMissing && Status() == bridge::kStatusNoRow) return;
    if (!notServed.empty() && Answer() == notServed) return;
    if (failed_ < INT32_MAX) ++failed_;
  }
  void CountFailure(const Step& step) { CountFailure(step.keyed, step.notServed); }

  void CallBridge() { batchrt::Call("QXRBKOVA", {std::span<char>(record_)}); }
  bool CallUnit(char action) {
    const std::int32_t result =
        batchrt::Call(bridge::kWriteUnitProgram, {std::span<char>(record_), std::span<char>(&action, 1)});
    return result == 0 && bridge::HandedOut(record_);
  }

  // The common request for the next row of the entity already set.
  void RequestNextRow() {
    const std::string_view entity = FieldText(record_, request::kEntity);
    MoveText(record_, request::kOperation, "R");
    MoveText(record_, request::kCallMode, "N");
    MoveText(record_, request::kQualifier, entity == "SAS" || entity == "EAS" ? "G" : " ");
    MoveText(record_, request::kMergeOption, Entered(entry_.mergeFlag));
    MoveText(record_, request::kYnFlag, "N");
    MoveText(record_, kCallerKeys, std::string(kCallerKeys.width, '0'));
    MoveText(record_, kCallerFlag, " ");
    CallBridge();
  }

  // The notice record of `code` from the data the bridge handed out.
  std::span<char> BuildRecord(std::string_view code) {
    const noticefile::RecordCode* rc = noticefile::FindRecordCode(code);
    std::span<char> area = out_.Area();
    std::fill(area.begin(), area.end(), ' ');
    std::copy(code.begin(), code.end(), area.begin());
    const std::string_view data = FieldText(record_, request::kData);
    std::copy_n(data.begin(), rc->length - code.size(), area.begin() + static_cast<std::ptrdiff_t>(code.size()));
    out_.SetLength(rc->length);
    return area.first(rc->length);
  }

  void ExtractNotice() {
    MoveText(record_, kKeyArea, "");
    MoveText(record_, request::kTransId, Entered(entry_.transId));
    MoveText(record_, request::kOperation, "R");
    MoveText(record_, request::kEntity, "TRA");
    MoveText(record_, request::kCallMode, "N");
    MoveText(record_, request::kQualifier, " ");
    MoveText(record_, request::kMergeOption, Entered(entry_.mergeFlag));
    MoveText(record_, request::kYnFlag, "N");
    MoveText(record_, kCallerKeys, "");
    CallBridge();
    if (!Succeeded()) {
      Display({" * NO TRANS: ", Entered(entry_.transId), " ; KOVA ERROR = ", Status()});
      CountFailure(true);
      return;
    }
    ++counters_[kTrans];
    std::span<char> rec = BuildRecord("0101");
    retrievedId_ = FieldText(rec, noticefile::kTransNoticeId);
    if (!IsBlank(Entered(entry_.newTransId))) MoveText(rec, noticefile::kTransNoticeId, Entered(entry_.newTransId));
    if (!IsBlank(Entered(entry_.receiptDate)))
      MoveText(rec, noticefile::kTransReceiptDate, Entered(entry_.receiptDate));
    currentId_ = FieldText(rec, noticefile::kTransNoticeId);
    out_.Write();
    const char type = FieldText(rec, noticefile::kTransNoticeKind)[0];

    ExtractHistory();
    Display({" * TRANS TYPE = ", std::string_view(&type, 1)});
    if (type == 'S')
      ExtractSpaceFamily();
    else
      ExtractEarthFamily();
  }

  void ExtractHistory() {
    MoveText(record_, request::kEntity, "HST");
    RequestNextRow();
    if (!Succeeded()) {
      Display({" *  NO HISTORY FOR TRANS: ", retrievedId_, kErrorSeparator, Status()});
      CountFailure();
      return;
    }
    history_.clear();
    while (true) {
      ++counters_[kHist];
      history_.emplace_back(FieldText(record_, request::kData).substr(0, kHistoryRecordSize));
      MoveText(record_, request::kEntity, "HST");
      RequestNextRow();
      if (history_.size() >= kHistoryLimit) {
        Display({"TOO MANY HISTORY ROWS > ", Digits6(history_.size())});
        MoveText(record_, request::kReturnCodeShown, bridge::kNothingFound);
      }
      if (NothingMore()) break;
      if (Succeeded()) continue;
      Display({" * RETR. HISTORY FOR TRANS: ", retrievedId_, kErrorSeparator, Status()});
      CountFailure();
      return;
    }
    for (auto row = history_.rbegin(); row != history_.rend(); ++row) {
      BuildRecord("0102");
      MoveText(out_.Area(), kHistoryData, *row);
      out_.Write();
    }
  }

  void ExtractSpaceFamily() {
    MoveText(record_, request::kEntity, "SST");
    RequestNextRow();
    if (!Succeeded()) {
      Display({" * NO S-STN FOR TRANS: ", retrievedId_, kErrorSeparator, Status()});
      CountFailure();
      return;
    }
    ++counters_[kSStn];
    MoveText(BuildRecord("0103"), noticefile::kSpaceStationNoticeId, currentId_);
    out_.Write();
    for (StepId id : kSpaceFamilySteps) RunStep(StepOf(id));
  }

  void ExtractEarthFamily() {
    MoveText(record_, request::kEntity, "EST");
    RequestNextRow();
    if (!Succeeded()) {
      Display({" * NO E-STN FOR TRANS: ", retrievedId_, kErrorSeparator, Status()});
      CountFailure();
      return;
    }
    ++counters_[kEStn];
    MoveText(BuildRecord("0203"), noticefile::kEarthStationNoticeId, currentId_);
    out_.Write();
    const std::string_view source = Entered(kBlockDbName);
    if (std::find(kCompareSources.begin(), kCompareSources.end(), source) != kCompareSources.end()) {
      RunStep(StepOf(StepId::kHorizonElevations));
      RunStep(StepOf(StepId::kAntennaElevations));
    }
    RunStep(StepOf(StepId::kAntennas));
  }

  void Request(const Step& step) {
    MoveText(record_, request::kEntity, step.entity);
    if (step.keyed) MoveText(record_, request::kSmcKey, group_ + emission_);
    if (step.direct) {
      MoveText(record_, request::kQualifier, "S");
      CallBridge();
    } else {
      RequestNextRow();
    }
  }

  void ShowFailure(const Step& step, std::string_view prefix, std::string_view separator) {
    std::string context;
    switch (step.context) {
      case Context::kNone: break;
      case Context::kBeam: context = " ; BEAM: " + beam_; break;
      case Context::kBeamGroup: context = " ; BEAM: " + beam_ + " ; GROUP: " + group_; break;
      case Context::kAnt: context = " ANT: " + beam_; break;
      case Context::kAntGroup: context = " ; ANT: " + beam_ + " ; GROUP: " + group_; break;
    }
    Display({prefix, retrievedId_, context, separator, Status()});
  }

  void ApplyEdit(const Step& step, std::span<char> rec) {
    switch (step.edit) {
      case Edit::kNone: break;
      case Edit::kSetBeam: beam_ = FieldText(rec, kBeamKey); break;
      case Edit::kSetGroup: group_ = FieldText(rec, noticefile::kGroupId); break;
      case Edit::kSetEmission: emission_ = FieldText(record_, request::kEmissionSeqNo); break;
      case Edit::kAssocEarth:
        MoveText(rec, noticefile::kEarthStationNoticeId, currentId_);
        if (Entered(entry_.mergeFlag) != "N") {
          Display({" * LAST-REC-EST = ", " ", " * OLD GROUP-ID = ", FieldText(rec, noticefile::kAssocEarthGroupId)});
          MoveText(rec, noticefile::kAssocEarthGroupId, group_);
          Display({" * NEW GROUP-ID = ", FieldText(rec, noticefile::kAssocEarthGroupId)});
        }
        break;
    }
  }

  // One entity step: every row of the entity under the parent row handed out
  // last, each followed by its children.
  void RunStep(const Step& step) {
    Request(step);
    if (!Succeeded()) {
      if (!(step.quiet && NothingMore())) ShowFailure(step, step.firstPrefix, step.firstSeparator);
      CountFailure(step);
      return;
    }
    while (true) {
      ++counters_[step.counter];
      std::span<char> rec = BuildRecord(step.code);
      ApplyEdit(step, rec);
      out_.Write();
      for (StepId child : step.children) RunStep(StepOf(child));
      Request(step);
      if (NothingMore() || (step.atMostOne && Succeeded())) return;
      if (!Succeeded()) {
        ShowFailure(step, step.laterPrefix, step.laterSeparator);
        CountFailure(step);
        return;
      }
    }
  }

  void WriteOffloadTotals() {
    Display({"*** ALL QXR RECORDS UNLOADED ***"});
    for (std::size_t i = 0; i < kCounterCount; ++i) Display({kCounterLabels[i], Digits6(counters_[i])});
    Display({"   **************************"});
  }

  std::span<const char> block_;
  batchrt::RecordFile out_;
  std::array<char, bridge::kRequestRecordSize> record_;
  TransEntry entry_ = Entry(0);
  std::int32_t failed_ = 0;
  std::array<std::size_t, kCounterCount> counters_{};
  std::string retrievedId_, currentId_;
  std::string beam_ = std::string(5, ' ');
  std::string group_ = std::string(9, ' ');
  std::string emission_ = std::string(request::kEmissionSeqNo.width, ' ');
  std::vector<std::string> history_;
};

}  // namespace

std::int32_t QXRPCOFX(batchrt::Parameters parameters) {
  if (parameters.size() != 1 || parameters[0].size() < kParameterBlockSize)
    throw std::invalid_argument("QXRPCOFX takes the offload parameter block");
  Extractor extractor(parameters[0].first(kParameterBlockSize));
  return extractor.OffloadExtract();
}

}  // namespace offload
