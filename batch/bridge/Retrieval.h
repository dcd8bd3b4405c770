// The frame of the retrieval module that every entity step shares: the
// library call with its console lines, the row list's positioning by call mode
// and continuation key, and the mapping of the retrieval status onto the
// request record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/Modules.h"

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

  // Calls the library with the key row already in the block; a code whose
  // absolute value ends in 0008 (data part full) is served from the rows the
  // block holds, any other non-zero code is a library error.
  void CallLibrary(std::string_view table);
  // The block's 4-digit row count.
  std::size_t RowCount() const;

  // After the entity step: a status "*" or "S" becomes the record's status
  // "Y " and its return code.
  void MapStatus();

 private:
  ModuleArea area_;
  char status_ = kRetrievalWell;
  bool keyNamesNoRow_ = false;
};

// The result of the module's last kvQuery call in this run (0 before any).
std::int32_t LastRetrievalResult();

// Where a row list stands: `position` 0 is before the first row.
enum class Positioned { kHandOut, kNothing, kNoSuchKey };

// Finds `continuation` among `keys` (spaces: before the first row) and moves
// by `callMode`: "P" back one, "C" and "S" stay, any other mode on one.  At
// either end the answer is kNothing and the position stays on the row that
// was handed out last; "C", "S" and "P" before the first row name no row and
// answer kNothing at position 0, where nothing is handed out.
Positioned PositionList(const std::vector<std::string>& keys, std::string_view continuation,
                        char callMode, std::size_t& position);

}  // namespace bridge
