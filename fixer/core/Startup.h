// The start of the repair tool: the mode from the command line, the database
// and notice filter from "QM_SOFT.ini", the opening, and in automatic mode
// the whole Fix run.
//
//   command line          mode         what runs
//   empty                 interactive  the window, no database open
//   holds "Active"        active       the window, "CurDatabase" open
//   anything else         automatic    a Fix with the default boxes, then the end
#pragma once

#include <string>
#include <string_view>

namespace fixer {

struct Module1;
struct RepairServices;

// Exit statuses of a run that ends without the window.
enum ExitStatus : int {
  kExitDone = 0,          // the Fix ran and nothing reported a failure
  kExitRepairsFailed = 1, // the Fix ran, but a repair, the history stamping or the version 5.0
                          // upgrade reported a failure, or the Fix stopped at a box that
                          // another program's read kept from being committed
  kExitNoDatabase = 2,    // "CurDatabase" names none, a server source without "Ntc_id",
                          // or "Ntc_id" is not a notice id
  kExitOpenFailed = 3,    // the database could not be opened, or another program is writing it
  kExitFixRefused = 4,    // a pre-check of the Fix refused the run (read-only, reference data)
};

struct StartResult {
  bool showWindow = false;  // interactive or active mode: the window takes over
  int exitStatus = kExitDone;
  // The window's first status panel, and whether every box starts cleared
  // (a server database: nothing runs there until the user ticks boxes).
  std::string statusText;
  bool clearBoxes = false;
};

StartResult StartUp(Module1& m, std::string_view commandLine, const RepairServices& repairs);

}  // namespace fixer
