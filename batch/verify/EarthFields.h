// The field tables of the earth-station checks: for each record kind the
// field groups compared, in compare order, with their listing names, and the
// key fields a record finds its row by.
//
// Every field names a field of the bridge's display layout of its record
// (bridge/DisplayLayouts.h), looked up by name when the table is first asked
// for; only positions that no layout field names (indicators the bridge
// leaves blank, filler the bridge sets to constants) are given by position.
#pragma once

#include <span>

#include "verify/RecordCheck.h"

namespace verify::earth {

// Associated earth station of a space-station notice ("0203", EST "S").
std::span<const FieldCheck> AssocStationFields();
std::span<const Field> AssocStationKey();
// Earth station of an earth-station notice ("0203", EST).
std::span<const FieldCheck> StationFields();
// Antenna ("0206", EAN) and horizon elevation ("0207", EEL).
std::span<const FieldCheck> AntennaFields();
std::span<const Field> AntennaKey();
std::span<const FieldCheck> ElevationFields();
std::span<const Field> ElevationKey();
// Earth group ("0208", EGR): by group id with option "G", else by page.
std::span<const FieldCheck> GroupFields();
std::span<const Field> GroupKeyById();
std::span<const Field> GroupKeyByPage();
// Assignment ("0209", EAS) and emission ("0210", EEM); the coordination
// entry ("0211", ECO) lies as the space one does (GroupChildren.cpp).
std::span<const FieldCheck> AssignmentFields();
std::span<const Field> AssignmentKey();
std::span<const FieldCheck> EmissionFields();
std::span<const Field> EmissionKey();

// The record codes of the earth checks.
inline constexpr std::string_view kStation = "0203";
inline constexpr std::string_view kAntenna = "0206";
inline constexpr std::string_view kElevation = "0207";
inline constexpr std::string_view kGroup = "0208";
inline constexpr std::string_view kAssignment = "0209";
inline constexpr std::string_view kEmission = "0210";
inline constexpr std::string_view kCoordination = "0211";

// Where the field of that name lies in the record code's display layout
// (any of its fillings); throws std::logic_error when none names it.
Field Of(std::string_view code, std::string_view name);

}  // namespace verify::earth
