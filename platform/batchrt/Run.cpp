/*
 * Loads the settings and registers every program before calling the first one. RunEnded needs its
 * own handler because it does not derive from std::exception; both handlers leave a result for
 * ExitStatus, and FlushConsole runs after either.
 */
#include "batchrt/Run.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "batchrt/Console.h"
#include "batchrt/RunEnd.h"
#include "batchrt/Switches.h"

namespace batchrt {

int Run(std::initializer_list<ProgramEntry> programs) {
  if (programs.size() == 0) throw std::invalid_argument("a run needs a main program");
  std::int32_t result = 0;
  try {
    LoadSwitchSetting();
    LoadLibraryFolderSetting();
    for (const ProgramEntry& entry : programs) RegisterProgram(entry.name, entry.program);
    result = Call(programs.begin()->name);
  } catch (const RunEnded& end) {
    if (!end.message().empty()) Message(end.message());
    result = end.result();
  } catch (const std::exception& failure) {
    Message(std::string("Run-time error: the run failed: ") + failure.what());
    result = -1;
  }
  FlushConsole();
  return ExitStatus(result);
}

}  // namespace batchrt
