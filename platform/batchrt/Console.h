// Console lines of a batch run.
//
// A program's display is one line built from pieces: Display({"A140 ",
// record, "|", data}).  Every byte of every piece goes out as it is, in
// order; the lines are buffered and go out when the buffer fills, before a
// message, at FlushConsole and at the run's end, also when a signal ends the
// run (see Console.cpp).  The run time's own messages (why a run ended) go to
// the error stream instead, so that a program's output stays clean.  Tests
// catch both streams by installing a sink.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace batchrt {

enum class ConsoleStream { kDisplay, kMessage };

// Receives one whole line, without its line end.
using ConsoleSink = std::function<void(ConsoleStream, std::string_view line)>;

void Display(std::initializer_list<std::string_view> pieces);
// The same line `times` times over, as that many Display({line}) show it: a
// step's trace at each of many entries it examines costs one copy a line.
void DisplayRepeated(std::string_view line, std::size_t times);
void Message(std::string_view line);
// Writes the display lines kept so far: before the run reads the console,
// starts another process or ends.
void FlushConsole();

// Sends console lines to `sink`; an empty sink restores standard output and
// standard error.
void SetConsoleSink(ConsoleSink sink);

}  // namespace batchrt
