/*
 * Parses the switch setting and keeps the run's one set of switches. LoadSwitchSetting replaces
 * that set as a whole, and only after the entire text has parsed; SwitchOn then reads it.
 */
#include "batchrt/Switches.h"

#include <cstdlib>

#include "batchrt/RunEnd.h"

namespace batchrt {
namespace {

Switches& RunSwitches() {
  // Created on first use with all switches off, so SwitchOn answers false until a setting is
  // stored.
  static Switches switches;
  return switches;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Switches> ParseSwitches(std::string_view setting,
                                      std::string* error) {
  Switches switches;
  std::size_t i = 0;
  while (i < setting.size()) {
    const char c = setting[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c != '+' && c != '-') {
      *error = "expected \"+\" or \"-\" at character " + std::to_string(i + 1);
      return std::nullopt;
    }
    std::size_t end = i + 1;
    while (end < setting.size() && IsDigit(setting[end])) ++end;
    const std::size_t digits = end - (i + 1);
    // At most two digits keeps the number below 100, so it cannot overflow; "+003" is refused
    // although its value would fit.
    if (digits == 0 || digits > 2) {
      *error = "expected a switch number of one or two digits after character " +
               std::to_string(i + 1);
      return std::nullopt;
    }
    int number = 0;
    for (std::size_t d = i + 1; d < end; ++d) number = number * 10 + (setting[d] - '0');
    if (number >= kSwitchCount) {
      *error = "switch " + std::to_string(number) + " is not in 0 to 31";
      return std::nullopt;
    }
    switches.Set(number, c == '+');
    // Continues right after the digits, so in "+3-4" the next item starts at the minus sign
    // without a space.
    i = end;
  }
  return switches;
}

bool SwitchOn(int number) { return RunSwitches().On(number); }

void SetSwitches(const Switches& switches) { RunSwitches() = switches; }

void LoadSwitchSetting() {
  const char* setting = std::getenv(kSwitchSetting);
  if (setting == nullptr) {
    SetSwitches(Switches());
    return;
  }
  std::string error;
  const std::optional<Switches> switches = ParseSwitches(setting, &error);
  // SettingError does not return, so the switches below hold a value.
  if (!switches)
    SettingError(std::string("the switch setting ") + kSwitchSetting + "=\"" +
                 setting + "\" is not valid: " + error);
  SetSwitches(*switches);
}

}  // namespace batchrt
