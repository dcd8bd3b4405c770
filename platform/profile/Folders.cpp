/*
 * Each call reads the environment again, falls back to a fixed folder, and drops trailing slashes.
 */
#include "profile/Folders.h"

#include <cstdlib>

namespace profile {

namespace {

// An empty variable counts as unset: it names no folder.
std::string FolderOf(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  std::string folder = v != nullptr && *v != '\0' ? v : fallback;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string QmSoftFolder(std::string_view folder) {
  // FolderOf returns at least one character, so back() has something to read. A home of "/" keeps
  // its slash, and no second one is added.
  std::string path = FolderOf("QM_SOFT_HOME", "/opt/qm_soft");
  if (path.back() != '/') path += '/';
  for (char ch : folder) path += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
  return path;
}

std::string WindowsDirectory() { return FolderOf("QM_SOFT_WINDIR", "/etc/qm_soft"); }

}  // namespace profile
