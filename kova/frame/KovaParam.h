// CKovaParam: the library's one registry of open connections.  Each open
// request adds a CDBHandle under a new connect id; a request selects its
// connection here, which hands that connection's database to the shared
// transaction object of the data-access component.
//
// Connect ids count from 1 and are never handed out twice while the library
// stays loaded; an open that fails takes no id.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "DBHandle.h"

namespace kovacls {
class Transaction;
}

class CKovaParam {
 public:
  // The registry; it holds the transaction object from here on.
  static CKovaParam& Instance();

  virtual ~CKovaParam();

  // Opens a connection and returns its new connect id.
  int OpenConnection(bool bUseDSN, const std::string& name, bool bReadOnly);
  // Selects the connection for the request that follows; -9 for an id that
  // is not registered.  The flag is true for retrieve, clone and renumber.
  void SetConnection(int id, bool flag);
  void CloseConnection(int id);
  void CloseConnections();
  // The handle of a connect id, or nullptr when it is not registered.
  CDBHandle* GetHandle(int id);

  void BeginTrans();
  void CommitTrans();
  void Rollback();
  // A request on the selected connection starts, and ends once it has
  // released its table objects: its reads shared one read transaction, which
  // ends here, and the last of its writing table objects committed its rows:
  // a failed commit is raised here as that request's failure.
  void StartRequest();
  void EndRequest();

 private:
  CKovaParam() = default;
  CDBHandle& Registered(int id, const char* location, int code);

  std::shared_ptr<kovacls::Transaction> transaction_;
  std::map<int, std::unique_ptr<CDBHandle>> registry_;
  int next_ = 1;
};
