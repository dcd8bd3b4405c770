// Stand-ins for Compare's tests: a user who answers from lists and messages
// that are kept instead of shown.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixer/core/Compare.h"
#include "fixer/core/Messages.h"

namespace fixer::comparetest {

struct RecordedMessages : Messages {
  std::vector<std::string> texts;
  void Show(std::string_view text, std::string_view, Icon) override { texts.emplace_back(text); }
};

// Answers the questions and the file dialogs in turn (empty once a list is
// used up, as a Cancel); waits for real, and cancels the wait after
// `cancelAfter` pauses when that is not negative, or once the file
// `cancelOnceThere` exists when that is set.
struct ScriptedUser : CompareUser {
  std::vector<std::string> answers, files;
  int cancelAfter = -1;
  std::filesystem::path cancelOnceThere;
  int pauses = 0;
  bool waitEnded = false;
  std::string Ask(std::string_view, std::string_view) override { return Next(answers); }
  std::string ChooseDatabase(std::string_view) override { return Next(files); }
  bool Pause(std::chrono::milliseconds interval) override {
    std::this_thread::sleep_for(interval);
    if (!cancelOnceThere.empty()) return !std::filesystem::exists(cancelOnceThere);
    return cancelAfter < 0 || pauses++ < cancelAfter;
  }
  void WaitEnded() override { waitEnded = true; }
  static std::string Next(std::vector<std::string>& list) {
    if (list.empty()) return "";
    std::string first = list.front();
    list.erase(list.begin());
    return first;
  }
};

// Whether the process `pid` is gone (or only waits to be collected).
inline bool ProcessGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace fixer::comparetest
