/*
 * Lays out the repair switches and passes each command on to the core, adding only the view's
 * part: box values, status text, cursor and dialogs. Fix, opening and page numbering are plain
 * calls that return when done. Compare calls back into the window through CompareUser for
 * questions, files and pauses; the first Pause marks the window busy, and WaitEnded undoes that.
 * busy_ blocks a second command meanwhile, and waitCancelled_ carries a cancel from the progress
 * dialog, Exit or closing the window to the next return of Pause.
 */
#include "fixer/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "fixer/core/Module1.h"
#include "fixer/core/Opening.h"
#include "fixer/core/PageNumbers.h"
#include "fixer/core/RepairServices.h"
#include "fixer/core/repairs/Catalogue.h"
#include "fixer/ui/FrmQuestion.h"
#include "profile/Folders.h"

namespace fixer {
namespace {

// The boxes as they stand in the window's three columns, top to bottom; the
// third column holds the boxes that are not ticked by default.
constexpr std::array<std::array<int, 18>, 2> kColumns = {{
    {0, 1, 2, 3, 9, 10, 12, 14, 35, 4, 7, 8, 11, 26, 27, 32, 29, 5},
    {15, 17, 18, 20, 21, 6, 22, 23, 31, 30, 28, 13, 33, 34, 36, 37, 38, 39},
}};
// With the two columns of 18 above, these four make 40 entries, so each index from 0 to 39 has
// exactly one place in the grid.
constexpr std::array<int, 4> kThirdColumn = {16, 25, 19, 24};

// The filter of the file dialogs: the notice files this tool opens, and any file.
const char* const kDatabaseFilter =
    "SQLite notice databases (*.db *.sqlite *.sqlite3 *.mdb *.accdb);;All files (*)";

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Page numbering asks through the window's question dialog.
class WindowQuestion : public Question {
 public:
  explicit WindowQuestion(std::function<std::string(std::string_view, std::string_view)> ask) : ask_(std::move(ask)) {}
  std::string Ask(std::string_view mode, std::string_view question) override { return ask_(mode, question); }

 private:
  std::function<std::string(std::string_view, std::string_view)> ask_;
};

}  // namespace

// DataLevel is read once, here, to decide on the Tools menu, so the start-up must have set it
// before the window is built.
frmMain::frmMain(Module1& m, const RepairServices& repairs, QWidget* parent)
    : QMainWindow(parent), m_(m), repairs_(repairs) {
  setWindowTitle("Fix Electronic Notification Database V7");
  compareSettings.batchFolder = DefaultBatchFolder();

  auto* central = new QWidget(this);
  auto* frame = new QGroupBox(central);
  frame->setObjectName("Frame1");
  auto* grid = new QGridLayout(frame);
  const BoxValues defaults = DefaultBoxValues();
  // Boxes are stored under their own index, so the catalogue's order is free, but it must name
  // every index: the grid and Values() use each pointer unchecked.
  for (const RepairBox& entry : RepairCatalogue()) {
    auto* box = new QCheckBox(Text(entry.caption), frame);
    box->setObjectName(QString("Chkfix_%1").arg(entry.box));
    box->setToolTip(Text(entry.tooltip));
    box->setChecked(defaults[entry.box] == 1);
    boxes_[entry.box] = box;
  }
  for (int column = 0; column < 2; ++column)
    for (int row = 0; row < 18; ++row) grid->addWidget(boxes_[kColumns[column][row]], row, column);
  for (int row = 0; row < 4; ++row) grid->addWidget(boxes_[kThirdColumn[row]], row, 2);

  fixButton_ = new QPushButton("Fix", central);
  fixButton_->setObjectName("Command2");
  auto* selectAll = new QPushButton("Select All", central);
  selectAll->setObjectName("Command3");
  auto* clear = new QPushButton("Clear Selection", central);
  clear->setObjectName("cmdclear");
  auto* exitButton = new QPushButton("Exit", central);
  exitButton->setObjectName("Command1");
  connect(fixButton_, &QPushButton::clicked, this, &frmMain::Fix);
  connect(selectAll, &QPushButton::clicked, this, &frmMain::SelectAll);
  connect(clear, &QPushButton::clicked, this, &frmMain::ClearDefaultselection);
  // Exit ends the process at once: the window is not unloaded, so its
  // settings are not written.
  // A Compare waiting for its offload is cancelled first (its offload is
  // ended), so that the tool does not go on into the verification.
  connect(exitButton, &QPushButton::clicked, this, [this] {
    waitCancelled_ = true;
    QApplication::exit(0);
  });

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {fixButton_, selectAll, clear, exitButton}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  setCentralWidget(central);

  QMenu* file = menuBar()->addMenu("&File");
  openAction_ = file->addAction("&Open Database", this, &frmMain::OpenDatabase);
  file->addSeparator();
  file->addAction("E&xit", this, &QWidget::close);
  tools_ = menuBar()->addMenu("&Tools");
  compareAction_ = tools_->addAction("&Compare", this, &frmMain::Compare);
  tools_->addSeparator();
  pageAction_ = tools_->addAction("&Add Page No to Groups", this, &frmMain::AddPageNumbers);
  menuBar()->addAction("&Help", this, &frmMain::ShowHelp);
  // Level 0 users have no Tools menu.
  if (m_.DataLevel == 0) tools_->menuAction()->setVisible(false);

  for (QLabel*& panel : panels_) {
    panel = new QLabel(this);
    // Only the first panel stretches; the date and time keep the width of their text.
    statusBar()->addWidget(panel, panel == panels_[0] ? 1 : 0);
  }
  panels_[0]->setText("Status");
  auto* clock = new QTimer(this);
  connect(clock, &QTimer::timeout, this, &frmMain::UpdateClock);
  clock->start(1000);
  // Fills date and time now, as the timer first fires after a second.
  UpdateClock();
}

BoxValues frmMain::Values() const {
  BoxValues values{};
  for (int box = 0; box < kBoxCount; ++box) values[box] = boxes_[box]->isChecked() ? 1 : 0;
  return values;
}

void frmMain::SetStatusText(const QString& text) { panels_[0]->setText(text); }
QString frmMain::StatusText() const { return panels_[0]->text(); }

void frmMain::UpdateClock() {
  panels_[1]->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  panels_[2]->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
}

void frmMain::SelectAll() {
  for (QCheckBox* box : boxes_) box->setChecked(true);
}

void frmMain::ClearDefaultselection() {
  for (QCheckBox* box : boxes_) box->setChecked(false);
}

void frmMain::Fix() {
  if (busy_) return;
  FixView view;
  view.visible = isVisible();
  // Override cursors form a stack, so each busy(true) needs one matching busy(false), or the wait
  // cursor stays.
  view.busy = [](bool on) {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  RunFix(m_, Values(), repairs_, view);
}

// The default FixView carries no busy callback from here, so this run leaves the cursor alone.
void frmMain::Automatic_Fix() { RunFix(m_, Values(), repairs_, FixView{}); }

void frmMain::OpenDatabase() {
  if (busy_) return;
  const QString path = ChooseFile("Open Database", kDatabaseFilter);
  if (path.isEmpty()) return;
  // The opening takes the path from the shared state, so the name is set first; a cancelled file
  // dialog has returned before this and leaves the old name.
  m_.DatabaseName = path.toStdString();
  if (OpenAccessDatabase(m_, repairs_) != Opened::Yes) {
    SetStatusText("no database open");
    return;
  }
  // Version rules are applied only after a successful opening; Unchanged leaves the panel's
  // earlier text standing.
  switch (ApplyVersionRules(m_)) {
    case VersionRule::Refused: SetStatusText("no database open"); break;
    case VersionRule::Accepted: SetStatusText(Text(m_.DatabaseName)); break;
    case VersionRule::Unchanged: break;
  }
}

void frmMain::Compare() {
  if (busy_) return;
  RunCompare(m_, *this, compareSettings);
  // Also covers a Compare that ended without calling WaitEnded itself; a second call finds no
  // dialog and merely enables the commands again.
  WaitEnded();
}

void frmMain::AddPageNumbers() {
  if (busy_) return;
  WindowQuestion question([this](std::string_view mode, std::string_view text) { return Ask(mode, text); });
  AddPageNoToGroupsCommand(m_, question);
}

void frmMain::ShowHelp() {
  const QString help = HelpFile();
  // The desktop's opener may accept a file that is not there, so a missing
  // help file is told as one that could not be opened.
  const auto open = [this](const QString& file) {
    return openFile ? openFile(file) : QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  };
  if (!QFileInfo::exists(help) || !open(help))
    m_.messages.Show(
        "Help not available.\nThe Help Viewer requires that Microsoft Internet Explorer (version 3.02 or later) be "
        "set up on the user's computer.\nIt is not required that Internet Explorer be used as the system's default "
        "browser.",
        "", Icon::Critical);
}

QString frmMain::HelpFile() { return QString::fromStdString(profile::QmSoftFolder("system32") + "/mendora.chm"); }

std::string frmMain::Ask(std::string_view mode, std::string_view question) {
  if (ask) return ask(mode, question);
  return AskQuestion(m_.messages, this, Text(mode), Text(question));
}

QString frmMain::ChooseFile(const QString& title, const QString& filter) {
  if (chooseFile) return chooseFile(title, filter);
  return QFileDialog::getOpenFileName(this, title, QString(), filter);
}

std::string frmMain::ChooseDatabase(std::string_view title) {
  return ChooseFile(Text(title), kDatabaseFilter).toStdString();
}

// Greys out the commands that must not start during a wait; Clear Selection, Select All and Exit
// stay usable.
void frmMain::SetBusy(bool busy) {
  busy_ = busy;
  for (QAction* a : {openAction_, compareAction_, pageAction_}) a->setEnabled(!busy);
  fixButton_->setEnabled(!busy);
}

// Waits for one interval while events are still handled, and tells the caller whether to go on.
// The first call of a wait, known by busy_ being false, sets up the dialog and clears an old
// cancel; later calls only wait. With an interval of 500 ms, Cancel pressed after 200 ms ends the
// loop then, and the result is false.
bool frmMain::Pause(std::chrono::milliseconds interval) {
  if (!busy_) {
    SetBusy(true);
    waitCancelled_ = false;
    // The range 0 to 0 shows a busy indicator, since the progress is not known.
    wait_ = new QProgressDialog("Waiting for the offload to finish...", "Cancel", 0, 0, this);
    wait_->setWindowTitle("Compare");
    // Non-modal, so that the main window's Exit button can still be reached during the wait.
    wait_->setWindowModality(Qt::NonModal);
    wait_->setMinimumDuration(0);
    connect(wait_, &QProgressDialog::canceled, this, [this] { waitCancelled_ = true; });
    wait_->show();
  }
  // Catches a cancel that arrived between two pauses, before another interval is spent.
  if (waitCancelled_) return false;
  QEventLoop loop;
  QTimer::singleShot(interval, &loop, &QEventLoop::quit);
  // Connected after the handler that sets waitCancelled_, so the flag is already set when the loop
  // quits. The connection ends with the local loop, so repeated pauses do not pile them up.
  connect(wait_, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  // A loop that the application's end refuses returns at once, without its
  // pause: the wait is over then, as after a Cancel.
  if (loop.exec() != 0) waitCancelled_ = true;
  return !waitCancelled_;
}

// Safe to repeat. The dialog is deleted later rather than at once, as one of its own signals may
// still be running, and the pointer is cleared so that the next wait builds a new one.
void frmMain::WaitEnded() {
  if (wait_ != nullptr) {
    wait_->deleteLater();
    wait_ = nullptr;
  }
  SetBusy(false);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // Closing the window during a Compare wait cancels it.
  if (busy_) waitCancelled_ = true;
  // A minimized window keeps the settings saved earlier, as its geometry is not stored then.
  if (!isMinimized()) {
    QSettings settings;
    settings.beginGroup("Settings");
    const QRect g = geometry();
    // Stored as text of a float: a left edge of 120 is written as "120" under Settings/MainLeft.
    settings.setValue("MainLeft", QString::number(static_cast<float>(g.x())));
    settings.setValue("MainTop", QString::number(static_cast<float>(g.y())));
    settings.setValue("MainWidth", QString::number(static_cast<float>(g.width())));
    settings.setValue("MainHeight", QString::number(static_cast<float>(g.height())));
    settings.endGroup();
  }
  event->accept();
}

}  // namespace fixer
