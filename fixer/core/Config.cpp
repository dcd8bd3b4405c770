#include "fixer/core/Config.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <limits>
#include <optional>

#include "fixer/core/Module1.h"
#include "profile/Folders.h"
#include "profile/Profile.h"

namespace fixer {

namespace {

// Texts of "QM_SOFT.ini" are paths, taken whole: a path cut short would name
// another file.
constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kIntlBuffer = 10;
constexpr std::size_t kUserBuffer = 20;

std::optional<profile::Profile> LoadProfile(const char* name) {
  return profile::Profile::Load(profile::WindowsDirectory() + "/" + name);
}

std::string ProfileString(const char* file, std::string_view section, std::string_view key, std::size_t buffer) {
  const auto p = LoadProfile(file);
  return p ? p->GetString(section, key, "", buffer) : std::string();
}

// An integer key read as the profile services read one: an optional sign and
// the decimal digits that follow it; anything else, and a value that does not
// fit the variable, gives the default.
template <typename Int>
Int ProfileInt(std::string_view section, std::string_view key) {
  const std::string text = ProfileString(kToolProfile, section, key, kWholeValue);
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end == first) return 0;
  if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) return 0;
  return static_cast<Int>(value);
}

}  // namespace

bool ReadCommandLine(Module1& m, std::string_view commandLine) {
  if (commandLine.empty()) return false;
  m.ActiveMode = commandLine.find("Active") != std::string_view::npos;
  return true;
}

void ReadCurDatabase(Module1& m) {
  std::string name = ReadIniString("CurDatabase", "MVTFIXV7");
  if (!name.empty()) m.DatabaseName = std::move(name);
}

bool ReadNtcId(Module1& m) {
  m.NtcIdFilter = 0;
  const std::string text = ReadIniString("Ntc_id", "MVTFIXV7");
  if (text.empty()) return true;
  // Decimal digits only: a sign, another character or a number beyond 32
  // bits is no notice id, and reading it as another number (or as 0, the
  // whole database) would repair notices not asked for.
  const char* first = text.data();
  const char* last = text.data() + text.size();
  std::int32_t id = 0;
  const auto [end, ec] = std::from_chars(first, last, id);
  if (ec != std::errc() || end != last || *first < '0' || *first > '9') return false;
  m.NtcIdFilter = id;
  return true;
}

bool IsNegativeNumber(std::string_view text) {
  return text.size() > 1 && text.front() == '-' &&
         text.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

void ReadDataLevel(Module1& m) { m.DataLevel = ProfileInt<std::int16_t>("GLOBAL", "DataLevel"); }

std::string ReadIniString(std::string_view key, std::string_view section) {
  return ProfileString(kToolProfile, section.empty() ? "ZenFile" : section, key, kWholeValue);
}

void ReadRegionalSettings(Module1& m) {
  const auto p = LoadProfile(kWindowsProfile);
  m.DateSeparator = p ? p->GetString("intl", "sDate", "", kIntlBuffer) : std::string();
  if (m.DateSeparator.empty()) m.DateSeparator = "/";
}

std::string GetWindowsUserName() {
  std::string name;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) name = pw->pw_name;
  if (name.size() > kUserBuffer - 1) name.resize(kUserBuffer - 1);
  for (char& ch : name)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return name.empty() ? "NONAME" : name;
}

}  // namespace fixer
