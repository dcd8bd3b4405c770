/*
 * Turns the text of an ini file into sections with their key and value pairs and answers lookups
 * from them. Load opens a path and lends the descriptor to Read, which gathers the bytes to the
 * end and passes them to Parse. Parse keeps duplicates in file order; GetString settles which one
 * counts.
 */
#include "profile/Profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace profile {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Strip(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A value written in quotation marks (so that its blanks count) stands
// without them.
std::string_view Unquote(std::string_view v) {
  // The size test keeps a lone quotation mark from being taken as its own pair.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

Profile Profile::Parse(std::string_view text) {
  Profile p;
  Section* current = nullptr;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = Strip(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A heading without ']' is skipped, and the lines after it still go to the section before
      // it.
      if (close == std::string_view::npos) continue;
      p.sections_.push_back({std::string(Strip(line.substr(1, close - 1))), {}});
      // push_back may move the sections, so the pointer is taken anew after each one.
      current = &p.sections_.back();
      continue;
    }
    const std::size_t eq = line.find('=');
    if (current == nullptr || eq == std::string_view::npos) continue;
    // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c".
    current->keys.emplace_back(std::string(Strip(line.substr(0, eq))), std::string(Strip(line.substr(eq + 1))));
  }
  return p;
}

std::optional<Profile> Profile::Load(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<Profile> p = Read(fd);
  ::close(fd);
  return p;
}

std::optional<Profile> Profile::Read(int fd) {
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  return Parse(text);
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view fallback,
                               std::size_t bufferSize) const {
  std::string_view value = fallback;
  for (const Section& s : sections_) {
    if (!SameName(s.name, section)) continue;
    for (const auto& [k, v] : s.keys) {
      if (SameName(k, key)) {
        value = Unquote(v);
        break;
      }
    }
    // A key missing here yields the fallback, even if a later section of the same name has it.
    break;  // only the first section of a name counts
  }
  // A size of 5 cuts "abcdef" to "abcd". The test for 0 keeps the subtraction from wrapping round.
  return std::string(value.substr(0, bufferSize > 0 ? bufferSize - 1 : 0));
}

}  // namespace profile
