// The bytes of record files on disk.  This file is the one owner of them.
//
// Line-sequential files: one record per line, ended by a line feed (0x0A).
// The writer leaves out the record's trailing spaces.  So that a record can
// carry any byte, the writer puts a NUL byte (0x00) before every line feed,
// carriage return (0x0D) and NUL inside the record; no other byte is changed.
// The reader undoes this: a NUL makes the byte after it data, whatever it is.
// The reader also takes a carriage return right before the line end as part
// of the line end (files written on other systems), and a last line without a
// line end as a line.
//
// Print files (line-sequential files written after advancing): each record's
// text, escaped and trimmed as above, is preceded by its advance, one line
// feed per line advanced or one form feed (0x0C) for a page advance.  Closing
// the file ends its last line with a line feed.
//
// Record-sequential files of variable length: each record is framed as its
// length in four decimal digits, one space, the record's bytes exactly as
// written (any byte value, trailing spaces kept), and a line feed:
//   "0005 ABCDE\n"
// so that each record of ordinary text stays one readable line.  The reader
// takes the record with the length it was written with and checks the frame:
// a frame that does not hold four digits and a space, that ends early, or
// whose record is not followed by a line feed (or a carriage return and a
// line feed) is malformed.  Records are 0 to 9999 bytes long.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

namespace batchrt::framing {

inline constexpr std::size_t kMaxFramedRecord = 9999;
inline constexpr char kEscape = '\0';
inline constexpr char kLineEnd = '\n';
inline constexpr char kPageAdvance = '\f';

enum class ReadResult {
  kRecord,     // a record was read into the area
  kEnd,        // end of file before the record's first byte
  kTooLong,    // the record does not fit the area
  kMalformed,  // the bytes are not a frame of this organisation
  kIoError,    // the system failed to read
};

// Appends one line of a line-sequential file.
void AppendLine(std::string& out, std::span<const char> record);

// Appends one print record: its advance (1 or more line feeds, or a page
// advance when `lines` is 0) and its text, without a line end.
void AppendPrintRecord(std::string& out, int lines, std::span<const char> record);

// Appends one framed record of a variable-length record-sequential file.
// REQUIRES: record.size() <= kMaxFramedRecord.
void AppendFrame(std::string& out, std::span<const char> record);

// Reads the next line into `area`; on kRecord, `*length` is its length.
ReadResult ReadLine(std::FILE* file, std::span<char> area, std::size_t* length);

// Reads the next framed record into `area`; on kRecord, `*length` is its
// length.
ReadResult ReadFrame(std::FILE* file, std::span<char> area, std::size_t* length);

}  // namespace batchrt::framing
