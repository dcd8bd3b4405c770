// The fake library's own entries beside kvQuery, and the areas they take.
//
// The fake stands where libkova.so stands (a folder that QXR_LIBRARY_DIR or
// the run time's library folder names) so that the bridge can be driven
// through answers no real database gives cheaply: row counts over each
// entity's limit, the data part full (-8) with rows, a library error on one
// table.  Its kvQuery records every block it is handed and answers a
// retrieval from the script of the block's table; every other request (open,
// close, write) succeeds.  Tests call the entries below by name with byte
// areas laid out as stated here (text and display digits, positions from 0).
#pragma once

#include <cstddef>

namespace fakekova {

// fakeKvReset(): forgets every script and every recorded block.
inline constexpr const char* kResetEntry = "fakeKvReset";

// fakeKvScript(area): adds one answer to the queue of a table.  A call takes
// the first answer of its table and via option (an answer for via "*" serves
// any via option not scripted on its own); an answer given for 0 calls stays
// for all calls, one given for n calls leaves the queue after the n-th.  A
// table without an answer finds nothing (row count "0000", code 0).
namespace script {
inline constexpr std::size_t kTable = 0;        // 10: compared trimmed, in any case
inline constexpr std::size_t kVia = 10;         // 1
inline constexpr std::size_t kCode = 11;        // 11: sign and ten digits
inline constexpr std::size_t kRowCount = 22;    // 4 digits
inline constexpr std::size_t kCalls = 26;       // 4 digits
inline constexpr std::size_t kDataLength = 30;  // 5 digits
inline constexpr std::size_t kData = 35;        // the data part's first bytes
}  // namespace script
inline constexpr const char* kScriptEntry = "fakeKvScript";

// fakeKvRecordCount(area): the number of blocks recorded, 4 digits.
inline constexpr const char* kRecordCountEntry = "fakeKvRecordCount";

// fakeKvRecord(area): area positions 0-3 name a recorded block (from 0001);
// the fake writes that block's header and the first bytes of its data part,
// as kvQuery received them, from position 4 on.
// REQUIRES: the area holds 4 + kRecordedSize bytes.
inline constexpr const char* kRecordEntry = "fakeKvRecord";
inline constexpr std::size_t kRecordedHeader = 57;
inline constexpr std::size_t kRecordedData = 300;
inline constexpr std::size_t kRecordedSize = kRecordedHeader + kRecordedData;

}  // namespace fakekova
