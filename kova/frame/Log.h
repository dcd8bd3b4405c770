// The library's diagnostic log.
//
// g_Log is a proxy that the whole library writes to; it owns one concrete
// log of the kind chosen at load (KOVA.INI) or by kvSetDebugOn/kvSetDebugOff:
//   type 0  CNoLog      writes nothing (the state after load);
//   type 1  CStreamLog  lines to a file (created or truncated), or to
//                       standard output or standard error ("STDOUT", "STDERR");
//   type 2  CMsgBoxLog  one message box per line; here each box is written
//                       to standard error as "<caption> : <text>", so no
//                       call ever waits for a user.
// Mask bit 0 asks for start and end banners (boxes), bit 1 for a time stamp
// on each line (in each caption).  The time text is the C ctime form without
// its line end, "Sat Dec 19 11:37:19 2026".
//
// A stream line is "[<time> : ]<text>\n"; the banners are "Started on
// <time>\n" and "Ended on <time>\n".  The flush flag of Write and LogF flushes
// a stream after the line; every caller passes 1 but the parameter line of
// kvExport.  Failures of the log itself are CLogException.  A proxy that
// holds no concrete log (after a failed switch, or after Close) writes
// nothing and never fails.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

class CLogException : public std::exception {
 public:
  CLogException(std::string text, std::string detail) : text_(std::move(text)), detail_(std::move(detail)) {}
  const char* what() const noexcept override { return text_.c_str(); }
  // The system's description of the C run-time error behind a file failure;
  // empty for every other failure.
  const std::string& GetDetail() const { return detail_; }

 private:
  std::string text_;
  std::string detail_;
};

class CLog {
 public:
  enum Type { kNoLog = 0, kStream = 1, kMsgBox = 2 };
  enum Mask { kBanners = 1, kTimeStamps = 2 };

  // A proxy holding no concrete log yet: it writes nothing.
  constexpr CLog() noexcept = default;
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;
  virtual ~CLog();

  // The proxy closes and drops its concrete log; a concrete log writes its
  // end banner (box) and closes its stream.
  virtual void Close();
  virtual void Write(std::string_view text, int flush);
  virtual void SetMask(int mask) { mask_ = mask; }
  virtual int GetMask() const { return mask_; }
  virtual void WriteF(int flush, const char* format, va_list args);
  // Whether a line written now goes anywhere: a caller may leave out
  // building a line that nobody would see.
  virtual bool Writes() const { return log_ && log_->Writes(); }

  // Makes the concrete log of a type: 0 none, 1 stream (name, mask, append),
  // 2 message box (mask).  Any other type fails with CLogException.
  void MakeLog(int type, const std::string& name, int mask, bool append);
  // Close, then MakeLog.
  void ChangeLog(int type, const std::string& name, int mask, bool append);

 protected:
  explicit CLog(int mask) : mask_(mask) {}

 private:
  std::unique_ptr<CLog> log_;
  int mask_ = 0;
};

class CNoLog : public CLog {
 public:
  CNoLog() : CLog(0) {}
  void Close() override {}
  void Write(std::string_view, int) override {}
  void WriteF(int, const char*, va_list) override {}
  bool Writes() const override { return false; }
};

class CStreamLog : public CLog {
 public:
  CStreamLog(const std::string& name, int mask, bool append);
  ~CStreamLog() override;
  void Close() override;
  void Write(std::string_view text, int flush) override;
  void WriteF(int flush, const char* format, va_list args) override;
  bool Writes() const override { return stream_ != nullptr; }

 private:
  std::FILE* stream_ = nullptr;
  std::string name_;
};

class CMsgBoxLog : public CLog {
 public:
  explicit CMsgBoxLog(int mask);
  ~CMsgBoxLog() override;
  void Close() override;
  void Write(std::string_view text, int flush) override;
  void WriteF(int flush, const char* format, va_list args) override;
  bool Writes() const override { return true; }

 private:
  bool started_ = true;
};

// Formats with printf rules and writes the line to the log's concrete log.
void LogF(CLog& log, int flush, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The current local time as the C ctime form without its line end.
std::string LogTimeText();

extern CLog g_Log;
