// Small helpers shared by the frame's tests: a temporary folder, a whole
// file's text, and an exchange block with room behind it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kova.h"

namespace testsupport {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kova_test.XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Sub(const std::string& name) const {
    std::filesystem::create_directories(File(name));
    return File(name);
  }

 private:
  std::string path_;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An area as large as the batch bridge lends (56,717 bytes), filled with one
// byte, so that a test sees every byte a call changes, beyond the block too.
struct Area {
  static constexpr std::size_t kLent = 56717;
  explicit Area(unsigned char fill = '#') : bytes(kLent, fill) {}
  void* block() { return bytes.data(); }
  std::string Text(std::size_t offset, std::size_t width) const {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, width);
  }
  std::int32_t ReturnCode() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[40]) | bytes[41] << 8 | bytes[42] << 16 |
                                     static_cast<std::uint32_t>(bytes[43]) << 24);
  }
  std::vector<unsigned char> bytes;
};

}  // namespace testsupport
