// VERLIST, the verification listing: a print file of 133-character lines.
//
// One header line, then per notice a new page with one "single line" per
// record that had no row or differed from it, the differing fields as three
// mismatch lines of up to six columns (names, database values, input
// values), the rows no record matched, and one end line.  The checks fill the
// single line's groups and the mismatch table; this file owns every byte of
// the lines it writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batchrt/RecordFile.h"

namespace verify {

inline constexpr std::size_t kListingWidth = 133;
inline constexpr std::size_t kTextWidth = 20;  // a mismatch name or value

// The differences of one record: name, database value, input value.  It
// holds 40 entries; a difference beyond them is not kept (the record still
// counts as differing), and only the first 30 are printed.
class MismatchTable {
 public:
  static constexpr std::size_t kEntries = 40;
  static constexpr std::size_t kPrinted = 30;

  struct Entry {
    std::string name, database, input;  // 20 characters each
  };

  void Clear() { entries_.clear(); }
  void Add(std::string_view name, std::string_view database, std::string_view input);
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// The single line: 128 characters in four groups and two status fields.
class SingleLine {
 public:
  static constexpr std::size_t kWidth = 128;
  static constexpr std::size_t kLabelWidth = 22;
  static constexpr std::size_t kKeyWidth = 22;
  static constexpr std::size_t kDetailWidth = 39;

  SingleLine() { Clear(); }
  void Clear() { text_.assign(kWidth, ' '); }
  void Label(std::string_view group) { Place(1, kLabelWidth, group); }
  void Key(std::string_view group) { Place(23, kKeyWidth, group); }
  void Detail(std::string_view group) { Place(45, kDetailWidth, group); }
  // "NO MATCH" with "IN DB VERIFY  ", "ERROR   " with a blank where field,
  // or a blank status.
  void NoMatch();
  void Error();
  // "NO MATCH" with a blank where field: a row that no record matched.
  void Unmatched();
  // Text at a position of the line counted from 1.
  void Place(std::size_t from, std::size_t width, std::string_view text);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Pieces of the single line's groups.
std::string RecordLabel(std::string_view label12);                 // label group
std::string BeamLabel(char emiRcp, std::string_view beamName);     // label group
std::string KeyGroup(std::string_view caption15, std::string_view value4);
std::string TransactionKey(std::string_view noticeId);             // key group
std::string GroupLabel(std::string_view grpId, std::string_view pageNo);  // key group
// A sequence number right-aligned in 4 positions, leading zeros as blanks;
// a number of more digits takes as many positions as it needs.
std::string SequenceNumber(std::size_t n);
// The detail group of a station: 3 blanks, a 14-character caption ("SAT
// STATION   ", "EARTH STATION "), the 20-character name, 2 blanks.
std::string StationDetail(std::string_view caption14, std::string_view name);
inline constexpr std::string_view kSatStation = "SAT STATION   ";
inline constexpr std::string_view kEarthStation = "EARTH STATION ";

class Listing {
 public:
  Listing();

  void Open();
  void Close() { file_.Close(); }

  // The first line of the run.
  void WriteHeader(std::string_view transNo, char option, std::string_view date6,
                   std::string_view time8);
  // A page advance and a blank line: each notice starts on a new page.
  void WriteNoticeSeparator();
  // Writes the single line after advancing 3 lines, then clears it.
  void WriteSingleLine();
  // The filled entries of the mismatch table, in groups of six, up to 30.
  void PrintMismatches();
  // The last line of the run.
  void WriteEndLine(std::string_view time8);

  SingleLine& Line() { return line_; }
  MismatchTable& Mismatches() { return mismatches_; }

 private:
  void WriteAfter(int lines, std::string_view text);

  batchrt::RecordFile file_;
  SingleLine line_;
  MismatchTable mismatches_;
};

}  // namespace verify
