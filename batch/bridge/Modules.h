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

// The same as PutRowOne for a retrieval's key row, at the cost of the bytes
// that may not be spaces: a data part of 56,660 characters cleared for
// every request was most of the bridge's own work, while an answer fills
// only its rows.  What is left of earlier answers is known from
// KnownAnswerExtent; after any other library call, or for a block not
// tracked, the whole data part is cleared as PutRowOne does.
void PutKeyRow(std::span<char> blk, std::span<const char> key);
// Tracks the data part of `blk` from here on, which holds spaces only: the
// front door's block, made once for the run.
void KeepDataPartKnown(std::span<const char> blk);
// After a library call on `blk` whose answer is known to lie in the first
// `extent` characters of the data part (and the key row before it): its
// next key row clears no further.
void KnownAnswerExtent(std::span<const char> blk, std::size_t extent);
// After any library call on `blk`: nothing is known of its data part.
void AnyAnswer(std::span<const char> blk);

// Whether two names are the same without regard to ASCII case, as the
// library and the data-source registry take them.
bool SameNameAnyCase(std::string_view a, std::string_view b);

void SetReturnCode(std::span<char> record, std::string_view fourDigits);
void SetStatus(std::span<char> record, std::string_view status);

}  // namespace bridge
