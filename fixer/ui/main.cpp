// MVTFixV7: the repair tool.
//
//   MVTFixV7              the window, no database open
//   MVTFixV7 Active       the window, with the database that "CurDatabase"
//                         of QM_SOFT.ini names already open
//   MVTFixV7 <any word>   repairs that database with the default boxes and
//                         ends, with no window; messages go to standard error
//
// The automatic run needs no display: the window's toolkit is started only
// in the modes that show the window, and there before the start-up, so that
// its messages are message boxes.
#include <QApplication>
#include <memory>
#include <string>

#include "fixer/core/Config.h"
#include "fixer/core/Module1.h"
#include "fixer/core/RepairServices.h"
#include "fixer/core/Startup.h"
#include "fixer/ui/QtMessages.h"
#include "fixer/ui/frmMain.h"

namespace {

std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string commandLine = CommandLine(argc, argv);
  fixer::StartMessages messages;
  fixer::Module1 m(messages);
  const bool withWindow = !fixer::ReadCommandLine(m, commandLine) || m.ActiveMode;
  std::unique_ptr<QApplication> app;
  if (withWindow) {
    app = std::make_unique<QApplication>(argc, argv);
    QApplication::setOrganizationName("qm_soft");
    QApplication::setApplicationName("MVTFixV7");
    messages.UseBoxes(nullptr);
  }
  const fixer::RepairServices& repairs = fixer::CatalogueRepairs();
  const fixer::StartResult start = fixer::StartUp(m, commandLine, repairs);
  if (!start.showWindow) return start.exitStatus;

  fixer::frmMain window(m, repairs);
  messages.UseBoxes(&window);
  window.SetStatusText(QString::fromStdString(start.statusText));
  if (start.clearBoxes) window.ClearDefaultselection();
  window.show();
  return app->exec();
}
