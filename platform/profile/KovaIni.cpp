#include "profile/KovaIni.h"

#include "profile/Folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace profile {

namespace {

std::string InFolder(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + kKovaIniName;
}

// A file in a folder that others may write to is trusted only when it is a
// regular file of the running user (or root) that no one else may change.
bool IsOwnFile(const struct stat& st) {
  const uid_t me = ::geteuid();
  return (st.st_uid == me || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::vector<IniFolder> KovaIniFolders() {
  // An empty variable counts as unset: it names no folder.
  auto folderOf = [](const char* name) -> const char* {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : nullptr;
  };
  std::vector<IniFolder> folders{{QmSoftFolder("system32"), false}, {"/etc/qm_soft", false}};
  if (const char* temp = folderOf("TEMP")) folders.push_back({temp, true});
  return folders;
}

std::optional<FoundIni> FindKovaIni(const std::vector<IniFolder>& folders) {
  for (const IniFolder& folder : folders) {
    const std::string path = InFolder(folder.path);
    // Non-blocking, so that a named pipe planted under the name cannot hold
    // the loading process; such a file is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    std::optional<Profile> p;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!folder.mustBeOwnFile || IsOwnFile(st)))
      p = Profile::Read(fd);
    ::close(fd);
    if (p) return FoundIni{path, std::move(*p)};
  }
  return std::nullopt;
}

}  // namespace profile
