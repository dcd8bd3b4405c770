// The two-character file status of a record file.
//
// First character "0": done; "1": end of file; above "2": the operation
// failed and the program hands the file to the file-error service.  The
// statuses this run time gives:
//   "00" done                           "10" end of file
//   "30" the system failed, or a record's frame on disk is malformed
//   "34" a record read is longer than the record area
//   "35" a file opened for input does not exist
//   "37" the file cannot be opened in that mode (permission, a folder,
//        input on a print file)
//   "41" open of a file that is open     "42" close of a file that is not
//   "44" a record written is shorter than the least or longer than the
//        largest record length
//   "46" read after end of file          "47" read of a file not open for input
//   "48" write to a file not open for output
#pragma once

#include <string_view>

namespace batchrt {

class FileStatus {
 public:
  constexpr FileStatus() = default;
  constexpr FileStatus(char first, char second) : text_{first, second} {}

  std::string_view Text() const { return std::string_view(text_, 2); }
  bool Done() const { return text_[0] == '0'; }
  bool AtEnd() const { return text_[0] == '1'; }
  bool IsError() const { return text_[0] > '2'; }
  // The status as a number ("35" gives 35).
  int Number() const { return (text_[0] - '0') * 10 + (text_[1] - '0'); }

  friend bool operator==(const FileStatus& a, std::string_view b) {
    return a.Text() == b;
  }

 private:
  char text_[2] = {'0', '0'};
};

namespace status {
inline constexpr FileStatus kDone{'0', '0'};
inline constexpr FileStatus kEndOfFile{'1', '0'};
inline constexpr FileStatus kSystemError{'3', '0'};
inline constexpr FileStatus kRecordTooLong{'3', '4'};
inline constexpr FileStatus kNotFound{'3', '5'};
inline constexpr FileStatus kNotPermitted{'3', '7'};
inline constexpr FileStatus kAlreadyOpen{'4', '1'};
inline constexpr FileStatus kNotOpen{'4', '2'};
inline constexpr FileStatus kBadLength{'4', '4'};
inline constexpr FileStatus kReadAfterEnd{'4', '6'};
inline constexpr FileStatus kNotOpenForInput{'4', '7'};
inline constexpr FileStatus kNotOpenForOutput{'4', '8'};
}  // namespace status

}  // namespace batchrt
