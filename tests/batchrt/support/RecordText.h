// Test fixtures: records written in a readable text form.
//
//   # a comment; blank lines are ignored
//   record 88                 a record of 88 spaces
//   0 "0105"                  text placed at position 0 (counted from 0)
//   25 "12p"
//   39 "c" x 46               text repeated 46 times from position 39
//   173 "\x0a"                any byte as \xHH; \\ and \" for themselves
//
// Text placed past a record's length is an error of the fixture.  Files are
// written through the run time's own record files, so that no test spells
// out the bytes of a framing by hand.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batchrt/RecordFile.h"

namespace batchrt {
// Shows a file status as its two characters in test failures.
inline void PrintTo(const FileStatus& status, std::ostream* out) {
  *out << '"' << status.Text() << '"';
}
}  // namespace batchrt

namespace testsupport {

std::vector<std::string> ParseRecordText(std::string_view text);
std::vector<std::string> LoadRecordText(const std::string& path);

// Writes `records` to the file at `path` with the given organisation.
void WriteRecords(const std::string& path, batchrt::Organisation organisation,
                  const std::vector<std::string>& records);

// Reads every record of the file at `path` back through the run time.
std::vector<std::string> ReadRecords(const std::string& path,
                                     batchrt::Organisation organisation,
                                     std::size_t record_area);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

}  // namespace testsupport
