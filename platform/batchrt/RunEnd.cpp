/*
 * Ends a run by throwing RunEnded, and maps a run's result to an exit status.
 */
#include "batchrt/RunEnd.h"

namespace batchrt {

void StopRun(std::int32_t result) { throw RunEnded(result, std::string()); }

void RuntimeError(int number, std::string_view text) {
  throw RunEnded(number, "Run-time error " + std::to_string(number) + ": " +
                             std::string(text));
}

void SettingError(std::string_view text) {
  throw RunEnded(kSettingErrorResult, "Run-time error: " + std::string(text));
}

int ExitStatus(std::int32_t result) {
  if (result == 0) return 0;
  // 256 has low byte 0 and becomes 255; -1 gives 255 directly, and 173 stays 173.
  const int low = static_cast<int>(static_cast<std::uint32_t>(result) & 0xFFu);
  return low == 0 ? 255 : low;
}

}  // namespace batchrt
