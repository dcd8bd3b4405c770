// Another program on a notice file, as a process of its own (other_program),
// and the lock states the tests look for on that file.  The test tells the
// program what to do and waits for its answer, so that a lock is held, and
// given up, exactly where the test says: never after a time.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace fixertest {

class OtherProgram {
 public:
  explicit OtherProgram(const std::string& file);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // Runs one line (SQL text, or "write-loop") and returns the answer line;
  // "ok" for a statement that went through.
  std::string Run(const std::string& line);
  // Sends a line without waiting for its answer, and reads the answer later:
  // for write-loop, which answers when it is stopped.
  void Send(const std::string& line);
  std::string Answer();

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffered_;
};

// Whether a program holds the file so that no new reader may begin: a
// writer at its commit, waiting for the readers to let go (or one that holds
// the file exclusively).  Tried at once, without waiting.
bool ReadersShutOut(const std::string& file);

// A process started with its standard error caught in a file; Wait() gives
// its exit status (-1 when it did not exit normally).
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::string& errFile);
  // Whether it has ended (without waiting for it).
  bool Ended();
  int Wait();

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  bool ended_ = false;
};

}  // namespace fixertest
