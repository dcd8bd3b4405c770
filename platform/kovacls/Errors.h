// The data-access component's error values.  Every failure of the component
// is a values::ComError whose value lies in the component's own range,
// 0x80040201 to 0x8004FFFF, so that the library can hand on its offset as a
// return code.  0x80040200 itself is never raised: its offset, 0, would read
// as success.  Conversions of a value to a column's type keep the platform's
// own values (type mismatch, overflow), as the callers expect of them.
#pragma once

#include <string>
#include <string_view>

#include "values/error.h"

namespace kovacls {

enum class Error : values::HResult {
  Database = static_cast<values::HResult>(0x80040201u),          // the engine refused a statement
  NotOpen = static_cast<values::HResult>(0x80040202u),           // no open database (none selected, closed)
  ReadOnly = static_cast<values::HResult>(0x80040203u),          // a write on a read-only connection
  UnknownColumn = static_cast<values::HResult>(0x80040204u),     // a column the table does not have
  NoCurrentRow = static_cast<values::HResult>(0x80040205u),      // Update or Delete without a current row
  DuplicateKey = static_cast<values::HResult>(0x80040206u),      // a given notice id that is taken
  NumbersExhausted = static_cast<values::HResult>(0x80040207u),  // the next number would read as NULL
  UnknownDataSource = static_cast<values::HResult>(0x80040208u),
  UnsupportedDriver = static_cast<values::HResult>(0x80040209u),
  BadPath = static_cast<values::HResult>(0x8004020Au),           // a database path that cannot be opened
  TransactionState = static_cast<values::HResult>(0x8004020Bu),  // commit or rollback with none open, ...
  InvalidArgument = static_cast<values::HResult>(0x8004020Cu),   // wrong key count, move text, text too long
  NotRenumbered = static_cast<values::HResult>(0x8004020Du),     // Renumber on a table that has no scope
  CommitFailed = static_cast<values::HResult>(0x8004020Eu),      // a request's rows could not be committed
  ConnectFailed = static_cast<values::HResult>(0x8004020Fu),
  NoSuchNotice = static_cast<values::HResult>(0x80040210u),      // an export of a notice the source lacks
  NoSuchRow = static_cast<values::HResult>(0x80040211u),         // a clone of a group, beam or notice not there
  TransactionLost = static_cast<values::HResult>(0x80040212u),   // the engine ended the transaction by itself
};

// Throws the error with its source ("KOVACLS.TableObject") and description.
[[noreturn]] void Raise(Error error, std::string_view source, std::string description);

}  // namespace kovacls
