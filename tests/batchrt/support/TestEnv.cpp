/*
 * Changes surroundings that belong to the whole process or the disk in constructors and undoes the
 * change in destructors. Objects of one kind that overlap must therefore end in the reverse order
 * of their making.
 */
#include "TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "batchrt/Console.h"

namespace testsupport {

TempFolder::TempFolder() {
  // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "qxr-test.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Taking an error code keeps remove_all from throwing a file system error out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
  // The old value is copied before setenv can invalidate the pointer; had_value_ tells an unset
  // variable from an empty one.
  if (const char* old = std::getenv(name_.c_str())) {
    had_value_ = true;
    old_value_ = old;
  }
  ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_value_)
    ::setenv(name_.c_str(), old_value_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ConsoleCapture::ConsoleCapture() {
  // The sink holds this object's address, so the destructor has to remove it.
  batchrt::SetConsoleSink([this](batchrt::ConsoleStream stream, std::string_view line) {
    (stream == batchrt::ConsoleStream::kDisplay ? displays_ : messages_).emplace_back(line);
  });
}

ConsoleCapture::~ConsoleCapture() { batchrt::SetConsoleSink(nullptr); }

}  // namespace testsupport
