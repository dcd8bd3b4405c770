// Record files: one control block per file, as a batch program declares it.
//
// A RecordFile has its logical name, its organisation, a record area of the
// file's largest record, the current record length and the two-character file
// status of its last operation (FileStatus.h).  A program moves data into
// and out of the area; a read fills it, a write writes it.  The bytes on disk
// are those of RecordFraming.h.
//
// Every operation whose status is above "2" hands the file to the file-error
// service, which ends the run with the run time's message and the status as
// its result (OnError::kEndRun, what every program uses).  Tests that look at
// the status sequence itself choose OnError::kReport.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "batchrt/FileStatus.h"

namespace batchrt {

enum class Organisation {
  kLineSequential,    // one record per line; trailing spaces are not kept
  kRecordSequential,  // variable-length records, each with its length
  kPrint,             // line-sequential, output only, written after advancing
};

enum class OnError { kEndRun, kReport };

struct FileDefinition {
  std::string_view logical_name;
  Organisation organisation;
  std::size_t record_area;     // the largest record
  std::size_t min_length = 0;  // the least record length a writer declares
  // Output only: the file appears under its path whole or not at all.  It is
  // written under a name of its own in the same folder and renamed onto the
  // path by a close that succeeds; a file never closed leaves nothing behind.
  bool whole_on_close = false;
};

class RecordFile {
 public:
  explicit RecordFile(const FileDefinition& definition,
                      OnError on_error = OnError::kEndRun);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const std::string& LogicalName() const { return logical_name_; }
  // The path the logical name mapped to at the last open.
  const std::string& Path() const { return path_; }
  FileStatus Status() const { return status_; }
  // The last operation and what failed in it, for the file-error service.
  const std::string& Operation() const { return operation_; }
  const std::string& ErrorDetail() const { return detail_; }

  // The whole record area; after a read, the record padded with spaces.
  std::span<char> Area() { return area_; }
  std::span<const char> Area() const { return area_; }
  // The record: the first Length() characters of the area (the whole area
  // while a length beyond it is set).
  std::span<const char> Record() const {
    return std::span(area_).first(std::min(length_, area_.size()));
  }
  std::size_t Length() const { return length_; }
  // A writer of variable-length records sets the length before each write; it
  // starts as the whole area.  A length outside the file's least and largest
  // record length is refused by the write, with status "44".
  void SetLength(std::size_t length) { length_ = length; }
  // Moves `data` into the area, spaces behind it, and sets the length to its
  // size.  REQUIRES: data.size() <= the record area.
  void SetRecord(std::string_view data);

  FileStatus OpenInput();
  FileStatus OpenOutput();
  // Reads the next record.  At end of file ("10") the area keeps its content.
  FileStatus Read();
  // Writes the record; a print file writes it after advancing one line.
  FileStatus Write();
  // Print files: writes the record after advancing 1 to 3 lines, or a page.
  FileStatus WriteAfterAdvancing(int lines);
  FileStatus WriteAfterPage();
  FileStatus Close();

 private:
  enum class Mode { kClosed, kInput, kOutput };

  FileStatus Finish(FileStatus status, std::string detail = std::string());
  FileStatus Open(Mode mode);
  FileStatus WriteBytes(int print_lines);

  std::string logical_name_;
  Organisation organisation_;
  std::size_t min_length_;
  bool whole_on_close_;
  OnError on_error_;
  std::string area_;
  std::size_t length_;
  FileStatus status_;
  std::string path_;
  std::string writing_path_;  // whole_on_close: the name written under until the close
  std::string detail_;
  std::string operation_;
  std::FILE* file_ = nullptr;
  Mode mode_ = Mode::kClosed;
  bool at_end_ = false;
  bool line_open_ = false;  // a print record waits for its line end
  std::string buffer_;   // the bytes of one write
  std::string scratch_;  // the next record, until it has been read whole
};

// The file-error service: ends the run with the file's status, logical name,
// path and what failed.
[[noreturn]] void FileError(const RecordFile& file);

}  // namespace batchrt
