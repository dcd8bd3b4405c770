// The one library request of a write module, with its console lines, and the
// mapping of a write module's status onto the request record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bridge/Modules.h"

namespace bridge {

// WRITE-STATUS of a write module.
inline constexpr std::string_view kWriteWell = "  ";
inline constexpr std::string_view kWriteLibraryError = "* ";
inline constexpr std::string_view kWriteReadFailed = "S ";

struct WriteLines {
  std::string_view start;       // shown with switch 3 before the request
  std::string_view exit;        // shown with switch 3 after it
  std::string_view codeLabel;   // shown always, with the last four digits
};

struct LibraryAnswer {
  std::int32_t result = 0;  // what kvQuery returned
  std::int32_t code = 0;    // the block's return code
};

// The start of a write module: with switch 3 the start line, then the key id.
// nullopt when the request ends here: an entity other than the module's own
// is refused ("P ", list "RE") with no library request; a key id that is not
// nine digits (spaces, or any other character) is `keyFault`.
std::optional<std::string_view> StartWrite(ModuleArea area, std::string_view entity,
                                           std::string_view startLine, std::string_view keyFault);

// Sets the header for the module request (key option "P"), `row` as row 1 of
// the data part with the row count "0001", calls the library and shows its
// lines.  A non-zero code is shown as the library error it is.
LibraryAnswer WriteRow(ModuleArea area, char operation, std::string_view table,
                       std::span<const char> row, const WriteLines& lines);

// Carries the module's status into the record's return code and status.
void FinishWrite(std::span<char> record, std::string_view writeStatus, std::int32_t code);

}  // namespace bridge
