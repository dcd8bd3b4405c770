// The repair procedures, grouped as the files that hold them.  Each one
// raises its failure (RepairSql.h); the catalogue (Catalogue.cpp) decides,
// per procedure, whether the failure is shown in the repair error box or
// passed on to the Fix driver.  A procedure that lets a part of its work fail
// alone (a group, a notice) shows that part's failure itself and goes on.
#pragma once

#include "fixer/core/repairs/RepairSql.h"

namespace fixer::repairs {

// Notice, com_el, station and orbit repairs (NoticeRepairs.cpp).
void FixActionCode(RepairRun& run);                    // box 4
void ClearNotApplicableData(RepairRun& run);           // box 12, runs SetOrbitDefaults first
void SetOrbitDefaults(RepairRun& run);
void ClearBeamAngles(RepairRun& run);
void ClearPeriodOfValidity(RepairRun& run);            // ends with DeleteInapplicableDiagrams
void DeleteInapplicableDiagrams(RepairRun& run);
void ClearNotificationOccurrence(RepairRun& run);
void FixAdvpNoticeProvision(RepairRun& run);
void SetIntExtFlag(RepairRun& run);
void SetStatusTo01(RepairRun& run);                    // box 15
void FixMissingComElData(RepairRun& run);              // box 21, runs AlignComElNames first
void AlignComElNames(RepairRun& run);
void SetActiveFlag(RepairRun& run);                    // box 31
void SetEarthStationCoordinationProv(RepairRun& run);  // box 32
void FixNoticeProvision(RepairRun& run);               // box 34

// Group, emission and assignment repairs (GroupRepairs.cpp).
void FixEmissionDesignation(RepairRun& run);  // box 0
void FixAssocStationName(RepairRun& run);     // box 2
void DeleteEmptyEmissionRows(RepairRun& run); // box 6
void FixDateInuse(RepairRun& run);            // box 9
void ClearBeamData(RepairRun& run);           // box 14
void TrimBeamNames(RepairRun& run);           // box 17
void ClearEmissionTypeFlag(RepairRun& run);   // box 18
void RoundEmissionPower(RepairRun& run);      // box 29
void DeleteEmptyAdvpGroups(RepairRun& run);   // box 30
void SetVisibleEarthSymbol(RepairRun& run);   // box 36
void AlignAreaNoDiagGrp(RepairRun& run);      // box 38
void RoundElevationAngles(RepairRun& run);    // box 39

// Frequency value repairs (FrequencyRepairs.cpp).
void ConvertMHzToGHz(RepairRun& run);     // box 7
void ConvertGHzToMHz(RepairRun& run);     // box 8
void RoundFrequencies(RepairRun& run);    // box 20
void FillMissingFreqMhz(RepairRun& run);
void RecalcFreqMhz(RepairRun& run);
void SortFrequencies(RepairRun& run);     // box 22, one unit per group
void SetGroupFreqMinMax(RepairRun& run);  // box 27, each with its own message
void SetBeamFreqMinMax(RepairRun& run);

// Provision, special-section and findings repairs (ProvisionRepairs.cpp).
void FixSpecialSectionReference(RepairRun& run);  // box 1
void SetSpecialSectionsToNotif(RepairRun& run);   // box 10
void RemoveFindings(RepairRun& run);              // box 11
void SortProvnByAdm(RepairRun& run);              // box 23, one unit per group
void SortTrProvnByAdm(RepairRun& run);            // box 24, one unit per notice
void RemoveNonCoordinationSsns(RepairRun& run);   // box 26
void SetAdvpGroupProvision(RepairRun& run);       // box 28
void FixProvnAdmCtry(RepairRun& run);             // box 37

// Antenna pattern repairs (PatternRepairs.cpp).
void UpdateAntennaTypes(RepairRun& run);      // box 5, one unit, reports nothing
void FixAssocStationPattern(RepairRun& run);  // box 33, ends with the two checks
void CheckPatternErrors(RepairRun& run);
void CheckPlanPatternErrors(RepairRun& run);
void FixAntennaPatternIds(RepairRun& run);    // box 35

// Runs `work`, and shows its failure in the repair error box instead of
// passing it on: the handler that most procedures have.
void ShowingFailure(RepairRun& run, void (*work)(RepairRun&));
// Runs `work` for the id in `column` of each row, in order; a failure of one
// id's work is shown in the repair error box and the walk goes on with the
// next: the repairs whose groups or notices fail alone.
void EachShowingFailure(RepairRun& run, const std::vector<Record>& rows, std::string_view column,
                        const std::function<void(std::int32_t)>& work);
// The same for the rows of a selection, read as the walk goes (`work` must
// not write to the tables the selection reads).
void EachShowingFailure(RepairRun& run, const Sql& selection, std::string_view column,
                        const std::function<void(std::int32_t)>& work);

}  // namespace fixer::repairs
