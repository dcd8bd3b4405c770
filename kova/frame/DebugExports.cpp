// kvSetDebugOn and kvSetDebugOff: switching the library's log at run time.
// Neither writes to the log itself; a failure's text goes to the caller's
// message buffer.
#include <cstdint>
#include <cstring>
#include <string>

#include "KovaException.h"
#include "Library.h"
#include "Log.h"
#include "kova.h"

namespace {

constexpr std::size_t kMaxLogName = 260;

}  // namespace

extern "C" {

// Failures become return codes, so that no exception crosses the C interface. A name that is too
// long is reported by its code alone; the message buffer is left untouched.
std::int32_t kvSetDebugOn(std::int32_t iType, const char* szName, char* szErrMsg) {
  try {
    switch (iType) {
      case 1:
        g_Log.ChangeLog(CLog::kMsgBox, "", CLog::kTimeStamps, false);
        return KV_OK;
      case 2: {
        std::string name = "STDOUT";
        if (szName != nullptr && *szName != '\0') {
          // Looking one byte past the limit tells a name of 260 bytes, which passes, from a longer
          // one, which gives 261, and never scans further.
          const std::size_t length = strnlen(szName, kMaxLogName + 1);
          if (length > kMaxLogName) return KV_E_LOG_NAME_TOO_LONG;
          name.assign(szName, length);
        }
        g_Log.ChangeLog(CLog::kStream, name, CLog::kBanners | CLog::kTimeStamps, false);
        return KV_OK;
      }
      default:
        CopyErrMsg(szErrMsg, "iType parameter is invalid in kvSetDebugOn function");
        return KV_E_INVALID;
    }
  } catch (const CLogException& e) {
    CopyErrMsg(szErrMsg, e.GetDetail());
    return KV_E_LOG_ON;
  } catch (...) {
    // Loading or joining the text can throw as well; the inner try makes sure that the code is
    // still returned.
    try {
      CopyErrMsg(szErrMsg, LoadResString(1) + "\n");
    } catch (...) {
    }
    return KV_E_UNEXPECTED;
  }
}

std::int32_t kvSetDebugOff(void) {
  try {
    g_Log.ChangeLog(CLog::kNoLog, "", 0, false);
    return KV_OK;
  } catch (const CLogException&) {
    return KV_E_LOG_OFF;
  } catch (...) {
    return KV_E_UNEXPECTED;
  }
}

}  // extern "C"
