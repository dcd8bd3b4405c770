#include "fixer/core/Startup.h"

#include "fixer/core/Config.h"
#include "fixer/core/FixDriver.h"
#include "fixer/core/Module1.h"
#include "fixer/core/Opening.h"
#include "fixer/core/RepairServices.h"

namespace fixer {

StartResult StartUp(Module1& m, std::string_view commandLine, const RepairServices& repairs) {
  StartResult r;
  const bool hasCommandLine = ReadCommandLine(m, commandLine);
  m.NtcIdFilter = 0;
  if (hasCommandLine) {
    ReadCurDatabase(m);
    if (!ReadNtcId(m)) {
      m.messages.Show("The Ntc_id of QM_SOFT.ini, \"" + ReadIniString("Ntc_id", "MVTFIXV7") +
                          "\", is not a notice id (0 to 2147483647).  Nothing was repaired.",
                      "", Icon::Critical);
      r.exitStatus = kExitNoDatabase;
      return r;
    }
    Opened opened = Opened::Yes;
    if (!IsServerDataSourceName(m.DatabaseName)) {
      if (m.DatabaseName.empty()) {
        m.messages.Show("No database specified.", "", Icon::Information);
        r.exitStatus = kExitNoDatabase;
        return r;
      }
      opened = OpenAccessDatabase(m, repairs);
    } else {
      if (m.NtcIdFilter < 1) {
        m.messages.Show("MVTFixdb cannot be run on the Ingres database without specifying a ntc_id", "",
                        Icon::Information);
        r.exitStatus = kExitNoDatabase;
        return r;
      }
      opened = OpenIngresDatabase(m);
    }
    if (opened == Opened::EndProcess) {
      r.exitStatus = kExitFixRefused;
      return r;
    }
    if (!m.ActiveMode) {
      if (opened == Opened::No) {
        r.exitStatus = kExitOpenFailed;
        return r;
      }
      const FixOutcome outcome = RunFix(m, DefaultBoxValues(), repairs);
      r.exitStatus = outcome == FixOutcome::Done           ? kExitDone
                     : outcome == FixOutcome::DoneFailures ? kExitRepairsFailed
                                                           : kExitFixRefused;
      return r;
    }
  }
  ReadDataLevel(m);
  r.showWindow = true;
  r.statusText = m.DatabaseName;
  if (m.NtcIdFilter > 0) r.statusText += " - Ntc_id: " + std::to_string(m.NtcIdFilter);
  r.clearBoxes = IsServerDataSourceName(m.DatabaseName);
  return r;
}

}  // namespace fixer
