// Where the library looks for its configuration file KOVA.INI.
//
// The folders, in order: $QM_SOFT_HOME/system32/ (/opt/qm_soft/system32/ when
// QM_SOFT_HOME is not set), /etc/qm_soft/, then the folder named by TEMP, only
// when TEMP is set.  The first candidate that opens as a regular file is used.
//
// TEMP is a folder that others may write to, so a file found there is used
// only when the opened file belongs to the running user (or to root) and no
// one else may write to it: a planted file must not switch on a log that
// truncates a file of the planter's choosing.  The test is made on the open
// descriptor and the profile is read from that same descriptor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/Profile.h"

namespace profile {

inline constexpr const char* kKovaIniName = "KOVA.INI";

struct IniFolder {
  std::string path;
  bool mustBeOwnFile;  // the trust rule of the TEMP folder applies
};

// The folders of the search, in order, from the environment as it is now.
std::vector<IniFolder> KovaIniFolders();

struct FoundIni {
  std::string path;
  Profile profile;
};

// The first KOVA.INI of the folders that opens (and passes the trust rule
// where it applies), read at once; nothing when none does.
std::optional<FoundIni> FindKovaIni(const std::vector<IniFolder>& folders);

}  // namespace profile
