// What the bridge's programs share: taking their parameters, the console
// lines of a library call, and the record's return-code and status moves.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "batchrt/Programs.h"

namespace bridge {

inline constexpr int kTraceSwitch = 3;    // QX-TRACE-SW
inline constexpr int kConsoleSwitch = 4;  // QX-CONSOLE-SW

inline constexpr std::string_view kRetrievalModule = "QXRDBRET";
inline constexpr std::string_view kModifyModule = "QXRDBMOD";
inline constexpr std::string_view kStoreModule = "QXRDBSTO";

struct ModuleArea {
  std::span<char> record;
  std::span<char> block;
};

// The request record of the front door; throws std::invalid_argument when the
// caller passed none or one shorter than the record.
std::span<char> TakeRecord(batchrt::Parameters parameters);
// The record and the block of a module.
ModuleArea TakeModuleArea(batchrt::Parameters parameters);

bool Tracing();

// Sets the header fields every module request takes from the record: notice
// id, via option, merge option and data-source name.
void SetHeaderFromRecord(std::span<const char> record, std::span<char> blk);

// Sets the table name, lower case as the library's tables are named, padded.
void SetTable(std::span<char> blk, std::string_view table);

// The whole data part to spaces, then `row` as row 1.
void PutRowOne(std::span<char> blk, std::span<const char> row);

// A retrieval's key row as row 1, and spaces after it through the widest
// part of the data part that the traces and messages show.  A retrieval
// reads its search values from row 1 in the table's own layout (an index
// view too), and the bridge reads only the rows the library answered, so the
// rest of the data part, whatever earlier answers left there, is never read:
// clearing all of its 56,660 characters for every request was most of the
// bridge's own work.
void PutKeyRow(std::span<char> blk, std::span<const char> key);

void SetReturnCode(std::span<char> record, std::string_view fourDigits);
void SetStatus(std::span<char> record, std::string_view status);

}  // namespace bridge
