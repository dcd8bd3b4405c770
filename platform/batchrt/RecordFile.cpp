/*
 * Runs a record file through open, read or write, and close, with one fixed record area between
 * the program and the disk. Open maps the logical name and sets the mode that Read and WriteBytes
 * test before they touch the stream. The framing functions turn the area into file bytes and back.
 * Public operations record their name first and report their outcome through Finish, which stores
 * the status and may end the run by throwing. Object state is therefore settled before Finish is
 * called, since control may not come back from it.
 */
#include "batchrt/RecordFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "batchrt/LogicalNames.h"
#include "batchrt/RecordFraming.h"
#include "batchrt/RunEnd.h"

namespace batchrt {
namespace {

FileStatus OpenFailure(int error, bool input) {
  // A missing path means "not found" for input alone. On output ENOENT points to something else,
  // such as a missing folder, and falls through to the system error.
  if (input && error == ENOENT) return status::kNotFound;
  if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR)
    return status::kNotPermitted;
  return status::kSystemError;
}

// Creates a new file in the folder of `path`, under a name of its own that
// starts with a dot, and gives its name in `written`.
std::FILE* OpenBeside(const std::string& path, std::string& written) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // The temporary name stays in the target's folder, so the rename in Close does not cross file
  // systems, where rename fails. For "out/list" the pattern is "out/.list.XXXXXX", and mkstemp
  // replaces the X characters in place.
  std::string name = folder + "." + base + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  // mkstemp makes the file private; give it the mode a plain create gives.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // close and remove may change errno, and Open turns errno into the file status, so the fdopen
    // error is kept across them.
    const int error = errno;
    close(fd);
    std::remove(name.c_str());
    errno = error;
    return nullptr;
  }
  written = name;
  return file;
}

}  // namespace

RecordFile::RecordFile(const FileDefinition& definition, OnError on_error)
    : logical_name_(definition.logical_name),
      organisation_(definition.organisation),
      min_length_(definition.min_length),
      whole_on_close_(definition.whole_on_close),
      on_error_(on_error),
      area_(definition.record_area, ' '),
      length_(definition.record_area) {
  // Refuses an empty area, a least length above the largest, and a record-sequential area larger
  // than a frame can hold, so later operations need not test the definition again.
  if (definition.record_area == 0 || definition.min_length > definition.record_area ||
      (organisation_ == Organisation::kRecordSequential &&
       definition.record_area > framing::kMaxFramedRecord))
    throw std::invalid_argument("record file " + logical_name_ +
                                ": record area of " +
                                std::to_string(definition.record_area));
}

RecordFile::~RecordFile() {
  // After Close the stream is null and nothing is left to do. Otherwise the file was abandoned:
  // the stream is closed without reporting errors, and a file still under its temporary name is
  // deleted, leaving the target path untouched.
  if (file_ == nullptr) return;
  if (line_open_) std::fputc(framing::kLineEnd, file_);
  std::fclose(file_);
  if (!writing_path_.empty()) std::remove(writing_path_.c_str());
}

void RecordFile::SetRecord(std::string_view data) {
  if (data.size() > area_.size())
    throw std::length_error("record file " + logical_name_ + ": a record of " +
                            std::to_string(data.size()) + " beyond its area");
  SetLength(data.size());
  std::copy(data.begin(), data.end(), area_.begin());
  // Clears what a longer earlier record left behind: "AB" moved over "WXYZ" leaves "AB" and two
  // spaces, with length 2.
  std::fill(area_.begin() + static_cast<std::ptrdiff_t>(data.size()), area_.end(), ' ');
}

FileStatus RecordFile::Finish(FileStatus status, std::string detail) {
  // Status and detail are stored before FileError reads them for its message. With kEndRun an
  // error leaves by exception, so callers get back just the statuses that are not errors; with
  // kReport they get them all.
  status_ = status;
  detail_ = std::move(detail);
  if (status.IsError() && on_error_ == OnError::kEndRun) FileError(*this);
  return status;
}

FileStatus RecordFile::Open(Mode mode) {
  const bool input = mode == Mode::kInput;
  operation_ = input ? "open input" : "open output";
  // Tested before the path is mapped again, so a second open leaves the path, mode and position of
  // the open file as they were.
  if (mode_ != Mode::kClosed) return Finish(status::kAlreadyOpen, "the file is open");
  path_ = LogicalPath(logical_name_);
  if (input && organisation_ == Organisation::kPrint)
    return Finish(status::kNotPermitted, "a print file is written only");
  // Opening for output with "wb" empties an existing file at once; the whole-on-close form leaves
  // it in place until Close renames over it.
  std::FILE* file = input || !whole_on_close_ ? std::fopen(path_.c_str(), input ? "rb" : "wb")
                                              : OpenBeside(path_, writing_path_);
  if (file == nullptr) {
    const int error = errno;
    return Finish(OpenFailure(error, input), std::strerror(error));
  }
  // On Linux fopen can open a folder for reading and fail only at the first read, so the folder is
  // caught here.
  struct stat info{};
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return Finish(status::kNotPermitted, "it is a folder");
  }
  // Set after the checks have passed, so a failed open leaves the object closed and ready for
  // another attempt.
  file_ = file;
  mode_ = mode;
  at_end_ = false;
  line_open_ = false;
  return Finish(status::kDone);
}

FileStatus RecordFile::OpenInput() { return Open(Mode::kInput); }

FileStatus RecordFile::OpenOutput() { return Open(Mode::kOutput); }

FileStatus RecordFile::Read() {
  operation_ = "read";
  if (mode_ != Mode::kInput)
    return Finish(status::kNotOpenForInput, "the file is not open for input");
  if (at_end_) return Finish(status::kReadAfterEnd, "end of file was reached before");
  // Read into a scratch area, so that an end of file leaves the record area
  // as it was.  The area itself never moves: a program may hold on to it.
  std::string& scratch = scratch_;
  // Filling with spaces first means that a short record arrives already padded when the whole
  // scratch is copied to the area.
  scratch.assign(area_.size(), ' ');
  std::size_t length = 0;
  const framing::ReadResult result =
      organisation_ == Organisation::kRecordSequential
          ? framing::ReadFrame(file_, scratch, &length)
          : framing::ReadLine(file_, scratch, &length);
  switch (result) {
    case framing::ReadResult::kRecord:
      std::copy(scratch.begin(), scratch.end(), area_.begin());
      length_ = length;
      return Finish(status::kDone);
    case framing::ReadResult::kEnd:
      // Remembered until the next successful open, so another Read gives the read-after-end status
      // without touching the stream.
      at_end_ = true;
      return Finish(status::kEndOfFile);
    case framing::ReadResult::kTooLong:
      return Finish(status::kRecordTooLong,
                    "a record is longer than the record area of " +
                        std::to_string(area_.size()));
    case framing::ReadResult::kMalformed:
      return Finish(status::kSystemError,
                    "malformed record frame near byte " +
                        std::to_string(std::ftell(file_)));
    case framing::ReadResult::kIoError:
      break;
  }
  return Finish(status::kSystemError, std::strerror(errno));
}

// Shared by the three write operations. print_lines matters for print files alone, where 0 stands
// for a page advance and 1 to 3 for lines.
FileStatus RecordFile::WriteBytes(int print_lines) {
  if (mode_ != Mode::kOutput)
    return Finish(status::kNotOpenForOutput, "the file is not open for output");
  // SetLength accepts any value, so both bounds are tested here, before bytes are built. A refused
  // length writes nothing and leaves the file open.
  if (length_ < min_length_)
    return Finish(status::kBadLength, "record length " + std::to_string(length_) +
                                          " is below the least length " +
                                          std::to_string(min_length_));
  if (length_ > area_.size())
    return Finish(status::kBadLength, "record length " + std::to_string(length_) +
                                          " is beyond the largest length " +
                                          std::to_string(area_.size()));
  buffer_.clear();
  const std::span<const char> record = Record();
  switch (organisation_) {
    case Organisation::kLineSequential:
      framing::AppendLine(buffer_, record);
      break;
    case Organisation::kRecordSequential:
      framing::AppendFrame(buffer_, record);
      break;
    case Organisation::kPrint:
      framing::AppendPrintRecord(buffer_, print_lines, record);
      // A print record is written after its advance and its own line is left unfinished; this flag
      // tells Close or the destructor to add the last line end.
      line_open_ = true;
      break;
  }
  // The record is framed whole in buffer_ and handed over in one fwrite. The stream may still
  // buffer it, so a full disk may show up only in Close.
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    return Finish(status::kSystemError, std::strerror(errno));
  return Finish(status::kDone);
}

FileStatus RecordFile::Write() {
  operation_ = "write";
  return WriteBytes(1);
}

FileStatus RecordFile::WriteAfterAdvancing(int lines) {
  operation_ = "write after advancing";
  // Wrong use by the program throws logic_error directly. It does not pass through Finish, so the
  // stored status is still that of the operation before.
  if (organisation_ != Organisation::kPrint || lines < 1 || lines > 3)
    throw std::logic_error("record file " + logical_name_ +
                           ": advancing 1 to 3 lines is for print files");
  return WriteBytes(lines);
}

FileStatus RecordFile::WriteAfterPage() {
  operation_ = "write after page";
  if (organisation_ != Organisation::kPrint)
    throw std::logic_error("record file " + logical_name_ +
                           ": a page advance is for print files");
  return WriteBytes(0);
}

FileStatus RecordFile::Close() {
  operation_ = "close";
  if (mode_ == Mode::kClosed) return Finish(status::kNotOpen, "the file is not open");
  // The last line end goes out before fclose flushes the stream. fclose stands on the left of the
  // || so that it runs even when the line end failed.
  bool failed = line_open_ && std::fputc(framing::kLineEnd, file_) == EOF;
  failed = std::fclose(file_) != 0 || failed;
  const int error = errno;
  // All members are reset before any Finish below, so if it throws, the destructor finds no stream
  // and does not close it a second time.
  file_ = nullptr;
  mode_ = Mode::kClosed;
  line_open_ = false;
  std::string written = std::move(writing_path_);
  writing_path_.clear();
  // The rename waits for a clean fclose, when the stream's buffered data has been handed to the
  // system. It replaces an old file at the path in one step, so readers see either the old content
  // or the new.
  if (!written.empty() && !failed && std::rename(written.c_str(), path_.c_str()) != 0) {
    const int rename_error = errno;
    std::remove(written.c_str());
    return Finish(status::kSystemError, std::strerror(rename_error));
  }
  if (failed) {
    // A failed write-out drops the temporary file and leaves whatever stood at the path before.
    if (!written.empty()) std::remove(written.c_str());
    return Finish(status::kSystemError, std::strerror(error));
  }
  return Finish(status::kDone);
}

// Builds the message from what Finish and the operation stored, leaving out the path before a
// first mapping and the detail when there is none. RunEnded carries the status number as the run's
// result.
void FileError(const RecordFile& file) {
  std::string text = "file status " + std::string(file.Status().Text()) + " on " +
                     file.LogicalName();
  if (!file.Path().empty()) text += " (file \"" + file.Path() + "\")";
  text += ", " + file.Operation();
  if (!file.ErrorDetail().empty()) text += ": " + file.ErrorDetail();
  throw RunEnded(file.Status().Number(), "Run-time error: " + text);
}

}  // namespace batchrt
