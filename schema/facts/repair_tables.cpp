// diag_grp, e_as_stn_err, e_as_stn_err_pl (notice database; the version table
// mvt_ooak, whose facts are in mvt_ooak.cpp, joins them) and rf_ant_type,
// rf_ant_type_convert_rtoe (space reference database): the repair tool's own
// tables.  None of them has a row block, so every column is db-only.
#include "facts/RepairTables.h"
#include "facts/tables.h"

namespace schema {
namespace {

// One diagram attached to a group: "SA" (its service area, diag_no being the
// group's area_no), "MOTYP", "SMK" or "AFRGN".
constexpr Column kDiagGrpColumns[] = {
    {"grp_id", Kind::I32, 4, {}, false},
    {"diag_type", Kind::Text, 8, {}, false},
    {"diag_no", Kind::I16, 2, {}, false},
};
constexpr std::string_view kGrpKey[] = {"grp_id"};

// Associated earth stations whose pattern id does not fit their notice's kind.
constexpr Column kPatternCheckColumns[] = {
    {"grp_id", Kind::I32, 4, {}, false},
    {"seq_no", Kind::I16, 2, {}, false},
    {"pattern_id", Kind::I16, 2, {}, false},
};

// For a receiving pattern, its emitting counterpart.
constexpr Column kConvertColumns[] = {
    {"pattern_id", Kind::I16, 2, {}, false},
    {"pattern_id_e", Kind::I16, 2, {}, false},
};
constexpr std::string_view kPatternKey[] = {"pattern_id"};

}  // namespace

const TableFacts kDiagGrp{.name = "diag_grp", .columns = kDiagGrpColumns, .keys = kGrpKey};
const TableFacts kEAsStnErr{.name = "e_as_stn_err", .columns = kPatternCheckColumns};
const TableFacts kEAsStnErrPl{.name = "e_as_stn_err_pl", .columns = kPatternCheckColumns};
// The reference list holds exactly the columns of the notice database's
// ant_type, which the tool refills from it.
const TableFacts kRfAntType{.name = "rf_ant_type", .columns = kAntType.columns, .keys = kAntType.keys,
                            .readOnly = true};
const TableFacts kRfAntTypeConvertRtoe{
    .name = "rf_ant_type_convert_rtoe", .columns = kConvertColumns, .keys = kPatternKey, .readOnly = true};

namespace {
const TableFacts* const kRepair[] = {&kMvtOoak, &kDiagGrp, &kEAsStnErr, &kEAsStnErrPl};
const TableFacts* const kReference[] = {&kRfAntType, &kRfAntTypeConvertRtoe};
}  // namespace

std::span<const TableFacts* const> RepairTables() { return kRepair; }
std::span<const TableFacts* const> ReferenceTables() { return kReference; }

}  // namespace schema
