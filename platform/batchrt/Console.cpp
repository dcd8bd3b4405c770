#include "batchrt/Console.h"

#include <cstdio>
#include <string>
#include <utility>

namespace batchrt {
namespace {

ConsoleSink& Sink() {
  static ConsoleSink sink;
  return sink;
}

void Emit(ConsoleStream stream, std::string_view line) {
  if (Sink()) {
    Sink()(stream, line);
    return;
  }
  // Display lines go through stdio's buffer (a line at a time on a terminal):
  // a run can show many thousands of step lines.  A message of the run time
  // flushes them first (Message), so the two streams keep their order.
  std::FILE* out = stream == ConsoleStream::kDisplay ? stdout : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  if (stream == ConsoleStream::kMessage) std::fflush(out);
}

}  // namespace

void Display(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line.append(piece);
  Emit(ConsoleStream::kDisplay, line);
}

void Message(std::string_view line) {
  std::fflush(stdout);
  Emit(ConsoleStream::kMessage, line);
}

void SetConsoleSink(ConsoleSink sink) { Sink() = std::move(sink); }

}  // namespace batchrt
