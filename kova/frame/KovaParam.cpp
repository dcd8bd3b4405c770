/*
 * Maps connect ids to owned database handles and passes transaction calls on to one shared
 * transaction object. A request goes through Instance(), which makes sure that object exists, then
 * SetConnection, then StartRequest and EndRequest. Closing the last connection drops the object,
 * so callers fetch the registry anew for each use.
 */
#include "KovaParam.h"

#include "KovaException.h"
#include "Library.h"
#include "Log.h"
#include "kovacls/Database.h"
#include "kovacls/Transaction.h"
#include "values/error.h"

namespace {

// An error of the component inside the registry is logged with the
// operation's name and goes on as the library's exception.
template <typename Body>
auto Logged(const char* operation, Body&& body) {
  // Only a ComError is logged and converted; a CKovaException thrown by the body, such as that of
  // Registered, passes through unlogged.
  try {
    return body();
  } catch (const values::ComError& e) {
    g_Log.Write(LoadResString(2) + " CKovaParam::" + operation, 1);
    throw CKovaException(e);
  }
}

}  // namespace

CKovaParam& CKovaParam::Instance() {
  static CKovaParam registry;
  // Runs on every call, not just the first, because CloseConnection may have reset the pointer.
  Logged("Instance", [&] {
    if (!registry.transaction_) registry.transaction_ = kovacls::Transaction::Instance();
  });
  return registry;
}

CKovaParam::~CKovaParam() {
  try {
    transaction_.reset();
    CloseConnections();
  } catch (...) {
  }
}

int CKovaParam::OpenConnection(bool bUseDSN, const std::string& name, bool bReadOnly) {
  LogF(g_Log, 1, "<CKovaParam::OpenConnection> - Parameters:\nisDSNUsed=%d\naDbName=%s\nanIsReadOnly=%d",
       bUseDSN ? 1 : 0, name.c_str(), bReadOnly ? 1 : 0);
  auto handle = std::make_unique<CDBHandle>();
  handle->Open(bUseDSN, name, bReadOnly);
  // The counter moves only after Open and emplace have succeeded. With 1 and 2 open, closing 1
  // still makes the next id 3.
  const int id = next_;
  registry_.emplace(id, std::move(handle));
  ++next_;
  return id;
}

CDBHandle& CKovaParam::Registered(int id, const char* location, int code) {
  auto it = registry_.find(id);
  if (it == registry_.end())
    throw CKovaException("The connection Id " + std::to_string(id) + " does not refer to an existing " +
                             "database connection !",
                         location, code);
  return *it->second;
}

void CKovaParam::SetConnection(int id, bool flag) {
  Logged("SetConnection", [&] {
    // Looked up first, so an unknown id leaves the previous selection untouched.
    CDBHandle& handle = Registered(id, "CKovaParam::SetConnection", KV_E_NO_CONNECTION);
    transaction_->SetDatabase(handle.GetDatabase());
    transaction_->SetRequestFlag(flag);
  });
}

void CKovaParam::CloseConnection(int id) {
  Logged("CloseConnection", [&] {
    // If Close throws, the erase is skipped and the id stays registered.
    Registered(id, "CKovaParam::CloseConnection", KV_E_UNEXPECTED).Close();
    registry_.erase(id);
    // With the last connection gone the transaction object goes too; the
    // next request makes a new one.
    if (registry_.empty()) transaction_.reset();
  });
}

void CKovaParam::CloseConnections() {
  Logged("CloseConnections", [&] { registry_.clear(); });
}

// The registry keeps ownership; the pointer is valid until that id is closed.
CDBHandle* CKovaParam::GetHandle(int id) {
  auto it = registry_.find(id);
  return it == registry_.end() ? nullptr : it->second.get();
}

void CKovaParam::BeginTrans() {
  Logged("BeginTrans", [&] { transaction_->BeginTrans(); });
}
void CKovaParam::CommitTrans() {
  Logged("CommitTrans", [&] { transaction_->CommitTrans(); });
}
void CKovaParam::Rollback() {
  Logged("Rollback", [&] { transaction_->Rollback(); });
}

void CKovaParam::StartRequest() {
  Logged("StartRequest", [&] { transaction_->StartRequest(); });
}

void CKovaParam::EndRequest() {
  Logged("EndRequest", [&] { transaction_->EndRequest(); });
}
