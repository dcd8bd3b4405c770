/*
 * Starts child processes and lets a test steer or watch them. One kind is driven through two
 * pipes, a line out and a line back, with bytes read too early kept for the next answer. The other
 * has its standard error sent to a file and its exit status stored once collected. The lock probe
 * runs in the test's own process, on a connection of its own.
 */
#include "OtherProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace fixertest {

namespace {

// The pointers in argv refer to the strings of args, so args must not be empty or change during
// the call. The first one is used as a path, without a search of PATH.
pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args.front());
  return pid;
}

}  // namespace

OtherProgram::OtherProgram(const std::string& file) {
  int in[2], out[2];
  // Close-on-exec keeps the raw pipe ends out of every child; the copies made by dup2 below lose
  // the flag and stay open. Otherwise a child could hold the write end of its own input and never
  // see it end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_ = Spawn({OTHER_PROGRAM, file}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends, so that a read in Answer meets end of file once the
  // child has gone.
  close(in[0]);
  close(out[1]);
  to_ = in[1];
  from_ = out[0];
}

OtherProgram::~OtherProgram() {
  // The end of its input ends it; its transaction, if one is open, ends
  // with it.
  close(to_);
  close(from_);
  int status = 0;
  waitpid(pid_, &status, 0);
}

void OtherProgram::Send(const std::string& line) {
  const std::string text = line + "\n";
  if (write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("the other program does not listen");
}

// A read may bring part of a line or several. From "ok\nwro" this returns "ok" and keeps "wro" for
// the next call.
std::string OtherProgram::Answer() {
  for (;;) {
    const std::size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    char buf[256];
    const ssize_t n = read(from_, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("the other program ended");
    buffered_.append(buf, static_cast<std::size_t>(n));
  }
}

std::string OtherProgram::Run(const std::string& line) {
  Send(line);
  return Answer();
}

bool ReadersShutOut(const std::string& file) {
  sqlite3* db = nullptr;
  bool shut = false;
  // No busy timeout is set, so a lock shows at once as SQLITE_BUSY. Any other failure, a failed
  // open included, counts as not shut out.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    shut = sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_BUSY;
  sqlite3_close(db);
  return shut;
}

Process::Process(const std::vector<std::string>& argv, const std::string& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_ = Spawn(argv, &actions);
  posix_spawn_file_actions_destroy(&actions);
}

bool Process::Ended() {
  if (ended_) return true;
  int status = 0;
  // WNOHANG gives 0 while the child runs. Once it gives the pid the child is reaped and cannot be
  // waited for again, hence the stored status.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  ended_ = true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

int Process::Wait() {
  if (!ended_) {
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return status_;
}

}  // namespace fixertest
