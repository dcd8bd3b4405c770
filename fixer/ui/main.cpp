// MVTFixV7: the repair tool.  A command line with any word but "Active"
// repairs the database that the configuration names and ends; the window of
// the interactive and active modes is not built yet.
#include <iostream>
#include <string>

#include "fixer/core/Messages.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  if (commandLine.empty() || commandLine.find("Active") != std::string::npos) {
    std::cerr << "MVTFixV7: the window is not built yet; only the automatic mode runs\n";
    return 1;
  }
  std::cerr << "MVTFixV7: the automatic run is not built yet\n";
  return 1;
}
