// Test support: a locale whose numbers are written with a decimal comma, to
// run code under (an installed one, or one that localedef builds into a
// folder of the test's), and the small process helpers that build it.
#pragma once

#include <string>
#include <vector>

namespace kovatest {

// A locale whose decimal point is a comma: its name and the folder it lies
// in (empty for an installed one; LOCPATH must then name the folder), or why
// there is none.
struct CommaLocale {
  std::string name, folder, missing;
};

// Runs a program with `env` added to this process's environment, its
// standard output and error into the files "out" and "err" of `dir`; its
// exit status (-1 when it cannot be started).
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& dir);

// The lines of a text file.
std::vector<std::string> Lines(const std::string& file);

// An installed comma locale, else one built into `dir`/locales.
CommaLocale FindCommaLocale(const std::string& dir);

}  // namespace kovatest
