#include "fixer/core/repairs/Catalogue.h"

#include <stdexcept>

#include "fixer/core/repairs/Repairs.h"

namespace fixer {

namespace {

using namespace repairs;
constexpr RepairFailure kShow = RepairFailure::ShowError;
constexpr RepairFailure kDriver = RepairFailure::ToDriver;

#define STEP(proc, failure) RepairStep{#proc, &proc, failure}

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
constexpr RepairStep k12[] = {STEP(ClearNotApplicableData, kShow),      STEP(ClearBeamAngles, kShow),
                              STEP(ClearPeriodOfValidity, kShow),       STEP(ClearNotificationOccurrence, kShow),
                              STEP(FixAdvpNoticeProvision, kShow),      STEP(SetIntExtFlag, kDriver)};
constexpr RepairStep k14[] = {STEP(ClearBeamData, kShow)};
constexpr RepairStep k15[] = {STEP(SetStatusTo01, kShow)};
constexpr RepairStep k17[] = {STEP(TrimBeamNames, kShow)};
constexpr RepairStep k18[] = {STEP(ClearEmissionTypeFlag, kShow)};
constexpr RepairStep k20[] = {STEP(RoundFrequencies, kShow), STEP(FillMissingFreqMhz, kShow),
                              STEP(RecalcFreqMhz, kShow)};
constexpr RepairStep k21[] = {STEP(FixMissingComElData, kShow)};
constexpr RepairStep k22[] = {STEP(SortFrequencies, kShow)};
constexpr RepairStep k23[] = {STEP(SortProvnByAdm, kShow)};
constexpr RepairStep k24[] = {STEP(SortTrProvnByAdm, kShow)};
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

// The frequency-row builders of boxes 13, 16, 19 and 25 belong to the
// builder, not to this catalogue: their boxes run nothing here.
constexpr RepairBox kCatalogue[] = {
    {0, "Fix Designation of Emission", k0},
    {1, "Fix Special Section Reference", k1},
    {2, "Fix Assoc Earth Station Name", k2},
    {3, "Fix Coordination Provision", {}},
    {4, "Fix  Action Code", k4},
    {5, "Update Antenna type reference data", k5},
    {6, "Delete Empty Emission/ Frequency rows", k6},
    {7, "Convert Frequencies MHz to GHz", k7},
    {8, "Convert Frequencies GHz to MHz", k8},
    {9, "Fix Date Inuse", k9},
    {10, "Set Special Sections to NOTIF", k10},
    {11, "Remove Findings and QM Data", k11},
    {12, "Clear data not applicable to Notice type", k12},
    {13, "Build Freq  for AP4/II and AP4/III", {}},
    {14, "Clear data not valid for Beam", k14},
    {15, "Set Status to 01", k15},
    {16, "Build Freq for ADVP", {}},
    {17, "Remove Spaces from Beam Name", k17},
    {18, "Set emission type flag from A to null", k18},
    {19, "Build Freq for Plan Notices", {}},
    {20, "Fix Freq MHz values", k20},
    {21, "Fix missing Com_el data ", k21},
    {22, "Sort Frequencies", k22},
    {23, "Sort Coordination by Administration", k23},
    {24, "Sort TR Provn by Administration", k24},
    {25, "Build Freq for RS49", {}},
    {26, "Remove Non Coordination SSNs", k26},
    {27, "Set freq min and max (beam and grp)", k27},
    {28, "Set ADVP Group Provision", k28},
    {29, "Round Emission Power Values", k29},
    {30, "ADVP delete empty groups", k30},
    {31, "Set f_active to A", k31},
    {32, "Set E Stn Coordination Prov to 9.7A", k32},
    {33, "Fix e_as_stn Ant Pattern", k33},
    {34, "Fix Notice Provision", k34},
    {35, "Fix Antenna Pattern id", k35},
    {36, "Set API Visibile Earth  symbol", k36},
    {37, "Fix Provn Adm/Ctry code", k37},
    {38, "Allign area_no and Diag_grp", k38},
    {39, "Fix Elevation Angle format", k39},
};

}  // namespace

std::span<const RepairBox> RepairCatalogue() { return kCatalogue; }

void RunRepairBox(int box, Module1& state) {
  if (box < 0 || box >= static_cast<int>(std::size(kCatalogue))) throw std::out_of_range("no repair box");
  const RepairBox& entry = kCatalogue[box];
  if (entry.steps.empty()) return;
  RepairRun run(state);
  for (const RepairStep& step : entry.steps) {
    if (step.onFailure == RepairFailure::ToDriver)
      step.run(run);
    else
      ShowingFailure(run, step.run);
  }
}

std::int16_t IsDatabaseReadOnly(Module1& state) { return repairs::IsDatabaseReadOnly(state); }

namespace repairs {
void ShowingFailure(RepairRun& run, void (*work)(RepairRun&)) {
  try {
    work(run);
  } catch (...) {
    ShowRepairError(run.state.messages);
  }
}
}  // namespace repairs

}  // namespace fixer
