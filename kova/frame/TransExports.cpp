// The transaction exports: a transaction of the caller's own on the
// connection that the block names.  While it is open, every store, update
// and erase on that database joins it.
#include "CatchFrames.h"
#include "ExchangeCracker.h"
#include "KovaParam.h"
#include "Log.h"
#include "kova.h"

namespace {

int32_t Transact(void* block, const char* name, void (CKovaParam::*operation)()) {
  return RunInFrame(CatchFrame::Request, block, [&]() -> std::int32_t {
    CExchangeCracker c;
    c.SetBlock(block);
    LogF(g_Log, 1, "Function : <%s> - Entering\nConnection Id = %d", name, c.GetConnectId());
    CKovaParam& registry = CKovaParam::Instance();
    registry.SetConnection(c.GetConnectId(), false);
    (registry.*operation)();
    CExchangeCracker::PutNoError(block);
    g_Log.Write(std::string("Function <") + name + "> - Exited successfully", 1);
    return 0;
  });
}

}  // namespace

extern "C" KOVA_API int32_t kvBeginTrans(void* block) {
  return Transact(block, "kvBeginTrans", &CKovaParam::BeginTrans);
}
extern "C" KOVA_API int32_t kvCommitTrans(void* block) {
  return Transact(block, "kvCommitTrans", &CKovaParam::CommitTrans);
}
extern "C" KOVA_API int32_t kvRollback(void* block) { return Transact(block, "kvRollback", &CKovaParam::Rollback); }
