// The frame of the retrieval module that every entity step shares: the
// library call with its console lines, the key row and the answer rows read
// through the table facts, and the mapping of the retrieval status onto the
// request record.  Row lists are RowList (RowList.h), display records
// DisplayLayout (DisplayRecord.h).
//
// An entity step is a function of one Retrieval, registered in QXRDBRET's
// dispatch table; it asks the library with Ask, reads the answer with
// RowCount and AnswerRow, hands a record out with HandOut, and ends with
// SetStatus ("*" or "S", which the frame maps) or Answer (a return code of
// its own with status "Y ").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/Modules.h"
#include "bridge/RowBlock.h"
#include "bridge/RowList.h"
#include "facts/TableFacts.h"

namespace bridge {

// RETRIEVAL-STATUS of the current request.
inline constexpr char kRetrievalWell = ' ';
inline constexpr char kRetrievalLibraryError = '*';
inline constexpr char kRetrievalNothing = 'S';

// One retrieval request as the entity steps see it.
class Retrieval {
 public:
  explicit Retrieval(ModuleArea area) : area_(area) {}

  std::span<char> Record() const { return area_.record; }
  std::span<char> Block() const { return area_.block; }
  char Status() const { return status_; }
  void SetStatus(char status) { status_ = status; }

  // The value of a digit field of the caller for a key row: spaces are 0.  A
  // field that is neither digits nor spaces names no row, and the next
  // library call then answers as for a key that matches nothing.
  std::int32_t KeyValue(std::string_view digits);

  // A required key of the key area (a parent key): its value when it is
  // digits; otherwise (spaces, or any other character) the request ends
  // with status "CO" and nullopt.
  std::optional<std::int32_t> RequiredKey(const batchrt::Field& field);

  // Calls the library with the key row already in the block; a code whose
  // absolute value ends in 0008 (data part full) is served from the rows the
  // block holds, any other non-zero code is a library error.
  void CallLibrary(std::string_view table);
  // Whether the last answer was cut at a full data part: more rows follow
  // those the block holds, so its last row is not the last of the answer.
  bool Cut() const { return cut_; }
  // `key` as row 1 of the data part (the rest spaces), then CallLibrary on
  // `table` (the name as sent; the facts' name when empty); `via` replaces the
  // via option when given.
  void Ask(const RowWriter& key, std::string_view table = {}, std::optional<char> via = std::nullopt);
  // Asks for a list's rows whole (`key`, via option space), so that its
  // handouts need not read them again; when that answer is cut at a full
  // block it holds only some of them, and the table's key view ("I", rows
  // of `keyRow`'s columns) is asked instead, whose rows all fit.  Returns
  // the layout of the answer's rows: `key`'s table's, or `keyRow`'s.
  const schema::TableFacts& AskWholeOrKeys(const RowWriter& key, std::string_view table, const ViewRow& keyRow);
  // The block's 4-digit row count, as a number and as its digits.
  std::size_t RowCount() const;
  std::string_view RowCountText() const;
  // Row n (from 1) of the answer, laid out by `facts`.
  std::span<const char> AnswerRow(const schema::TableFacts& facts, std::size_t n) const;
  // After Ask for the rows of `list`: the row count when the library answered
  // well with at least one row and no more than the list's limit; otherwise
  // nullopt, the request having ended ("0307" for no rows, the list's
  // over-limit code beyond its limit).
  std::optional<std::size_t> ListRows(const RowList& list);
  // ListRows, then loads `list` for `cacheKey` with one entry per answered
  // row, made by `entryOf` from the row's place (from 1); false when the
  // request ends here.
  bool LoadList(RowList& list, std::string cacheKey, const std::function<ListEntry(std::size_t n)>& entryOf);

  // Fields of the request.
  std::string_view NoticeId() const;
  char CallMode() const;
  std::string_view Key(const batchrt::Field& field) const;
  void SetKey(const batchrt::Field& field, std::string_view value);
  // Moves a display record into QX-REQ-DATA; the positions behind it keep
  // what they held.
  void HandOut(std::string_view record);
  // Ends the request with `code` and status "Y ".
  void Answer(std::string_view code);
  // Refuses call mode "P" of a search that goes forward only: "SEVI" and 56
  // spaces over the first 60 positions of QX-REQ-DATA (the rest keeps what
  // it held), status "P ".
  void RefuseBackward();

  // After the entity step: a status "*" or "S" becomes the record's status
  // "Y " and its return code.
  void MapStatus();

 private:
  ModuleArea area_;
  char status_ = kRetrievalWell;
  bool keyNamesNoRow_ = false;
  bool cut_ = false;
};

// Positions `list` by the entity's continuation key and the call mode, and
// answers for the move: a key that names no entry "CR", no further row
// "0307", "Y ".  True when the entry at the list's position is to be handed
// out (after "0307" the one handed out last, again).
bool HandOutPosition(Retrieval& retrieval, RowList& list, const batchrt::Field& continuation);

// A search that pages through cut answers and cannot advance: one value (a
// longitude, a whole MHz) holds more rows than one answer carries, and the
// rows behind the cut cannot be asked for.  The request ends with the
// over-limit code of the answer's row count ("9" and its last three digits)
// and status "Y ": a limit, never taken for "no more rows".
void AnswerPageCannotAdvance(Retrieval& retrieval);

// The result of the module's last kvQuery call in this run (0 before any).
std::int32_t LastRetrievalResult();

}  // namespace bridge
