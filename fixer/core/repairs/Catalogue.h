// The repair catalogue: one entry per Chkfix box (index 0 to 39) with its
// caption and the procedures it runs, in their order, and how each
// procedure's failure is handled.  The Fix driver calls RunRepairBox for each
// ticked box in its own fixed order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fixer/core/Module1.h"

namespace fixer {

namespace repairs {
struct RepairRun;
}

// What becomes of a procedure's failure.
enum class RepairFailure {
  ShowError,  // the repair error box; the box's later procedures still run
  ToDriver,   // passed on to the caller: the Fix driver's own handler
};

struct RepairStep {
  std::string_view name;
  void (*run)(repairs::RepairRun&);
  RepairFailure onFailure;
};

struct RepairBox {
  int box;
  std::string_view caption;
  std::string_view tooltip;
  std::span<const RepairStep> steps;  // empty for box 3, which repairs nothing
};

// Every box, in box order: RepairCatalogue()[i].box == i.
std::span<const RepairBox> RepairCatalogue();

// Runs box `box`'s procedures on the database behind state.MainConnection,
// as one box of work (RunAsBox in RepairSql.h: on SQLite one transaction with
// a savepoint per statement, committed at the box's end).  A box whose
// transaction the engine ended stops there and is reported as one failure
// (its work is undone); one whose commit never got the file from its readers
// raises repairs::FileHeld, which ends the Fix.  Failures that the
// box shows itself are shown through state.messages and counted in
// state.ReportedFailures; a
// failure that belongs to the Fix driver (boxes 35 and 38, the last
// procedure of box 12, and what the frequency builders of boxes 13, 16, 19
// and 25 let through) leaves the box and is thrown on, as the exception it
// was (values::ComError, soci::soci_error, ...).  Throws std::out_of_range for
// a box outside 0 to 39.
void RunRepairBox(int box, Module1& state);

// -1 when the open database cannot be updated (or has no version table
// mvt_ooak), else 0; writes the newest version row back unchanged.
std::int16_t IsDatabaseReadOnly(Module1& state);

}  // namespace fixer
