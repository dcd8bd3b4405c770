// What the library logs while a test runs, through a log file of the test's
// own, and the lines of it that the table classes' handlers write.
#pragma once

#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kova.h"

namespace kovatest {

// The log that `body` leaves; "?" and the library's text when the log
// cannot be switched on.
inline std::string LoggedBy(const std::function<void()>& body) {
  char path[] = "/tmp/kvlogXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "?";
  close(fd);
  char msg[KV_MESSAGE_SIZE] = {};
  if (kvSetDebugOn(2, path, msg) != 0) return std::string("? ") + msg;
  body();
  kvSetDebugOff();
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  std::remove(path);
  return all.str();
}

// The lines that the table classes write when an operation fails or stops
// short, in the order written.
inline std::vector<std::string> HandlerLines(const std::string& log) {
  static const std::regex line(
      "(_com_error exception caught in|Unknown exception caught in|Stopped setting NULL rows in|"
      "Data buffer too small, some rows were not copied ! in) \\S+");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

}  // namespace kovatest
