// The repair tool's main window: the forty repair switches, the Fix, Select
// All, Clear Selection and Exit buttons, the File, Tools and Help menus and a
// status bar of three panels (the open database, the date, the time).
//
// The window is a thin view over the core: the Fix driver, the opening of a
// database, page numbering and Compare all run in fixer/core, and every
// message comes back through the core's message interface.  While a Compare
// waits for the offload, the window keeps handling its events, but no second
// Compare, Fix or page numbering starts; Exit or closing the window then
// cancels the wait.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <string>

#include "fixer/core/Compare.h"
#include "fixer/core/FixDriver.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QProgressDialog;

namespace fixer {

struct Module1;
struct RepairServices;

class frmMain : public QMainWindow, private CompareUser {
  Q_OBJECT
 public:
  frmMain(Module1& m, const RepairServices& repairs, QWidget* parent = nullptr);

  // The boxes in their order of index.
  QCheckBox* Chkfix(int index) const { return boxes_[index]; }
  BoxValues Values() const;
  void SetStatusText(const QString& text);
  QString StatusText() const;

  // The window's commands, as the buttons and menus run them.
  void Automatic_Fix();
  void ClearDefaultselection();
  void Fix();
  void SelectAll();
  void OpenDatabase();
  void Compare();
  void AddPageNumbers();
  void ShowHelp();
  // The help file: $QM_SOFT_HOME/system32/mendora.chm.
  static QString HelpFile();
  // Whether a Compare is waiting for its offload.
  bool Busy() const { return busy_; }

  // Stand-ins for the file dialog and the question dialog, for tests and
  // for callers without a user; unset, the real dialogs are shown.
  std::function<QString(const QString& title, const QString& filter)> chooseFile;
  std::function<std::string(std::string_view mode, std::string_view question)> ask;
  // The desktop's opener of a file (the help file); true when it opened.
  std::function<bool(const QString& file)> openFile;
  CompareSettings compareSettings;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string Ask(std::string_view mode, std::string_view question) override;
  std::string ChooseDatabase(std::string_view title) override;
  bool Pause(std::chrono::milliseconds interval) override;
  void WaitEnded() override;
  QString ChooseFile(const QString& title, const QString& filter);
  void SetBusy(bool busy);
  void UpdateClock();

  Module1& m_;
  const RepairServices& repairs_;
  std::array<QCheckBox*, kBoxCount> boxes_{};
  QLabel* panels_[3] = {};
  QMenu* tools_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* compareAction_ = nullptr;
  QAction* pageAction_ = nullptr;
  QPushButton* fixButton_ = nullptr;
  bool busy_ = false;
  bool waitCancelled_ = false;
  QProgressDialog* wait_ = nullptr;
};

}  // namespace fixer
