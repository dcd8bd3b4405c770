#include "CatchFrames.h"

#include <exception>
#include <string>

#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Library.h"
#include "Log.h"

namespace {

constexpr const char* kIllegalOperation =
    "KOVA has performed an illegal operation. This could have caused "
    "your application to be in an unstable state.";

void WriteCode(void* block, std::int32_t code) noexcept {
  try {
    CExchangeCracker::PutKovaError(block, std::to_string(code));
  } catch (...) {
    // Only a block that cannot be written fails here, and a null one only logs.
  }
}

void WriteText(void* block, std::string text) noexcept {
  try {
    text.push_back('\0');
    CExchangeCracker::PutErrMsg(block, text);
  } catch (...) {
    // Writing the error text never fails the report.
  }
}

std::string LogFailureText(const CLogException& e) { return std::string(e.what()) + " - " + e.GetDetail(); }

}  // namespace

void WriteFailure(void* block, std::string_view text, std::int32_t code) noexcept {
  try {
    WriteText(block, std::string(text));
  } catch (...) {
  }
  WriteCode(block, code);
}

std::int32_t ReportFailure(CatchFrame frame, void* block) noexcept {
  std::int32_t code = KV_E_UNEXPECTED;
  try {
    try {
      throw;
    } catch (const CKovaException& e) {
      code = e.GetCode();
      if (frame == CatchFrame::Request || !e.GetMessage().empty() || !e.GetLocation().empty())
        WriteText(block, e.GetMessage());
    } catch (const CLogException& e) {
      code = KV_E_LOG;
      WriteText(block, LogFailureText(e));
    } catch (const std::exception& e) {
      WriteText(block, e.what());
    } catch (...) {
      WriteText(block, frame == CatchFrame::Query ? kIllegalOperation : LoadResString(1));
    }
  } catch (...) {
    // Building the text failed (memory): the code still goes out.
  }
  WriteCode(block, code);
  return code;
}

std::int32_t ReportAccessorFailure(void* block, const char* literal) noexcept {
  try {
    g_Log.Write(LoadResString(1) + literal + "\n", 1);
  } catch (...) {
    // The accessor frame reports the same way whatever went wrong.
  }
  WriteFailure(block, LoadResString(1), KV_E_UNEXPECTED);
  return KV_E_UNEXPECTED;
}
