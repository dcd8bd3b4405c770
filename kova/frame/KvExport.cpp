// kvExport: one notice with every row below it, from one notice database
// file to another, through the export object of the data-access component.
// The code goes out as the result and through pRetCode; a failure's text
// through szMsg, always 299 characters padded with blanks and a zero byte.
#include <cstring>
#include <string>

#include "KovaException.h"
#include "Library.h"
#include "Log.h"
#include "kova.h"
#include "kovacls/Export.h"

namespace {

constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kMsgChars = KV_MESSAGE_SIZE - 1;

// A path that is absent or longer than a path may be.
bool TooLong(const char* path) { return path == nullptr || strnlen(path, kMaxPath + 1) > kMaxPath; }

void PutMsg(char* szMsg, std::string_view text) {
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  const std::size_t n = std::min(text.size(), kMsgChars);
  std::memcpy(szMsg, text.data(), n);
  std::memset(szMsg + n, ' ', kMsgChars - n);
  szMsg[kMsgChars] = '\0';
}

int32_t Answer(int32_t* pRetCode, int32_t code) {
  if (pRetCode) *pRetCode = code;
  return code;
}

}  // namespace

extern "C" KOVA_API int32_t kvExport(const char* szSourcePath, const char* szTargetPath, int32_t iNoticeId,
                                     int32_t bGenerateGrpId, int32_t* pRetCode, char* szMsg) {
  try {
    try {
      if (szMsg == nullptr) {
        g_Log.Write("<kvExport> - Invalid szMsg parameter - Function returns immediately", 1);
        return KV_E_INVALID;
      }
      // A pointer that is not null is taken as writable: nothing more can be
      // known of it here.
      for (auto [path, text] : {std::pair{szSourcePath, "Source path is too long"},
                                std::pair{szTargetPath, "Target path is too long"}}) {
        if (!TooLong(path)) continue;
        PutMsg(szMsg, text);
        g_Log.Write(std::string("<kvExport> - ") + text, 1);
        return Answer(pRetCode, KV_E_INVALID);
      }
      LogF(g_Log, 0, "<kvExport>\nSource Path = %s\nTarget Path = %s\nNotice ID = %d\nGenerate Grp ID = %d",
           szSourcePath, szTargetPath, iNoticeId, bGenerateGrpId);
      try {
        kovacls::NoticeExport exporter;
        exporter.SetNullValue(g_NullVariant);
        exporter.SetNoticeId(values::Variant::I4(iNoticeId));
        exporter.SetSourcePath(szSourcePath);
        exporter.SetTargetPath(szTargetPath);
        exporter.SetKeepGrpId(bGenerateGrpId == 0);
        try {
          exporter.InitExportODBC();
        } catch (const values::ComError&) {
          g_Log.Write("<kvExport> - InitExportODBC failed", 1);
          throw;
        }
        values::Variant id = exporter.NoticeId();
        exporter.Export(id);
      } catch (const values::ComError& e) {
        const CKovaException k(e);
        PutMsg(szMsg, k.GetMessage());
        return Answer(pRetCode, KV_E_UNEXPECTED);
      }
      return Answer(pRetCode, KV_OK);
    } catch (const CLogException& e) {
      PutMsg(szMsg, e.what());
      return Answer(pRetCode, KV_E_LOG);
    }
  } catch (...) {
    // Anything else (memory): the code alone, szMsg as it was.
    return Answer(pRetCode, KV_E_UNEXPECTED);
  }
}
