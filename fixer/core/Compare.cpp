#include "fixer/core/Compare.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "batchrt/ByteStream.h"
#include "fixer/core/Module1.h"
#include "fixer/core/QuestionChecks.h"
#include "fixer/core/Config.h"
#include "profile/Folders.h"

extern char** environ;

namespace fixer {
namespace {

namespace fs = std::filesystem;

bool SameNameAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Every file of `folder` whose name is `name` in any case.
std::vector<fs::path> FilesNamed(const fs::path& folder, std::string_view name) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (SameNameAnyCase(it->path().filename().string(), name)) found.push_back(it->path());
  return found;
}

// An id as the parameter files hold it: left-justified in 9 characters.
std::string Id9(std::string_view id) {
  std::string text(id.substr(0, 9));
  text.resize(9, ' ');
  return text;
}

// A parameter file is made anew, as the batch programs make their trace:
// whatever had the name is deleted and a file is created that nothing has
// the name of, so that a link planted there is never written through.  A
// file that could not be written whole is taken away again.
void WriteFile(const fs::path& path, const std::string& text) {
  batchrt::ByteStreamFile::Delete(path.string());
  batchrt::ByteStreamFile file;
  batchrt::StreamResult r = file.CreateNew(path.string());
  if (!r.Done()) throw std::system_error(r.code, std::generic_category(), "Cannot create " + path.string());
  r = file.Write(0, text);
  if (r.Done()) r = file.Close();
  if (!r.Done()) {
    batchrt::ByteStreamFile::Delete(path.string());
    throw std::system_error(r.code, std::generic_category(), "Cannot write " + path.string());
  }
}

// Starts /bin/sh with `args` in `folder`; in a process group of its own
// (whose id is the returned pid) when `ownGroup`.
int Spawn(const std::vector<std::string>& args, const fs::path& folder, bool ownGroup) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (ownGroup) {
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "Cannot start " + args.back());
  return pid;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

fs::path DefaultBatchFolder() { return fs::path(profile::QmSoftFolder("zenfile_V5")); }

bool IsValidReceiptDate(std::string_view d) {
  if (d.size() != 8 || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int year = std::stoi(std::string(d.substr(0, 4)));
  const int month = std::stoi(std::string(d.substr(4, 2)));
  const int day = std::stoi(std::string(d.substr(6, 2)));
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1800 || month < 1 || month > 12 || day < 1) return false;
  return day <= kDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
}

void DeleteTxtFiles(const fs::path& folder) {
  for (const char* name : {kFlagFile, kConvertedFile, kOffloadFile, kOffloadParamFile})
    for (const fs::path& file : FilesNamed(folder, name)) {
      std::error_code ignored;
      fs::remove(file, ignored);
    }
}

void WriteOffloadParameters(const fs::path& folder, std::string_view id, std::string_view date,
                            std::string_view dataSource) {
  WriteFile(folder / kOffloadParamFile,
            std::string(dataSource) + "\r\n" + Id9(id) + Id9(id) + std::string(date) + "\r\n");
}

void WriteVerificationParameters(const fs::path& folder, std::string_view id, std::string_view dataSource,
                                 std::string_view option) {
  WriteFile(folder / kVerifyParamFile, std::string(dataSource) + std::string(id) + std::string(option) + "\r\n");
}

bool FlagFileExists(const fs::path& folder) { return !FilesNamed(folder, kFlagFile).empty(); }

StartedCommand::StartedCommand(StartedCommand&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

StartedCommand& StartedCommand::operator=(StartedCommand&& other) noexcept {
  std::swap(pid_, other.pid_);
  return *this;
}

StartedCommand::~StartedCommand() {
  // A command still running when its handle goes is left to run; only an
  // ended one is collected here.
  if (pid_ > 0) HasEnded();
}

StartedCommand StartedCommand::Start(const fs::path& file) {
  if (!fs::is_regular_file(file)) throw std::runtime_error("Cannot start " + file.string() + ": no such command file");
  StartedCommand started;
  started.pid_ = Spawn({"sh", file.string()}, file.parent_path(), true);
  return started;
}

void StartedCommand::StartDetached(const fs::path& file) {
  if (!fs::is_regular_file(file)) throw std::runtime_error("Cannot start " + file.string() + ": no such command file");
  // The inner shell puts the command file in the background and ends at
  // once, so the command runs on its own and leaves no child behind.
  const int pid = Spawn({"sh", "-c", "sh \"$0\" </dev/null & exit 0", file.string()}, file.parent_path(), false);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

bool StartedCommand::HasEnded() {
  if (pid_ <= 0) return true;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return false;
  pid_ = -1;
  return true;
}

void StartedCommand::End() {
  if (pid_ <= 0) return;
  const pid_t group = pid_;
  ::kill(-group, SIGTERM);
  for (int i = 0; i < 200 && !HasEnded(); ++i) ::usleep(10000);
  // The group's other processes, and a leader that did not end, are killed.
  ::kill(-group, SIGKILL);
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
}

FlagWait WaitForFlagFile(const fs::path& folder, StartedCommand& command, CompareUser& user,
                         std::chrono::milliseconds pause) {
  for (;;) {
    const bool ended = command.HasEnded();
    if (!user.Pause(pause)) return FlagWait::Cancelled;
    if (FlagFileExists(folder)) return FlagWait::Found;
    // Ended before the pause, so the look after it was the last one.
    if (ended) return FlagWait::EndedWithoutFlag;
  }
}

void RunCompare(Module1& m, CompareUser& user, const CompareSettings& settings) {
  if (m.CompareOffload && !m.CompareOffload->HasEnded()) {
    m.messages.Show("The offload of the previous Compare is still running.  Start the next Compare when it has ended.",
                    "", Icon::Information);
    return;
  }
  m.CompareOffload.reset();
  ReadRegionalSettings(m);
  const std::string idAnswer = user.Ask(kModeCompare, "What is the Transaction id ?");
  if (idAnswer.empty()) return;
  const std::string option = idAnswer.substr(idAnswer.size() - 1);
  const std::string id = idAnswer.substr(0, idAnswer.size() - 1);
  const std::string dateAnswer = user.Ask(kModeFtpDate, "What is the date of receipt (YYYYMMDD) ?");
  if (dateAnswer.empty()) return;
  const std::string& sep = m.DateSeparator;
  const std::string date = dateAnswer.substr(0, 4) + sep + dateAnswer.substr(4, 2) + sep + dateAnswer.substr(6, 2);
  if (!IsValidReceiptDate(dateAnswer)) {
    m.messages.Show("invalid date received.", "", Icon::Critical);
    return;
  }
  const std::string capture = user.ChooseDatabase("Select the Capture Database that Contains the Notice to Compare");
  if (capture.empty()) return;
  const std::string verification =
      user.ChooseDatabase("Select the Verification Database that contains the Notice to Compare");
  if (verification.empty()) return;

  cadodb sources;
  sources.DsName = kVerificationDataSource;
  sources.DBName = verification;
  // A name left registered by an earlier Compare would stand for another
  // database: a registration that failed ends Compare here.
  if (!sources.AddTempODBCDsn(m.messages)) return;
  sources.DsName = kCaptureDataSourceForCompare;
  sources.DBName = capture;
  if (!sources.AddTempODBCDsn(m.messages)) return;

  const fs::path& folder = settings.batchFolder;
  try {
    DeleteTxtFiles(folder);
    WriteOffloadParameters(folder, id, date, kVerificationDataSource);
    auto offload = std::make_shared<StartedCommand>(StartedCommand::Start(folder / kOffloadCommandFile));
    const FlagWait waited = WaitForFlagFile(folder, *offload, user, settings.pause);
    if (waited == FlagWait::Cancelled) offload->End();
    user.WaitEnded();
    switch (waited) {
      case FlagWait::Found:
        // The conversion goes on after the flag.
        m.CompareOffload = offload;
        break;
      case FlagWait::EndedWithoutFlag:
        m.messages.Show("The offload of notice " + id +
                            " ended without its completion file; the verification was not started.",
                        "", Icon::Critical);
        return;
      case FlagWait::Cancelled:
        m.messages.Show("Compare of notice " + id + " cancelled; the verification was not started.", "",
                        Icon::Information);
        return;
    }
    WriteVerificationParameters(folder, id, kCaptureDataSourceForCompare, option);
    StartedCommand::StartDetached(folder / kVerifyCommandFile);
  } catch (const std::exception& e) {
    m.messages.Show(std::string("Compare failed: ") + e.what(), "", Icon::Critical);
    return;
  }
  m.messages.Show("Compare of notice " + id + " started.", "", Icon::Information);
}

}  // namespace fixer
