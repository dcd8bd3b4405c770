// kvDelRows: the rows of one notice out of provn or tr_aff_ntw, through the
// row-deletion object of the data-access component, on the connection that
// the block names.  It writes no log line and does not select the connection
// for the transaction object; inside a transaction that the caller began on
// that connection the deletion joins it (the component's rule).
#include "CatchFrames.h"
#include "DBHandle.h"
#include "ExchangeCracker.h"
#include "KovaException.h"
#include "KovaParam.h"
#include "Util.h"
#include "kova.h"
#include "kovacls/RowDeletion.h"

extern "C" KOVA_API int32_t kvDelRows(void* block) {
  try {
    CExchangeCracker c;
    c.SetBlock(block);
    const std::string name = CUtil::ToLower(CUtil::Trim(c.GetTblName()));
    Check(name == "provn" || name == "tr_aff_ntw", "This function does not currently apply to the table " + name,
          "kvDelRows", KV_E_CLONER_TABLE);
    CDBHandle* handle = CKovaParam::Instance().GetHandle(c.GetConnectId());
    Check(handle != nullptr, "The KOVA binary block contains an invalid connection ID", "kvDelRows",
          KV_E_NO_CONNECTION);
    kovacls::RowDeletion deletion;
    deletion.SetConnection(handle->GetConnection());
    deletion.SetNoticeId(c.GetNoticeId());
    deletion.DeleteRows(c.GetTblName());
    CExchangeCracker::PutNoError(block);
    return KV_OK;
  } catch (const values::ComError& e) {
    try {
      throw CKovaException(e);
    } catch (...) {
      return ReportFailure(CatchFrame::Query, block);
    }
  } catch (...) {
    return ReportFailure(CatchFrame::Query, block);
  }
}
