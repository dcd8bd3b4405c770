// The Fix driver: the pre-checks of a Fix run, the ticked repairs in the
// catalogue's fixed order, and the history stamping that ends every run.
// The window's "Fix" button and the automatic run both come here.
#pragma once

#include <array>
#include <functional>

namespace fixer {

struct Module1;
struct RepairServices;

inline constexpr int kBoxCount = 40;

// The boxes in the order in which the driver tests them.
inline constexpr std::array<int, kBoxCount> kFixOrder = {
    38, 6, 30, 0, 2, 3, 1, 4, 7, 8, 9, 11, 10, 34, 12, 20, 13, 14, 16, 19,
    21, 15, 17, 18, 28, 22, 23, 24, 25, 26, 27, 29, 31, 32, 33, 35, 36, 37, 5, 39};

// The boxes that are not ticked when the window is created.
inline constexpr std::array<int, 4> kUntickedByDefault = {16, 19, 24, 25};

// The value of each box (index = box): 1 ticked, 0 not.
using BoxValues = std::array<int, kBoxCount>;
BoxValues DefaultBoxValues();

// What the run reports back to a window, when there is one.
struct FixView {
  bool visible = false;                 // "Fix complete." is shown only then
  std::function<void(bool busy)> busy;  // the hour-glass pointer, on and off
};

enum class FixOutcome {
  Done,          // the repairs ran and the history was stamped
  DoneFailures,  // the same, but a repair or the stamping reported a failure
  Stopped,       // a box's commit never got the file from the programs reading it:
                 // the boxes before it are kept, the rest and the stamping did not run
  NoDatabase,   // nothing ran: no database open
  NoAstroBase,  // nothing ran: no reference database configured
  ReadOnly,     // nothing ran: the database cannot be updated
  Locked,       // nothing ran: another program is writing the database
  NoReference,  // nothing ran: the reference database did not open
};

// One Fix run.  The pre-checks run in order and the first that fails is
// reported and ends the run: among them the lock test of the opening, run
// again, since another program may have begun writing since.  A notice file
// made before the schema's grp (ntc_id) index gets it (it changes no row).
// Then each ticked box's repairs run in the driver's order.  A failure that a
// repair does not handle itself is reported as "No Database is open!" and
// the run goes on with the next box.  Every failure reported after the
// pre-checks (m.ReportedFailures, counted from 0 for the run) makes the
// outcome DoneFailures.
FixOutcome RunFix(Module1& m, const BoxValues& boxes, const RepairServices& repairs, const FixView& view = {});

}  // namespace fixer
