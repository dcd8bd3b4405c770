#include "Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

constinit CLog g_Log;

namespace {

constexpr const char* kCaption = "Log Info";

std::string ErrnoText() { return std::strerror(errno); }

// printf formatting into a bounded buffer, retried once into 1,024
// characters; false when the message fits neither.
bool FormatBounded(const char* format, va_list args, std::string& out) {
  for (std::size_t size : {256u, 1024u}) {
    std::string buf(size, '\0');
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buf.data(), size, format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<std::size_t>(n) < size) {
      buf.resize(static_cast<std::size_t>(n));
      out = std::move(buf);
      return true;
    }
    if (n >= 0) errno = EOVERFLOW;
  }
  return false;
}

// One message box, as standard error shows it.
void ShowBox(std::string_view caption, std::string_view text) {
  std::string line;
  line.reserve(caption.size() + text.size() + 4);
  line.append(caption).append(" : ").append(text).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The log file, opened as the bridge's trace file is: made anew under its
// name, never written through a symbolic link (dangling or not) or into a
// file that another name shares, and readable by others at most.  The name
// is removed first, so a file there is replaced rather than truncated.  An
// appending log adds to a plain file of its own, and to nothing else.
std::FILE* OpenLogFile(const std::string& name, bool append) {
  int fd = -1;
  if (append) {
    fd = ::open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)) {
      ::close(fd);
      errno = EPERM;
      return nullptr;
    }
  } else {
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) return nullptr;
    // O_EXCL also refuses a name that reappeared since, a link among them.
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  }
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, append ? "a+" : "w+");
  if (stream == nullptr) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
  }
  return stream;
}

}  // namespace

std::string LogTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char buf[32] = {};
  if (localtime_r(&now, &local) == nullptr || asctime_r(&local, buf) == nullptr) return {};
  std::string text = buf;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// --- the proxy ---------------------------------------------------------------

CLog::~CLog() = default;

void CLog::Close() { log_.reset(); }

void CLog::Write(std::string_view text, int flush) {
  if (log_) log_->Write(text, flush);
}

void CLog::WriteF(int flush, const char* format, va_list args) {
  if (log_) log_->WriteF(flush, format, args);
}

void CLog::MakeLog(int type, const std::string& name, int mask, bool append) {
  switch (type) {
    case kNoLog: log_ = std::make_unique<CNoLog>(); break;
    case kStream: log_ = std::make_unique<CStreamLog>(name, mask, append); break;
    case kMsgBox: log_ = std::make_unique<CMsgBoxLog>(mask); break;
    default: throw CLogException("Log type " + std::to_string(type) + " is an unknown log type !\n", "");
  }
}

void CLog::ChangeLog(int type, const std::string& name, int mask, bool append) {
  Close();
  MakeLog(type, name, mask, append);
}

void LogF(CLog& log, int flush, const char* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    log.WriteF(flush, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

// --- stream log --------------------------------------------------------------

CStreamLog::CStreamLog(const std::string& name, int mask, bool append) : CLog(mask), name_(name) {
  if (name_ == "STDOUT") {
    stream_ = stdout;
  } else if (name_ == "STDERR") {
    stream_ = stderr;
  } else {
    stream_ = OpenLogFile(name_, append);
    if (stream_ == nullptr) throw CLogException("Cannot open log file " + name_, ErrnoText());
  }
  if (GetMask() & kBanners) {
    const std::string banner = "Started on " + LogTimeText() + "\n";
    if (std::fputs(banner.c_str(), stream_) < 0) {
      CLogException failure("Could not write in log file", ErrnoText());
      if (stream_ != stdout && stream_ != stderr) std::fclose(stream_);
      stream_ = nullptr;
      throw failure;
    }
  }
}

CStreamLog::~CStreamLog() { Close(); }

void CStreamLog::Close() {
  if (stream_ == nullptr) return;
  if (GetMask() & kBanners) std::fputs(("Ended on " + LogTimeText() + "\n").c_str(), stream_);
  if (stream_ == stdout || stream_ == stderr)
    std::fflush(stream_);
  else
    std::fclose(stream_);
  stream_ = nullptr;
}

void CStreamLog::Write(std::string_view text, int flush) {
  if (stream_ == nullptr) return;
  std::string line;
  if (GetMask() & kTimeStamps) line = LogTimeText() + " : ";
  line.append(text).append("\n");
  // A line that cannot be written is not reported: the log must not fail
  // the request it describes.
  std::fwrite(line.data(), 1, line.size(), stream_);
  if (flush) std::fflush(stream_);
}

void CStreamLog::WriteF(int flush, const char* format, va_list args) {
  std::string text;
  if (!FormatBounded(format, args, text)) throw CLogException("Message possibly too long !", ErrnoText());
  Write(text, flush);
}

// --- message-box log ---------------------------------------------------------

CMsgBoxLog::CMsgBoxLog(int mask) : CLog(mask) {
  if (GetMask() & kBanners) ShowBox(std::string(kCaption) + " - Start Time", LogTimeText());
}

CMsgBoxLog::~CMsgBoxLog() { Close(); }

void CMsgBoxLog::Close() {
  if (started_ && (GetMask() & kBanners)) ShowBox(std::string(kCaption) + " - End Time", LogTimeText());
  started_ = false;
}

void CMsgBoxLog::Write(std::string_view text, int) {
  ShowBox(GetMask() & kTimeStamps ? std::string(kCaption) + " - " + LogTimeText() : std::string(kCaption), text);
}

void CMsgBoxLog::WriteF(int flush, const char* format, va_list args) {
  std::string text;
  if (!FormatBounded(format, args, text)) throw CLogException("Message possibly too long !", "");
  Write(text, flush);
}
