// A group's children (assignments, emissions, coordination entries) are
// checked alike below a space group and below an earth group.  A ChildFamily
// names what differs: the row tables, the records' keys and field tables, the
// console traces of the steps, and which labels the lines carry (a beam's and
// a space group's, or an antenna's and an earth group's).
#pragma once

#include <span>
#include <string_view>

#include "verify/RecordCheck.h"

namespace verify {

class VerifyRun;

// A check's console lines: at its start, at each entry it examines, when it
// finds no row and when it finds one; empty ones are not shown.
struct StepTraces {
  std::string_view check, entry, none, found;
};

struct ChildFamily {
  RowTable* assignments;
  RowTable* emissions;
  RowTable* readAhead;  // one run of emission records
  RowTable* coordination;
  std::span<const Field> assignmentKey;
  std::span<const FieldCheck> assignmentFields;
  std::span<const Field> emissionKey;
  std::span<const FieldCheck> emissionFields;
  std::string_view emissionCode;  // the record code of the emission run
  StepTraces assignmentTraces, emissionTraces, coordinationTraces;
  // Set the label and key groups of a line: from the parents' records (a
  // record without a row) or from their matched rows.
  void (VerifyRun::*lineOfRecords)();
  void (VerifyRun::*lineOfRows)();
};

}  // namespace verify
