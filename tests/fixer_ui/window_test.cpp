// The window, offscreen: its switches, buttons and menus, the messages it
// shows (captured), the question dialog, and Compare with stand-in command
// files while the window keeps working.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixer/core/Messages.h"
#include "fixer/core/Module1.h"
#include "fixer/core/RepairServices.h"
#include "fixer/core/QuestionChecks.h"
#include "fixer/core/Startup.h"
#include "fixer/ui/FrmQuestion.h"
#include "fixer/ui/QtMessages.h"
#include "fixer/ui/frmMain.h"
#include "CompareStandIns.h"
#include "OtherProgram.h"
#include "ddl/Ddl.h"
#include "kovacls/Engine.h"

namespace fs = std::filesystem;
using fixer::Icon;

namespace {

// One message as the window gave it. The icon is kept as well because the tests tell an
// information from a critical error by it.
struct Shown {
  std::string text;
  Icon icon;
};

struct RecordedMessages : fixer::Messages {
  std::vector<Shown> shown;
  // The text arrives as a view that may not outlive the call, so it is copied into a string.
  void Show(std::string_view text, std::string_view, Icon icon) override { shown.push_back({std::string(text), icon}); }
};

// The repairs as the window sees them, recording which boxes ran.
struct Repairs {
  // Box numbers in the order they ran; empty means that Fix was refused before its first repair.
  std::vector<int> ran;
  fixer::RepairServices services;
  Repairs() {
    // 0 stands for a database that can be written, so the repairs are not held back on that
    // account.
    services.IsDatabaseReadOnly = [](fixer::Module1&) -> std::int16_t { return 0; };
    // The function keeps a pointer to this object, so a Repairs must stay in place for as long as
    // its services can be called. The tests declare it before the window, which is therefore
    // destroyed first.
    services.RunRepairBox = [this](int box, fixer::Module1&) { ran.push_back(box); };
  }
};

// Answers every message box as it appears, keeping its text.
struct BoxAnswerer {
  std::vector<std::string> texts;
  QTimer timer;
  // A message box blocks its caller but runs an event loop of its own, and the timer fires inside
  // that loop. So the object has to exist before the call that shows the box.
  BoxAnswerer() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      // The cast gives null when no modal widget is open or when it is not a message box, and then
      // the tick does nothing.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts.push_back(box->text().toStdString());
        // Closing the box lets the blocked caller go on; a later box is met by a later tick.
        box->accept();
      }
    });
    timer.start(10);
  }
};

// A folder of the test's own, removed at the end.
struct TestFolder {
  // Declared early in a test, the folder outlives the windows and streams declared after it, and
  // it is removed even when a failed check returns from the test.
  fs::path path;
  explicit TestFolder(const std::string& name)
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    // Clears what an ended process with the same id may have left, so that no old flag or mark is
    // taken for a new one.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TestFolder() { fs::remove_all(path); }
};

// The user of a Compare of notice 012345678 run in `folder`: the two answers
// and the two files, and a short pause.
void ScriptCompare(fixer::frmMain& window, const fs::path& folder) {
  // The pause of 50 ms is the time between two looks for the flag, which keeps the tests quick.
  window.compareSettings = {folder, std::chrono::milliseconds(50)};
  // The list is shared so that copies of the function draw from the same answers. It holds exactly
  // two, and front() on an empty list is undefined, so a script serves one Compare and a second
  // needs a new call.
  auto answers = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"012345678P", "20130709"});
  window.ask = [answers](std::string_view, std::string_view) {
    std::string a = answers->front();
    answers->erase(answers->begin());
    return a;
  };
  // The two file dialogs are told apart by their title, so a new title without "Capture" would
  // hand over the verification file for both.
  window.chooseFile = [](const QString& title, const QString&) {
    return title.contains("Capture") ? QString("/data/c.db") : QString("/data/v.db");
  };
}

}  // namespace

// QtTest runs initTestCase once and then the other private slots in the order they are declared.
// Each test builds its own Module1 and window, but environment variables and QSettings belong to
// the process, so tests set or clear those they depend on. The order matters at the end, where the
// Exit button is pressed.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // QSettings finds its place by these two names, so they are set before a window can read or
    // write its settings.
    QCoreApplication::setOrganizationName("qm_soft-test");
    QCoreApplication::setApplicationName("MVTFixV7-test");
    // The window's settings go to a folder of the tests, not the user's.
    QStandardPaths::setTestModeEnabled(true);
  }

  void theSwitchesStandInTheirColumnsWithTheCatalogueDefaults() {
    RecordedMessages messages;
    fixer::Module1 m(messages);
    Repairs repairs;
    fixer::frmMain window(m, repairs.services);
    // The positions compared below are settled by the layout, which is worked out when the window
    // is shown.
    window.show();
    QCOMPARE(window.windowTitle(), QString("Fix Electronic Notification Database V7"));
    for (int box = 0; box < fixer::kBoxCount; ++box) {
      QVERIFY(window.Chkfix(box) != nullptr);
      // Boxes 16, 19, 24 and 25 start clear and the others checked. A new box with a default of
      // clear has to be added here.
      QCOMPARE(window.Chkfix(box)->isChecked(), box != 16 && box != 25 && box != 19 && box != 24);
      QVERIFY(!window.Chkfix(box)->text().isEmpty());
    }
    // The label and the tool tip are separate texts; the limit of 10500 MHz stands in the tip
    // alone.
    QCOMPARE(window.Chkfix(7)->text(), QString("Convert Frequencies MHz to GHz"));
    QCOMPARE(window.Chkfix(7)->toolTip(), QString("convert frequencies > 10500 MHz to GHz"));
    // Column 1 starts with boxes 0, 1, 2 and ends with 5; column 3 holds the
    // four boxes that are clear by default.
    const int x0 = window.Chkfix(0)->x();
    // Box numbers do not follow the places on the window: box 5 stands in the first column below
    // box 29.
    QCOMPARE(window.Chkfix(5)->x(), x0);
    QVERIFY(window.Chkfix(1)->y() > window.Chkfix(0)->y());
    QVERIFY(window.Chkfix(5)->y() > window.Chkfix(29)->y());
    QVERIFY(window.Chkfix(15)->x() > x0);
    QVERIFY(window.Chkfix(16)->x() > window.Chkfix(15)->x());
    QCOMPARE(window.Chkfix(24)->x(), window.Chkfix(16)->x());
  }

  void selectAllAndClearSetEveryBox() {
    RecordedMessages messages;
    fixer::Module1 m(messages);
    Repairs repairs;
    fixer::frmMain window(m, repairs.services);
    // Buttons are found by object name, not by label. Renaming one makes findChild return null,
    // and the click would then go through a null pointer.
    window.findChild<QPushButton*>("Command3")->click();
    // The four boxes that start clear are the ones that show Select All at work, since the others
    // are checked already.
    for (int box = 0; box < fixer::kBoxCount; ++box) QVERIFY(window.Chkfix(box)->isChecked());
    window.findChild<QPushButton*>("cmdclear")->click();
    for (int box = 0; box < fixer::kBoxCount; ++box) QVERIFY(!window.Chkfix(box)->isChecked());
  }

  void fixWithoutADatabaseSaysSoAndRunsNothing() {
    RecordedMessages messages;
    fixer::Module1 m(messages);
    Repairs repairs;
    fixer::frmMain window(m, repairs.services);
    window.show();
    // Command2 is the Fix button. No file was opened, so the run must stop at the message.
    window.findChild<QPushButton*>("Command2")->click();
    QCOMPARE(messages.shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(messages.shown[0].text), QString("No Database open.  Please open a database to fix."));
    QCOMPARE(messages.shown[0].icon, Icon::Information);
    QVERIFY(repairs.ran.empty());
  }

  // File > Open finds the file free; another program then begins a write;
  // Fix finds it with the lock test of the opening and runs nothing, and
  // once the program has ended, Fix runs.
  void aLockTakenAfterTheOpeningIsFoundBeforeTheFix() {
    TestFolder folder("window-locked");
    // The folder takes the place of the one where QM_SOFT.ini is looked up, so the profile written
    // below is the one read.
    setenv("QM_SOFT_WINDIR", folder.path.c_str(), 1);
    const std::string file = (folder.path / "notices.db").string();
    const std::string reference = (folder.path / "reference.db").string();
    {
      // The braces close both connections before the window opens the file; a connection left open
      // could disturb the lock test. The row in mvt_ooak gives the new database version 7,
      // sub-version 0.
      auto sql = kovacls::detail::ConnectSqlite(file, false, true);
      schema::CreateSchema(*sql, schema::Engine::SQLite);
      *sql << "INSERT INTO mvt_ooak (version_no, version_no_sub) VALUES (7, 0)";
      // The connection is dropped at once: it is there to create the reference database that the
      // profile names as AstroBase.
      kovacls::detail::ConnectSqlite(reference, false, true);
    }
    std::ofstream(folder.path / "QM_SOFT.ini") << "[GLOBAL]\nAstroBase=" + reference + "\n";
    RecordedMessages messages;
    fixer::Module1 m(messages);
    Repairs repairs;
    fixer::frmMain window(m, repairs.services);
    window.chooseFile = [&](const QString&, const QString&) { return QString::fromStdString(file); };
    window.show();
    window.findChild<QMenuBar*>()->actions().front()->menu()->actions().front()->trigger();
    QCOMPARE(window.StatusText(), QString::fromStdString(file));
    // No message at the opening means the file was found free, so the refusal below can come only
    // from a test made again by Fix.
    QVERIFY(messages.shown.empty());
    {
      fixertest::OtherProgram writer(file);
      // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for the
      // first write.
      QCOMPARE(writer.Run("BEGIN IMMEDIATE"), std::string("ok"));
      QCOMPARE(writer.Run("INSERT INTO notice (ntc_id) VALUES (1)"), std::string("ok"));
      window.findChild<QPushButton*>("Command2")->click();
      QCOMPARE(messages.shown.size(), size_t(1));
      QCOMPARE(QString::fromStdString(messages.shown[0].text),
               QString("Database is locked: another program is updating it.  MVTFixdb cannot update it now."));
      QCOMPARE(messages.shown[0].icon, Icon::Critical);
      QVERIFY(repairs.ran.empty());
      // Gives up the lock and the inserted notice, so the second Fix meets the database as it was
      // opened.
      QCOMPARE(writer.Run("ROLLBACK"), std::string("ok"));
    }
    // Drops the refusal, so that the last message checked below belongs to the second Fix.
    messages.shown.clear();
    window.findChild<QPushButton*>("Command2")->click();
    QVERIFY(!repairs.ran.empty());
    QCOMPARE(QString::fromStdString(messages.shown.back().text), QString("Fix complete."));
    unsetenv("QM_SOFT_WINDIR");
  }

  void theToolsMenuIsHiddenAtLevelZero() {
    for (std::int16_t level : {0, 1}) {
      RecordedMessages messages;
      fixer::Module1 m(messages);
      // Set before the window is built, so that the level is already there when the menus are
      // made.
      m.DataLevel = level;
      Repairs repairs;
      fixer::frmMain window(m, repairs.services);
      // Starting from false, a Tools menu that is missing altogether fails the check at level 1.
      bool toolsShown = false;
      for (QAction* a : window.menuBar()->actions())
        if (a->text() == "&Tools") toolsShown = a->isVisible();
      QCOMPARE(toolsShown, level != 0);
    }
  }

  void helpWithoutItsFileSaysItIsNotAvailable() {
    const fs::path home = fs::temp_directory_path() / ("window-help-" + std::to_string(::getpid()));
    // The folder is there but the help file is not, so the message comes from the missing file and
    // not from a missing folder.
    fs::create_directories(home / "system32");
    setenv("QM_SOFT_HOME", home.c_str(), 1);
    RecordedMessages messages;
    fixer::Module1 m(messages);
    Repairs repairs;
    fixer::frmMain window(m, repairs.services);
    window.ShowHelp();
    QCOMPARE(messages.shown.size(), size_t(1));
    QVERIFY(QString::fromStdString(messages.shown[0].text).startsWith("Help not available.\nThe Help Viewer requires"));
    QCOMPARE(messages.shown[0].icon, Icon::Critical);
    unsetenv("QM_SOFT_HOME");
    fs::remove_all(home);
  }

  void helpOpensTheInstalledFile() {
    TestFolder home("window-help-present");
    fs::create_directories(home.path / "system32");
    std::ofstream(home.path / "system32" / "mendora.chm") << "help";
    setenv("QM_SOFT_HOME", home.path.c_str(), 1);
    RecordedMessages messages;
    fixer::Module1 m(messages);
    Repairs repairs;
    fixer::frmMain window(m, repairs.services);
    std::vector<QString> opened;
    // Takes the place of the real opener, so no viewer starts; returning true reports that the
    // file was opened.
    window.openFile = [&](const QString& file) {
      opened.push_back(file);
      return true;
    };
    window.ShowHelp();
    QCOMPARE(opened, std::vector<QString>{QString::fromStdString((home.path / "system32" / "mendora.chm").string())});
    QVERIFY(messages.shown.empty());
    // An opener that fails is told as the help not being available.
    window.openFile = [](const QString&) { return false; };
    // The file still exists, so this time the message comes from the opener's false.
    window.ShowHelp();
    QCOMPARE(messages.shown.size(), size_t(1));
    QVERIFY(QString::fromStdString(messages.shown[0].text).startsWith("Help not available."));
    unsetenv("QM_SOFT_HOME");
  }

  void activeModeShowsItsStartUpMessagesInMessageBoxes() {
    TestFolder folder("window-active");
    setenv("QM_SOFT_WINDIR", folder.path.c_str(), 1);
    // `profile` is the text of QM_SOFT.ini, `window` whether the window is to open, and `box` a
    // part of the one message expected. With no database named the program does not go on to its
    // window; with a named file that does not exist it tells the user and still opens it.
    struct Case {
      std::string profile;
      bool window;
      std::string box;
    } cases[] = {
        {"", false, "No database specified."},
        {"[MVTFIXV7]\nCurDatabase=" + (folder.path / "missing.db").string() + "\n", true,
         "The database file " + (folder.path / "missing.db").string() + " does not exist"},
    };
    for (const Case& c : cases) {
      // Opening the stream empties the file, so a case does not see the profile of the one before.
      // The temporary closes here, before StartUp reads it.
      std::ofstream(folder.path / "QM_SOFT.ini") << c.profile;
      fixer::StartMessages messages;
      messages.UseBoxes(nullptr);
      fixer::Module1 m(messages);
      Repairs repairs;
      // Has to be running before StartUp, which does not return while a box is open.
      BoxAnswerer answerer;
      const fixer::StartResult r = fixer::StartUp(m, "Active", repairs.services);
      QCOMPARE(r.showWindow, c.window);
      QCOMPARE(answerer.texts.size(), size_t(1));
      QVERIFY2(answerer.texts[0].find(c.box) != std::string::npos, answerer.texts[0].c_str());
    }
    unsetenv("QM_SOFT_WINDIR");
  }

  void closingTheWindowWritesItsPlaceAndSize() {
    // Removes values stored by earlier tests, so the keys found below come from this close.
    QSettings().clear();
    RecordedMessages messages;
    fixer::Module1 m(messages);
    Repairs repairs;
    fixer::frmMain window(m, repairs.services);
    window.setGeometry(40, 50, 700, 500);
    window.show();
    window.close();
    QSettings settings;
    // The width is stored as the text of a float, so 700 reads "700". It is compared with the
    // window's own width and not with the 700 asked for, which a window system may change.
    QCOMPARE(settings.value("Settings/MainWidth").toString(), QString::number(float(window.geometry().width())));
    QVERIFY(settings.contains("Settings/MainLeft"));
    QVERIFY(settings.contains("Settings/MainHeight"));
  }

  void theQuestionDialogShowsItsChecksAndKeepsTheText() {
    RecordedMessages messages;
    fixer::FrmQuestion dialog(messages);
    dialog.SetMode("Compare");
    dialog.SetQuestion("What is the Transaction id ?");
    dialog.show();
    dialog.QuestionTxt()->setText("12345678");
    dialog.findChild<QPushButton*>("Btn_Ok")->click();
    QCOMPARE(messages.shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(messages.shown[0].text), QString(" 9 characters are requiered."));
    QCOMPARE(messages.shown[0].icon, Icon::Critical);
    // A refused answer leaves the dialog open with its text, so the user can correct it instead of
    // typing it again.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.QuestionTxt()->text(), QString("12345678"));
    dialog.QuestionTxt()->setText("123456789");
    // Option 1 is the letter G, which the dialog puts behind the nine digits in its answer.
    dialog.Option(1)->setChecked(true);
    dialog.findChild<QPushButton*>("Btn_Ok")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(QString::fromStdString(dialog.Answer()), QString("123456789G"));
  }

  void closingTheQuestionDialogByItsWindowButtonIsACancel() {
    RecordedMessages messages;
    // A value that is not empty, so that the empty string below can only come from AskQuestion.
    std::string answer = "stale";
    // AskQuestion blocks until its dialog closes, so the closing is queued first and runs in the
    // dialog's own event loop.
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog != nullptr);
      // A valid id is typed in, so a close taken for OK would return it, and one that ran the
      // checks would still show no message to give itself away.
      dialog->findChild<QLineEdit*>()->setText("123456789");
      dialog->close();
    });
    answer = fixer::AskQuestion(messages, nullptr, "FTP", "What is the Transaction id ?");
    QVERIFY(answer.empty());
    QVERIFY(messages.shown.empty());
  }

  void aCompareWaitKeepsTheWindowWorkingButStartsNoSecondRun() {
    const fs::path folder = fs::temp_directory_path() / ("window-compare-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
    // The offload takes a while and then leaves its flag.
    std::ofstream(folder / "ofldcnvx.bat") << "sleep 0.6; touch flag.txt\n";
    std::ofstream(folder / "Qxrpcver.bat") << "touch verified\n";

    RecordedMessages messages;
    fixer::Module1 m(messages);
    m.DataLevel = 1;
    m.DateSeparator = "/";
    Repairs repairs;
    fixer::frmMain window(m, repairs.services);
    ScriptCompare(window, folder);
    window.show();
    bool sawBusy = false;
    int ticks = 0;
    QTimer ticker;
    // Compare does not return until its wait is over, so what happens meanwhile can be seen only
    // from a timer that fires during it.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      ++ticks;  // the window's events go on during the wait
      if (window.Busy()) {
        sawBusy = true;
        // Called directly because the button is disabled: Fix itself must refuse too, or another
        // caller could start repairs in the middle of a Compare.
        window.Fix();  // refused while the wait lasts: no message, no run
        QVERIFY(!window.findChild<QPushButton*>("Command2")->isEnabled());
      }
    });
    ticker.start(20);
    // Returns once the flag is found. The 0.6 seconds of the offload leave room for up to about 30
    // ticks of 20 ms, so asking for more than 5 allows for a slow machine.
    window.Compare();
    ticker.stop();
    QVERIFY(sawBusy);
    QVERIFY(ticks > 5);
    QVERIFY(!window.Busy());
    QVERIFY(window.findChild<QPushButton*>("Command2")->isEnabled());
    // One message for the whole run shows that the refused calls of Fix stayed silent.
    QCOMPARE(messages.shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(messages.shown[0].text), QString("Compare of notice 012345678 started."));
    // The verification runs on its own after Compare has returned, so its mark is waited for while
    // events go on.
    QTRY_VERIFY(fs::exists(folder / "verified"));
    fs::remove_all(folder);
  }

  // Last: the Exit button ends the application's event loops for good.
  void closingOrExitDuringACompareWaitCancelsItAndEndsTheOffload() {
    // Both ways out must act alike: closing the window and pressing Exit.
    for (const char* how : {"close", "Exit"}) {
      TestFolder folder("window-compare-exit");
      setenv("ODBCINI", (folder.path / "odbc.ini").c_str(), 1);
      // The process id tells the test which shell to look for afterwards. The flag would come
      // after 30 seconds, far later than the test allows.
      std::ofstream(folder.path / "ofldcnvx.bat") << "echo $$ > shell.pid; sleep 30; touch flag.txt\n";
      std::ofstream(folder.path / "Qxrpcver.bat") << "touch verified\n";
      RecordedMessages messages;
      fixer::Module1 m(messages);
      m.DataLevel = 1;
      Repairs repairs;
      fixer::frmMain window(m, repairs.services);
      ScriptCompare(window, folder.path);
      window.show();
      QTimer ender;
      QObject::connect(&ender, &QTimer::timeout, [&] {
        // Being busy is not enough: without shell.pid the command may not have run yet, and there
        // would be no process id to check.
        if (!window.Busy() || !fs::exists(folder.path / "shell.pid")) return;
        // Stopped before the window is closed, so that a further tick cannot close it or press
        // Exit a second time.
        ender.stop();
        if (std::string(how) == "close")
          window.close();
        else
          window.findChild<QPushButton*>("Command1")->click();
      });
      ender.start(20);
      QElapsedTimer clock;
      clock.start();
      window.Compare();
      // Compare has to return through the cancel, well before the script's 30 seconds are over.
      // `how` names the way that failed.
      QVERIFY2(clock.elapsed() < 5000, how);
      QVERIFY(!window.Busy());
      QCOMPARE(messages.shown.size(), size_t(1));
      QCOMPARE(QString::fromStdString(messages.shown[0].text),
               QString("Compare of notice 012345678 cancelled; the verification was not started."));
      pid_t shell = 0;
      std::ifstream(folder.path / "shell.pid") >> shell;
      // A process id of 0 has no entry in /proc and would pass for a process that is gone.
      QVERIFY(shell > 0);
      // The end of the shell may show a little after Compare returns, so it is waited for; a
      // process that has ended but is not yet collected counts as gone.
      QTRY_VERIFY(fixer::comparetest::ProcessGone(shell));
      QVERIFY(!fs::exists(folder.path / "Qxrpcver.inp"));
    }
  }
};

// Makes the QApplication that the widgets need and runs the slots. The class is defined in this
// source file, so the code moc generates for its Q_OBJECT is included below, after the definition.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
