// The programs of the batch database bridge.
//
// A batch program calls QXRBKOVA by name with its bridge request record
// (RequestRecord.h); the front door calls the three modules by name with the
// record and the exchange block it owns for the run.  Every executable that
// uses the bridge registers these programs once at start, beside its own, by
// calling RegisterBridgePrograms() before its first bridge request.
#pragma once

#include <cstdint>
#include <string_view>

#include "batchrt/Programs.h"

namespace bridge {

// (record): the front door.  Result: that of the last outside call it made.
std::int32_t QXRBKOVA(batchrt::Parameters parameters);
// (record, block): the retrieval module.  Result: its last kvQuery result.
std::int32_t QXRDBRET(batchrt::Parameters parameters);
// (record, block): modify the transaction row.  Result: its last kvQuery result.
std::int32_t QXRDBMOD(batchrt::Parameters parameters);
// (record, block): store one history row.  Result: its last kvQuery result.
std::int32_t QXRDBSTO(batchrt::Parameters parameters);

// (record, action): makes the writes that follow one unit, a library
// transaction on the run's connection.  The one-character action is "B" to
// begin it, "C" to commit it, "R" to roll it back.  QX-REQ-RETURN-CODE gets
// the last four digits of the library's code ("0000" done; otherwise status
// "* "); an unknown action is refused with status "P " and list "OP".
// Result: the library call's.
std::int32_t QXRBKTRN(batchrt::Parameters parameters);
inline constexpr std::string_view kWriteUnitProgram = "QXRBKTRN";
inline constexpr char kUnitBegin = 'B';
inline constexpr char kUnitCommit = 'C';
inline constexpr char kUnitRollBack = 'R';

// Registers the programs above under their names.
void RegisterBridgePrograms();

}  // namespace bridge
