// The repair tool's configuration: its command line, the profile
// "QM_SOFT.ini" of the Windows directory, the regional date separator of the
// Windows profile "WIN.INI", and the operator's name.
//
// The tool only reads these.  A missing profile or key gives the key's
// default (empty text, 0).  Texts of "QM_SOFT.ini" are read whole (they are
// paths), those of "WIN.INI" into a buffer of 10 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fixer {

struct Module1;

inline constexpr const char* kToolProfile = "QM_SOFT.ini";
inline constexpr const char* kWindowsProfile = "WIN.INI";

// Whether the command line is not empty; when it is not, ActiveMode becomes
// whether it holds "Active" (exact case, anywhere).
bool ReadCommandLine(Module1& m, std::string_view commandLine);

// "CurDatabase" of "MVTFIXV7" into DatabaseName, only when it is not empty.
void ReadCurDatabase(Module1& m);
// "Ntc_id" of "MVTFIXV7" into NtcIdFilter (0 first, and when missing).
// False, with NtcIdFilter 0, when the key holds anything but a notice id
// (decimal digits only, at most 2147483647: no sign).
bool ReadNtcId(Module1& m);
// Whether a text is a negative whole number: "-" and decimal digits.
bool IsNegativeNumber(std::string_view text);
// "DataLevel" of "GLOBAL" into DataLevel.
void ReadDataLevel(Module1& m);
// The value of `key` in `section` of "QM_SOFT.ini"; empty when missing.  An
// empty section is "ZenFile".
std::string ReadIniString(std::string_view key, std::string_view section);
// DateSeparator from "sDate" of "intl" in "WIN.INI"; "/" when empty.
void ReadRegionalSettings(Module1& m);

// The operator's name: the process's user name (at most 19 characters), in
// upper case; "NONAME" when there is none.
std::string GetWindowsUserName();

}  // namespace fixer
