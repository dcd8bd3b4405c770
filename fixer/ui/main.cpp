// MVTFixV7: the repair tool.
//
//   MVTFixV7              the window, no database open
//   MVTFixV7 Active       the window, with the database that "CurDatabase"
//                         of QM_SOFT.ini names already open
//   MVTFixV7 <any word>   repairs that database with the default boxes and
//                         ends, with no window; messages go to standard error
//
// The automatic run needs no display: the window's toolkit is started only
// when the window is shown.
#include <QApplication>
#include <string>

#include "fixer/core/Messages.h"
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

// Messages go to standard error until the window is there, then into its
// message boxes.
class StartMessages : public fixer::Messages {
 public:
  void Show(std::string_view text, std::string_view caption, fixer::Icon icon) override {
    if (window_ != nullptr)
      boxes_.Show(text, caption, icon);
    else
      stderr_.Show(text, caption, icon);
  }
  void UseWindow(QWidget* window) {
    boxes_.SetParent(window);
    window_ = window;
  }

 private:
  fixer::StderrMessages stderr_;
  fixer::QtMessages boxes_;
  QWidget* window_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string commandLine = CommandLine(argc, argv);
  StartMessages messages;
  fixer::Module1 m(messages);
  const fixer::RepairServices& repairs = fixer::CatalogueRepairs();
  const fixer::StartResult start = fixer::StartUp(m, commandLine, repairs);
  if (!start.showWindow) return start.exitStatus;

  QApplication app(argc, argv);
  QApplication::setOrganizationName("qm_soft");
  QApplication::setApplicationName("MVTFixV7");
  fixer::frmMain window(m, repairs);
  messages.UseWindow(&window);
  window.SetStatusText(QString::fromStdString(start.statusText));
  if (start.clearBoxes) window.ClearDefaultselection();
  window.show();
  return app.exec();
}
