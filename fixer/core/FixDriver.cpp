/*
 * Runs one Fix from its pre-checks to its outcome. The pre-checks return early, before the busy
 * pointer is switched on and before a repair runs. The repairs then run under two nested handlers:
 * the inner one keeps a box's failure from ending the loop, the outer one ends the run when the
 * file is held. The count in m.ReportedFailures decides the final outcome.
 */
#include "fixer/core/FixDriver.h"

#include "fixer/core/Config.h"
#include "fixer/core/History.h"
#include "fixer/core/Module1.h"
#include "fixer/core/Opening.h"
#include "fixer/core/RepairServices.h"
#include "fixer/core/repairs/RepairSql.h"

namespace fixer {

namespace {
constexpr const char* kHeldText =
    "Database is locked: another program is reading it.  The Fix stopped: the repairs of the box under way were "
    "undone, the boxes before it are kept.";
}  // namespace

BoxValues DefaultBoxValues() {
  BoxValues v;
  v.fill(1);
  for (int box : kUntickedByDefault) v[box] = 0;
  return v;
}

FixOutcome RunFix(Module1& m, const BoxValues& boxes, const RepairServices& repairs, const FixView& view) {
  if (m.DatabaseName.empty()) {
    m.messages.Show("No Database open.  Please open a database to fix.", "", Icon::Information);
    return FixOutcome::NoDatabase;
  }
  m.RefDatabasePath = ReadIniString("AstroBase", "GLOBAL");
  if (m.RefDatabasePath.empty()) {
    m.messages.Show("Cannot find astrobase in the qm_soft ini file", "", Icon::None);
    return FixOutcome::NoAstroBase;
  }
  if (m.ReadOnlyFlag == -1) {
    m.messages.Show("MVTFixdb cannot fix a readonly database. ", "", Icon::Critical);
    return FixOutcome::ReadOnly;
  }
  // A write that another program began after the opening would make every
  // box wait for it in turn.
  if (m.MainConnection.TestWrite() == Writability::Locked) {
    m.messages.Show(kLockedText, "", Icon::Critical);
    return FixOutcome::Locked;
  }
  // A true result means the opening failed.
  if (OpenReferenceDatabase(m)) {
    m.messages.Show("Problem opening the space reference database.  Please make sure it has been installed. ", "",
                    Icon::Critical);
    return FixOutcome::NoReference;
  }
  if (view.busy) view.busy(true);
  // Reset only here, so failures of an earlier run cannot turn this one into DoneFailures.
  m.ReportedFailures = 0;
  FixOutcome outcome = FixOutcome::Done;
  try {
    AddMissingGroupIndex(m);
    for (int box : kFixOrder) {
      if (boxes[box] != 1) continue;
      try {
        repairs.RunRepairBox(box, m);
      } catch (const repairs::FileHeld&) {
        // Without this clause the catch-all below would count a held file as an ordinary failure
        // and go on to the next box.
        throw;
      } catch (...) {
        ++m.ReportedFailures;
        m.messages.Show("No Database is open!", "", Icon::Critical);
      }
    }
    StampFixHistory(m);
  } catch (const repairs::FileHeld&) {
    ++m.ReportedFailures;
    m.messages.Show(kHeldText, "", Icon::Critical);
    outcome = FixOutcome::Stopped;
  }
  // Reached after a stopped run too, so the pointer is restored on both paths.
  if (view.busy) view.busy(false);
  if (outcome == FixOutcome::Stopped) return outcome;
  if (view.visible) m.messages.Show("Fix complete.", "", Icon::Information);
  // Two boxes that throw leave the count at 2, giving DoneFailures even though "Fix complete." was
  // shown.
  return m.ReportedFailures > 0 ? FixOutcome::DoneFailures : FixOutcome::Done;
}

}  // namespace fixer
