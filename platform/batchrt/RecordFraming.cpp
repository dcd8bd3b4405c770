/*
 * Turns records into the bytes of line, print and framed files, and reads lines and frames back.
 * The Append functions only extend the caller's string, while the readers take one record per call
 * from an open stream. A reader sets *length only with kRecord; on another result the area may
 * already hold part of a record. The readers use getc_unlocked, so no other thread may use the
 * stream meanwhile.
 */
#include "batchrt/RecordFraming.h"

#include <cstdio>
#include <stdexcept>

namespace batchrt::framing {
namespace {

bool NeedsEscape(char c) { return c == '\n' || c == '\r' || c == kEscape; }

// The text of a line record: trailing spaces dropped, special bytes escaped.
void AppendText(std::string& out, std::span<const char> record) {
  // Trimming looks at the raw record, before any escape is added, so a record of spaces alone
  // gives empty text.
  std::size_t end = record.size();
  while (end > 0 && record[end - 1] == ' ') --end;
  for (std::size_t i = 0; i < end; ++i) {
    if (NeedsEscape(record[i])) out.push_back(kEscape);
    out.push_back(record[i]);
  }
}

ReadResult EndOrError(std::FILE* file) {
  return std::ferror(file) ? ReadResult::kIoError : ReadResult::kEnd;
}

}  // namespace

void AppendLine(std::string& out, std::span<const char> record) {
  AppendText(out, record);
  out.push_back(kLineEnd);
}

void AppendPrintRecord(std::string& out, int lines, std::span<const char> record) {
  if (lines == 0)
    out.push_back(kPageAdvance);
  else
    out.append(static_cast<std::size_t>(lines), kLineEnd);
  AppendText(out, record);
}

void AppendFrame(std::string& out, std::span<const char> record) {
  if (record.size() > kMaxFramedRecord)
    throw std::length_error("record of " + std::to_string(record.size()) +
                            " bytes is beyond the frame's length");
  // Four digits, a space and snprintf's closing NUL need six bytes; only the first five go out.
  char header[6];
  std::snprintf(header, sizeof header, "%04zu ", record.size());
  out.append(header, 5);
  out.append(record.data(), record.size());
  out.push_back(kLineEnd);
}

ReadResult ReadLine(std::FILE* file, std::span<char> area, std::size_t* length) {
  std::size_t n = 0;
  bool any = false;
  for (;;) {
    int c = getc_unlocked(file);
    if (c == EOF) {
      if (std::ferror(file)) return ReadResult::kIoError;
      if (!any) return ReadResult::kEnd;
      break;  // a last line without its line end
    }
    any = true;
    if (c == kLineEnd) break;
    if (c == '\r') {
      // One byte of lookahead: "A\r\n" gives A, while in "A\rB" the B is pushed back and the
      // carriage return stays data.
      const int next = getc_unlocked(file);
      if (next == kLineEnd) break;
      if (next != EOF) ungetc(next, file);
    } else if (c == kEscape) {
      const int escaped = getc_unlocked(file);
      // A NUL at the very end escapes nothing and stays a NUL.
      if (escaped != EOF) c = escaped;
    }
    // Tested only when a byte is to be stored, so a record that exactly fills the area still
    // reaches its line end.
    if (n == area.size()) return ReadResult::kTooLong;
    area[n++] = static_cast<char>(c);
  }
  *length = n;
  return ReadResult::kRecord;
}

ReadResult ReadFrame(std::FILE* file, std::span<char> area, std::size_t* length) {
  char header[5];
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  if (got == 0) return EndOrError(file);
  if (got < sizeof header) return std::ferror(file) ? ReadResult::kIoError : ReadResult::kMalformed;
  std::size_t n = 0;
  for (int i = 0; i < 4; ++i) {
    if (header[i] < '0' || header[i] > '9') return ReadResult::kMalformed;
    n = n * 10 + static_cast<std::size_t>(header[i] - '0');
  }
  if (header[4] != ' ') return ReadResult::kMalformed;
  if (n > area.size()) return ReadResult::kTooLong;
  // For "0000 " n is 0 and fread returns 0, so an empty record passes.
  if (std::fread(area.data(), 1, n, file) != n)
    return std::ferror(file) ? ReadResult::kIoError : ReadResult::kMalformed;
  int end = getc_unlocked(file);
  if (end == '\r') end = getc_unlocked(file);
  if (end != kLineEnd)
    return std::ferror(file) ? ReadResult::kIoError : ReadResult::kMalformed;
  *length = n;
  return ReadResult::kRecord;
}

}  // namespace batchrt::framing
