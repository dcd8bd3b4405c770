/*
 * Finds a locale whose decimal point is a comma, preferring one that is installed and otherwise
 * having localedef compile one into a folder below the caller's. The build goes through the
 * process helper here, which sends the child's output to files and reduces its end to one number.
 * The final choice rests on whether the LC_NUMERIC file exists, not on that number alone.
 */
#include "CommaLocale.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

extern char** environ;

namespace kovatest {

int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& dir) {
  std::vector<char*> argv, envp;
  // posix_spawnp takes mutable char pointers, so these copies own the bytes that argv and envp
  // point into and must not change size until the spawn returns.
  std::vector<std::string> a = args, e = env;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : e) envp.push_back(s.data());
  // Inherited variables come after the added ones, so a lookup that takes the first match sees the
  // added value.
  for (char** p = environ; *p; ++p) envp.push_back(*p);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, (dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, (dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (started != 0) return -1;
  int status = 0;
  // A child ended by a signal also gives -1, so callers cannot tell that from a failed start.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

CommaLocale FindCommaLocale(const std::string& dir) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    locale_t l = newlocale(LC_NUMERIC_MASK, name, nullptr);
    if (!l) continue;
    // Asks the locale object directly, so the process's own locale stays as it was.
    const bool comma = std::string(nl_langinfo_l(RADIXCHAR, l)) == ",";
    freelocale(l);
    if (comma) return {name, "", ""};
  }
  const std::string folder = dir + "/locales";
  std::filesystem::create_directories(folder);
  // localedef exits with 1 for mere warnings: the files it wrote tell.
  const int status = RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", folder + "/de_DE.UTF-8"}, {}, dir);
  if (status < 0) return {"", "", "localedef is not available: no locale with a decimal comma to run in"};
  if (!std::filesystem::exists(folder + "/de_DE.UTF-8/LC_NUMERIC"))
    return {"", "", "localedef could not build de_DE.UTF-8 (exit " + std::to_string(status) +
                        "): no locale with a decimal comma to run in"};
  return {"de_DE.UTF-8", folder, ""};
}

}  // namespace kovatest
