// Byte-stream files: plain files written by byte offset, named by path.
//
// Each routine answers with a result, 0 when done.  On failure the result is
// the system's error number and the two status bytes are "9" and that number's
// low byte, which is what a program shows of a failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace batchrt {

struct StreamResult {
  std::int32_t code = 0;
  char status = '0';        // '0' done, '9' failed
  std::uint8_t detail = 0;  // the error number's low byte when failed

  bool Done() const { return code == 0; }
};

class ByteStreamFile {
 public:
  ByteStreamFile() = default;
  ~ByteStreamFile();
  ByteStreamFile(const ByteStreamFile&) = delete;
  ByteStreamFile& operator=(const ByteStreamFile&) = delete;

  static StreamResult Delete(const std::string& path);
  // Creates the file anew (emptied when it exists) for reading and writing;
  // others may open it at the same time.
  StreamResult Create(const std::string& path);
  // Creates a file that does not exist yet, for reading and writing, with
  // mode 0644 at most; fails when anything (a file, a link) has the name.
  StreamResult CreateNew(const std::string& path);
  // Opens an existing file for reading and writing.
  StreamResult Open(const std::string& path);
  // Writes all of `bytes` at `offset`.
  StreamResult Write(std::int64_t offset, std::span<const char> bytes);
  StreamResult Close();

 private:
  int fd_ = -1;
};

}  // namespace batchrt
