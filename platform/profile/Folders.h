// Where the system's fixed Windows folders are on this machine.
//
// "c:\QM_SOFT\<folder>\" is $QM_SOFT_HOME/<folder in lower case>/ (the home
// is /opt/qm_soft when QM_SOFT_HOME is unset or empty).  The Windows
// directory, where profiles named without a folder live, is the folder that
// QM_SOFT_WINDIR names, or /etc/qm_soft/.  The paths come without a final
// '/'; a file's name is joined to them with one.
#pragma once

#include <string>
#include <string_view>

namespace profile {

std::string QmSoftFolder(std::string_view folder);
std::string WindowsDirectory();

}  // namespace profile
