// The repair tool's shared state: what every part of the tool reads and sets
// between the start of the process and its end.  One object, created empty at
// start-up and passed by reference to whatever needs it; nothing else keeps
// state between the user's actions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "batchrt/ByteStream.h"
#include "fixer/core/cadodb.h"
#include "fixer/core/Messages.h"

namespace fixer {

class StartedCommand;

// The two server data sources, recognised by these exact names; any other
// database name is the path of a notice file.
inline constexpr const char* kCaptureDataSource = "QXRD-ING";
inline constexpr const char* kProductionDataSource = "QXRP-ING";
bool IsServerDataSourceName(const std::string& name);

struct Module1 {
  explicit Module1(Messages& m) : messages(m) {}

  // Where every message of the tool goes.
  Messages& messages;

  // The open database: a notice file path or a server data-source name;
  // empty when none is open.
  std::string DatabaseName;
  // The one notice every repair is restricted to; 0 = the whole database.
  std::int32_t NtcIdFilter = 0;
  // The user's level from the configuration; 0 hides the Tools menu.
  std::int16_t DataLevel = 0;
  // The command line holds "Active".
  bool ActiveMode = false;
  // The two connections to the open database: every repair, the history
  // stamping and page numbering run on the first, the frequency builders'
  // group lists on the second.
  cadodb MainConnection;
  cadodb FreqConnection;
  // The space reference database, opened at each Fix run.
  cadodb RefConnection;
  std::string RefDatabasePath;
  // -1 when the open database cannot be updated, else 0.
  std::int16_t ReadOnlyFlag = 0;
  // The open database's version, 0 until one is read.
  std::int16_t SchemaVersion = 0;
  std::int16_t SchemaVersionSub = 0;
  // The question dialog's answer; empty after Cancel.
  std::string QuestionAnswer;
  // The regional date separator ("/" when the profile gives none).
  std::string DateSeparator;
  // 3 once the frequency log is open, else 0; the log itself and where its
  // next line goes.
  std::int16_t LogFileNo = 0;
  batchrt::ByteStreamFile FreqLog;
  std::int64_t FreqLogEnd = 0;
  // Empty or " Potential Pattern Errors ", appended to the history text.
  std::string PatternErrorText;
  // The offload-and-convert command of the last Compare, while it may still
  // run; a new Compare waits for its end.
  std::shared_ptr<StartedCommand> CompareOffload;
  // The failures that the repairs and the history stamping of the current
  // Fix run reported: the automatic run ends with a status of its own then.
  int ReportedFailures = 0;
  // Shows the failure in flight in the repair error box, and counts it.
  void ReportRepairFailure() {
    ++ReportedFailures;
    ShowRepairError(messages);
  }
  // The same for a failure already taken.
  void ReportRepairFailure(const values::ComError& error) {
    ++ReportedFailures;
    ShowRepairError(messages, error);
  }
};

}  // namespace fixer
