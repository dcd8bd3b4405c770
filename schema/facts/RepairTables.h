// The tables that only the repair tool's SQL uses, kept apart from the 35
// tables that the library serves (AllTables), so that no table class, cloner
// or export ever reaches them.
//
// Two groups:
//   - RepairTables: tables of the notice database itself (the version
//     table, diagram rows of groups, and the two check tables that the
//     antenna pattern repair refills); the schema command creates them with
//     the library's tables.
//   - ReferenceTables: the antenna pattern list of the space reference
//     database and its receive-to-emit conversion.  They live in the
//     reference database, which the tool only reads; ReferenceSchemaStatements
//     (Ddl.h) creates an empty one.
#pragma once

#include <span>

#include "facts/TableFacts.h"

namespace schema {

std::span<const TableFacts* const> RepairTables();
std::span<const TableFacts* const> ReferenceTables();

extern const TableFacts kDiagGrp;
extern const TableFacts kEAsStnErr;
extern const TableFacts kEAsStnErrPl;
extern const TableFacts kRfAntType;
extern const TableFacts kRfAntTypeConvertRtoe;

}  // namespace schema
