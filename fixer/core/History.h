// History stamping: at the end of every Fix run each notice that the run
// covered (every notice, or the one of NtcIdFilter) gains one history row
// saying that the repair tool went over it, with the tool's version, whether
// the pattern checks found possible errors, and the time.  The rows are
// written through two small data classes: cHISTORY, one history row, and
// cHISTORYset, the history rows of one notice.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "fixer/core/repairs/RepairSql.h"

namespace fixer {

struct Module1;

// The tool's version as the history text gives it.
inline constexpr const char* kToolVersion = "7.0.2";

// "MVTFixEN 7.0.2" + the pattern text + " at " + hour ":" minute, the hour
// and minute without leading zeros (9:05 is "9:5").
std::string FixHistoryText(const std::string& patternErrorText, int hour, int minute);

// One history row.  d_hist is the date as "YYYY-MM-DD", empty when not set.
struct cHISTORY {
  repairs::Value ntc_id, seq_no, oper_id;
  std::string d_hist;
  repairs::Value st_cur, hist_text;
};

// The history rows of one notice, read when the set is opened (Init), with a
// current row.  Every failure is passed to the caller unchanged; moving past
// either end raises 3021 as the row sets of the tool's platform do.
class cHISTORYset {
 public:
  explicit cHISTORYset(Module1& m);
  // The same on a database object of the caller's, whose prepared
  // statements the set shares (the stamping's, over all its notices).
  explicit cHISTORYset(const repairs::RepairDb& db) : db_(db) {}

  // Starts a new row of the notice, numbered after its highest, stamped with
  // the operator (first 8 characters) and today's date; it becomes current.
  void AddNew(std::int32_t ntcId);
  // The number of rows of the set (16-bit: more is an overflow).
  std::int16_t count() const;
  cHISTORY& CurrentObject() { return current_; }
  // A flag that the set only keeps.
  bool Dirty = false;
  // Past the last row (EOF, which the C library takes as a name) or before
  // the first; both when the set is empty.
  bool eof() const;
  bool bof() const;
  // Opens the set on the notice's rows: all of them, ordered by seq_no as
  // `order` says, when seqNo is null; else the row of that number.
  void Init(const repairs::Value& ntcId, const repairs::Value& seqNo);
  // Deletes the current row; the row after it becomes current.
  void Remove();
  // "FIRST", "LAST", "NEXT", "PREVIOUS" (any case), or a seq_no: the first
  // row of that number, NoMatch telling whether none has it.
  void Reposition(const std::string& where);
  // Writes the current object into the current row and stores it; an empty
  // date becomes today's, an empty status the notice's own.
  void Save();
  // Deletes the current row and every row after it.
  void RemoveALL();
  bool NoMatch() const { return noMatch_; }
  // "desc": Init orders by seq_no descending; any other text ascending.
  std::string order = "desc";

 private:
  struct Row {
    repairs::Record record;
    bool stored;  // false for the row AddNew started until it is saved
  };
  void LoadCurrentRow();
  Row& CurrentRow();

  repairs::RepairDb db_;
  bool open_ = false;
  std::vector<Row> rows_;
  std::ptrdiff_t at_ = 0;  // -1 before the first row, rows_.size() past the last
  cHISTORY current_;
  bool noMatch_ = false;
};

// One history row per covered notice, numbered after the notice's highest
// row, stamped with the operator (first 8 characters), today's date and the
// notice's status ("01" when it has none).  A notice whose row cannot be
// added is reported with the repair error box and the next one is stamped; a
// failure of the notice selection itself, or a notice id that does not fit in
// 32 bits, is reported and ends the stamping.  On SQLite the stamping is one
// box of work (repairs::RunAsBox): when the engine ends its transaction, no
// notice of the run is stamped and that is reported once; a commit that
// never gets the file from its readers raises repairs::FileHeld.
void StampFixHistory(Module1& m);

// The Fix row of one notice with this status, through `db` (the main
// connection's); reports its own failure.
void AddFixHistory(Module1& m, const repairs::RepairDb& db, std::int32_t ntcId, const std::string& status);

}  // namespace fixer
