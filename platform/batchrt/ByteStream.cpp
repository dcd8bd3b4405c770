/*
 * Wraps one POSIX descriptor for writing at given offsets and turns each failed system call into a
 * result built from errno. The three opening calls first close a file still held, so one object
 * owns at most one descriptor, and the destructor releases it.
 */
#include "batchrt/ByteStream.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace batchrt {
namespace {

StreamResult Failed(int error) {
  // The code keeps the full number and the detail only its low byte: 300 would give detail 44.
  return {error, '9', static_cast<std::uint8_t>(error & 0xFF)};
}

// A descriptor that is not open gives the same failure as the system would.
StreamResult NotOpen() { return Failed(EBADF); }

}  // namespace

ByteStreamFile::~ByteStreamFile() {
  if (fd_ >= 0) ::close(fd_);
}

StreamResult ByteStreamFile::Delete(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return Failed(errno);
  return {};
}

StreamResult ByteStreamFile::Create(const std::string& path) {
  if (fd_ >= 0) Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return Failed(errno);
  return {};
}

StreamResult ByteStreamFile::CreateNew(const std::string& path) {
  if (fd_ >= 0) Close();
  // O_EXCL also refuses a symbolic link of the name, dangling or not.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) return Failed(errno);
  return {};
}

StreamResult ByteStreamFile::Open(const std::string& path) {
  if (fd_ >= 0) Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return Failed(errno);
  return {};
}

StreamResult ByteStreamFile::Write(std::int64_t offset, std::span<const char> bytes) {
  if (fd_ < 0) return NotOpen();
  std::size_t written = 0;
  while (written < bytes.size()) {
    // A write may take fewer bytes than asked: if 4 of 10 bytes at offset 100 go out, the next
    // call writes 6 at 104.
    const ssize_t n = ::pwrite(fd_, bytes.data() + written, bytes.size() - written,
                               static_cast<off_t>(offset + static_cast<std::int64_t>(written)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  return {};
}

StreamResult ByteStreamFile::Close() {
  if (fd_ < 0) return NotOpen();
  const int result = ::close(fd_);
  // Forgotten even when close fails, since the number may soon belong to another file.
  fd_ = -1;
  if (result != 0) return Failed(errno);
  return {};
}

}  // namespace batchrt
