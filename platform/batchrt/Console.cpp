// The console's display lines are kept in one buffer of whole lines and
// written to standard output when it fills, so that a run of many thousands
// of step lines costs one write a buffer, not one a line.  The buffer goes out
// before anything else could overtake it: before a message of the run time
// (standard error), at the run's end (FlushConsole, and at exit), and when
// the run ends abnormally by a signal that can be caught, from the signal's
// handler, which writes only whole lines and then lets the signal end the run
// as it would have.  On a terminal every line goes out at once.
#include "batchrt/Console.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace batchrt {
namespace {

ConsoleSink& Sink() {
  static ConsoleSink sink;
  return sink;
}

constexpr std::size_t kBufferSize = 1 << 16;
char g_buffer[kBufferSize];
// Bytes of whole lines in the buffer, and how many of them are written.  A
// signal handler reads both, so they change only by single stores.
std::atomic<std::size_t> g_filled{0}, g_written{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

bool g_started = false, g_terminal = false;

// The signals that end a run and can be caught: the buffer goes out first.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Writes the buffer's unwritten lines; async-signal-safe.
void WriteOut() {
  const std::size_t filled = g_filled.load(std::memory_order_relaxed);
  std::size_t written = g_written.load(std::memory_order_relaxed);
  while (written < filled) {
    const ssize_t n = ::write(STDOUT_FILENO, g_buffer + written, filled - written);
    if (n <= 0) break;  // standard output is gone: nothing more can be shown
    written += static_cast<std::size_t>(n);
    g_written.store(written, std::memory_order_relaxed);
  }
}

void OnEndingSignal(int signal) {
  WriteOut();
  // The handler was reset when it was entered: the signal now ends the run.
  ::raise(signal);
}

void Flush() {
  if (g_filled.load(std::memory_order_relaxed) == 0) return;
  // No signal handler may write the same bytes while they are being written.
  sigset_t all, was;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &was);
  WriteOut();
  g_written.store(0, std::memory_order_relaxed);
  g_filled.store(0, std::memory_order_relaxed);
  sigprocmask(SIG_SETMASK, &was, nullptr);
}

void Start() {
  g_started = true;
  g_terminal = ::isatty(STDOUT_FILENO) == 1;
  std::atexit(Flush);
  for (int signal : kEndingSignals) {
    struct sigaction now {}, was {};
    if (sigaction(signal, nullptr, &was) != 0 || was.sa_handler != SIG_DFL) continue;  // someone else's, or ignored
    now.sa_handler = OnEndingSignal;
    sigemptyset(&now.sa_mask);
    now.sa_flags = SA_RESETHAND;
    sigaction(signal, &now, nullptr);
  }
}

void Show(std::initializer_list<std::string_view> pieces) {
  if (!g_started) Start();
  std::size_t length = 1;
  for (std::string_view piece : pieces) length += piece.size();
  if (g_filled.load(std::memory_order_relaxed) + length > kBufferSize) Flush();
  if (length > kBufferSize) {
    // A line longer than the buffer goes out on its own.
    std::string line;
    for (std::string_view piece : pieces) line.append(piece);
    line += '\n';
    for (std::size_t at = 0; at < line.size();) {
      const ssize_t n = ::write(STDOUT_FILENO, line.data() + at, line.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    return;
  }
  const std::size_t filled = g_filled.load(std::memory_order_relaxed);
  char* at = g_buffer + filled;
  for (std::string_view piece : pieces) {
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  }
  *at = '\n';
  // The line is whole before a handler can see it.
  std::atomic_signal_fence(std::memory_order_release);
  g_filled.store(filled + length, std::memory_order_relaxed);
  if (g_terminal) Flush();
}

}  // namespace

void Display(std::initializer_list<std::string_view> pieces) {
  if (Sink()) {
    std::string line;
    for (std::string_view piece : pieces) line.append(piece);
    Sink()(ConsoleStream::kDisplay, line);
    return;
  }
  // What went to standard output by other means went before these lines.
  if (g_filled.load(std::memory_order_relaxed) == 0) std::fflush(stdout);
  Show(pieces);
}

void DisplayRepeated(std::string_view line, std::size_t times) {
  const std::size_t length = line.size() + 1;
  if (Sink() || length > kBufferSize) {
    for (; times > 0; --times) Display({line});
    return;
  }
  if (times == 0) return;
  if (g_filled.load(std::memory_order_relaxed) == 0) std::fflush(stdout);
  if (!g_started) Start();
  while (times > 0) {
    if (g_filled.load(std::memory_order_relaxed) + length > kBufferSize) Flush();
    // As many whole lines as the buffer has room for, made visible to a
    // signal's handler together; on a terminal each goes out at once.
    const std::size_t filled = g_filled.load(std::memory_order_relaxed);
    const std::size_t room = g_terminal ? 1 : (kBufferSize - filled) / length;
    const std::size_t lines = std::min(times, room);
    // One line, then the lines made so far copied after themselves.
    char* const at = g_buffer + filled;
    std::memcpy(at, line.data(), line.size());
    at[line.size()] = '\n';
    for (std::size_t made = 1; made < lines;) {
      const std::size_t more = std::min(made, lines - made);
      std::memcpy(at + made * length, at, more * length);
      made += more;
    }
    std::atomic_signal_fence(std::memory_order_release);
    g_filled.store(filled + lines * length, std::memory_order_relaxed);
    if (g_terminal) Flush();
    times -= lines;
  }
}

void Message(std::string_view line) {
  if (Sink()) {
    Sink()(ConsoleStream::kMessage, line);
    return;
  }
  FlushConsole();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void FlushConsole() {
  // Whatever went to stdio's standard output since the buffer's first line
  // came after the buffer's lines.
  Flush();
  std::fflush(stdout);
}

void SetConsoleSink(ConsoleSink sink) { Sink() = std::move(sink); }

}  // namespace batchrt
