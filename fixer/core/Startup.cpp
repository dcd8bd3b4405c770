/*
 * Takes the tool from its command line to either a window or an exit status. With a command line
 * it reads the database name and notice filter, opens a file or a server source, and in automatic
 * mode runs the Fix and maps its outcome to the status. Without one, or in active mode after the
 * opening, it fills in what the window shows first.
 */
#include "fixer/core/Startup.h"

#include "fixer/core/Config.h"
#include "fixer/core/FixDriver.h"
#include "fixer/core/Module1.h"
#include "fixer/core/Opening.h"
#include "fixer/core/RepairServices.h"

namespace fixer {

namespace {
constexpr const char* kServerWithoutNotice =
    "MVTFixdb cannot be run on the Ingres database without specifying a ntc_id";
}  // namespace

StartResult StartUp(Module1& m, std::string_view commandLine, const RepairServices& repairs) {
  StartResult r;
  const bool hasCommandLine = ReadCommandLine(m, commandLine);
  m.NtcIdFilter = 0;
  if (hasCommandLine) {
    ReadCurDatabase(m);
    // Taken before the opening, which can empty DatabaseName; the choice of opening and the
    // refusals below depend on it.
    const bool server = IsServerDataSourceName(m.DatabaseName);
    if (!ReadNtcId(m)) {
      const std::string text = ReadIniString("Ntc_id", "MVTFIXV7");
      // A server database with a number below 1 has no notice id to run on,
      // as the server's own refusal says.
      if (server && IsNegativeNumber(text))
        m.messages.Show(kServerWithoutNotice, "", Icon::Information);
      else
        m.messages.Show("The Ntc_id of QM_SOFT.ini, \"" + text +
                            "\", is not a notice id (0 to 2147483647).  Nothing was repaired.",
                        "", Icon::Critical);
      r.exitStatus = kExitNoDatabase;
      return r;
    }
    Opened opened = Opened::Yes;
    if (!server) {
      if (m.DatabaseName.empty()) {
        m.messages.Show("No database specified.", "", Icon::Information);
        r.exitStatus = kExitNoDatabase;
        return r;
      }
      opened = OpenAccessDatabase(m, repairs);
    } else {
      // A filter of 0 is let through for a file but refused for a server, before any connection is
      // made.
      if (m.NtcIdFilter < 1) {
        m.messages.Show(kServerWithoutNotice, "", Icon::Information);
        r.exitStatus = kExitNoDatabase;
        return r;
      }
      opened = OpenIngresDatabase(m);
    }
    // Tested ahead of the split by mode, since this result ends the run without a window.
    if (opened == Opened::EndProcess) {
      r.exitStatus = kExitFixRefused;
      return r;
    }
    // In active mode a failed opening does not end the run: the window still comes up.
    if (!m.ActiveMode) {
      if (opened == Opened::No) {
        r.exitStatus = kExitOpenFailed;
        return r;
      }
      // A failure the opening reported (the version 5.0 upgrade) is the
      // run's too; the Fix counts its own from 0.
      const int openingFailures = m.ReportedFailures;
      switch (RunFix(m, DefaultBoxValues(), repairs)) {
        // If the opening counted one failure and the Fix then reports none, the status is still
        // kExitRepairsFailed.
        case FixOutcome::Done: r.exitStatus = openingFailures > 0 ? kExitRepairsFailed : kExitDone; break;
        case FixOutcome::DoneFailures:
        case FixOutcome::Stopped: r.exitStatus = kExitRepairsFailed; break;
        case FixOutcome::Locked: r.exitStatus = kExitOpenFailed; break;
        default: r.exitStatus = kExitFixRefused; break;
      }
      return r;
    }
  }
  ReadDataLevel(m);
  r.showWindow = true;
  r.statusText = m.DatabaseName;
  // With filter 12 the panel reads the database name followed by " - Ntc_id: 12"; a filter of 0
  // adds nothing.
  if (m.NtcIdFilter > 0) r.statusText += " - Ntc_id: " + std::to_string(m.NtcIdFilter);
  r.clearBoxes = IsServerDataSourceName(m.DatabaseName);
  return r;
}

}  // namespace fixer
