// kvQuery: the library's one entry for requests.  The operation code of the
// block picks a request handler; the handler selects the request's
// connection and works through the table class, index view or cloner that
// serves the table.  Every failure reaches the caller through the query
// frame as the block's return code and error text.
#include <cstdint>
#include <memory>
#include <string>

#include "CatchFrames.h"
#include "Cloner.h"
#include "ExchangeCracker.h"
#include "KovaException.h"
#include "KovaParam.h"
#include "Log.h"
#include "Query.h"
#include "Util.h"
#include "kova.h"

namespace {

void OpenConnection(CExchangeCracker& c) {
  std::string name = c.GetDBDSN();
  const bool useDsn = !name.empty();
  if (!useDsn) {
    name = c.GetDBPath();
    if (name.empty()) throw CKovaException("No database name provided !", "kova::OpenConnection", -3);
  }
  const int id = CKovaParam::Instance().OpenConnection(useDsn, name, c.GetOperCode() == 'O');
  c.PutConnectId(id);
}

void CloseRequest(CExchangeCracker& c) { CKovaParam::Instance().CloseConnection(c.GetConnectId()); }

// The table class of a request, or the index view that its via option names.
std::unique_ptr<kova::CTable> Made(CExchangeCracker& c, const char* handler) {
  std::unique_ptr<kova::CTable> t = kova::CreateTable(c.GetTblName(), c.GetViaOption());
  if (!t) throw CKovaException("Out of memory", handler, -1);
  return t;
}

// One request on the connection the block names: its table objects are gone
// before it reports, so that the last writing one has committed the request's
// rows and its reads have let go of the database.  A failed commit is the
// request's error, also in place of a failure of a later row: the rows before
// that row, which the caller would take as stored, are not.
template <typename Body>
void Request(CExchangeCracker& c, bool flag, Body&& body) {
  CKovaParam::Instance().SetConnection(c.GetConnectId(), flag);
  CKovaParam::Instance().StartRequest();
  try {
    body();
  } catch (...) {
    CKovaParam::Instance().EndRequest();
    throw;
  }
  CKovaParam::Instance().EndRequest();
}

void RetrieveData(CExchangeCracker& c) {
  Request(c, true, [&] {
    std::unique_ptr<kova::CTable> t = Made(c, "RetrieveData");
    t->Init(c.GetBlock(), c.GetKeyOption() == 'S');
    int count = 0;
    try {
      t->GetAllRows(c.GetBlock(), count);
    } catch (const CKovaException&) {
      // A full data part keeps the rows copied so far and says how many.
      c.PutNbrRows(count);
      throw;
    }
    c.PutNbrRows(count);
  });
}

void StoreData(CExchangeCracker& c) {
  Request(c, false, [&] {
    std::unique_ptr<kova::CTable> t = Made(c, "StoreData");
    const std::string table = c.GetTblName();
    const bool checkParent = CUtil::ToUpper(std::string(1, c.GetMergeOption())) == "T";
    if (checkParent && CUtil::Trim(table) != "notice" && !t->CheckParent(c.GetBlock()))
      throw CKovaException("Integrity rule broken while trying to add a record in the " + table + " table.",
                           "StoreDate", -12);
    c.PutNbrRows(t->AddRows(c.GetBlock()));
  });
}

void UpdateData(CExchangeCracker& c) {
  Request(c, false, [&] { Made(c, "UpdateData")->UpdateRow(c.GetBlock()); });
}

void EraseData(CExchangeCracker& c) {
  Request(c, false, [&] { Made(c, "EraseData")->RemoveRow(c.GetBlock()); });
}

void CloneData(CExchangeCracker& c) {
  Request(c, true, [&] {
    std::unique_ptr<kova::CCloner> cloner = kova::CCloner::Create(c.GetTblName());
    if (!cloner) throw CKovaException("Out of memory", "CloneData", -1);
    cloner->Clone(c);
  });
}

void RenumSeqNo(CExchangeCracker& c) {
  Request(c, true, [&] {
    // Renumbering always goes through the table's own class.
    std::unique_ptr<kova::CTable> t = kova::CreateTable(c.GetTblName(), ' ');
    if (!t) throw CKovaException("Out of memory", "RenumSeqNo", -1);
    t->RenumSeqNo(c.GetBlock());
  });
}

}  // namespace

namespace kova {

std::unique_ptr<CTable> CreateTable(const std::string& name, char via) {
  const std::string t = CUtil::ToLower(CUtil::Trim(name));
  if (via == '\0' || via == ' ') return CTable::Create(t);
  bool allowed = false;
  switch (via) {
    case 'A':
    case 'E':
    case 'L':
    case 'R':
    case 'S': allowed = t == "com_el"; break;
    case 'T': allowed = t == "freq"; break;
    case 'I': allowed = t == "ngma" || t == "strap" || t == "grp" || t == "history"; break;
    default: throw CKovaException("Invalid qx-via-option value", "CreateTable", -3);
  }
  if (!allowed)
    throw CKovaException("The QX-VIA-OPTION " + std::string(1, via) + " is not compatible with the table " + t,
                         "CreateTable", -14);
  return CTable::CreateIndexed(t);
}

}  // namespace kova

extern "C" KOVA_API int32_t kvQuery(void* block) {
  return RunInFrame(CatchFrame::Query, block, [&]() -> std::int32_t {
    CExchangeCracker c;
    c.SetBlock(block);
    LogF(g_Log, 1, "Function : <kvQuery> - Input Request : %s", c.GetKovaRequest().c_str());
    switch (c.GetOperCode()) {
      case 'O':
      case 'U': OpenConnection(c); break;
      case 'T': CloseRequest(c); break;
      case 'R': RetrieveData(c); break;
      case 'S': StoreData(c); break;
      case 'M': UpdateData(c); break;
      case 'E': EraseData(c); break;
      case 'C': CloneData(c); break;
      case 'N': RenumSeqNo(c); break;
      default: throw CKovaException("Invalid SB-OPER-CODE field value", "kvQuery", -3);
    }
    g_Log.Write("Function : <kvQuery> - Exiting Successfully", 1);
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}
