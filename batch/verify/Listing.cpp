#include "verify/Listing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "batchrt/LogicalNames.h"

namespace verify {
namespace {

constexpr std::string_view kListName = "VERLIST";
// Mismatch lines: six columns of a space, a 20-character text and a space.
constexpr std::size_t kColumns = 6;

std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

}  // namespace

void MismatchTable::Add(std::string_view name, std::string_view database, std::string_view input) {
  if (entries_.size() >= kEntries) return;
  entries_.push_back({Padded(name, kTextWidth), Padded(database, kTextWidth), Padded(input, kTextWidth)});
}

void SingleLine::Place(std::size_t from, std::size_t width, std::string_view text) {
  text_.replace(from - 1, width, Padded(text, width));
}

void SingleLine::NoMatch() {
  Place(104, 8, "NO MATCH");
  Place(115, 14, "IN DB VERIFY  ");
}

void SingleLine::Unmatched() {
  Place(104, 8, "NO MATCH");
  Place(115, 14, "");
}

void SingleLine::Error() {
  Place(104, 8, "ERROR   ");
  Place(115, 14, "");
}

std::string RecordLabel(std::string_view label12) {
  return "    " + Padded(label12, 12) + "      ";
}

std::string BeamLabel(char emiRcp, std::string_view beamName) {
  return "    BEAM:  " + std::string(1, emiRcp) + " " + Padded(beamName, 8) + " ";
}

std::string KeyGroup(std::string_view caption15, std::string_view value4) {
  return Padded(caption15, 15) + "  " + Padded(value4, 4) + " ";
}

std::string TransactionKey(std::string_view noticeId) {
  return "TRANSACTION  " + Padded(noticeId, 9);
}

std::string GroupLabel(std::string_view grpId, std::string_view pageNo) {
  return "GR NO." + Padded(grpId, 9) + " P." + Padded(pageNo, 4);
}

std::string SequenceNumber(std::size_t n) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%4zu", n);
  return digits;
}

std::string StationDetail(std::string_view caption14, std::string_view name) {
  return "   " + Padded(caption14, 14) + Padded(name, 20) + "  ";
}

// VERLIST appears whole or not at all: it is written under a name of its own
// beside its path and renamed onto it by a good close.  A listing of an
// earlier run is taken away first, so that a run that never closes its
// listing leaves none rather than another run's.
Listing::Listing()
    : file_({.logical_name = kListName,
             .organisation = batchrt::Organisation::kPrint,
             .record_area = kListingWidth,
             .whole_on_close = true}) {}

void Listing::Open() {
  const std::string path = batchrt::LogicalPath(kListName);
  ::unlink(path.c_str());
  // A folder at the name would refuse the close's rename only after the run
  // has written to the database: the open fails now, with the status an
  // open of the name itself gives, and the run ends there.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    batchrt::RecordFile atTheName({.logical_name = kListName,
                                   .organisation = batchrt::Organisation::kPrint,
                                   .record_area = kListingWidth});
    atTheName.OpenOutput();
  }
  file_.OpenOutput();
}

void Listing::WriteAfter(int lines, std::string_view text) {
  file_.SetRecord(Padded(text, kListingWidth));
  if (lines == 0)
    file_.WriteAfterPage();
  else
    file_.WriteAfterAdvancing(lines);
}

void Listing::WriteHeader(std::string_view transNo, char option, std::string_view date6,
                          std::string_view time8) {
  std::string line = "  VERIFICATION OF TRANSACTION NO:";
  line += Padded(transNo, 9);
  line += "   OPTION:";
  line += option;
  line += "   DATE:";
  line += std::string(date6.substr(4, 2)) + "." + std::string(date6.substr(2, 2)) + "." +
          std::string(date6.substr(0, 2));
  line += "   TIME:";
  line += std::string(time8.substr(0, 2)) + ":" + std::string(time8.substr(2, 2)) + ":" +
          std::string(time8.substr(4, 2));
  WriteAfter(1, line);
}

void Listing::WriteNoticeSeparator() { WriteAfter(0, ""); }

void Listing::WriteSingleLine() {
  WriteAfter(3, line_.Text());
  line_.Clear();
}

void Listing::PrintMismatches() {
  const std::vector<MismatchTable::Entry>& entries = mismatches_.Entries();
  const std::size_t printed = std::min(entries.size(), MismatchTable::kPrinted);
  for (std::size_t first = 0; first < MismatchTable::kPrinted; first += kColumns) {
    // The first group is written even when it is empty.
    if (first > 0 && first >= printed) break;
    std::string names, database, input;
    for (std::size_t k = first; k < std::min(first + kColumns, printed); ++k) {
      names += " " + entries[k].name + " ";
      database += " " + entries[k].database + " ";
      input += " " + entries[k].input + " ";
    }
    WriteAfter(2, names);
    WriteAfter(1, database);
    WriteAfter(1, input);
  }
}

void Listing::WriteEndLine(std::string_view time8) {
  WriteAfter(2, "  END OF VERIFICATION AT " + std::string(time8.substr(0, 2)) + ":" +
                    std::string(time8.substr(2, 2)) + ":" + std::string(time8.substr(4, 2)));
}

}  // namespace verify
