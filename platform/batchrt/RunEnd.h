// How a batch run ends.
//
// A program ends the run by returning from the main program or by StopRun
// from anywhere below it; the run time itself ends it on an error that leaves
// no way back into the program (a name that cannot be bound, a file error, a
// bad run setting).  All of these travel as one RunEnded value up to Run(),
// which prints the run time's message, if any, and turns the result into the
// process's exit status.  RunEnded deliberately derives from nothing, so that
// a program's catch of std::exception never swallows the end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace batchrt {

class RunEnded {
 public:
  RunEnded(std::int32_t result, std::string message)
      : result_(result), message_(std::move(message)) {}

  // The run's 32-bit result: the stop value, or the number of the run-time
  // error or file status that ended it.
  std::int32_t result() const { return result_; }
  // The run time's message; empty when the program stopped the run itself.
  const std::string& message() const { return message_; }

 private:
  std::int32_t result_;
  std::string message_;
};

// Ends the run with the program's stop value and no message.
[[noreturn]] void StopRun(std::int32_t result);

// Ends the run with "Run-time error <number>: <text>"; the exit value is the
// error number (173: a name that is not found, 198: a file that cannot be
// loaded).
[[noreturn]] void RuntimeError(int number, std::string_view text);

// Ends the run for a bad setting of its environment, found before the main
// program starts.
[[noreturn]] void SettingError(std::string_view text);
inline constexpr std::int32_t kSettingErrorResult = 2;

// The process exit status of a run result: 0 stays 0; any other value gives
// its low byte, or 255 where that byte is 0, so that a failure never reads as
// success.
int ExitStatus(std::int32_t result);

}  // namespace batchrt
