// Profile ("ini") files, read the way the original platform read them.
//
// A file is a list of sections, each opened by a line "[name]", holding lines
// "key=value".  Section and key names match without regard to ASCII case; the
// first section and the first key of a name win; blanks and tabs around names
// and values are dropped; a line that starts with ';' and a line without '='
// are no keys.  A value enclosed in a pair of double or of single quotation
// marks comes back without them.  A value comes back cut to the caller's
// buffer: a buffer of n characters holds n - 1 of them and the terminating
// zero.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace profile {

class Profile {
 public:
  // The profile of a file's text.
  static Profile Parse(std::string_view text);
  // The profile of the file at `path`; nothing when it cannot be read.
  static std::optional<Profile> Load(const std::string& path);
  // The profile of an open file, read from where it stands to its end;
  // nothing when it cannot be read.  The descriptor stays open.
  static std::optional<Profile> Read(int fd);

  // The value of `key` in `section`, or `fallback` when either is missing,
  // cut to what a buffer of `bufferSize` characters holds (at least 1).
  std::string GetString(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t bufferSize) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  std::vector<Section> sections_;
};

}  // namespace profile
