// The run of a batch executable.
//
// main() of every batch executable is one line:
//   int main() { return batchrt::Run({{"QXRPCNVX", &QXRPCNVX}}); }
// Run checks the run's settings (the switch setting and the library folder),
// registers the executable's programs, calls the first of them, the main
// program, with no parameters, and returns the exit status of the run: the
// main program's result, or the stop value, or the run-time error that ended
// it, mapped by ExitStatus.  The run time's message, if any, goes to the
// error stream.
#pragma once

#include <initializer_list>
#include <string_view>

#include "batchrt/Programs.h"

namespace batchrt {

struct ProgramEntry {
  std::string_view name;
  Program program;
};

// REQUIRES: at least one program.
int Run(std::initializer_list<ProgramEntry> programs);

}  // namespace batchrt
