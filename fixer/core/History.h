// History stamping: at the end of every Fix run each notice that the run
// covered (every notice, or the one of NtcIdFilter) gains one history row
// saying that the repair tool went over it, with the tool's version, whether
// the pattern checks found possible errors, and the time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace fixer {

struct Module1;

// The tool's version as the history text gives it.
inline constexpr const char* kToolVersion = "7.0.2";

// "MVTFixEN 7.0.2" + the pattern text + " at " + hour ":" minute, the hour
// and minute without leading zeros (9:05 is "9:5").
std::string FixHistoryText(const std::string& patternErrorText, int hour, int minute);

// One history row per covered notice, numbered after the notice's highest
// row, stamped with the operator (first 8 characters), today's date and the
// notice's status ("01" when it has none).  A notice whose row cannot be
// added is reported with the repair error box and the next one is stamped; a
// failure of the notice selection itself is reported and ends the stamping.
void StampFixHistory(Module1& m);

// The Fix row of one notice with this status; reports its own failure.
void AddFixHistory(Module1& m, std::int32_t ntcId, const std::string& status);

}  // namespace fixer
