// Program switches 0 to 31, fixed for the run.
//
// All switches are off unless the run's switch setting turns them on: the
// environment variable QXR_SWITCHES holds items of a plus sign ("on") or a
// minus sign ("off") followed by a switch number, one after the other or
// separated by spaces ("+3+4", "+3 -4"); a later item overrides an earlier
// one.  The setting is read strictly, once, when the run starts: anything
// else stops the run before the main program with a clear message.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace batchrt {

inline constexpr const char* kSwitchSetting = "QXR_SWITCHES";
inline constexpr int kSwitchCount = 32;

class Switches {
 public:
  bool On(int number) const {
    return number >= 0 && number < kSwitchCount && bits_.test(number);
  }
  void Set(int number, bool on) { bits_.set(number, on); }

 private:
  std::bitset<kSwitchCount> bits_;
};

// The switches of `setting`, or nullopt with the reason in `error`.
std::optional<Switches> ParseSwitches(std::string_view setting,
                                      std::string* error);

// The run's switches.
bool SwitchOn(int number);
void SetSwitches(const Switches& switches);

// Reads QXR_SWITCHES into the run's switches; a malformed setting ends the run
// (SettingError).
void LoadSwitchSetting();

}  // namespace batchrt
