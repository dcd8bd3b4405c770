// The console's display lines are buffered, yet every line reaches standard
// output whole and in order with the run's messages, however the run ends:
// at its end, at exit, or killed by a signal that can be caught.  Each case
// runs in a child process whose standard output and error are one file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "batchrt/Console.h"
#include "support/TestEnv.h"

namespace {

// Enough lines to fill the buffer a few times over, of varying length.
constexpr int kLines = 5000;
std::string Numbered(int i) { return std::string(static_cast<std::size_t>(i % 37), '.') + std::to_string(i); }

std::string Expected(int before, int after) {
  std::string out;
  for (int i = 0; i < before; ++i) out += "A " + Numbered(i) + "|\n";
  out += "the message\n";
  for (int i = 0; i < after; ++i) out += "B " + Numbered(i) + "|\n";
  return out;
}

struct Ending {
  const char* what;
  std::function<void()> end;
  bool signalled;
  int value;  // the signal, or the exit status
};

TEST(Console, EveryLineReachesTheOutputInOrderHoweverTheRunEnds) {
  const Ending endings[] = {
      {"the run's end", [] { batchrt::FlushConsole(); _exit(0); }, false, 0},
      {"exit", [] { std::exit(3); }, false, 3},
      {"a termination signal", [] { raise(SIGTERM); }, true, SIGTERM},
      {"an interrupt", [] { raise(SIGINT); }, true, SIGINT},
      {"an abort", [] { std::abort(); }, true, SIGABRT},
  };
  testsupport::TempFolder dir;
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    const std::string file = dir.File("console");
    batchrt::FlushConsole();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      batchrt::SetConsoleSink({});
      for (int i = 0; i < kLines; ++i) batchrt::Display({"A ", Numbered(i), "|"});
      batchrt::Message("the message");
      for (int i = 0; i < 7; ++i) batchrt::Display({"B ", Numbered(i), "|"});
      e.end();
      _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (e.signalled) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), e.value);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), e.value);
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str() == Expected(kLines, 7)) << text.str().size() << " bytes, not " << Expected(kLines, 7).size();
  }
}

// A line repeated many times over goes out as that many single lines would,
// across buffer fills and between other lines, to standard output and to a
// sink alike.
TEST(Console, ARepeatedLineIsThatManyLines) {
  constexpr std::size_t kTimes[] = {0, 1, 3, 40000};
  std::string expected;
  for (const std::size_t times : kTimes) {
    expected += "before " + std::to_string(times) + "\n";
    for (std::size_t n = 0; n < times; ++n) expected += "B730\n";
  }
  expected += "the end\n";
  const auto show = [&] {
    for (const std::size_t times : kTimes) {
      batchrt::Display({"before ", std::to_string(times)});
      batchrt::DisplayRepeated("B730", times);
    }
    batchrt::Display({"the end"});
  };

  std::string caught;
  batchrt::SetConsoleSink([&](batchrt::ConsoleStream, std::string_view line) {
    caught.append(line);
    caught += '\n';
  });
  show();
  batchrt::SetConsoleSink({});
  EXPECT_TRUE(caught == expected) << caught.size() << " bytes, not " << expected.size();

  testsupport::TempFolder dir;
  const std::string file = dir.File("console");
  batchrt::FlushConsole();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    show();
    batchrt::FlushConsole();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str() == expected) << text.str().size() << " bytes, not " << expected.size();
}

}  // namespace
