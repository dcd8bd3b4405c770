#include "Library.h"

#include "kova.h"

const values::Variant g_NullVariant = values::Variant::Null();

std::string LoadResString(int id) {
  switch (id) {
    case 1: return "An unexpected error happened in ";
    case 2: return "An error occurred in";
    default: return {};
  }
}

void ReadConfig(const std::vector<profile::IniFolder>& folders) {
  const std::optional<profile::FoundIni> ini = profile::FindKovaIni(folders);
  if (!ini) return;
  // The buffer sizes are part of the file's meaning: State is read into four
  // characters, so "OFFLINE" reads as "OFF".
  if (ini->profile.GetString("DEBUG", "State", "OFF", 4) == "OFF") return;
  const std::string type = ini->profile.GetString("DEBUG", "Type", "", 10);
  // The result is not looked at: a log that cannot be opened leaves the
  // library without one, and loading goes on.
  if (type == "MSG_BOX") {
    kvSetDebugOn(1, nullptr, nullptr);
  } else if (type == "STREAM") {
    // One character more than a log name may have: a longer name is then
    // refused whole (the log stays off) instead of being cut to the name of
    // another file, which the log would truncate.
    const std::string name = ini->profile.GetString("DEBUG", "Name", "", 262);
    kvSetDebugOn(2, name.c_str(), nullptr);
  }
}

void KovaAttach() { ReadConfig(profile::KovaIniFolders()); }
