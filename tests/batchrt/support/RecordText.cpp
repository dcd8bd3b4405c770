/*
 * Turns the readable fixture text into fixed-length strings, and moves records and raw bytes
 * between memory and files. Parsing works line by line: a "record" line appends a blank record,
 * and each placing line after it overwrites part of the newest record, so the order of lines
 * matters. A mistake in the text throws std::invalid_argument with the line counted from 1, while
 * the two byte helpers throw std::runtime_error when a file cannot be read or written.
 */
#include "RecordText.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

[[noreturn]] void Bad(std::size_t line, const std::string& why) {
  throw std::invalid_argument("record text line " + std::to_string(line) + ": " + why);
}

// Gives -1 for a character that is no hex digit, so a caller must test the result before combining
// two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The quoted text starting at `*at` (on the opening quote); moves past it.
std::string QuotedText(std::string_view line, std::size_t* at, std::size_t line_no) {
  if (*at >= line.size() || line[*at] != '"') Bad(line_no, "expected a quoted text");
  std::string text;
  std::size_t i = *at + 1;
  for (;; ++i) {
    if (i >= line.size()) Bad(line_no, "the text has no closing quote");
    const char c = line[i];
    if (c == '"') break;
    if (c != '\\') {
      text.push_back(c);
      continue;
    }
    // Stepping onto the escaped character here keeps an escaped quote away from the test for the
    // closing quote above.
    if (++i >= line.size()) Bad(line_no, "a backslash ends the line");
    if (line[i] == '\\' || line[i] == '"') {
      text.push_back(line[i]);
    } else if (line[i] == 'x' && i + 2 < line.size() && HexDigit(line[i + 1]) >= 0 &&
               HexDigit(line[i + 2]) >= 0) {
      // For \x0a this is 0 * 16 + 10, the single byte 10.
      text.push_back(static_cast<char>(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2])));
      // Moves to the second hex digit; the loop's own increment then passes it.
      i += 2;
    } else {
      Bad(line_no, "unknown escape");
    }
  }
  *at = i + 1;
  return text;
}

// Reads into a signed type so that "-1" is refused instead of wrapping to a huge unsigned value. A
// number too large for long long fails the extraction and is refused too.
std::size_t Number(std::istringstream& in, std::size_t line_no, const char* what) {
  long long value = -1;
  if (!(in >> value) || value < 0) Bad(line_no, std::string("expected ") + what);
  return static_cast<std::size_t>(value);
}

}  // namespace

std::vector<std::string> ParseRecordText(std::string_view text) {
  std::vector<std::string> records;
  std::size_t line_no = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline; start then becomes size + 1, which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_no;
    const std::size_t first = line.find_first_not_of(" \t");
    // Blank and comment lines were counted above, so the numbers in error messages match the text
    // as an editor shows it.
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::istringstream words{std::string(line.substr(first))};
    if (line.substr(first).rfind("record", 0) == 0) {
      std::string keyword;
      words >> keyword;
      records.emplace_back(Number(words, line_no, "a record length"), ' ');
      continue;
    }
    if (records.empty()) Bad(line_no, "text before the first record");
    const std::size_t position = Number(words, line_no, "a position");
    // Searched in the whole line, not in what the stream has left, because QuotedText needs an
    // index into line and moves it past the closing quote.
    std::size_t at = line.find('"');
    if (at == std::string_view::npos) Bad(line_no, "expected a quoted text");
    const std::string piece = QuotedText(line, &at, line_no);
    std::size_t count = 1;
    std::istringstream rest{std::string(line.substr(at))};
    std::string times;
    if (rest >> times) {
      if (times != "x") Bad(line_no, "expected x and a count after the text");
      // A count of 0 is accepted and places nothing, though the position is still checked against
      // the record's length.
      count = Number(rest, line_no, "a count");
    }
    std::string& record = records.back();
    // For 39 "c" x 46 in a record of 88 the end is 39 + 1 * 46 = 85, which fits; ending exactly at
    // the length is allowed.
    if (position + piece.size() * count > record.size())
      Bad(line_no, "text beyond the record's length");
    // Each round replaces as many characters as it inserts, so the record keeps the length its
    // "record" line gave it.
    for (std::size_t k = 0; k < count; ++k)
      record.replace(position + k * piece.size(), piece.size(), piece);
  }
  return records;
}

std::vector<std::string> LoadRecordText(const std::string& path) {
  return ParseRecordText(ReadBytes(path));
}

void WriteRecords(const std::string& path, batchrt::Organisation organisation,
                  const std::vector<std::string>& records) {
  // Starts at 1 so that an empty list, or a list of empty records, still asks for a record area of
  // one byte.
  std::size_t area = 1;
  for (const std::string& record : records) area = std::max(area, record.size());
  // A logical name with no variable of its name is its own path.
  batchrt::RecordFile file({path, organisation, area});
  file.OpenOutput();
  for (const std::string& record : records) {
    file.SetRecord(record);
    file.Write();
  }
  file.Close();
}

// Copies each record out before the next Read, and stops at the first Read whose status is not
// Done.
std::vector<std::string> ReadRecords(const std::string& path,
                                     batchrt::Organisation organisation,
                                     std::size_t record_area) {
  batchrt::RecordFile file({path, organisation, record_area});
  std::vector<std::string> records;
  file.OpenInput();
  while (file.Read().Done()) records.emplace_back(file.Record().begin(), file.Record().end());
  file.Close();
  return records;
}

// Binary mode keeps line ends as they are on disk. An empty file gives an empty string, not an
// error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testsupport
