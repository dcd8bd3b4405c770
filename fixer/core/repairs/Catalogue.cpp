/*
 * Maps each repair box number to its texts and an ordered list of procedures, and runs one box
 * against the open database. RunRepairBox looks the box up, builds one RepairRun that all its
 * steps share, and runs them inside RunAsBox. A step's failure is either reported so that the next
 * step still runs, or left to travel to the caller. BoxUndone is the exception to both: every
 * handler here that would swallow a failure rethrows it first, so that it reaches RunRepairBox and
 * ends the box. The EachShowingFailure helpers apply the same rule row by row within a procedure.
 */
#include "fixer/core/repairs/Catalogue.h"

#include <stdexcept>

#include "fixer/core/FreqBuilder.h"
#include "fixer/core/repairs/Repairs.h"

namespace fixer {

namespace {

using namespace repairs;
constexpr RepairFailure kShow = RepairFailure::ShowError;
constexpr RepairFailure kDriver = RepairFailure::ToDriver;

// Takes the step's name from the procedure's own identifier, so renaming a procedure also changes
// the name stored in the catalogue.
#define STEP(proc, failure) RepairStep{#proc, &proc, failure}

// The frequency-row builders take the shared state; each handles its own
// failures, and what it lets through belongs to the Fix driver.
void BuildFreqForAP4(RepairRun& run) { fixer::BuildFreqForAP4(run.state); }
// The fixer:: qualification picks the builder that takes the shared state, not this wrapper of the
// same name; STEP, used inside this namespace, picks the wrapper.
void BuildFreqForADVP(RepairRun& run) { fixer::BuildFreqForADVP(run.state); }
void BuildFreqForPlanNotices(RepairRun& run) { fixer::BuildFreqForPlanNotices(run.state); }
void BuildFreqForRS49(RepairRun& run) { fixer::BuildFreqForRS49(run.state); }

// The step arrays need static storage because the catalogue's spans only point at them. There is
// no k3: box 3 has an empty span.
constexpr RepairStep k0[] = {STEP(FixEmissionDesignation, kShow)};
constexpr RepairStep k1[] = {STEP(FixSpecialSectionReference, kShow)};
constexpr RepairStep k2[] = {STEP(FixAssocStationName, kShow)};
constexpr RepairStep k4[] = {STEP(FixActionCode, kShow)};
constexpr RepairStep k5[] = {STEP(UpdateAntennaTypes, kShow)};
constexpr RepairStep k6[] = {STEP(DeleteEmptyEmissionRows, kShow)};
constexpr RepairStep k7[] = {STEP(ConvertMHzToGHz, kShow)};
constexpr RepairStep k8[] = {STEP(ConvertGHzToMHz, kShow)};
constexpr RepairStep k9[] = {STEP(FixDateInuse, kShow)};
constexpr RepairStep k10[] = {STEP(SetSpecialSectionsToNotif, kShow)};
constexpr RepairStep k11[] = {STEP(RemoveFindings, kShow)};
// The order matters for failures: the first five steps report theirs and let the box go on, while
// a failure of SetIntExtFlag leaves the box. Placed earlier, it would keep the steps after it from
// running.
constexpr RepairStep k12[] = {STEP(ClearNotApplicableData, kShow),      STEP(ClearBeamAngles, kShow),
                              STEP(ClearPeriodOfValidity, kShow),       STEP(ClearNotificationOccurrence, kShow),
                              STEP(FixAdvpNoticeProvision, kShow),      STEP(SetIntExtFlag, kDriver)};
constexpr RepairStep k13[] = {STEP(BuildFreqForAP4, kDriver)};
constexpr RepairStep k14[] = {STEP(ClearBeamData, kShow)};
constexpr RepairStep k15[] = {STEP(SetStatusTo01, kShow)};
constexpr RepairStep k16[] = {STEP(BuildFreqForADVP, kDriver)};
constexpr RepairStep k17[] = {STEP(TrimBeamNames, kShow)};
constexpr RepairStep k18[] = {STEP(ClearEmissionTypeFlag, kShow)};
constexpr RepairStep k19[] = {STEP(BuildFreqForPlanNotices, kDriver)};
// Rounding comes first so that freq_mhz is derived from the rounded freq_assgn: 12.3456789 GHz
// becomes 12.34568 and then gives 12345.68 MHz. Rounded last, freq_mhz would be 12345.6789 and no
// longer match freq_assgn.
constexpr RepairStep k20[] = {STEP(RoundFrequencies, kShow), STEP(FillMissingFreqMhz, kShow),
                              STEP(RecalcFreqMhz, kShow)};
constexpr RepairStep k21[] = {STEP(FixMissingComElData, kShow)};
// SortFrequencies already reports a failing group through EachShowingFailure and goes on to the
// next; kShow covers what escapes that, such as a failure of the group selection itself.
constexpr RepairStep k22[] = {STEP(SortFrequencies, kShow)};
constexpr RepairStep k23[] = {STEP(SortProvnByAdm, kShow)};
constexpr RepairStep k24[] = {STEP(SortTrProvnByAdm, kShow)};
constexpr RepairStep k25[] = {STEP(BuildFreqForRS49, kDriver)};
constexpr RepairStep k26[] = {STEP(RemoveNonCoordinationSsns, kShow)};
constexpr RepairStep k27[] = {STEP(SetGroupFreqMinMax, kShow), STEP(SetBeamFreqMinMax, kShow)};
constexpr RepairStep k28[] = {STEP(SetAdvpGroupProvision, kShow)};
constexpr RepairStep k29[] = {STEP(RoundEmissionPower, kShow)};
constexpr RepairStep k30[] = {STEP(DeleteEmptyAdvpGroups, kShow)};
constexpr RepairStep k31[] = {STEP(SetActiveFlag, kShow)};
constexpr RepairStep k32[] = {STEP(SetEarthStationCoordinationProv, kShow)};
constexpr RepairStep k33[] = {STEP(FixAssocStationPattern, kShow)};
constexpr RepairStep k34[] = {STEP(FixNoticeProvision, kShow)};
constexpr RepairStep k35[] = {STEP(FixAntennaPatternIds, kDriver)};
constexpr RepairStep k36[] = {STEP(SetVisibleEarthSymbol, kShow)};
constexpr RepairStep k37[] = {STEP(FixProvnAdmCtry, kShow)};
constexpr RepairStep k38[] = {STEP(AlignAreaNoDiagGrp, kDriver)};
constexpr RepairStep k39[] = {STEP(RoundElevationAngles, kShow)};

#undef STEP

constexpr RepairBox kCatalogue[] = {
    {0, "Fix Designation of Emission", "add \"__\" to the end of the designation of emission", k0},
    {1, "Fix Special Section Reference", "set AR11/A/, AR11/C/, AR14/C/ to the correct value", k1},
    {2, "Fix Assoc Earth Station Name", "Set station name to uppercase", k2},
    {3, "Fix Coordination Provision", "prefix prov_ref with \"RR\" when without", {}},
    {4, "Fix  Action Code", "for add notice set action code of all related entities to null", k4},
    {5, "Update Antenna type reference data", "Copy Antenna type reference data from the reference database", k5},
    {6, "Delete Empty Emission/ Frequency rows",
     "delete rows in assgn and emiss table that contain only grp_id and seq_no", k6},
    {7, "Convert Frequencies MHz to GHz", "convert frequencies > 10500 MHz to GHz", k7},
    {8, "Convert Frequencies GHz to MHz", "convert frequencies < 10501 MHZ from GHz to MHz", k8},
    {9, "Fix Date Inuse", "date in use add 100 to year when less than 1950", k9},
    {10, "Set Special Sections to NOTIF", "set ssn_type to NOTIF", k10},
    {11, "Remove Findings and QM Data", "delete rows from fdg_ref and set finging info in the grp table to null", k11},
    {12, "Clear data not applicable to Notice type", "set pnt_acc and prd_valid to null for non geo station", k12},
    {13, "Build Freq  for AP4/II and AP4/III", "Build freq rows for APS4 notices", k13},
    {14, "Clear data not valid for Beam", "set noise_t to null for emitting grps and emitting assoc earth stns", k14},
    {15, "Set Status to 01", "set st_cur to \"01\"", k15},
    {16, "Build Freq for ADVP", "Build freq rows forADVP", k16},
    {17, "Remove Spaces from Beam Name", "Remove trailing spaces from the beam name", k17},
    {18, "Set emission type flag from A to null", "Set emission type flag of \"A\" to null", k18},
    {19, "Build Freq for Plan Notices", "Build freq rows for Plan notices", k19},
    {20, "Fix Freq MHz values", "set freq_mhz of assgn to correct value", k20},
    {21, "Fix missing Com_el data ", "moves long_nom from geo and e_stn to com_el", k21},
    {22, "Sort Frequencies", "sort frequencies in ascending order", k22},
    {23, "Sort Coordination by Administration", "Sort prov table by administration", k23},
    {24, "Sort TR Provn by Administration", "Sort prov table by administration", k24},
    {25, "Build Freq for RS49", "Build freq rows for RS49", k25},
    {26, "Remove Non Coordination SSNs", "Remove Special Sections which do not apply to a coordination notification",
     k26},
    {27, "Set freq min and max (beam and grp)", "calculate freq min and max for the beam and group", k27},
    {28, "Set ADVP Group Provision", "Set Group prov to ADVP provision", k28},
    {29, "Round Emission Power Values", "Round emission power values ", k29},
    {30, "ADVP delete empty groups", "delete empty ADVP groups", k30},
    {31, "Set f_active to A", "Set f_active to A", k31},
    {32, "Set E Stn Coordination Prov to 9.7A", "Set earth stn coordination prov to 9.7A ", k32},
    {33, "Fix e_as_stn Ant Pattern", "Fix e_as_stn Antenna Pattern id", k33},
    {34, "Fix Notice Provision", "Correct 9.11A applies provision and flag", k34},
    {35, "Fix Antenna Pattern id", "Allign Pattern id and emi rcp", k35},
    {36, "Set API Visibile Earth  symbol", "Correct 9.11A applies provision and flag", k36},
    {37, "Fix Provn Adm/Ctry code", "Sort prov table by administration", k37},
    {38, "Allign area_no and Diag_grp", "Sort prov table by administration", k38},
    {39, "Fix Elevation Angle format", "Sort prov table by administration", k39},
};

}  // namespace

std::span<const RepairBox> RepairCatalogue() { return kCatalogue; }

void RunRepairBox(int box, Module1& state) {
  // Both ends are tested before the table is indexed: with 40 rows, -1 and 40 throw. The cast
  // keeps the comparison signed.
  if (box < 0 || box >= static_cast<int>(std::size(kCatalogue))) throw std::out_of_range("no repair box");
  // The row is found by position, not by its box field, so a row inserted or moved in kCatalogue
  // would make a box run another box's procedures.
  const RepairBox& entry = kCatalogue[box];
  // A box without steps returns before a RepairRun is built or a session is asked for.
  if (entry.steps.empty()) return;
  RepairRun run(state);
  try {
    RunAsBox(run.db.Session(), [&] {
      for (const RepairStep& step : entry.steps) {
        // Called without a handler, the step lets its exception leave the loop, so the box's
        // remaining steps do not run. The catch below takes BoxUndone only; any other type goes on
        // to the caller.
        if (step.onFailure == RepairFailure::ToDriver)
          step.run(run);
        else
          ShowingFailure(run, step.run);
      }
    });
  } catch (const BoxUndone& undone) {
    // The box stopped where the engine ended its transaction: one failure.
    state.ReportRepairFailure(undone);
  }
}

// The qualification selects the function in repairs, which has the same name and parameter as this
// one.
std::int16_t IsDatabaseReadOnly(Module1& state) { return repairs::IsDatabaseReadOnly(state); }

namespace repairs {
// Returns normally after an ordinary failure, which is what lets the step loop in RunRepairBox
// continue. It undoes nothing itself.
void ShowingFailure(RepairRun& run, void (*work)(RepairRun&)) {
  try {
    work(run);
  } catch (const BoxUndone&) {
    // Must stand before the general handler: swallowed here, BoxUndone would let later steps run
    // although the box's transaction has ended.
    throw;
  } catch (...) {
    // Called inside the handler, while the caught exception is still the current one.
    run.state.ReportRepairFailure();
  }
}

namespace {
void OneShowingFailure(RepairRun& run, const Record& row, std::string_view column,
                       const std::function<void(std::int32_t)>& work) {
  // Read outside the try on purpose of scope: an id that cannot be converted is not counted as
  // this row's failure but ends the whole walk and falls to the calling procedure's handling.
  const std::int32_t id = row[column].AsInt32();
  try {
    work(id);
  } catch (const BoxUndone&) {
    throw;
  } catch (...) {
    // Only this row's work is given up: if group 7 of 6, 7, 8 fails, it is reported and group 8 is
    // still worked on.
    run.state.ReportRepairFailure();
  }
}
}  // namespace

// For rows already read into memory, so the work may change the tables they came from without
// disturbing the walk. An empty list does nothing.
void EachShowingFailure(RepairRun& run, const std::vector<Record>& rows, std::string_view column,
                        const std::function<void(std::int32_t)>& work) {
  for (const Record& row : rows) OneShowingFailure(run, row, column, work);
}

void EachShowingFailure(RepairRun& run, const Sql& selection, std::string_view column,
                        const std::function<void(std::int32_t)>& work) {
  // The work runs from within the walk over the selection. Work that writes what the selection
  // reads belongs with the overload above, on rows read beforehand. A failure of the selection
  // itself is not caught here.
  run.db.ForEach(selection, [&](const Record& row) { OneShowingFailure(run, row, column, work); });
}
}  // namespace repairs

}  // namespace fixer
